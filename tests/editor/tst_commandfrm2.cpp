/*
 * Drives the schedule editor with clicks, typing and pasting, as a user would, and checks each
 * outcome in the schedule file that a second program reads and writes beside it. Each test builds
 * a fresh TestProgram and OtherProgram, fills the other program's table, and then opens the editor
 * on that file through openEditor. Dialogs answer from queues filled ahead of time on t.dialogs,
 * and the messages and questions they show are counted afterwards. Data rows name controls by
 * object name and control() finds them, so those names must stay unique. init resets the locale
 * before every row, and locale tests set their own after it.
 */
#include "ControlTable.h"
#include "Controls.h"
#include "OtherProgram.h"
#include "TestProgram.h"
#include "TimeText.h"
#include "Twips.h"
#include "commandFrm2.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// The form times are stored in, as in 08:30:00; dates are stored with Qt::ISODate, as in
// 2002-03-04.
const QString isoTime = QStringLiteral("HH:mm:ss");

// Builds a row in the form the schedule stores it: cmdText is /usr/bin/ followed by the name, and
// RunYN is 1. An invalid date or time leaves its column out, so a call with only a name stores no
// date or time.
QVariantMap commandRow(const QString &name, QDate date = {}, QTime time = {})
{
    QVariantMap row{{QStringLiteral("cmdName"), name},
                    {QStringLiteral("cmdText"), QStringLiteral("/usr/bin/") + name},
                    {QStringLiteral("RunYN"), 1}};
    if (date.isValid())
        row.insert(QStringLiteral("cmdDate"), date.toString(Qt::ISODate));
    if (time.isValid())
        row.insert(QStringLiteral("cmdTime"), time.toString(isoTime));
    return row;
}

// Names come in the order the other program's table gives them, so the comparisons check order as
// well as content.
QStringList storedNames(OtherProgram &other)
{
    QStringList names;
    for (const QVariantMap &row : other.table())
        names.push_back(row.value(QStringLiteral("cmdName")).toString());
    return names;
}

// A point of the window's own surface, right of the fields.
QPoint surfacePoint()
{
    // At 7880 twips across and 3000 down, the point lies right of every field in the layout table
    // below; the widest ends at 1350 + 6435 = 7785. Tests that depend on this first check that
    // childAt finds nothing there.
    return Twips::rect(7880, 3000, 15, 15).topLeft();
}

// QTest clicks the named child at its centre with the left button.
void click(QWidget *window, QLatin1String name)
{
    QTest::mouseClick(control(window, name), Qt::LeftButton);
}

// Lets data rows and calls pass plain string literals without the _L1 suffix.
void click(QWidget *window, const char *name)
{
    click(window, QLatin1String(name));
}

// Clearing first replaces the whole loaded text, because keyClicks alone would add to it.
void retype(QLineEdit *field, const QString &text)
{
    field->clear();
    QTest::keyClicks(field, text);
}
} // namespace

// QTest runs each slot once for every row of its _data twin, and calls init before each of those
// runs.
class tst_commandFrm2 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void shouldLayOutEveryControl_data();
    void shouldLayOutEveryControl();
    void windowHasNoTitleAndTheTablesClientArea();
    void addTypeAndSaveStoresTheRowAndShowsItsId_data();
    void addTypeAndSaveStoresTheRowAndShowsItsId();
    void nextAndPreviousWrapAfterPassingTheEnd_data();
    void nextAndPreviousWrapAfterPassingTheEnd();
    void deleteRemovesTheShownRowWithoutAsking_data();
    void deleteRemovesTheShownRowWithoutAsking();
    void typedChangeIsStoredOnSaveMoveAndClose_data();
    void typedChangeIsStoredOnSaveMoveAndClose();
    void failuresLeaveTableAndFieldAsTheyWere_data();
    void failuresLeaveTableAndFieldAsTheyWere();
    void commandButtonPutsThePickedFileIntoCmdText_data();
    void commandButtonPutsThePickedFileIntoCmdText();
    void shownDateDrivesTheClockAlarmDate();
    void cmdTextUnderANameLetsOkShowTheRunLog();
    void continuousTimeStepperMovesDateBackAtEachMidnight_data();
    void continuousTimeStepperMovesDateBackAtEachMidnight();
    void continuousStepperStopsWhenTheEditorCloses_data();
    void continuousStepperStopsWhenTheEditorCloses();
    void cmdTextLimitHoldsTypingOnly_data();
    void cmdTextLimitHoldsTypingOnly();
    void pasteIntoCmdTextKeepsWhatFits_data();
    void pasteIntoCmdTextKeepsWhatFits();
    void hintsFollowThePointer_data();
    void hintsFollowThePointer();
    void emptyDateAndTimeFillOnFocus_data();
    void emptyDateAndTimeFillOnFocus();
    void fileThatIsNotAScheduleOffersNothingAndStaysUntouched();
    void navigatorButtonsStopAtTheEnds_data();
    void navigatorButtonsStopAtTheEnds();
    void storeWritesOnlyWhatTheUserChanged_data();
    void storeWritesOnlyWhatTheUserChanged();
    void changeOverAChangeElsewhereWaitsForASecondSave();
    void failedReadAfterAMoveKeepsTheShownRow_data();
    void failedReadAfterAMoveKeepsTheShownRow();
    void rowDeletedElsewhereDropsTheTypingAndLetsTheUserMoveOn_data();
    void rowDeletedElsewhereDropsTheTypingAndLetsTheUserMoveOn();
    void fieldsTakeNoTypingWhileNoRowIsShown_data();
    void fieldsTakeNoTypingWhileNoRowIsShown();
    void closeWithAFieldThatCannotBeStoredStaysOpen();
    void listClickReachesARowAddedAfterOpening();
    void listClickAfterOpeningOnAnEmptyScheduleReachesTheRow();
    void newRowNobodyTypedInIsNotStored_data();
    void newRowNobodyTypedInIsNotStored();
    void changeThatCannotBeStoredLetsTheUserLeaveWhenAsked_data();
    void changeThatCannotBeStoredLetsTheUserLeaveWhenAsked();
    void rowDeletedElsewhereIsPassed_data();
    void rowDeletedElsewhereIsPassed();
    void laterSuccessClearsAnOldFailure_data();
    void laterSuccessClearsAnOldFailure();
    void emptyScheduleLeavesTheClocksAlarmOnToday_data();
    void emptyScheduleLeavesTheClocksAlarmOnToday();
    void tabLeavesTheMultiLineFields_data();
    void tabLeavesTheMultiLineFields();

private:
    static commandFrm2 *openEditor(TestProgram &t, const OtherProgram &other);
};

