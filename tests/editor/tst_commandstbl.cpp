/*
 * Drives the command list window from outside, as a user would, against schedules that a second
 * program writes straight into the store. Each test builds a TestProgram and an OtherProgram and
 * usually opens the list through the editor's List button with openList. It then reads the grid
 * through its model, clicks cells or presses keys, and checks what the grid, the editor and the
 * stored table show afterwards. The helpers in the anonymous namespace turn grid coordinates into
 * text, column names into indexes and clicks into mouse events at a cell's centre. The default
 * locale is reset before every test because several tests change it.
 */
#include "EditorHelpers.h"
#include "editor/ScheduleModel.h"
#include "editor/commandsTbl.h"
#include "schedule/Database.h"
#include "schedule/RecordSet.h"
#include "schedule/ScheduleTable.h"
#include "shared/TimeText.h"
#include "support/ControlTable.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Row n of a schedule whose rows differ in every column, to run when n is odd.
QVariantMap numberedRow(int n)
{
    // Example: n = 3 gives tool3, 3 January 2002 and 03:05:07, and the row runs; n = 4 gives tool4
    // and does not run. The day and the hour both take n, so n must stay within 1 to 23 for both
    // the date and the time to be valid.
    return commandRow(QStringLiteral("tool%1").arg(n), QDate(2002, 1, n), QTime(n, 5, 7),
                      n % 2 == 1);
}

// Rows 1 to `count`, as another program stores them.
void addNumberedRows(OtherProgram &other, int count)
{
    // Rows go in for n = 1, 2, … in turn. keysWorkTheList compares the editor's k-th row with
    // numberedRow(k), so that test depends on this order.
    for (int n = 1; n <= count; ++n)
        other.addCommand(numberedRow(n));
}

// What the grid shows in a cell and over a column.
QString cellText(const QTableView *grid, int row, int column)
{
    // Uses the default Qt::DisplayRole, so this is the text as the model gives it for display,
    // which can differ from the stored value (dates and times, Yes and No), and not what is
    // painted on screen.
    return grid->model()->index(row, column).data().toString();
}

// The table's name of a column.
QString header(const QTableView *grid, int column)
{
    // Asks for ScheduleModel::ColumnNameRole, which the tests compare with the stored column
    // names; the plain display heading is the worded one, as everyCellReadsAsTheNavigatorShowsIt
    // checks.
    return grid->model()
        ->headerData(column, Qt::Horizontal, ScheduleModel::ColumnNameRole)
        .toString();
}

int rowCount(const QTableView *grid)
{
    return grid->model()->rowCount();
}

int columnCount(const QTableView *grid)
{
    return grid->model()->columnCount();
}

