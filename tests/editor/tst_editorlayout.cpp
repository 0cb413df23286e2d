/*
 * Tests the editor window against a table of its controls. The data function lists each control's
 * name, caption, tip, rectangle in twips and font, and ControlTable::check compares the opened
 * editor with those rows. Other tests check the client size and font of the editor and of the list
 * window opened from it. They also check that hovering over a field puts its hint in the status
 * label, and that Tab moves out of the multi-line fields instead of typing a tab into them.
 */
#include "EditorHelpers.h"
#include "desktop/Twips.h"
#include "support/ControlTable.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

using namespace Qt::StringLiterals;

// The editor window as its control table draws it, the list beside it, and the hints and focus
// the editor's controls give.
class EditorLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void shouldLayOutEveryControl_data();
    void shouldLayOutEveryControl();
    void windowHasNoTitleAndTheTablesClientArea_data();
    void windowHasNoTitleAndTheTablesClientArea();
    void hintsFollowThePointer_data();
    void hintsFollowThePointer();
    void tabLeavesTheMultiLineFields_data();
    void tabLeavesTheMultiLineFields();
};

void EditorLayoutTest::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void EditorLayoutTest::shouldLayOutEveryControl_data()
{
    // Sets up the columns that ControlTable::row fills and ControlTable::check reads.
    ControlTable::addColumns();
    // Controls showing text are in MS Sans Serif 9.75 unless a font is named;
    // pictures and the line carry none.
    const auto row = [](const char *name, const char *text, const char *tip, QRect r,
                        const char *family = "MS Sans Serif", double points = 9.75) {
        // Forwards to ControlTable::row with the default font filled in, so most rows give only
        // their text, tip and geometry.
        ControlTable::row(name, text, tip, r, family, points);
    };
    // Every picture is a 240 by 240 square, so only its corner is given.
    const auto picture = [](const char *name, const char *tip, int left, int top) {
        ControlTable::row(name, nullptr, tip, QRect(left, top, 240, 240));
    };
    // A band of colour, with no text and so no font.
    ControlTable::row("Text1", nullptr, "", {0, 0, 7950, 525});
    row("listBtn", "List", "show list of saved commands", {120, 90, 915, 300});
    // The trailing space in this tip is part of the expected text.
    row("newBtn", "Add", "add a command record ", {1200, 90, 915, 300});
    row("prevBtn", "Previous", "move to previous command record", {2340, 90, 975, 300});
    row("nextBtn", "Next", "move to next command record", {3540, 90, 915, 300});
    row("delBtn", "Delete", "delete this command", {4680, 90, 915, 300});
    row("saveBtn", "Save", "save record changes", {5820, 90, 915, 300});
    row("OKButton", "Exit", "close this form", {6900, 90, 915, 300});
    // The line is one pixel high, given in twips, and its null family means it carries no font.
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
    // ID and statusLbl use a smaller Verdana instead of the default font.
    row("ID", nullptr, "", {1800, 2250, 480, 240}, "Verdana", 8.25);
    row("descLbl", "Description", "", {180, 2550, 1140, 240});
    row("cmdDesc", nullptr, "", {1350, 2550, 6435, 855});
    row("Data2", nullptr, "", {120, 2835, 1230, 345});
    row("Label1", "Comments", "", {180, 3465, 1080, 315});
    row("Comments", nullptr, "", {1350, 3465, 6435, 915});
    row("statusLbl", nullptr, "", {180, 4455, 7650, 540}, "Verdana", 8.25);
}

void EditorLayoutTest::shouldLayOutEveryControl()
{
    TestProgram t;
    OtherProgram other;
    // Only the table rows are checked here; the schedule is left empty.
    ControlTable::check(openEditor(t, other));
}

void EditorLayoutTest::windowHasNoTitleAndTheTablesClientArea_data()
{
    QTest::addColumn<bool>("list");
    QTest::addColumn<QSize>("twips");
    // Sizes are client areas in twips. Twips::rect converts them, since the window's size is in
    // pixels.
    QTest::newRow("editor") << false << QSize(7965, 5025);
    QTest::newRow("list from its List button") << true << QSize(5400, 2880);
}

void EditorLayoutTest::windowHasNoTitleAndTheTablesClientArea()
{
    QFETCH(bool, list);
    QFETCH(QSize, twips);
    TestProgram t;
    OtherProgram other;
    QWidget *window = openEditor(t, other);
    if (list) {
        click(window, "listBtn");
        // The list is its own window, reached through the program after List is clicked.
        window = t.program->listWindow();
        QVERIFY(window);
    }
    QVERIFY(window->windowTitle().isEmpty());
    QCOMPARE(window->size(), Twips::rect(0, 0, twips.width(), twips.height()).size());
    // Both windows carry Verdana 9.75 as their own font, apart from the per-control fonts in the
    // table.
    QCOMPARE(window->font().family(), QStringLiteral("Verdana"));
    QCOMPARE(window->font().pointSizeF(), 9.75);
}

void EditorLayoutTest::hintsFollowThePointer_data()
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

void EditorLayoutTest::hintsFollowThePointer()
{
    QFETCH(QLatin1String, field);
    QFETCH(QString, hint);
    TestProgram t;
    OtherProgram other;
    commandFrm2 *editor = openEditor(t, other);
    // The window must be exposed before synthetic mouse moves can reach its controls.
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    auto *fieldControl = control(editor, field);
    auto *status = control<QLabel>(editor, "statusLbl");

    // Moving over the field's centre shows its hint. Moving to a point on the bare window surface
    // then clears the status.
    QTest::mouseMove(editor->windowHandle(), fieldControl->geometry().center());
    QCOMPARE(status->text(), hint);
    QTest::mouseMove(editor->windowHandle(), surfacePoint());
    QCOMPARE(status->text(), QString());
}

void EditorLayoutTest::tabLeavesTheMultiLineFields_data()
{
    QTest::addColumn<QLatin1String>("field");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QLatin1String>("next");
    // The navigator's buttons stand between the two in the Tab order.
    QTest::newRow("Tab in Description") << "cmdDesc"_L1 << false << "Data2First"_L1;
    // Tab from Comments goes round to List, so Comments ends the Tab order.
    QTest::newRow("Tab in Comments") << "Comments"_L1 << false << "listBtn"_L1;
    QTest::newRow("Shift+Tab in Comments") << "Comments"_L1 << true << "Data2Last"_L1;
}

void EditorLayoutTest::tabLeavesTheMultiLineFields()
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
    // The window must be active for the focus and key events to land.
    QVERIFY(QTest::qWaitForWindowActive(editor));
    auto *area = control<QPlainTextEdit>(editor, field);
    area->setFocus(Qt::MouseFocusReason);
    // The cursor goes to the end, so any tab the key typed would follow the stored text and show
    // up in the saved row.
    area->moveCursor(QTextCursor::End);
    QVERIFY(area->hasFocus());

    QTest::keyClick(area, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                    backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), control(editor, next));
    // Exit stores what changed: no tab character was typed into the row.
    click(editor, "OKButton");
    // QTRY waits until the editor has closed before the table is read.
    QTRY_VERIFY(!t.program->editorWindow());
    QCOMPARE(other.table().at(0).value(QStringLiteral("cmdDesc")).toString(),
             QStringLiteral("copies the letters"));
    QCOMPARE(other.table().at(0).value(QStringLiteral("Comments")).toString(),
             QStringLiteral("weekly"));
}

QTEST_MAIN(EditorLayoutTest)
#include "tst_editorlayout.moc"