void tst_commandFrm2::init()
{
    // US English makes a date such as 3/4/2002 read month first; tests that need another locale
    // set it after this.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

commandFrm2 *tst_commandFrm2::openEditor(TestProgram &t, const OtherProgram &other)
{
    // The clock's load points dbPath at the program's folder, so it goes first.
    t.program->showClock();
    // From here on the editor works on other's file, which every check reads back.
    t.program->dbPath = other.path();
    t.program->showEditor();
    return t.program->editorWindow();
}

void tst_commandFrm2::shouldLayOutEveryControl_data()
{
    // Adds the columns for name, caption, tip, twips rectangle, font family and point size that
    // the row and picture lambdas fill.
    ControlTable::addColumns();
    // Controls showing text are in MS Sans Serif 9.75 unless a font is named;
    // pictures and the line carry none.
    const auto row = [](const char *name, const char *text, const char *tip, QRect r,
                        const char *family = "MS Sans Serif", double points = 9.75) {
        ControlTable::row(name, text, tip, r, family, points);
    };
    // Every arrow picture is 240 twips square and has no caption or font.
    const auto picture = [](const char *name, const char *tip, int left, int top) {
        ControlTable::row(name, nullptr, tip, QRect(left, top, 240, 240));
    };
    row("Text1", nullptr, "", {0, 0, 7950, 525});
    row("listBtn", "List", "show list of saved commands", {120, 90, 915, 300});
    row("newBtn", "Add", "add a command record ", {1200, 90, 915, 300});
    row("prevBtn", "Previous", "move to previous command record", {2340, 90, 975, 300});
    row("nextBtn", "Next", "move to next command record", {3540, 90, 915, 300});
    row("delBtn", "Delete", "delete this command", {4680, 90, 915, 300});
    row("saveBtn", "Save", "save record changes", {5820, 90, 915, 300});
    row("OKButton", "Exit", "close this form", {6900, 90, 915, 300});
    // The null family marks the line as carrying no font.
    row("Line1", nullptr, "", {0, 630, 7920, Twips::perPixel}, nullptr);
    row("cmdBtn", "Command", "browse disk for a command file", {120, 720, 1140, 285});
    row("cmdText", nullptr, "", {1350, 720, 6435, 360});
    row("nameLbl", "Name", "", {180, 1110, 1065, 240});
    row("cmdName", nullptr, "", {1350, 1110, 6435, 360});
    row("dateLbl", "Scheduled Date", "", {180, 1485, 1545, 240});
    row("beepDate", nullptr, "", {1830, 1485, 1305, 330});
    picture("arrowLeft1", "decrease date by 1 day", 3180, 1560);
    picture("arrowRight1", "increase date by 1 day", 3480, 1560);
    picture("arrowLeft1b", "continuously decrease date by 1 day", 3930, 1560);
    picture("arrowRight1b", "continuously increase date by 1 day", 4230, 1560);
    row("timeLbl", "Scheduled Time", "", {180, 1860, 1545, 240});
    row("beepTime", nullptr, "", {1830, 1860, 1080, 330});
    picture("arrowLeft2", "decrease time by 1 minute", 2955, 1935);
    picture("arrowRight2", "increase time by 1 minute", 3255, 1935);
    picture("arrowLeft2b", "continuously decrease time by 1 minute", 3705, 1935);
    picture("arrowRight2b", "continuously increase time by 1 minute", 4005, 1935);
    row("runYN", "Run", "Run at specified date & time?", {180, 2205, 1365, 270});
    // ID and statusLbl are the only controls in Verdana 8.25 instead of the default font.
    row("ID", nullptr, "", {1800, 2250, 480, 240}, "Verdana", 8.25);
    row("descLbl", "Description", "", {180, 2550, 1140, 240});
    row("cmdDesc", nullptr, "", {1350, 2550, 6435, 855});
    row("Data2", nullptr, "", {120, 2835, 1230, 345});
    row("Label1", "Comments", "", {180, 3465, 1080, 315});
    row("Comments", nullptr, "", {1350, 3465, 6435, 915});
    row("statusLbl", nullptr, "", {180, 4455, 7650, 540}, "Verdana", 8.25);
}

void tst_commandFrm2::shouldLayOutEveryControl()
{
    TestProgram t;
    OtherProgram other;
    // Compares each row of the table with the control of that name in the opened editor.
    ControlTable::check(openEditor(t, other));
}

void tst_commandFrm2::windowHasNoTitleAndTheTablesClientArea()
{
    TestProgram t;
    OtherProgram other;
    commandFrm2 *editor = openEditor(t, other);
    QVERIFY(editor->windowTitle().isEmpty());
    // The window is 7965 x 5025 twips, converted the same way as the controls' rectangles. Its own
    // font is Verdana 9.75, while the controls name MS Sans Serif.
    QCOMPARE(editor->size(), Twips::rect(0, 0, 7965, 5025).size());
    QCOMPARE(editor->font().family(), QStringLiteral("Verdana"));
    QCOMPARE(editor->font().pointSizeF(), 9.75);
}

void tst_commandFrm2::addTypeAndSaveStoresTheRowAndShowsItsId_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("en_US") << "en_US";
    // 02/01/2002 is the 2nd of January here, not the 1st of February.
    QTest::newRow("en_GB") << "en_GB";
    QTest::newRow("de_DE") << "de_DE";
}

void tst_commandFrm2::addTypeAndSaveStoresTheRowAndShowsItsId()
{
    QFETCH(QString, locale);
    // This is set after the US default from init. Add fills in the date, and the file must receive
    // it in ISO form whatever order the locale shows it in.
    QLocale::setDefault(QLocale(locale));
    TestProgram t;
    OtherProgram other;
    // One earlier row makes the added row the second one read back, and the last.
    other.addCommand(commandRow(QStringLiteral("earlier")));
    commandFrm2 *editor = openEditor(t, other);
    QVERIFY(editor);

    click(editor, "newBtn");
    QTest::keyClicks(control<QLineEdit>(editor, "cmdName"), QStringLiteral("backup"));
    QTest::keyClicks(control<QLineEdit>(editor, "cmdText"), QStringLiteral("/usr/bin/backup"));
    auto *desc = control<QPlainTextEdit>(editor, "cmdDesc");
    QTest::keyClicks(desc, QStringLiteral("nightly"));
    // Return in the description is stored as \r\n, as checked below.
    QTest::keyClick(desc, Qt::Key_Return);
    QTest::keyClicks(desc, QStringLiteral("copy"));
    click(editor, "saveBtn");

    const QList<QVariantMap> rows = other.table();
    QCOMPARE(rows.size(), 2);
    const QVariantMap &added = rows.last();
    QCOMPARE(added.value("RunYN").toInt(), 1);
    QCOMPARE(added.value("cmdName").toString(), QStringLiteral("backup"));
    QCOMPARE(added.value("cmdText").toString(), QStringLiteral("/usr/bin/backup"));
    QCOMPARE(added.value("cmdDesc").toString(), QStringLiteral("nightly\r\ncopy"));
    // Add takes its date and time from t.time, so the stored values match that clock's today and
    // timeOfDay.
    QCOMPARE(added.value("cmdDate").toString(), t.time->today().toString(Qt::ISODate));
    QCOMPARE(added.value("cmdTime").toString(), t.time->timeOfDay().toString(isoTime));
    // Comments was never typed into, so it stays NULL rather than becoming an empty string.
    QVERIFY(added.value("Comments").isNull());
    // The ID field shows the key the file gave the new row.
    QCOMPARE(control<QLineEdit>(editor, "ID")->text(), added.value("ID").toString());
    QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), QStringLiteral("backup"));
}

void tst_commandFrm2::nextAndPreviousWrapAfterPassingTheEnd_data()
{
    QTest::addColumn<QLatin1String>("button");
    QTest::addColumn<QStringList>("shownAfterEachClick");
    QTest::addColumn<QString>("wrapMessage");
    QTest::newRow("next") << "nextBtn"_L1 << QStringList{"B", "C", "", "A"}
                          << "end of records encountered.. moving to beginning of file";
    QTest::newRow("previous") << "prevBtn"_L1 << QStringList{"", "C"}
                              << "beginning of records encountered.. moving to end of file";
}

void tst_commandFrm2::nextAndPreviousWrapAfterPassingTheEnd()
{
    QFETCH(QLatin1String, button);
    QFETCH(QStringList, shownAfterEachClick);
    QFETCH(QString, wrapMessage);
    TestProgram t;
    OtherProgram other;
    for (const char *name : {"A", "B", "C"})
        other.addCommand(commandRow(QLatin1String(name)));
    commandFrm2 *editor = openEditor(t, other);
    auto *name = control<QLineEdit>(editor, "cmdName");
    auto *status = control<QLabel>(editor, "statusLbl");
    QCOMPARE(name->text(), QStringLiteral("A"));

    // The wrap comes on the last click of each row. From A, Next shows B, C, a blank position past
    // the end, then A. From A, Previous shows the blank, then C. Only the wrapping click beeps and
    // sets the message.
    const qsizetype wrapClick = shownAfterEachClick.size() - 1;
    for (qsizetype i = 0; i < shownAfterEachClick.size(); ++i) {
        click(editor, button);
        QCOMPARE(name->text(), shownAfterEachClick.at(i));
        // beeps counts from the start, so it is 0 on every click before the wrap and 1 on the
        // wrap.
        QCOMPARE(t.beeper->beeps, i == wrapClick ? 1 : 0);
        QCOMPARE(status->text() == wrapMessage, i == wrapClick);
    }
    // Moving never writes: the table is unchanged.
    QCOMPARE(storedNames(other), (QStringList{"A", "B", "C"}));
}