// Scans the headers in order and compares names without regard to case. It gives the first match,
// or -1 when no column carries the name.
int columnNamed(const QTableView *grid, const QString &name)
{
    for (int c = 0; c < columnCount(grid); ++c) {
        if (header(grid, c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// Gives the first row whose column-0 text equals id exactly, or -1; a row with an empty first cell
// never matches a non-empty id.
int rowWithId(const QTableView *grid, const QString &id)
{
    for (int r = 0; r < rowCount(grid); ++r) {
        if (cellText(grid, r, 0) == id)
            return r;
    }
    return -1;
}

void clickCell(QTableView *grid, int row, int column)
{
    const QModelIndex cell = grid->model()->index(row, column);
    // Scroll first, because visualRect is in viewport coordinates and lies outside the viewport
    // for rows out of view, so a click there would miss the cell. Row 149 in the far-down tests
    // needs this.
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}
} // namespace

// Each private slot is a Qt Test function. QTest runs each test once per row that its same-named
// _data slot adds, and it runs init before every test.
class CommandsTblTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void shouldLayOutEveryControl_data();
    void shouldLayOutEveryControl();
    void clickWalksTheEditorToTheRowWithThatId_data();
    void clickWalksTheEditorToTheRowWithThatId();
    void rowWithEmptyFirstCellChangesNothing();
    void clickWhileTheEditorsSetIsEmptyReachesTheRow();
    void columnsFitWhatTheyShow_data();
    void columnsFitWhatTheyShow();
    void longCommandLeavesTheNextColumnsInView();
    void sizeAndPlaceComeBackAtTheNextOpen_data();
    void sizeAndPlaceComeBackAtTheNextOpen();
    void gridShowsTheTableAsItWasAtLoad_data();
    void gridShowsTheTableAsItWasAtLoad();
    void tooltipIsTheCurrentCellsText();
    void everyCellReadsAsTheNavigatorShowsIt_data();
    void everyCellReadsAsTheNavigatorShowsIt();
    void keysWorkTheList_data();
    void keysWorkTheList();
    void rowsFarDownReadAsStored_data();
    void rowsFarDownReadAsStored();
    void gridFollowsTheListsNavigator_data();
    void gridFollowsTheListsNavigator();
    void tabReachesOk();

private:
    // The editor on the other program's schedule, then the list from its List button.
    static QTableView *openList(TestProgram &t, const OtherProgram &other);
};

void CommandsTblTest::init()
{
    // QLocale::setDefault lasts beyond a single test function, and two tests switch it to de_DE;
    // resetting it here keeps every other test on US English date and time text.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

QTableView *CommandsTblTest::openList(TestProgram &t, const OtherProgram &other)
{
    // The editor opened here is the one tests later reach through t.program->editorWindow().
    click(openEditor(t, other), "listBtn");
    commandsTbl *list = t.program->listWindow();
    // Gives nullptr when the program has no list window after the click, so callers QVERIFY the
    // result before use.
    return list ? control<QTableView>(list, "Grid1") : nullptr;
}

void CommandsTblTest::shouldLayOutEveryControl_data()
{
    // Each row names a control and the caption, rectangle and font that ControlTable::check
    // expects to find for it in the window.
    ControlTable::addColumns();
    // The navigator and the grid show their text in the window's Verdana 9.75.
    ControlTable::row("Data2", nullptr, "", {60, 75, 1155, 345}, "Verdana", 9.75);
    ControlTable::row("OKButton", "OK", "", {4275, 150, 1065, 230}, "MS Sans Serif", 8.25);
    ControlTable::row("Grid1", nullptr, "", {75, 540, 5265, 2265}, "Verdana", 9.75);
}

void CommandsTblTest::shouldLayOutEveryControl()
{
    TestProgram t;
    OtherProgram other;
    // A single row is enough to open the list.
    other.addCommand(numberedRow(1));
    QTableView *grid = openList(t, other);
    QVERIFY(grid);
    // Checks the whole top-level window the grid sits in, so the navigator and the OK button are
    // found by name beside the grid.
    ControlTable::check(grid->window());
}

void CommandsTblTest::clickWalksTheEditorToTheRowWithThatId_data()
{
    QTest::addColumn<QString>("editorBefore");
    QTest::newRow("editor on its first row") << "first";
    QTest::newRow("editor on its last row") << "last";
    QTest::newRow("editor closed") << "closed";
}

void CommandsTblTest::clickWalksTheEditorToTheRowWithThatId()
{
    QFETCH(QString, editorBefore);
    TestProgram t;
    OtherProgram other;
    addNumberedRows(other, 9);
    QTableView *grid = openList(t, other);
    QVERIFY(grid);
    if (editorBefore == QLatin1String("last"))
        QTest::mouseClick(control<QWidget>(t.program->editorWindow(), "Data2Last"), Qt::LeftButton);
    if (editorBefore == QLatin1String("closed")) {
        t.program->editorWindow()->close();
        // QTRY_VERIFY polls until editorWindow() returns null, so the click below starts with no
        // editor and must bring one up.
        QTRY_VERIFY(!t.program->editorWindow());
    }

    const int row = rowWithId(grid, QStringLiteral("7"));
    QVERIFY(row >= 0);
    // The click lands on the cmdText cell, not on the ID, so the move by ID has to work from
    // another column of the row.
    clickCell(grid, row, columnNamed(grid, QStringLiteral("cmdText")));

    commandFrm2 *editor = t.program->editorWindow();
    // In each of the three starting states the editor must end visible on ID 7, showing the same
    // name as that grid row.
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(control<QLineEdit>(editor, "ID")->text(), QStringLiteral("7"));
    QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(),
             cellText(grid, row, columnNamed(grid, QStringLiteral("cmdName"))));
}

// A schedule made by hand whose third row has no ID.
void CommandsTblTest::rowWithEmptyFirstCellChangesNothing()
{
    TestProgram t;
    OtherProgram other;
    QVERIFY(other.exec(QStringLiteral("PRAGMA application_id = 0")));
    QVERIFY(other.exec(QStringLiteral("DROP TABLE Table1")));
    // Replaces the table with one whose ID is a plain TEXT column with no key, so that SQLite
    // accepts a row stored without an ID.
    QVERIFY(other.exec(QStringLiteral("CREATE TABLE Table1 (ID TEXT, RunYN INTEGER, cmdName TEXT, "
                                      "cmdText TEXT, cmdDesc TEXT, cmdDate TEXT, cmdTime TEXT, "
                                      "Comments TEXT)")));
    for (int n = 1; n <= 3; ++n) {
        QVariantMap row = numberedRow(n);
        // Rows 1 and 2 get the IDs "1" and "2"; row 3 is stored with no ID, so its first cell
        // reads empty.
        if (n < 3)
            row.insert(QStringLiteral("ID"), QString::number(n));
        other.addCommand(row);
    }
    QTableView *grid = openList(t, other);
    QCOMPARE(rowCount(grid), 3);
    QVERIFY(cellText(grid, 2, 0).isEmpty());
    auto *id = control<QLineEdit>(t.program->editorWindow(), "ID");
    // Keeps the editor's ID from before the click; a click on the row with no ID must leave it
    // unchanged.
    const QString shown = id->text();
    QVERIFY(!shown.isEmpty());

    // Column 2 is a data cell of the third row, not its empty ID cell.
    clickCell(grid, 2, 2);

    QCOMPARE(id->text(), shown);
}

// The editor opened on an empty schedule: a click walks the table opened
// afresh, as for a row the editor does not have.
void CommandsTblTest::clickWhileTheEditorsSetIsEmptyReachesTheRow()
{
    TestProgram t;
    OtherProgram other;
    commandFrm2 *editor = openEditor(t, other);
    // Rows another program stores after the editor opened its set.
    addNumberedRows(other, 3);
    // showList is called directly rather than through the List button. The grid counts three rows
    // although the editor opened on none, so the list reads the table afresh.
    t.program->showList();
    auto *grid = control<QTableView>(t.program->listWindow(), "Grid1");
    QCOMPARE(rowCount(grid), 3);
    QVERIFY(control<QLineEdit>(editor, "ID")->text().isEmpty());

    // Row 1 is the second stored row, which the editor's empty set does not hold; the editor must
    // still land on it.
    clickCell(grid, 1, 0);

    QCOMPARE(control<QLineEdit>(editor, "ID")->text(), cellText(grid, 1, 0));
    QCOMPARE(control<QLineEdit>(editor, "cmdName")->text(),
             other.table().at(1).value(QStringLiteral("cmdName")).toString());
}

void CommandsTblTest::columnsFitWhatTheyShow_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("a name") << "cmdName"
                            << "Backup of the photo folder";
    QTest::newRow("a command") << "cmdText"
                               << "/usr/local/bin/backup-photos --all";
    QTest::newRow("a description") << "cmdDesc"
                                   << "every evening after the news";
    QTest::newRow("a comment") << "Comments"
                               << "ask before the holidays";
}

// A text of an ordinary length and every heading read whole.
void CommandsTblTest::columnsFitWhatTheyShow()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    TestProgram t;
    OtherProgram other;
    QVariantMap row = numberedRow(1);
    // Only the chosen column is overwritten, so it alone carries the text being measured and the
    // other cells keep row 1's values.
    row.insert(column, text);
    other.addCommand(row);
    QTableView *grid = openList(t, other);
    const int filled = columnNamed(grid, column);
    QVERIFY(filled >= 0);

    // Requires the column to be strictly wider than the text in the grid's font; on failure the
    // message gives the width found.
    QVERIFY2(grid->columnWidth(filled) > grid->fontMetrics().horizontalAdvance(text),
             qPrintable(QString::number(grid->columnWidth(filled))));
    // Headings are measured in the header's own font, using the worded display heading rather than
    // the stored column name.
    const QFontMetrics headings = grid->horizontalHeader()->fontMetrics();
    for (int c = 0; c < columnCount(grid); ++c) {
        const QString heading = grid->model()->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(grid->columnWidth(c) > headings.horizontalAdvance(heading), qPrintable(heading));
    }
}

