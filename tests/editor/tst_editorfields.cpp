/*
 * Tests of the command editor's fields. Each test builds a fresh TestProgram and a schedule
 * through OtherProgram, opens the editor with openEditor, drives controls found by object name,
 * and reads back both the widgets and the rows stored in other. The checks cover how stored
 * columns are shown and written back, when fields refuse input, how a file that is not a schedule
 * is left alone, the cmdText length limit, filling date and time on focus, the Command button's
 * file dialog and what the clock's OK reports. Dialog answers are queued on t.dialogs, and the
 * current time is read from t.time.
 */
#include "EditorHelpers.h"
#include "shared/TimeText.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

// What the editor's fields take from the user, and when they take nothing.
class EditorFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fieldsShowEachColumnAsStoredAndStoreItBack();
    void fieldsTakeNoTypingWhileNoRowIsShown_data();
    void fieldsTakeNoTypingWhileNoRowIsShown();
    void fileThatIsNotAScheduleOffersNothingAndStaysUntouched();
    void cmdTextLimitHoldsTypingAndPasting_data();
    void cmdTextLimitHoldsTypingAndPasting();
    void emptyDateAndTimeFillOnFocus_data();
    void emptyDateAndTimeFillOnFocus();
    void commandButtonPutsThePickedFileIntoCmdText_data();
    void commandButtonPutsThePickedFileIntoCmdText();
    void cmdTextUnderANameLetsOkShowTheRunLog();
};

void EditorFieldsTest::init()
{
    // Runs before every test function and data row, so a locale set inside one test, such as the
    // German one below, never carries over into the next.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void EditorFieldsTest::fieldsShowEachColumnAsStoredAndStoreItBack()
{
    // Under a German default the date and time texts differ from en_US, so the checks show the
    // fields follow TimeText, while cmdDate is still stored as 2002-01-05.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TestProgram t;
    OtherProgram other;
    QVariantMap row = commandRow(QStringLiteral("backup"), QDate(2002, 1, 5), QTime(14, 5, 7));
    row.insert(QStringLiteral("Comments"), QStringLiteral("first\r\nsecond"));
    const qint64 id = other.addCommand(row);
    commandFrm2 *editor = openEditor(t, other);
    auto *comments = control<QPlainTextEdit>(editor, "Comments");

    QCOMPARE(control<QLineEdit>(editor, "ID")->text(), QString::number(id));
    QVERIFY(control<QCheckBox>(editor, "runYN")->isChecked());
    QCOMPARE(control<QLineEdit>(editor, "beepDate")->text(),
             TimeText::systemDateText(QDate(2002, 1, 5)));
    QCOMPARE(control<QLineEdit>(editor, "beepTime")->text(),
             TimeText::systemTimeText(QTime(14, 5, 7)));
    // The stored CRLF break is shown in the box as a plain LF.
    QCOMPARE(comments->toPlainText(), QStringLiteral("first\nsecond"));

    comments->setPlainText(QStringLiteral("one\ntwo"));
    click(editor, "saveBtn");
    const QVariantMap stored = other.table().value(0);
    QCOMPARE(stored.value(QStringLiteral("ID")).toLongLong(), id);
    // Saving turns the LF back into CRLF, so the stored form survives the round trip.
    QCOMPARE(stored.value(QStringLiteral("Comments")).toString(), QStringLiteral("one\r\ntwo"));
    // The date is stored in year-month-day form whatever the locale.
    QCOMPARE(stored.value(QStringLiteral("cmdDate")).toString(), QStringLiteral("2002-01-05"));
}

void EditorFieldsTest::fieldsTakeNoTypingWhileNoRowIsShown_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("nexts");
    // Two ways to have no row shown: a schedule with no rows, and Next pressed past the only row.
    QTest::newRow("empty schedule") << 0 << 0;
    QTest::newRow("past the last row") << 1 << 1;
}

void EditorFieldsTest::fieldsTakeNoTypingWhileNoRowIsShown()
{
    QFETCH(int, rows);
    QFETCH(int, nexts);
    TestProgram t;
    OtherProgram other;
    for (int i = 0; i < rows; ++i)
        other.addCommand(commandRow(QString::number(i)));
    commandFrm2 *editor = openEditor(t, other);
    for (int i = 0; i < nexts; ++i)
        click(editor, "nextBtn");
    const char *fields[] = {"cmdName", "cmdText", "beepDate", "beepTime",
                            "runYN",   "cmdDesc", "Comments"};

    for (const char *field : fields)
        QVERIFY2(!control<QWidget>(editor, field)->isEnabled(), field);
    // A first schedule tells where to begin.
    if (rows == 0)
        QVERIFY(control<QLabel>(editor, "statusLbl")->text().contains(QStringLiteral("press Add")));
    // Keys sent to a disabled field are dropped, so the name stays empty.
    QTest::keyClicks(control<QLineEdit>(editor, "cmdName"), QStringLiteral("lost"));
    QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(), QString());

    // Add enables every field in the list again.
    click(editor, "newBtn");
    for (const char *field : fields)
        QVERIFY2(control<QWidget>(editor, field)->isEnabled(), field);
}