void tst_commandFrm2::deleteRemovesTheShownRowWithoutAsking_data()
{
    QTest::addColumn<int>("nextsBefore");
    QTest::addColumn<QString>("shownAfter");
    QTest::newRow("first row") << 0 << "B";
    QTest::newRow("middle row") << 1 << "C";
    QTest::newRow("last row: past the end") << 2 << "";
}

void tst_commandFrm2::deleteRemovesTheShownRowWithoutAsking()
{
    QFETCH(int, nextsBefore);
    QFETCH(QString, shownAfter);
    TestProgram t;
    OtherProgram other;
    QStringList names{"A", "B", "C"};
    for (const QString &n : names)
        other.addCommand(commandRow(n));
    commandFrm2 *editor = openEditor(t, other);
    for (int i = 0; i < nextsBefore; ++i)
        click(editor, "nextBtn");

    click(editor, "delBtn");

    // removeAt drops the shown row from the expected names. After one Next, B is shown; Delete
    // leaves A and C and moves the editor to C. Deleting C leaves the blank position past the end.
    names.removeAt(nextsBefore);
    QCOMPARE(storedNames(other), names);
    QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), shownAfter);
    // No confirmation was asked and no message shown.
    QVERIFY(t.dialogs->messages.empty());
}

void tst_commandFrm2::typedChangeIsStoredOnSaveMoveAndClose_data()
{
    QTest::addColumn<QLatin1String>("how");
    QTest::newRow("Save") << "saveBtn"_L1;
    QTest::newRow("Next") << "nextBtn"_L1;
    QTest::newRow("Exit") << "OKButton"_L1;
    // An empty name stands for the desktop's close box.
    QTest::newRow("close box") << ""_L1;
}

void tst_commandFrm2::typedChangeIsStoredOnSaveMoveAndClose()
{
    QFETCH(QLatin1String, how);
    TestProgram t;
    OtherProgram other;
    other.addCommand(commandRow(QStringLiteral("A")));
    other.addCommand(commandRow(QStringLiteral("B")));
    commandFrm2 *editor = openEditor(t, other);
    // The clock is hidden, so the check below can see closing the editor bring it back.
    t.program->clockWindow()->hide();

    // Typed after the loaded A, which gives A renamed.
    QTest::keyClicks(control<QLineEdit>(editor, "cmdName"), QStringLiteral(" renamed"));
    if (how.isEmpty())
        editor->close();
    else
        click(editor, how);

    QCOMPARE(storedNames(other), (QStringList{"A renamed", "B"}));
    // Only Exit and the close box close the editor, and both show the clock again. Save and Next
    // leave the clock hidden.
    const bool closed = how.isEmpty() || how == "OKButton"_L1;
    QCOMPARE(t.program->clockWindow()->isVisible(), closed);
    // QTRY is needed because the editor pointer clears only after later events have run.
    QTRY_COMPARE(t.program->editorWindow() == nullptr, closed);
}

void tst_commandFrm2::failuresLeaveTableAndFieldAsTheyWere_data()
{
    QTest::addColumn<bool>("withRow");
    QTest::addColumn<QLatin1String>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QLatin1String>("button");
    // The first four rows act on an empty table with nothing typed. The others type text that no
    // date or time reading accepts, then press a button that would store or step it.
    QTest::newRow("Save, empty table") << false << ""_L1
                                       << ""
                                       << "saveBtn"_L1;
    QTest::newRow("Delete, empty table") << false << ""_L1
                                         << ""
                                         << "delBtn"_L1;
    QTest::newRow("Next, empty table") << false << ""_L1
                                       << ""
                                       << "nextBtn"_L1;
    QTest::newRow("Previous, empty table") << false << ""_L1
                                           << ""
                                           << "prevBtn"_L1;
    QTest::newRow("Save, unreadable date") << true << "beepDate"_L1
                                           << "13/45/2002"
                                           << "saveBtn"_L1;
    QTest::newRow("Save, unreadable time") << true << "beepTime"_L1
                                           << "25:99"
                                           << "saveBtn"_L1;
    QTest::newRow("Next, unreadable date") << true << "beepDate"_L1
                                           << "someday"
                                           << "nextBtn"_L1;
    QTest::newRow("Add, unreadable time") << true << "beepTime"_L1
                                          << "noon"
                                          << "newBtn"_L1;
    QTest::newRow("time arrow, unreadable time") << true << "beepTime"_L1
                                                 << "noon"
                                                 << "arrowRight2"_L1;
    QTest::newRow("date arrow, unreadable date") << true << "beepDate"_L1
                                                 << "someday"
                                                 << "arrowLeft1"_L1;
    QTest::newRow("continuous time arrow, unreadable time") << true << "beepTime"_L1
                                                            << "noon"
                                                            << "arrowLeft2b"_L1;
    QTest::newRow("continuous date arrow, unreadable date") << true << "beepDate"_L1
                                                            << "someday"
                                                            << "arrowRight1b"_L1;
}

void tst_commandFrm2::failuresLeaveTableAndFieldAsTheyWere()
{
    QFETCH(bool, withRow);
    QFETCH(QLatin1String, field);
    QFETCH(QString, text);
    QFETCH(QLatin1String, button);
    TestProgram t;
    OtherProgram other;
    if (withRow)
        other.addCommand(commandRow(QStringLiteral("A"), QDate(2002, 3, 4), QTime(8, 30)));
    // The snapshot is taken before the editor opens, so any write by any button shows as a
    // difference.
    const QList<QVariantMap> before = other.table();
    commandFrm2 *editor = openEditor(t, other);
    if (!field.isEmpty())
        retype(control<QLineEdit>(editor, field), text);

    click(editor, button);
    // The short wait lets a continuous arrow's timer fire if it had started, so a stepper running
    // over bad text would change the field.
    QTest::qWait(20);

    // Every failure reports in the status line.
    QVERIFY(!control<QLabel>(editor, "statusLbl")->text().isEmpty());
    QCOMPARE(other.table(), before);
    if (!field.isEmpty())
        QCOMPARE(control<QLineEdit>(editor, field)->text(), text);
    // The editor still shows A, so neither Next nor Add left the row.
    if (withRow)
        QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), QStringLiteral("A"));
}

void tst_commandFrm2::commandButtonPutsThePickedFileIntoCmdText_data()
{
    QTest::addColumn<QStringList>("dialogAnswers");
    QTest::addColumn<QString>("expected");
    // An empty answer is a cancel; cmdText is retyped between two dialogs.
    QTest::newRow("a pick") << QStringList{"/opt/tools/report"} << "/opt/tools/report";
    QTest::newRow("cancel after an earlier pick")
        << QStringList{"/opt/tools/report", ""} << "/opt/tools/report";
    QTest::newRow("a second pick")
        << QStringList{"/opt/tools/report", "/opt/tools/sync"} << "/opt/tools/sync";
    // Cancelling before any pick keeps the /usr/bin/A loaded from the row.
    QTest::newRow("cancel before any pick") << QStringList{""} << "/usr/bin/A";
}