// A command far longer than the grid is cut short in its column, its tooltip
// holding the rest: scrolled to it, the next column begins in view.
void CommandsTblTest::longCommandLeavesTheNextColumnsInView()
{
    TestProgram t;
    OtherProgram other;
    QVariantMap row = numberedRow(1);
    const QString command = QStringLiteral("/usr/bin/") + QString(300, QLatin1Char('x'));
    row.insert(QStringLiteral("cmdText"), command);
    other.addCommand(row);
    QTableView *grid = openList(t, other);
    // Column widths and the viewport width are only final once the window is on screen, so the
    // test waits for the window to be exposed before measuring.
    QVERIFY(QTest::qWaitForWindowExposed(grid->window()));
    const int commandColumn = columnNamed(grid, QStringLiteral("cmdText"));

    // The column is narrower than the text, so the text is cut short. It is also narrower than the
    // viewport, so part of the view is left for the columns after it.
    QVERIFY(grid->columnWidth(commandColumn) < grid->fontMetrics().horizontalAdvance(command));
    QVERIFY(grid->columnWidth(commandColumn) < grid->viewport()->width());
}

void CommandsTblTest::gridShowsTheTableAsItWasAtLoad_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("en_US") << "en_US";
    QTest::newRow("de_DE") << "de_DE";
}