void EditorFieldsTest::fileThatIsNotAScheduleOffersNothingAndStaysUntouched()
{
    TestProgram t;
    OtherProgram other;
    const QByteArray contents("notes about my commands, not a schedule\n");
    {
        // The file is written and closed in its own scope before the editor opens it, so the
        // editor sees the full contents.
        QFile f(other.path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contents);
    }
    commandFrm2 *editor = openEditor(t, other);
    QVERIFY(editor);

    QVERIFY(!control<QLabel>(editor, "statusLbl")->text().isEmpty());
    // Every command and field is disabled. Exit is not in the list and must still close the
    // window.
    for (const char *name : {"newBtn", "saveBtn", "delBtn", "nextBtn", "prevBtn", "listBtn",
                             "cmdBtn", "cmdText", "cmdName", "beepDate", "beepTime", "cmdDesc",
                             "Comments", "runYN", "repeatCbo", "Data2", "arrowLeft2b"})
        QVERIFY2(!control<QWidget>(editor, name)->isEnabled(), name);
    click(editor, "OKButton");
    QTRY_VERIFY(!t.program->editorWindow());
    QFile f(other.path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The bytes on disk still match what was written, so opening and exiting did not rewrite the
    // file.
    QCOMPARE(f.readAll(), contents);
}

void EditorFieldsTest::cmdTextLimitHoldsTypingAndPasting_data()
{
    QTest::addColumn<int>("storedLength");
    // Characters typed, or (negative) deleted with Backspace.
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("pastedLength");
    QTest::addColumn<QString>("expected");
    const int limit = commandFrm2::cmdTextLimit;
    const auto text = [](int length, char c) { return QString(length, QLatin1Char(c)); };
    // Worked case with limit L: a stored text of L-2 takes only two of five typed t's. A
    // 120-character paste into 10 characters is cut to L-10. A stored text longer than L keeps its
    // length under typing and pasting but can still be shortened.
    QTest::newRow("short text grows") << 10 << 5 << 0 << text(10, 'c') + text(5, 't');
    QTest::newRow("typing stops at the limit")
        << limit - 2 << 5 << 0 << text(limit - 2, 'c') + text(2, 't');
    QTest::newRow("longer stored text does not grow") << 150 << 3 << 0 << text(150, 'c');
    QTest::newRow("longer stored text can be shortened") << 150 << -2 << 0 << text(148, 'c');
    QTest::newRow("long paste into a short text")
        << 10 << 0 << 120 << text(10, 'c') + text(limit - 10, 'p');
    QTest::newRow("paste that fits") << 10 << 0 << 30 << text(10, 'c') + text(30, 'p');
    QTest::newRow("paste into a longer stored text") << 150 << 0 << 5 << text(150, 'c');
}

void EditorFieldsTest::cmdTextLimitHoldsTypingAndPasting()
{
    QFETCH(int, storedLength);
    QFETCH(int, keys);
    QFETCH(int, pastedLength);
    QFETCH(QString, expected);
    TestProgram t;
    OtherProgram other;
    QVariantMap row = commandRow(QStringLiteral("A"));
    const QString stored(storedLength, QLatin1Char('c'));
    row.insert(QStringLiteral("cmdText"), stored);
    other.addCommand(row);
    commandFrm2 *editor = openEditor(t, other);
    auto *cmdText = control<QLineEdit>(editor, "cmdText");
    QCOMPARE(cmdText->text(), stored);

    // A positive keys value types that many t's, and a negative one presses Backspace that many
    // times. For zero, both loops are skipped.
    for (int i = 0; i < keys; ++i)
        QTest::keyClick(cmdText, Qt::Key_T);
    for (int i = 0; i > keys; --i)
        QTest::keyClick(cmdText, Qt::Key_Backspace);
    if (pastedLength > 0) {
        QGuiApplication::clipboard()->setText(QString(pastedLength, QLatin1Char('p')));
        cmdText->setFocus();
        // The cursor is moved to the end without a selection, so the paste appends, as the
        // expected texts assume.
        cmdText->end(false);
        QTest::keyClick(cmdText, Qt::Key_V, Qt::ControlModifier);
    }
    // Save is pressed so the check covers the stored column as well as the widget.
    click(editor, "saveBtn");

    QCOMPARE(cmdText->text(), expected);
    QCOMPARE(other.table().first().value("cmdText").toString(), expected);
}

void EditorFieldsTest::emptyDateAndTimeFillOnFocus_data()
{
    QTest::addColumn<QLatin1String>("field");
    QTest::addColumn<QString>("locale");
    // Each field is tried under two locales, since the filled text must follow the default
    // locale's format.
    QTest::newRow("date, en_US") << "beepDate"_L1
                                 << "en_US";
    QTest::newRow("date, de_DE") << "beepDate"_L1
                                 << "de_DE";
    QTest::newRow("time, en_US") << "beepTime"_L1
                                 << "en_US";
    QTest::newRow("time, de_DE") << "beepTime"_L1
                                 << "de_DE";
}

void EditorFieldsTest::emptyDateAndTimeFillOnFocus()
{
    QFETCH(QLatin1String, field);
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    TestProgram t;
    OtherProgram other;
    commandFrm2 *editor = openEditor(t, other);
    auto *box = control<QLineEdit>(editor, field);
    // The field is cleared first, so the text checked can only come from the focus fill.
    box->clear();

    QFocusEvent focus(QEvent::FocusIn);
    // The focus-in event is sent straight to the box, so no window activation is needed.
    QCoreApplication::sendEvent(box, &focus);

    // The expected text is built from the program's clock, t.time.
    const QDateTime now = t.time->now();
    QCOMPARE(box->text(), field == "beepDate"_L1 ? TimeText::systemDateText(now.date())
                                                 : TimeText::systemTimeText(now.time()));
}

void EditorFieldsTest::commandButtonPutsThePickedFileIntoCmdText_data()
{
    QTest::addColumn<QStringList>("dialogAnswers");
    QTest::addColumn<QString>("expected");
    // An empty answer is a cancel; cmdText is retyped between two dialogs.
    QTest::newRow("a pick") << QStringList{"/opt/tools/report"} << "/opt/tools/report";
    // The cancel brings back the earlier pick, not the text retyped by hand between the two
    // dialogs.
    QTest::newRow("cancel after an earlier pick")
        << QStringList{"/opt/tools/report", ""} << "/opt/tools/report";
    QTest::newRow("a second pick")
        << QStringList{"/opt/tools/report", "/opt/tools/sync"} << "/opt/tools/sync";
    // With no pick yet, a cancel leaves the text the row was opened with.
    QTest::newRow("cancel before any pick") << QStringList{""} << "/usr/bin/A";
}

void EditorFieldsTest::commandButtonPutsThePickedFileIntoCmdText()
{
    QFETCH(QStringList, dialogAnswers);
    QFETCH(QString, expected);
    TestProgram t;
    OtherProgram other;
    other.addCommand(commandRow(QStringLiteral("A")));
    commandFrm2 *editor = openEditor(t, other);
    auto *cmdText = control<QLineEdit>(editor, "cmdText");

    for (qsizetype i = 0; i < dialogAnswers.size(); ++i) {
        if (i > 0)
            retype(cmdText, QStringLiteral("typed by hand"));
        t.dialogs->fileAnswers.push_back(dialogAnswers.at(i));
        click(editor, "cmdBtn");
    }

    QCOMPARE(cmdText->text(), expected);
    // One file dialog is opened per click, whether it is answered or cancelled.
    QCOMPARE(t.dialogs->fileDialogs, dialogAnswers.size());
}

void EditorFieldsTest::cmdTextUnderANameLetsOkShowTheRunLog()
{
    TestProgram t;
    OtherProgram other;
    commandFrm2 *editor = openEditor(t, other);
    QWidget *clock = t.program->clockWindow();
    click(editor, "newBtn");

    QTest::keyClicks(control<QLineEdit>(editor, "cmdText"), QStringLiteral("/usr/bin/back"));
    QTest::keyClicks(control<QLineEdit>(editor, "cmdName"), QStringLiteral("backup"));
    // The cmdText was typed before the row had a name, so nothing is recorded yet and the clock's
    // OK shows no message.
    QVERIFY(t.program->lastCmdText().isEmpty());
    click(clock, "OKButton");
    QVERIFY(t.dialogs->messages.empty());

    QTest::keyClicks(control<QLineEdit>(editor, "cmdText"), QStringLiteral("up"));
    // Typing into cmdText once the name is set records the whole field text.
    QCOMPARE(t.program->lastCmdText(), QStringLiteral("/usr/bin/backup"));
    click(clock, "OKButton");
    // Now the clock's OK shows exactly one message, under the program's title.
    QCOMPARE(t.dialogs->messages.size(), 1u);
    QCOMPARE(t.dialogs->messages.front().title, t.program->msgTitle());
}

QTEST_MAIN(EditorFieldsTest)
#include "tst_editorfields.moc"