void tst_commandFrm2::commandButtonPutsThePickedFileIntoCmdText()
{
    QFETCH(QStringList, dialogAnswers);
    QFETCH(QString, expected);
    TestProgram t;
    OtherProgram other;
    other.addCommand(commandRow(QStringLiteral("A")));
    commandFrm2 *editor = openEditor(t, other);
    auto *cmdText = control<QLineEdit>(editor, "cmdText");

    // Each answer is queued just before its click. From the second click on, cmdText holds
    // hand-typed text, yet a cancel there expects the earlier pick back, not that text.
    for (qsizetype i = 0; i < dialogAnswers.size(); ++i) {
        if (i > 0)
            retype(cmdText, QStringLiteral("typed by hand"));
        t.dialogs->fileAnswers.push_back(dialogAnswers.at(i));
        click(editor, "cmdBtn");
    }

    QCOMPARE(cmdText->text(), expected);
    // One dialog opens per click, cancels included.
    QCOMPARE(t.dialogs->fileDialogs, dialogAnswers.size());
}

void tst_commandFrm2::shownDateDrivesTheClockAlarmDate()
{
    TestProgram t;
    OtherProgram other;
    // The second row is reached with Next, so each date is checked on its own row.
    const QList<QDate> dates{QDate(2002, 3, 4), QDate(2003, 12, 31)};
    for (const QDate &date : dates)
        other.addCommand(commandRow(QStringLiteral("dated"), date));
    commandFrm2 *editor = openEditor(t, other);
    clockFrm *clock = t.program->clockWindow();
    auto *clockDate = control<QLineEdit>(clock, "beepDate");

    for (const QDate &date : dates) {
        if (date != dates.first())
            click(editor, "nextBtn");
        const QString shown = TimeText::systemDateText(date);
        QCOMPARE(control<QLineEdit>(editor, "beepDate")->text(), shown);
        // The shown date goes to the program as the alarm date override, in the same text.
        QCOMPARE(t.program->alarmDateOverride.toString(), shown);
        // The clock's own field still differs until a tick; one Timer1_Timer call copies the
        // override in.
        QVERIFY(clockDate->text() != shown);
        clock->Timer1_Timer();
        QCOMPARE(clockDate->text(), shown);
    }
}

void tst_commandFrm2::cmdTextUnderANameLetsOkShowTheRunLog()
{
    TestProgram t;
    OtherProgram other;
    commandFrm2 *editor = openEditor(t, other);
    QWidget *clock = t.program->clockWindow();
    click(editor, "newBtn");

    // cmdText is typed while no name exists yet, and then the name. Neither step fills
    // lastCmdText, and the clock's OK shows nothing.
    QTest::keyClicks(control<QLineEdit>(editor, "cmdText"), QStringLiteral("/usr/bin/back"));
    QTest::keyClicks(control<QLineEdit>(editor, "cmdName"), QStringLiteral("backup"));
    QVERIFY(t.program->lastCmdText.isEmpty());
    click(clock, "OKButton");
    QVERIFY(t.dialogs->messages.empty());

    // Once a name exists, further typing in cmdText fills lastCmdText with the whole text. After
    // that, the clock's OK shows one message under msgTitle.
    QTest::keyClicks(control<QLineEdit>(editor, "cmdText"), QStringLiteral("up"));
    QCOMPARE(t.program->lastCmdText, QStringLiteral("/usr/bin/backup"));
    click(clock, "OKButton");
    QCOMPARE(t.dialogs->messages.size(), 1u);
    QCOMPARE(t.dialogs->messages.front().title, t.program->msgTitle);
}

void tst_commandFrm2::continuousTimeStepperMovesDateBackAtEachMidnight_data()
{
    QTest::addColumn<bool>("byRelease");
    QTest::newRow("pointer moves over the window") << false;
    QTest::newRow("button released over the window") << true;
}

void tst_commandFrm2::continuousTimeStepperMovesDateBackAtEachMidnight()
{
    QFETCH(bool, byRelease);
    TestProgram t;
    OtherProgram other;
    // At 00:01:30 on 1 March, the second one-minute step already crosses into 28 February at
    // 23:59:30.
    const QDateTime start(QDate(2002, 3, 1), QTime(0, 1, 30));
    other.addCommand(commandRow(QStringLiteral("A"), start.date(), start.time()));
    commandFrm2 *editor = openEditor(t, other);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    // No control sits at surfacePoint, so the click or move below reaches the window itself.
    QVERIFY(!editor->childAt(surfacePoint()));
    auto *date = control<QLineEdit>(editor, "beepDate");
    auto *time = control<QLineEdit>(editor, "beepTime");
    // Counts every time the field shows; each is one minute back, and the final comparison relies
    // on that.
    QSignalSpy steps(time, &QLineEdit::textChanged);
    const auto shown = [&] {
        return QDateTime(TimeText::readDate(date->text()).value_or(QDate()),
                         TimeText::readTime(time->text()).value_or(QTime()));
    };

    // Two midnights down, in the program's own event loop.
    const QDate twoDaysBack = start.date().addDays(-2);
    QEventLoop loop;
    // The date field's own changes drive the check, and the loop quits once the shown date reaches
    // two days back.
    connect(date, &QLineEdit::textChanged, &loop, [&] {
        if (shown().date() <= twoDaysBack)
            loop.quit();
    });
    // Only against a hang: some 2,900 steps take seconds in a sanitizer build
    // on a busy machine.
    QTimer::singleShot(90000, &loop, &QEventLoop::quit);
    click(editor, "arrowLeft2b");
    loop.exec();
    QVERIFY(shown().date() <= twoDaysBack);
    // Either a press and release or a bare pointer move over the window surface must stop the
    // stepper.
    if (byRelease)
        QTest::mouseClick(editor->windowHandle(), Qt::LeftButton, {}, surfacePoint());
    else
        QTest::mouseMove(editor->windowHandle(), surfacePoint());
    const QDateTime stopped = shown();
    QTest::qWait(50);

    // 50 ms of events change nothing after the stop.
    QCOMPARE(shown(), stopped);
    // The shown date and time equal the start minus one minute for each recorded time change, so
    // no step was lost or doubled across the midnights.
    QCOMPARE(stopped, start.addSecs(-60 * steps.count()));
    // The date the stepper reached also became the clock's alarm date.
    QCOMPARE(t.program->alarmDateOverride.toString(), date->text());
}

void tst_commandFrm2::continuousStepperStopsWhenTheEditorCloses_data()
{
    QTest::addColumn<QLatin1String>("arrow");
    QTest::newRow("time down, across midnight") << "arrowLeft2b"_L1;
    QTest::newRow("date up") << "arrowRight1b"_L1;
}

void tst_commandFrm2::continuousStepperStopsWhenTheEditorCloses()
{
    QFETCH(QLatin1String, arrow);
    TestProgram t;
    OtherProgram other;
    // Half a minute past midnight, so the first time step down crosses into the day before.
    other.addCommand(commandRow(QStringLiteral("A"), QDate(2002, 3, 1), QTime(0, 0, 30)));
    commandFrm2 *editor = openEditor(t, other);
    QSignalSpy timeSteps(control<QLineEdit>(editor, "beepTime"), &QLineEdit::textChanged);
    QSignalSpy dateSteps(control<QLineEdit>(editor, "beepDate"), &QLineEdit::textChanged);
    const auto steps = [&] { return timeSteps.count() + dateSteps.count(); };
    click(editor, arrow);
    // QTRY waits until the stepper has clearly begun on its own.
    QTRY_VERIFY(steps() > 2);

    // Kept after closing, so a stepper that went on would still reach its fields.
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    editor->close();
    // Step count and alarm date are taken at close; 50 ms later both must be the same, and the
    // clock must be on the screen.
    const int stepsAtClose = steps();
    const QVariant dateAtClose = t.program->alarmDateOverride;
    QTest::qWait(50);

    QCOMPARE(steps(), stepsAtClose);
    QCOMPARE(t.program->alarmDateOverride, dateAtClose);
    QVERIFY(t.program->clockWindow()->isVisible());
}