void CommandsTblTest::gridShowsTheTableAsItWasAtLoad()
{
    QFETCH(QString, locale);
    // The locale is set before TestProgram is built, so the program starts under it; init restores
    // English for the next test.
    QLocale::setDefault(QLocale(locale));
    TestProgram t;
    OtherProgram other;
    addNumberedRows(other, 3);
    QTableView *grid = openList(t, other);
    commandFrm2 *editor = t.program->editorWindow();

    // A fourth row is saved through the editor after the list has opened, and the store then holds
    // four rows.
    QTest::mouseClick(control<QPushButton>(editor, "newBtn"), Qt::LeftButton);
    QTest::keyClicks(control<QLineEdit>(editor, "cmdName"), QStringLiteral("added later"));
    QTest::mouseClick(control<QPushButton>(editor, "saveBtn"), Qt::LeftButton);
    QCOMPARE(other.table().size(), 4);

    // The first three stored rows are the ones present when the list loaded, and the grid must
    // still show exactly those.
    const QList<QVariantMap> atLoad = other.table().mid(0, 3);
    QCOMPARE(rowCount(grid), atLoad.size());
    const int dateColumn = columnNamed(grid, QStringLiteral("cmdDate"));
    const int timeColumn = columnNamed(grid, QStringLiteral("cmdTime"));
    for (int r = 0; r < rowCount(grid); ++r) {
        const QVariantMap &stored = atLoad.at(r);
        QCOMPARE(cellText(grid, r, 0), stored.value("ID").toString());
        // Dates and times are stored as ISO text, and the expected cell text is built through
        // TimeText under the locale chosen above.
        QCOMPARE(cellText(grid, r, dateColumn),
                 TimeText::systemDateText(
                     QDate::fromString(stored.value("cmdDate").toString(), Qt::ISODate)));
        QCOMPARE(cellText(grid, r, timeColumn), TimeText::systemTimeText(QTime::fromString(
                                                    stored.value("cmdTime").toString(), isoTime)));
    }
}

void CommandsTblTest::tooltipIsTheCurrentCellsText()
{
    TestProgram t;
    OtherProgram other;
    addNumberedRows(other, 3);
    QTableView *grid = openList(t, other);
    QVERIFY(QTest::qWaitForWindowExposed(grid->window()));
    const int textColumn = columnNamed(grid, QStringLiteral("cmdText"));

    // The click makes row 1's command the current cell.
    clickCell(grid, 1, textColumn);
    // The pointer then rests over row 0, so a tooltip that followed the pointer would show a
    // different command.
    const QPoint elsewhere = grid->visualRect(grid->model()->index(0, textColumn)).center();
    // The move is sent to the window, so the cell's centre is mapped from viewport coordinates to
    // window coordinates.
    QTest::mouseMove(grid->window()->windowHandle(),
                     grid->viewport()->mapTo(grid->window(), elsewhere));

    // grid->toolTip() is the widget's own tooltip, and it must hold the current cell's text, not
    // the text of the hovered cell.
    QCOMPARE(grid->toolTip(), cellText(grid, 1, textColumn));
}

void CommandsTblTest::everyCellReadsAsTheNavigatorShowsIt_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("locale");
    // Row 2 with four of its columns set to a null QVariant, for cells that store nothing. The two
    // full rows also differ in RunYN, since 3 is odd and 4 is even.
    QVariantMap empty = numberedRow(2);
    for (const char *column : {"cmdName", "cmdText", "cmdDate", "cmdTime"})
        empty.insert(column, QVariant());
    QTest::newRow("every column filled, to run") << numberedRow(3) << "en_US";
    QTest::newRow("every column filled, ran already") << numberedRow(4) << "de_DE";
    QTest::newRow("texts, date and time empty") << empty << "en_US";
}

void CommandsTblTest::everyCellReadsAsTheNavigatorShowsIt()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    TestProgram t;
    OtherProgram other;
    // Row 1 is stored first, so the row under test is the grid's second row. The list opens
    // through setDbPath and showList, with no editor.
    other.addCommand(numberedRow(1));
    other.addCommand(stored);
    t.program->setDbPath(other.path());
    t.program->showList();
    commandsTbl *list = t.program->listWindow();
    QVERIFY(list);
    auto *grid = control<QTableView>(list, "Grid1");
    // The stored row as the editor's fields read it.
    const auto set = RecordSet::openTable(Database::open(other.path()), ScheduleTable::name);
    QCOMPARE(rowCount(grid), 2);

    // moveLast puts the set on the stored row, which matches grid row 1.
    set->moveLast();
    const QStringList columns = set->columnNames();
    // The grid must have as many columns as the set, and the loop below relies on them being in
    // the same order.
    QCOMPARE(columnCount(grid), columns.size());
    // Headed in words, the stored names unchanged; whether it runs in words.
    const QHash<QString, QString> headings{
        {"ID", "ID"},           {"RunYN", "Run"},           {"cmdName", "Name"},
        {"cmdText", "Command"}, {"cmdDesc", "Description"}, {"cmdDate", "Date"},
        {"cmdTime", "Time"},    {"Comments", "Comments"},   {"Repeat", "Repeat"}};
    for (int c = 0; c < columnCount(grid); ++c) {
        QCOMPARE(header(grid, c), columns.at(c));
        QCOMPARE(grid->model()->headerData(c, Qt::Horizontal).toString(),
                 headings.value(columns.at(c)));
        const QVariant value = set->value(columns.at(c));
        // Values that the set reads as bool must show as Yes or No. Every other value, including
        // the null cells of the row with empty texts, must match ScheduleTable::shownText.
        if (value.typeId() == QMetaType::Bool)
            QCOMPARE(cellText(grid, 1, c), QLatin1String(value.toBool() ? "Yes" : "No"));
        else
            QCOMPARE(cellText(grid, 1, c), ScheduleTable::shownText(value));
    }
}