void tst_commandFrm2::cmdTextLimitHoldsTypingOnly_data()
{
    QTest::addColumn<int>("storedLength");
    // Characters typed, or (negative) deleted with Backspace.
    QTest::addColumn<int>("keys");
    QTest::newRow("short text grows") << 10 << 5;
    // Starting two below the limit, five keys add only two characters.
    QTest::newRow("typing stops at the limit") << commandFrm2::cmdTextLimit - 2 << 5;
    QTest::newRow("longer stored text does not grow") << 150 << 3;
    // A negative key count means that many Backspaces, which shorten even a text past the limit.
    QTest::newRow("longer stored text can be shortened") << 150 << -2;
}

void tst_commandFrm2::cmdTextLimitHoldsTypingOnly()
{
    QFETCH(int, storedLength);
    QFETCH(int, keys);
    TestProgram t;
    OtherProgram other;
    QVariantMap row = commandRow(QStringLiteral("A"));
    const QString stored(storedLength, QLatin1Char('c'));
    row.insert(QStringLiteral("cmdText"), stored);
    other.addCommand(row);
    commandFrm2 *editor = openEditor(t, other);
    auto *cmdText = control<QLineEdit>(editor, "cmdText");
    QCOMPARE(cmdText->text(), stored);

    for (int i = 0; i < keys; ++i)
        QTest::keyClick(cmdText, Qt::Key_T);
    for (int i = 0; i > keys; --i)
        QTest::keyClick(cmdText, Qt::Key_Backspace);
    click(editor, "saveBtn");

    const int limit = commandFrm2::cmdTextLimit;
    // Typing grows the text up to whichever is larger, the stored length or the limit. With 10
    // stored and 5 keys the text becomes 15. With limit − 2 stored and 5 keys it becomes the
    // limit. Deletions shorten it by their count.
    const int expected =
        keys < 0 ? storedLength + keys : qMin(storedLength + keys, qMax(storedLength, limit));
    QCOMPARE(cmdText->text().size(), expected);
    // Save stores exactly what the field shows.
    QCOMPARE(other.table().first().value("cmdText").toString(), cmdText->text());
}

void tst_commandFrm2::pasteIntoCmdTextKeepsWhatFits_data()
{
    QTest::addColumn<int>("storedLength");
    QTest::addColumn<int>("pastedLength");
    QTest::newRow("long paste into a short text") << 10 << 120;
    QTest::newRow("paste that fits") << 10 << 30;
    QTest::newRow("paste into a longer stored text") << 150 << 5;
}

void tst_commandFrm2::pasteIntoCmdTextKeepsWhatFits()
{
    QFETCH(int, storedLength);
    QFETCH(int, pastedLength);
    TestProgram t;
    OtherProgram other;
    QVariantMap row = commandRow(QStringLiteral("A"));
    const QString stored(storedLength, QLatin1Char('c'));
    row.insert(QStringLiteral("cmdText"), stored);
    other.addCommand(row);
    commandFrm2 *editor = openEditor(t, other);
    auto *cmdText = control<QLineEdit>(editor, "cmdText");

    const QString pasted(pastedLength, QLatin1Char('p'));
    QGuiApplication::clipboard()->setText(pasted);
    cmdText->setFocus();
    // With the cursor at the end, the paste is added after the stored text.
    cmdText->end(false);
    QTest::keyClick(cmdText, Qt::Key_V, Qt::ControlModifier);

    // The room is what is left below the limit, or nothing when the stored text already reaches
    // it. A 10-character text takes the first limit − 10 characters of the 120 pasted.
    const int room = qMax(storedLength, int(commandFrm2::cmdTextLimit)) - storedLength;
    QCOMPARE(cmdText->text(), stored + pasted.left(room));
}

void tst_commandFrm2::hintsFollowThePointer_data()
{
    QTest::addColumn<QLatin1String>("field");
    QTest::addColumn<QString>("hint");
    QTest::newRow("beepTime") << "beepTime"_L1
                              << "Enter an alarm time";
    QTest::newRow("cmdText") << "cmdText"_L1
                             << "Enter a command to run at alarm time - or use the Command button "
                                "at left to select a command file";
    QTest::newRow("cmdName") << "cmdName"_L1
                             << "Enter command name";
    QTest::newRow("beepDate") << "beepDate"_L1
                              << "Enter an alarm date";
    QTest::newRow("cmdDesc") << "cmdDesc"_L1
                             << "Enter command description";
}

void tst_commandFrm2::hintsFollowThePointer()
{
    QFETCH(QLatin1String, field);
    QFETCH(QString, hint);
    TestProgram t;
    OtherProgram other;
    commandFrm2 *editor = openEditor(t, other);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    auto *fieldControl = control(editor, field);
    auto *status = control<QLabel>(editor, "statusLbl");

    // Moving over a field puts its hint in the status line; moving to the bare surface clears the
    // line.
    QTest::mouseMove(editor->windowHandle(), fieldControl->geometry().center());
    QCOMPARE(status->text(), hint);
    QTest::mouseMove(editor->windowHandle(), surfacePoint());
    QCOMPARE(status->text(), QString());
}

void tst_commandFrm2::emptyDateAndTimeFillOnFocus_data()
{
    QTest::addColumn<QLatin1String>("field");
    QTest::addColumn<QString>("locale");
    QTest::newRow("date, en_US") << "beepDate"_L1
                                 << "en_US";
    QTest::newRow("date, de_DE") << "beepDate"_L1
                                 << "de_DE";
    QTest::newRow("time, en_US") << "beepTime"_L1
                                 << "en_US";
    QTest::newRow("time, de_DE") << "beepTime"_L1
                                 << "de_DE";
}

void tst_commandFrm2::emptyDateAndTimeFillOnFocus()
{
    QFETCH(QLatin1String, field);
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    TestProgram t;
    OtherProgram other;
    commandFrm2 *editor = openEditor(t, other);
    auto *box = control<QLineEdit>(editor, field);
    // The field is emptied, and then a focus-in event is sent straight to it without moving the
    // real focus.
    box->clear();

    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(box, &focus);

    const QDateTime now = t.time->now();
    // The field fills with the current moment from t.time, written as the system date or time text
    // for the locale set above.
    QCOMPARE(box->text(), field == "beepDate"_L1 ? TimeText::systemDateText(now.date())
                                                 : TimeText::systemTimeText(now.time()));
}

void tst_commandFrm2::fileThatIsNotAScheduleOffersNothingAndStaysUntouched()
{
    TestProgram t;
    OtherProgram other;
    const QByteArray contents("notes about my commands, not a schedule\n");
    {
        QFile f(other.path());
        // Truncate makes the file hold exactly the note, with nothing left of a schedule.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contents);
    }
    commandFrm2 *editor = openEditor(t, other);
    QVERIFY(editor);

    // Opening reports in the status line instead of showing rows.
    QVERIFY(!control<QLabel>(editor, "statusLbl")->text().isEmpty());
    for (const char *name : {"newBtn", "saveBtn", "delBtn", "nextBtn", "prevBtn", "listBtn",
                             "cmdBtn", "cmdText", "cmdName", "beepDate", "beepTime", "cmdDesc",
                             "Comments", "runYN", "Data2", "arrowLeft2b"})
        QVERIFY2(!control<QWidget>(editor, name)->isEnabled(), name);
    click(editor, "OKButton");
    QTRY_VERIFY(!t.program->editorWindow());
    QFile f(other.path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Exit still closes the editor, and the bytes are exactly those written.
    QCOMPARE(f.readAll(), contents);
}

void tst_commandFrm2::navigatorButtonsStopAtTheEnds_data()
{
    QTest::addColumn<QList<QLatin1String>>("buttons");
    QTest::addColumn<QStringList>("shown");
    // Unlike Next and Previous, the navigator's buttons do not wrap: Next on C stays on C, and
    // Previous on A stays on A.
    QTest::newRow("next stays on the last row")
        << QList{"Data2Next"_L1, "Data2Next"_L1, "Data2Next"_L1} << QStringList{"B", "C", "C"};
    QTest::newRow("previous stays on the first row")
        << QList{"Data2Last"_L1, "Data2Previous"_L1, "Data2Previous"_L1, "Data2Previous"_L1}
        << QStringList{"C", "B", "A", "A"};
    QTest::newRow("first") << QList{"Data2Last"_L1, "Data2First"_L1} << QStringList{"C", "A"};
}

void tst_commandFrm2::navigatorButtonsStopAtTheEnds()
{
    QFETCH(QList<QLatin1String>, buttons);
    QFETCH(QStringList, shown);
    TestProgram t;
    OtherProgram other;
    for (const char *name : {"A", "B", "C"})
        other.addCommand(commandRow(QLatin1String(name)));
    commandFrm2 *editor = openEditor(t, other);
    QWidget *navigator = control<QWidget>(editor, "Data2");

    for (qsizetype i = 0; i < buttons.size(); ++i) {
        // The navigator's buttons are children of Data2, so they are looked up there.
        click(navigator, buttons.at(i));
        QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), shown.at(i));
    }
    // A control found by its name is the one meant: no name is used twice.
    QStringList names;
    for (const QWidget *child : editor->findChildren<QWidget *>()) {
        if (!child->objectName().isEmpty() && !child->objectName().startsWith("qt_"_L1))
            names.push_back(child->objectName());
    }
    const QStringList all = names;
    names.removeDuplicates();
    // The sizes differ only when some name occurs twice.
    QCOMPARE(all.size(), names.size());
}