// More rows than the grid reads at a time.
constexpr int manyRows = 150;

void CommandsTblTest::rowsFarDownReadAsStored_data()
{
    QTest::addColumn<int>("row");
    // Rows 0 and 149 are the two ends; rows 63 and 64 lie on either side of the point the row
    // names call a page end.
    QTest::newRow("first") << 0;
    QTest::newRow("before a page ends") << 63;
    QTest::newRow("after it") << 64;
    QTest::newRow("last") << manyRows - 1;
}

void CommandsTblTest::rowsFarDownReadAsStored()
{
    QFETCH(int, row);
    TestProgram t;
    OtherProgram other;
    for (int n = 1; n <= manyRows; ++n)
        other.addCommand(numberedRow(n % 23 + 1));
    QTableView *grid = openList(t, other);
    QCOMPARE(rowCount(grid), manyRows);
    // The stored row is taken by position; names repeat every 23 rows, but the ID still picks out
    // a single row.
    const QVariantMap stored = other.table().at(row);
    const int nameColumn = columnNamed(grid, QStringLiteral("cmdName"));

    // The click moves both the grid and the editor to this row, so the editor's ID must match the
    // stored one as well.
    clickCell(grid, row, nameColumn);

    QCOMPARE(cellText(grid, row, 0), stored.value("ID").toString());
    QCOMPARE(cellText(grid, row, nameColumn), stored.value("cmdName").toString());
    QCOMPARE(control<QLineEdit>(t.program->editorWindow(), "ID")->text(),
             stored.value("ID").toString());
}

void CommandsTblTest::gridFollowsTheListsNavigator_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("row");
    QTest::newRow("last") << QStringList{"Data2Last"} << manyRows - 1;
    QTest::newRow("last, then previous")
        << QStringList{"Data2Last", "Data2Previous"} << manyRows - 2;
    QTest::newRow("last, then first") << QStringList{"Data2Last", "Data2First"} << 0;
}

void CommandsTblTest::gridFollowsTheListsNavigator()
{
    QFETCH(QStringList, buttons);
    QFETCH(int, row);
    TestProgram t;
    OtherProgram other;
    for (int n = 1; n <= manyRows; ++n)
        other.addCommand(numberedRow(n % 23 + 1));
    QTableView *grid = openList(t, other);
    QWidget *list = grid->window();

    // The buttons are looked up in the list window, so these are the list's own navigator buttons,
    // and the grid's current row must follow them.
    for (const QString &button : buttons)
        QTest::mouseClick(control<QWidget>(list, qPrintable(button)), Qt::LeftButton);

    // With 150 rows: Last gives row 149, Previous after it gives 148, and First gives 0.
    QCOMPARE(grid->currentIndex().row(), row);
    QCOMPARE(cellText(grid, grid->currentIndex().row(), 0),
             other.table().at(row).value("ID").toString());
}

void CommandsTblTest::keysWorkTheList_data()
{
    // Where the editor stands when the list opens, the keys pressed on the
    // grid (the last on the focused control), and the row the editor then shows.
    QTest::addColumn<int>("editorRow");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QLatin1String>("focused");
    QTest::addColumn<int>("editorRowAfter");
    const auto grid = QLatin1String("Grid1");
    const auto ok = QLatin1String("OKButton");
    // Example: the editor is on row 1 and the grid opens there. Down moves the grid to row 2 and
    // Return sends the editor there, so it shows tool2. Esc closes the list and leaves the editor
    // where it was.
    QTest::newRow("Down, Return") << 1 << QList<int>{Qt::Key_Down, Qt::Key_Return} << grid << 2;
    QTest::newRow("Down, Down, Enter")
        << 1 << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter} << grid << 3;
    QTest::newRow("Down, Esc") << 1 << QList<int>{Qt::Key_Down, Qt::Key_Escape} << grid << 1;
    // It opens on the editor's row.
    QTest::newRow("editor on 3, Up, Return")
        << 3 << QList<int>{Qt::Key_Up, Qt::Key_Return} << grid << 2;
    QTest::newRow("editor on 3, Return") << 3 << QList<int>{Qt::Key_Return} << grid << 3;
    QTest::newRow("editor on 2, Esc") << 2 << QList<int>{Qt::Key_Escape} << grid << 2;
    // With focus moved to OK before the last key, Return, Enter and Space each press OK, which
    // closes the list without moving the editor.
    QTest::newRow("Return on OK") << 1 << QList<int>{Qt::Key_Return} << ok << 1;
    QTest::newRow("Enter on OK") << 1 << QList<int>{Qt::Key_Enter} << ok << 1;
    QTest::newRow("Space on OK") << 1 << QList<int>{Qt::Key_Space} << ok << 1;
    QTest::newRow("Esc on OK") << 2 << QList<int>{Qt::Key_Escape} << ok << 2;
}

void CommandsTblTest::keysWorkTheList()
{
    QFETCH(int, editorRow);
    QFETCH(QList<int>, keys);
    QFETCH(QLatin1String, focused);
    QFETCH(int, editorRowAfter);
    TestProgram t;
    OtherProgram other;
    addNumberedRows(other, 3);
    commandFrm2 *editor = openEditor(t, other);
    // The editor opens on row 1, and each Data2Next click moves it one row, so editorRow - 1
    // clicks reach editorRow.
    for (int n = 1; n < editorRow; ++n)
        QTest::mouseClick(control(editor, "Data2Next"), Qt::LeftButton);
    const auto editorShows = [editor] { return control<QLineEdit>(editor, "cmdName")->text(); };
    QCOMPARE(editorShows(), numberedRow(editorRow).value(QStringLiteral("cmdName")).toString());
    // Opened from the keyboard, as a user without a pointer does.
    control(editor, "listBtn")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control(editor, "listBtn"), Qt::Key_Return);
    commandsTbl *list = t.program->listWindow();
    QVERIFY(list);
    QVERIFY(QTest::qWaitForWindowActive(list));
    auto *grid = control<QTableView>(list, "Grid1");
    // The list opens with focus in the grid and its current row on the editor's row, so the keys
    // start from the row the editor shows.
    QVERIFY(grid->hasFocus());
    QCOMPARE(
        cellText(grid, grid->currentIndex().row(), columnNamed(grid, QStringLiteral("cmdName"))),
        editorShows());

    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Only the last key goes to the control named in the data; the earlier keys go to the
        // grid, which still has focus.
        if (i == keys.size() - 1)
            control(list, focused)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(keys.at(i)));
    }
    // Whatever the keys, the list closes. The editor is the same object as before, so the list
    // moved it rather than opening a new one.
    QTRY_VERIFY(!t.program->listWindow());
    QCOMPARE(t.program->editorWindow(), editor);
    QCOMPARE(editorShows(),
             numberedRow(editorRowAfter).value(QStringLiteral("cmdName")).toString());
}