void tst_commandFrm2::storeWritesOnlyWhatTheUserChanged_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QLatin1String>("button");
    QTest::newRow("Save with a description") << "nightly copy"
                                             << "saveBtn"_L1;
    QTest::newRow("Next with a description") << "nightly copy"
                                             << "nextBtn"_L1;
    QTest::newRow("Save with no typing") << ""
                                         << "saveBtn"_L1;
}

void tst_commandFrm2::storeWritesOnlyWhatTheUserChanged()
{
    QFETCH(QString, typed);
    QFETCH(QLatin1String, button);
    TestProgram t;
    OtherProgram other;
    const qint64 id =
        other.addCommand(commandRow(QStringLiteral("A"), QDate(2002, 3, 4), QTime(8, 30)));
    other.addCommand(commandRow(QStringLiteral("B")));
    commandFrm2 *editor = openEditor(t, other);
    // RunYN is on as loaded, before the other program turns it off.
    QVERIFY(control<QCheckBox>(editor, "runYN")->isChecked());

    // The command runs while the editor shows it.
    QVERIFY(other.exec(QStringLiteral("UPDATE Table1 SET RunYN = 0, Comments = ? WHERE ID = ?"),
                       {QStringLiteral("Ran 3/4/2002 8:30 AM"), id}));
    // The expected row is the one after the other program's update, so neither Save nor Next may
    // put back the RunYN or Comments the editor loaded. Only a typed description is added to it.
    QVariantMap expected = other.table().first();
    QTest::keyClicks(control<QPlainTextEdit>(editor, "cmdDesc"), typed);
    // With nothing typed, the row must stay exactly as the other program left it.
    if (!typed.isEmpty())
        expected.insert(QStringLiteral("cmdDesc"), typed);
    click(editor, button);

    QCOMPARE(other.table().first(), expected);
}

void tst_commandFrm2::changeOverAChangeElsewhereWaitsForASecondSave()
{
    TestProgram t;
    OtherProgram other;
    const qint64 id =
        other.addCommand(commandRow(QStringLiteral("A"), QDate(2002, 3, 4), QTime(8, 30)));
    commandFrm2 *editor = openEditor(t, other);
    auto *comments = control<QPlainTextEdit>(editor, "Comments");
    auto *status = control<QLabel>(editor, "statusLbl");
    const QString note = QStringLiteral("Ran 3/4/2002 8:30 AM");
    // The other program marks the row as run after the editor has loaded it.
    QVERIFY(other.exec(QStringLiteral("UPDATE Table1 SET RunYN = 0, Comments = ? WHERE ID = ?"),
                       {note, id}));
    const QList<QVariantMap> ran = other.table();

    QTest::keyClicks(comments, QStringLiteral("check the output"));
    click(editor, "saveBtn");

    // Nothing stored; the row as it stands now, with the typing over it.
    QCOMPARE(other.table(), ran);
    QVERIFY(!status->text().isEmpty());
    QVERIFY(!control<QCheckBox>(editor, "runYN")->isChecked());
    QCOMPARE(comments->toPlainText(), QStringLiteral("check the output"));

    // The second Save goes through, over the row as the other program left it, and clears the
    // status line.
    click(editor, "saveBtn");
    QVariantMap expected = ran.first();
    // The typed comment replaces the note the other program wrote.
    expected.insert(QStringLiteral("Comments"), comments->toPlainText());
    QCOMPARE(other.table().first(), expected);
    QVERIFY(status->text().isEmpty());
}

void tst_commandFrm2::failedReadAfterAMoveKeepsTheShownRow_data()
{
    QTest::addColumn<QList<QLatin1String>>("before");
    QTest::addColumn<QLatin1String>("button");
    QTest::newRow("Next") << QList<QLatin1String>{} << "nextBtn"_L1;
    QTest::newRow("Previous") << QList{"nextBtn"_L1} << "prevBtn"_L1;
}

void tst_commandFrm2::failedReadAfterAMoveKeepsTheShownRow()
{
    QFETCH(QList<QLatin1String>, before);
    QFETCH(QLatin1String, button);
    TestProgram t;
    OtherProgram other;
    for (const char *name : {"A", "B"})
        other.addCommand(commandRow(QLatin1String(name)));
    commandFrm2 *editor = openEditor(t, other);
    for (QLatin1String b : before)
        click(editor, b);
    auto *name = control<QLineEdit>(editor, "cmdName");
    auto *status = control<QLabel>(editor, "statusLbl");
    const QString shown = name->text();

    // The other program holds an exclusive transaction while the button is clicked, so the
    // editor's read of the next row fails.
    QVERIFY2(other.exec(QStringLiteral("BEGIN EXCLUSIVE")), qPrintable(other.error));
    click(editor, button);
    QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
    QCOMPARE(name->text(), shown);
    QVERIFY(!status->text().isEmpty());
    // The status line must not carry SQLite's own error text.
    QVERIFY2(!status->text().contains(QStringLiteral("database is locked")),
             qPrintable(status->text()));

    // After the rollback, typing and Save still go to the row shown. With Next, A stays shown and
    // becomes A2. With Previous after one Next, B stays shown and becomes B2.
    QTest::keyClicks(name, QStringLiteral("2"));
    click(editor, "saveBtn");
    QStringList expected{"A", "B"};
    expected.replace(expected.indexOf(shown), shown + QStringLiteral("2"));
    QCOMPARE(storedNames(other), expected);
    QVERIFY(status->text().isEmpty());
}

void tst_commandFrm2::rowDeletedElsewhereDropsTheTypingAndLetsTheUserMoveOn_data()
{
    QTest::addColumn<QLatin1String>("button");
    QTest::newRow("Save") << "saveBtn"_L1;
    QTest::newRow("Next") << "nextBtn"_L1;
    QTest::newRow("Exit") << "OKButton"_L1;
}

void tst_commandFrm2::rowDeletedElsewhereDropsTheTypingAndLetsTheUserMoveOn()
{
    QFETCH(QLatin1String, button);
    TestProgram t;
    OtherProgram other;
    const qint64 id = other.addCommand(commandRow(QStringLiteral("A")));
    other.addCommand(commandRow(QStringLiteral("B")));
    commandFrm2 *editor = openEditor(t, other);
    auto *status = control<QLabel>(editor, "statusLbl");
    QTest::keyClicks(control<QLineEdit>(editor, "cmdName"), QStringLiteral(" renamed"));
    // A, the row being edited, disappears under the typing.
    QVERIFY(other.exec(QStringLiteral("DELETE FROM Table1 WHERE ID = ?"), {id}));

    click(editor, button);
    QVERIFY(!status->text().isEmpty());
    // The first action finds the row gone, reports it, and empties the fields, which drops the
    // typing.
    QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), QString());

    // The next action goes ahead as if nothing had been typed.
    click(editor, button);
    // The same action again then works normally: only B remains, Next shows it, Save leaves the
    // fields empty, and Exit closes.
    QCOMPARE(storedNames(other), QStringList{"B"});
    if (button == "OKButton"_L1)
        QTRY_VERIFY(!t.program->editorWindow());
    else
        QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(),
                 button == "nextBtn"_L1 ? QStringLiteral("B") : QString());
}