void CommandsTblTest::tabReachesOk()
{
    TestProgram t;
    OtherProgram other;
    addNumberedRows(other, 2);
    QTableView *grid = openList(t, other);
    QWidget *list = grid->window();
    QVERIFY(QTest::qWaitForWindowActive(list));
    // Tab presses start from the grid.
    grid->setFocus();
    auto *ok = control<QPushButton>(list, "OKButton");
    // Within a few presses, whatever the order: the navigator's four buttons
    // and OK.
    for (int i = 0; i < 6 && !ok->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(ok->hasFocus());
    // Space presses the focused OK button, which must close the list.
    QTest::keyClick(ok, Qt::Key_Space);
    QTRY_VERIFY(!t.program->listWindow());
}

void CommandsTblTest::sizeAndPlaceComeBackAtTheNextOpen_data()
{
    // How far the user drags the window's corner and moves it.
    QTest::addColumn<QSize>("grown");
    QTest::addColumn<QPoint>("moved");
    QTest::newRow("larger, moved") << QSize(150, 90) << QPoint(40, -30);
    QTest::newRow("wider only") << QSize(200, 0) << QPoint();
    QTest::newRow("smaller than it opens") << QSize(-100, -50) << QPoint(10, 10);
    QTest::newRow("larger than the screen") << QSize(4000, 3000) << QPoint();
}

void CommandsTblTest::sizeAndPlaceComeBackAtTheNextOpen()
{
    QFETCH(QSize, grown);
    QFETCH(QPoint, moved);
    QTemporaryDir folder;
    TestProgram t;
    // Settings go into a fresh temporary folder, so each data row starts with no saved size and
    // nothing is kept after the test.
    t.program->settingsPath = folder.filePath(QStringLiteral("windows.conf"));
    OtherProgram other;
    addNumberedRows(other, 3);
    QTableView *grid = openList(t, other);
    QWidget *list = grid->window();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    auto *ok = control<QPushButton>(list, "OKButton");
    // The size and places as first opened; every later check is a difference from these.
    const QSize opened = list->size();
    const QRect gridOpened = grid->geometry();
    const QRect okOpened = ok->geometry();

    list->move(list->pos() + moved);
    // With grown set to -100, -50, the size asked for is smaller than the opening size.
    list->resize(opened + grown);
    const QSize resized = list->size();
    // Any size the user gives it, but never smaller than it opens: its
    // controls are laid out for that much.
    QCOMPARE(resized, (opened + grown).expandedTo(opened));
    // The grid takes what the window gains; OK stays by the grid's right edge.
    QCOMPARE(grid->size(), gridOpened.size() + (resized - opened));
    // The grid's top-left corner stays fixed, so all of the growth goes into its size.
    QCOMPARE(grid->pos(), gridOpened.topLeft());
    // OK keeps its distance from the grid's right edge and its height in the window. For example,
    // growing by 150 × 90 moves OK 150 pixels to the right.
    QCOMPARE(ok->geometry().right() - grid->geometry().right(),
             okOpened.right() - gridOpened.right());
    QCOMPARE(ok->y(), okOpened.y());
    // The geometry at closing is what the next open must restore.
    const QRect left = list->geometry();
    list->close();
    QTRY_VERIFY(!t.program->listWindow());

    // showList reopens the list without the editor's button, so the geometry comes back from the
    // settings file alone.
    t.program->showList();
    list = t.program->listWindow();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    // As it was left, or whole on the screen where it no longer fits.
    const QRect screen = list->screen()->availableGeometry();
    // When the saved rectangle does not fit inside the available area, as a growth of 4000 × 3000
    // can make happen, only containment on the screen is checked.
    if (screen.contains(left))
        QCOMPARE(list->geometry(), left);
    else
        QVERIFY(screen.contains(list->geometry()));
    grid = control<QTableView>(list, "Grid1");
    // The grid again takes whatever the restored window gained over its opening size, so the
    // layout follows the restored geometry.
    QCOMPARE(grid->size(), gridOpened.size() + (list->size() - opened));
}

QTEST_MAIN(CommandsTblTest)
#include "tst_commandstbl.moc"