void tst_commandFrm2::fieldsTakeNoTypingWhileNoRowIsShown_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("nexts");
    QTest::newRow("empty schedule") << 0 << 0;
    QTest::newRow("past the last row") << 1 << 1;
}

void tst_commandFrm2::fieldsTakeNoTypingWhileNoRowIsShown()
{
    QFETCH(int, rows);
    QFETCH(int, nexts);
    TestProgram t;
    OtherProgram other;
    for (int i = 0; i < rows; ++i)
        other.addCommand(commandRow(QString::number(i)));
    commandFrm2 *editor = openEditor(t, other);
    // With one row, a single Next passes it into the blank position past the end.
    for (int i = 0; i < nexts; ++i)
        click(editor, "nextBtn");
    const char *fields[] = {"cmdName", "cmdText", "beepDate", "beepTime",
                            "runYN",   "cmdDesc", "Comments"};

    for (const char *field : fields)
        QVERIFY2(!control<QWidget>(editor, field)->isEnabled(), field);
    // A first schedule tells where to begin.
    if (rows == 0)
        QVERIFY(control<QLabel>(editor, "statusLbl")->text().contains(QStringLiteral("press Add")));
    QTest::keyClicks(control<QLineEdit>(editor, "cmdName"), QStringLiteral("lost"));
    // Typing into the disabled field is lost.
    QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), QString());

    // Add gives a row to type into, and every field becomes enabled.
    click(editor, "newBtn");
    for (const char *field : fields)
        QVERIFY2(control<QWidget>(editor, field)->isEnabled(), field);
}

void tst_commandFrm2::closeWithAFieldThatCannotBeStoredStaysOpen()
{
    TestProgram t;
    OtherProgram other;
    other.addCommand(commandRow(QStringLiteral("A"), QDate(2002, 3, 4), QTime(8, 30)));
    const QList<QVariantMap> before = other.table();
    commandFrm2 *editor = openEditor(t, other);
    t.program->clockWindow()->hide();
    auto *date = control<QLineEdit>(editor, "beepDate");
    auto *status = control<QLabel>(editor, "statusLbl");
    const QString goodDate = date->text();
    // There is no 32nd day, so this date cannot be stored.
    const QString badDate = QStringLiteral("1/32/2002");
    QTest::keyClicks(control<QLineEdit>(editor, "cmdName"), QStringLiteral(" renamed"));
    retype(date, badDate);

    // Exit keeps the editor open and the clock hidden. The bad date is named once in the status
    // line, no message box is shown, and nothing is written, including the rename.
    click(editor, "OKButton");
    QVERIFY(editor->isVisible());
    QVERIFY(!t.program->clockWindow()->isVisible());
    QVERIFY2(status->text().contains(badDate), qPrintable(status->text()));
    QCOMPARE(status->text().count(QStringLiteral("not saved")), 1);
    QVERIFY(t.dialogs->messages.empty());
    QCOMPARE(other.table(), before);

    // With the good date typed back, the same Exit stores the rename and closes.
    retype(date, goodDate);
    click(editor, "OKButton");
    QTRY_VERIFY(!t.program->editorWindow());
    QCOMPARE(storedNames(other), QStringList{"A renamed"});
}

void tst_commandFrm2::listClickReachesARowAddedAfterOpening()
{
    TestProgram t;
    OtherProgram other;
    other.addCommand(commandRow(QStringLiteral("A")));
    commandFrm2 *editor = openEditor(t, other);
    const qint64 added = other.addCommand(commandRow(QStringLiteral("added")));

    // The row was added after the editor read the table, and asking for its ID as text still
    // reaches it.
    t.program->editorShowRow(QString::number(added));

    QCOMPARE(control<QLineEdit>(editor, "ID")->text(), QString::number(added));
    QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), QStringLiteral("added"));
}

void tst_commandFrm2::listClickAfterOpeningOnAnEmptyScheduleReachesTheRow()
{
    TestProgram t;
    OtherProgram other;
    commandFrm2 *editor = openEditor(t, other);
    // The empty schedule leaves the fields disabled until the shown row enables them.
    QVERIFY(!control<QLineEdit>(editor, "cmdName")->isEnabled());
    const qint64 added = other.addCommand(commandRow(QStringLiteral("added")));

    t.program->editorShowRow(QString::number(added));

    QCOMPARE(control<QLineEdit>(editor, "ID")->text(), QString::number(added));
    QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), QStringLiteral("added"));
    QVERIFY(control<QLineEdit>(editor, "cmdName")->isEnabled());
}

void tst_commandFrm2::newRowNobodyTypedInIsNotStored_data()
{
    QTest::addColumn<QLatin1String>("leaveBy");
    QTest::addColumn<QString>("typed");
    QTest::newRow("Exit") << "OKButton"_L1
                          << "";
    QTest::newRow("Previous") << "prevBtn"_L1
                              << "";
    QTest::newRow("Add again") << "newBtn"_L1
                               << "";
    QTest::newRow("typed, then Exit") << "OKButton"_L1
                                      << "backup";
}

void tst_commandFrm2::newRowNobodyTypedInIsNotStored()
{
    QFETCH(QLatin1String, leaveBy);
    QFETCH(QString, typed);
    TestProgram t;
    OtherProgram other;
    other.addCommand(commandRow(QStringLiteral("A")));
    commandFrm2 *editor = openEditor(t, other);

    click(editor, "newBtn");
    // Add fills the new row with RunYN on and a date.
    QVERIFY(control<QCheckBox>(editor, "runYN")->isChecked());
    QVERIFY(!control<QLineEdit>(editor, "beepDate")->text().isEmpty());
    QTest::keyClicks(control<QLineEdit>(editor, "cmdName"), typed);
    click(editor, leaveBy);

    const QStringList expected = typed.isEmpty() ? QStringList{QStringLiteral("A")}
                                                 : QStringList{QStringLiteral("A"), typed};
    // Leaving by Exit, Previous or Add again with nothing typed stores no row; a typed name stores
    // one.
    QCOMPARE(storedNames(other), expected);
    if (!typed.isEmpty()) {
        // What the new row was filled in with is stored with the typing.
        const QVariantMap added = other.table().last();
        QCOMPARE(added.value("RunYN").toInt(), 1);
        QCOMPARE(added.value("cmdDate").toString(), t.time->today().toString(Qt::ISODate));
    }
}

void tst_commandFrm2::changeThatCannotBeStoredLetsTheUserLeaveWhenAsked_data()
{
    QTest::addColumn<bool>("closeTheWindow");
    QTest::addColumn<bool>("leave");
    QTest::newRow("second Exit, Yes") << false << true;
    QTest::newRow("second Exit, No") << false << false;
    QTest::newRow("window closed, Yes") << true << true;
    QTest::newRow("window closed, No") << true << false;
}

void tst_commandFrm2::changeThatCannotBeStoredLetsTheUserLeaveWhenAsked()
{
    QFETCH(bool, closeTheWindow);
    QFETCH(bool, leave);
    TestProgram t;
    OtherProgram other;
    other.addCommand(commandRow(QStringLiteral("A")));
    makeReadOnly(other.path());
    // These bytes are compared at the end, so neither Yes nor No may write to the file.
    const QByteArray before = fileBytes(other.path());
    commandFrm2 *editor = openEditor(t, other);
    auto *status = control<QLabel>(editor, "statusLbl");
    QTest::keyClicks(control<QLineEdit>(editor, "cmdName"), QStringLiteral(" renamed"));
    // One answer is queued for the single question expected below.
    t.dialogs->askAnswers.push_back(leave);

    if (closeTheWindow) {
        editor->close();
    } else {
        // The first Exit only says why.
        click(editor, "OKButton");
        QVERIFY(editor->isVisible());
        QVERIFY(t.dialogs->questions.empty());
        QVERIFY2(status->text().contains(QStringLiteral("readonly")), qPrintable(status->text()));
        click(editor, "OKButton");
    }

    // Either way, the user is asked exactly once, and the question offers to leave without saving.
    QCOMPARE(t.dialogs->questions.size(), std::size_t(1));
    QVERIFY2(t.dialogs->questions.front().text.contains(QStringLiteral("Leave without saving")),
             qPrintable(t.dialogs->questions.front().text));
    // Yes closes the editor and shows the clock again; No keeps the window and the typing.
    if (leave) {
        QTRY_VERIFY(!t.program->editorWindow());
        QVERIFY(t.program->clockWindow()->isVisible());
    } else {
        QVERIFY(editor->isVisible());
        QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), QStringLiteral("A renamed"));
    }
    QCOMPARE(fileBytes(other.path()), before);
}

void tst_commandFrm2::rowDeletedElsewhereIsPassed_data()
{
    QTest::addColumn<bool>("listClick");
    QTest::newRow("Next") << false;
    QTest::newRow("list click") << true;
}

void tst_commandFrm2::rowDeletedElsewhereIsPassed()
{
    QFETCH(bool, listClick);
    TestProgram t;
    OtherProgram other;
    other.addCommand(commandRow(QStringLiteral("A")));
    const qint64 gone = other.addCommand(commandRow(QStringLiteral("B")));
    const qint64 last = other.addCommand(commandRow(QStringLiteral("C")));
    commandFrm2 *editor = openEditor(t, other);
    // B is deleted after the editor read the table.
    QVERIFY(other.exec(QStringLiteral("DELETE FROM Table1 WHERE ID = ?"), {gone}));

    if (listClick) {
        t.program->editorShowRow(QString::number(last));
    } else {
        // The first Next meets the missing B and reports it; the second reaches C.
        click(editor, "nextBtn");
        QVERIFY(!control<QLabel>(editor, "statusLbl")->text().isEmpty());
        click(editor, "nextBtn");
    }
    // Both paths end on C's ID, and the file holds A and C.
    QCOMPARE(control<QLineEdit>(editor, "ID")->text(), QString::number(last));
    QCOMPARE(storedNames(other), (QStringList{"A", "C"}));
}

void tst_commandFrm2::laterSuccessClearsAnOldFailure_data()
{
    QTest::addColumn<QLatin1String>("button");
    QTest::newRow("Save") << "saveBtn"_L1;
    QTest::newRow("Next") << "nextBtn"_L1;
    QTest::newRow("Add") << "newBtn"_L1;
    QTest::newRow("navigator's next") << "Data2Next"_L1;
}

void tst_commandFrm2::laterSuccessClearsAnOldFailure()
{
    QFETCH(QLatin1String, button);
    TestProgram t;
    OtherProgram other;
    for (const char *name : {"A", "B"})
        other.addCommand(commandRow(QLatin1String(name), QDate(2002, 3, 4), QTime(8, 30)));
    commandFrm2 *editor = openEditor(t, other);
    auto *date = control<QLineEdit>(editor, "beepDate");
    auto *status = control<QLabel>(editor, "statusLbl");
    const QString goodDate = date->text();
    // Save with an unreadable date fails and fills the status line.
    retype(date, QStringLiteral("someday"));
    click(editor, "saveBtn");
    QVERIFY(!status->text().isEmpty());

    retype(date, goodDate);
    // With the good date typed back, any one successful action clears the line. The navigator's
    // buttons are found inside Data2.
    click(button.startsWith("Data2"_L1) ? control<QWidget>(editor, "Data2") : editor, button);
    QCOMPARE(status->text(), QString());
}

void tst_commandFrm2::emptyScheduleLeavesTheClocksAlarmOnToday_data()
{
    QTest::addColumn<QString>("locale");
    // Day first with hyphens, where 03-05-2026 is 3 May; and month first.
    QTest::newRow("nl_NL") << "nl_NL";
    QTest::newRow("es_CL") << "es_CL";
    QTest::newRow("en_US") << "en_US";
}

void tst_commandFrm2::emptyScheduleLeavesTheClocksAlarmOnToday()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    const QDate today(2026, 3, 5);
    // t's clock starts at 10:00 on 5 March 2026.
    TestProgram t(QDateTime(today, QTime(10, 0)));
    OtherProgram other;
    commandFrm2 *editor = openEditor(t, other);
    // Reading the shown text back must give today, not a day with month and day swapped.
    QCOMPARE(TimeText::readDate(control<QLineEdit>(editor, "beepDate")->text()),
             std::optional<QDate>(today));
    click(editor, "OKButton");

    // The alarm set at 10:00 for 10:01 rings then, on the day the editor showed.
    clockFrm *clock = t.program->clockWindow();
    t.time->set(QDateTime(today, QTime(10, 1)));
    // One tick at 10:01 makes the clock's date field show today.
    clock->Timer1_Timer();
    QCOMPARE(TimeText::readDate(control<QLineEdit>(clock, "beepDate")->text()),
             std::optional<QDate>(today));
    // Exactly one beep: the alarm rang on today's date.
    QCOMPARE(t.beeper->beeps, 1);
}

void tst_commandFrm2::tabLeavesTheMultiLineFields_data()
{
    QTest::addColumn<QLatin1String>("field");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QLatin1String>("next");
    QTest::newRow("Tab in Description") << "cmdDesc"_L1 << false << "Comments"_L1;
    QTest::newRow("Tab in Comments") << "Comments"_L1 << false << "listBtn"_L1;
    QTest::newRow("Shift+Tab in Comments") << "Comments"_L1 << true << "cmdDesc"_L1;
}

void tst_commandFrm2::tabLeavesTheMultiLineFields()
{
    QFETCH(QLatin1String, field);
    QFETCH(bool, backwards);
    QFETCH(QLatin1String, next);
    OtherProgram other;
    QVariantMap row = commandRow(QStringLiteral("backup"));
    row.insert(QStringLiteral("cmdDesc"), QStringLiteral("copies the letters"));
    row.insert(QStringLiteral("Comments"), QStringLiteral("weekly"));
    other.addCommand(row);
    TestProgram t;
    commandFrm2 *editor = openEditor(t, other);
    // The test waits for the window to become active, because focus is real only there; setFocus
    // and the hasFocus check below depend on it.
    QVERIFY(QTest::qWaitForWindowActive(editor));
    auto *area = control<QPlainTextEdit>(editor, field);
    // Focus is set as by a mouse click, with the cursor at the end of the text.
    area->setFocus(Qt::MouseFocusReason);
    area->moveCursor(QTextCursor::End);
    QVERIFY(area->hasFocus());

    QTest::keyClick(area, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                    backwards ? Qt::ShiftModifier : Qt::NoModifier);
    // Tab moves focus instead of typing: Description to Comments, Comments to listBtn, and
    // Shift+Tab from Comments back to Description.
    QCOMPARE(QApplication::focusWidget(), control(editor, next));
    // Exit stores what changed: no tab character was typed into the row.
    click(editor, "OKButton");
    QTRY_VERIFY(!t.program->editorWindow());
    // Both texts come back unchanged.
    QCOMPARE(other.table().at(0).value(QStringLiteral("cmdDesc")).toString(),
             QStringLiteral("copies the letters"));
    QCOMPARE(other.table().at(0).value(QStringLiteral("Comments")).toString(),
             QStringLiteral("weekly"));
}

// QTEST_MAIN builds the QApplication these widgets need and runs every slot in order.
QTEST_MAIN(tst_commandFrm2)
#include "tst_commandfrm2.moc"
