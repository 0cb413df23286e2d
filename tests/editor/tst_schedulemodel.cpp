// The schedule's rows as the windows' model: every row of the opening joins
// it and reads as stored, a row is found by its ID, and the model stays whole
// while other programs change the file.
#include "editor/ScheduleModel.h"
#include "schedule/ScheduleError.h"
#include "schedule/ScheduleTable.h"
#include "schedule/SqlRecordSet.h"
#include "shared/TimeText.h"
#include "support/OtherProgram.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QLocale>
#include <QTest>

namespace {
// More rows than become known at opening, dated a day apart from 2002-01-01.
constexpr int manyRows = SqlRecordSet::moreRowsAtATime * 2 + 5;

// Inserts all manyRows rows in one statement through a recursive count; row i is named "row i" and
// dated i % 400 days after 2002-01-01, so the dates repeat: row 400 gets 2002-01-01 again and row
// 401 gets 2002-01-02.
void addManyRows(OtherProgram &other)
{
    // The one bound value is the count's upper limit, so the statement makes exactly manyRows
    // rows.
    QVERIFY(other.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                      "FROM n WHERE i < ?) INSERT INTO Table1 (cmdName, cmdDate) "
                                      "SELECT 'row ' || i, date('2002-01-01', '+' || (i % 400) || "
                                      "' days') FROM n"),
                       {manyRows}));
}

// Lets the model take in every row, as the views' idle steps do.
void joinEveryRow(ScheduleModel &model)
{
    // The empty index is the root, the only parent this flat model has; the loop ends only when
    // the model reports nothing more to fetch.
    while (model.canFetchMore({}))
        model.fetchMore({});
}

// Finds the column by name through columnOf, so the tests do not depend on column order, and reads
// the value as text for the given role.
QString cell(const ScheduleModel &model, int row, const char *column, int role = Qt::DisplayRole)
{
    return model.index(row, model.columnOf(QLatin1String(column))).data(role).toString();
}

// Uses setData's default edit role; the change is held in the model and reaches the file only when
// submit is called.
bool change(ScheduleModel &model, int row, const char *column, const QVariant &value)
{
    return model.setData(model.index(row, model.columnOf(QLatin1String(column))), value);
}

// Gives the cmdName of each stored row in the order other.table() returns them, for comparing
// against an expected list.
QStringList storedNames(OtherProgram &other)
{
    QStringList names;
    for (const QVariantMap &row : other.table())
        names.push_back(row.value(QStringLiteral("cmdName")).toString());
    return names;
}

// A full row: the text is "/usr/bin/" plus the name, and the fixed date 2002-03-04 is what the
// repeat test's end date falls before.
QVariantMap command(const QString &name)
{
    return {{QStringLiteral("cmdName"), name},
            {QStringLiteral("cmdText"), QStringLiteral("/usr/bin/") + name},
            {QStringLiteral("cmdDate"), QStringLiteral("2002-03-04")},
            {QStringLiteral("cmdTime"), QStringLiteral("08:30:00")}};
}
} // namespace

// Each slot is one test; a slot ending in _data supplies the rows for the slot of the same name
// without it.
class ScheduleModelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void everyRowOfTheOpeningJoinsAndReadsAsStored_data();
    void everyRowOfTheOpeningJoinsAndReadsAsStored();
    void rowOfKeyFindsOnlyRowsOfTheOpening_data();
    void rowOfKeyFindsOnlyRowsOfTheOpening();
    void rowsAddedOrDeletedElsewhereLeaveTheOthersAsTheyWere();
    void fileThatIsNotAScheduleLeavesTheModelEmpty();
    void storeWritesTheChangesOnlyOverWhatWasRead_data();
    void storeWritesTheChangesOnlyOverWhatWasRead();
    void valuesNoFieldCanShowStayAsTheyAre();
    void newRowIsStoredOrDropped_data();
    void newRowIsStoredOrDropped();
    void deletingARowAndRowsDeletedElsewhere();
    void repeatThatCannotRunFromTheRowsDateIsRefused();
};

void ScheduleModelTest::init()
{
    // Runs before every test; with the German locale, the date a cell shows differs from the ISO
    // text stored, so the display comparisons check that the model formats the date itself.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void ScheduleModelTest::everyRowOfTheOpeningJoinsAndReadsAsStored_data()
{
    QTest::addColumn<bool>("gaps");
    QTest::newRow("IDs one after another") << false;
    QTest::newRow("IDs with gaps") << true;
}

void ScheduleModelTest::everyRowOfTheOpeningJoinsAndReadsAsStored()
{
    QFETCH(bool, gaps);
    OtherProgram other;
    addManyRows(other);
    if (gaps)
        QVERIFY(other.exec(QStringLiteral("DELETE FROM Table1 WHERE ID % 7 = 3 OR ID = 1")));
    // Read in ID order, and the model is compared position by position against this list, so the
    // model must list rows in ID order too.
    const QList<QVariantList> stored =
        other.rows(QStringLiteral("SELECT ID, cmdName, cmdDate FROM Table1 ORDER BY ID"));
    ScheduleModel model;

    model.open(other.path(), ScheduleTable::name);
    // A large schedule opens without reading every row first.
    QVERIFY(model.rowCount() < stored.size());
    // More rows must remain to fetch, or the opening would already have read them all.
    QVERIFY(model.canFetchMore({}));
    // The tester fetches rows itself, as a view does.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Fetches the rest while the tester is attached, so every rowsInserted step is checked as it
    // happens.
    joinEveryRow(model);

    // Once everything is fetched, the count matches the file exactly, gaps or not.
    QCOMPARE(model.rowCount(), stored.size());
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID"));
    const int last = static_cast<int>(stored.size()) - 1;
    for (const int row :
         {0, ScheduleModel::pageRows - 1, ScheduleModel::pageRows, last / 2, last}) {
        const QVariantList &values = stored.at(row);
        const QDate date = QDate::fromString(values.at(2).toString(), Qt::ISODate);
        QCOMPARE(cell(model, row, "ID"), values.at(0).toString());
        QCOMPARE(cell(model, row, "cmdName"), values.at(1).toString());
        // Shown in the user's format, held as a date.
        QCOMPARE(cell(model, row, "cmdDate"), TimeText::systemDateText(date));
        // The lowercase "cmddate" still finds the column, so columnOf matches names regardless of
        // case; the edit role gives the QDate itself, not its text.
        QCOMPARE(model.index(row, model.columnOf(QStringLiteral("cmddate"))).data(Qt::EditRole),
                 QVariant(date));
    }
}

void ScheduleModelTest::rowOfKeyFindsOnlyRowsOfTheOpening_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("found");
    QTest::newRow("the first") << "first" << true;
    QTest::newRow("far past the rows known at opening") << "far" << true;
    QTest::newRow("added by another program since") << "added" << false;
    QTest::newRow("deleted by another program since") << "deleted" << false;
    QTest::newRow("an ID no row has") << "none" << false;
    // With no branch below matching "empty", the key stays an empty string.
    QTest::newRow("no ID at all") << "empty" << false;
}

void ScheduleModelTest::rowOfKeyFindsOnlyRowsOfTheOpening()
{
    QFETCH(QString, which);
    QFETCH(bool, found);
    OtherProgram other;
    addManyRows(other);
    // lastId - 3 lies well past the rows the opening reads, since more than two fetch steps' worth
    // of rows were added.
    const qint64 lastId = other.scalar(QStringLiteral("SELECT max(ID) FROM Table1")).toLongLong();
    ScheduleModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The file is opened before the late row is added and before the deletion, so those IDs differ
    // from what the opening saw.
    model.open(other.path(), ScheduleTable::name);
    QString key;
    if (which == u"first")
        key = QStringLiteral("1");
    else if (which == u"far")
        key = QString::number(lastId - 3);
    else if (which == u"added")
        key = QString::number(other.addCommand(QStringLiteral("late"), {}, {}, {}));
    else if (which == u"deleted")
        key = QString::number(lastId - 3);
    else if (which == u"none")
        key = QString::number(lastId + 100);
    // The deletion comes after the opening, so the model's opening still covered this ID.
    if (which == u"deleted")
        QVERIFY(other.exec(QStringLiteral("DELETE FROM Table1 WHERE ID = ?"), {key}));

    // A negative result means not found.
    const int row = model.rowOfKey(key);

    QCOMPARE(row >= 0, found);
    if (found) {
        // For the "far" key, the lookup itself must have brought the row within rowCount, because
        // the opening had not yet read that far.
        QVERIFY(row < model.rowCount());
        QCOMPARE(cell(model, row, "ID"), key);
        QCOMPARE(cell(model, row, "cmdName"),
                 other.scalar(QStringLiteral("SELECT cmdName FROM Table1 WHERE ID = ?"), {key})
                     .toString());
    }
}

void ScheduleModelTest::rowsAddedOrDeletedElsewhereLeaveTheOthersAsTheyWere()
{
    OtherProgram other;
    const int rows = ScheduleModel::pageRows * 2;
    for (int n = 0; n < rows; ++n)
        other.addCommand(QStringLiteral("row %1").arg(n), QStringLiteral("/bin/true"), {}, {});
    ScheduleModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.open(other.path(), ScheduleTable::name);
    // On the second page, which the opening did not read.
    const int gone = ScheduleModel::pageRows + 1;
    QVERIFY(other.exec(QStringLiteral("DELETE FROM Table1 WHERE cmdName = ?"),
                       {QStringLiteral("row %1").arg(gone)}));
    (void)other.addCommand(QStringLiteral("late"), QStringLiteral("/bin/true"), {}, {});
    joinEveryRow(model);

    // The count stays at the rows of the opening: the late row is not added, and the deleted row
    // keeps its place.
    QCOMPARE(model.rowCount(), rows);
    // The deleted row's place reads empty in every column, ID included.
    QCOMPARE(cell(model, gone, "cmdName"), QString());
    QCOMPARE(cell(model, gone, "ID"), QString());
    // The neighbours on both sides of the gap, and both ends, still read as stored.
    for (const int row : {0, gone - 1, gone + 1, rows - 1})
        QCOMPARE(cell(model, row, "cmdName"), QStringLiteral("row %1").arg(row));
}

void ScheduleModelTest::fileThatIsNotAScheduleLeavesTheModelEmpty()
{
    OtherProgram other;
    other.addCommand(QStringLiteral("a"), QStringLiteral("/bin/true"), {}, {});
    ScheduleModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.open(other.path(), ScheduleTable::name);
    // A schedule is open first, so the test also shows that a failed opening drops it.
    QCOMPARE(model.rowCount(), 1);
    const QString notes = other.filePath(QStringLiteral("notes.txt"));
    QFile file(notes);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a schedule\n");
    file.close();

    try {
        // Opening the text file must throw a ScheduleError; returning normally fails the test.
        model.open(notes, ScheduleTable::name);
        QFAIL("a text file opened as a schedule");
    } catch (const ScheduleError &) {
    }

    // After the refusal the model is closed and shows no rows and no columns, not the earlier
    // schedule.
    QVERIFY(!model.isOpen());
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    // Checks byte for byte that the refused file was not written to.
    QCOMPARE(fileBytes(notes), QByteArray("not a schedule\n"));
}

void ScheduleModelTest::storeWritesTheChangesOnlyOverWhatWasRead_data()
{
    // A column another program writes after the row was read, if any.
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<bool>("stored");
    // An empty column name means that nothing is written elsewhere, as the isEmpty check in the
    // test shows.
    QTest::newRow("nothing changed elsewhere") << "" << true;
    // The runner's note, say, while the user renames the command.
    QTest::newRow("another column changed elsewhere") << "Comments" << true;
    QTest::newRow("the same column changed elsewhere") << "cmdName" << false;
}

void ScheduleModelTest::storeWritesTheChangesOnlyOverWhatWasRead()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, stored);
    OtherProgram other;
    other.addCommand(command(QStringLiteral("a")));
    other.addCommand(command(QStringLiteral("b")));
    ScheduleModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.open(other.path(), ScheduleTable::name);
    // Reads row 1 ("b") again; the write elsewhere comes after this read, so the store must
    // compare against what was read here.
    model.readAfresh(1);
    if (!elsewhere.isEmpty())
        QVERIFY(other.exec(QStringLiteral("UPDATE Table1 SET %1 = 'written elsewhere' WHERE "
                                          "cmdName = 'b'")
                               .arg(elsewhere)));
    // Taken after the write elsewhere, so an accepted store must keep that write.
    QList<QVariantMap> expected = other.table();

    QVERIFY(change(model, 1, "cmdName", QStringLiteral("renamed")));
    QCOMPARE(cell(model, 1, "cmdName"), QStringLiteral("renamed"));
    QCOMPARE(model.submit(), stored);

    // Only cmdName changes on an accepted store; the column written elsewhere survives, which
    // means the store writes the changed column only.
    if (stored)
        expected[1].insert(QStringLiteral("cmdName"), QStringLiteral("renamed"));
    else
        QCOMPARE(model.failure()->kind(), ScheduleError::RowChanged);
    QCOMPARE(other.table(), expected);
    // The row reads as stored now.
    QCOMPARE(cell(model, 1, "cmdName"), expected.at(1).value(QStringLiteral("cmdName")).toString());
    // The row that was not edited is untouched either way.
    QCOMPARE(cell(model, 0, "cmdName"), QStringLiteral("a"));
}

void ScheduleModelTest::valuesNoFieldCanShowStayAsTheyAre()
{
    OtherProgram other;
    // A table made by another program, which holds what it likes.
    QVERIFY(other.exec(QStringLiteral("PRAGMA application_id = 0")));
    QVERIFY(other.exec(QStringLiteral("DROP TABLE Table1")));
    // RunYN is given no type, so SQLite keeps the 'yes' below as text.
    QVERIFY(other.exec(QStringLiteral("CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, RunYN, cmdName "
                                      "TEXT, cmdText TEXT, cmdDesc TEXT, cmdDate TEXT, cmdTime "
                                      "TEXT, Comments TEXT)")));
    // Values the model's fields cannot show: 'yes' as a flag, a date not in ISO form and 'noon' as
    // a time.
    QVERIFY(other.exec(QStringLiteral("INSERT INTO Table1 (RunYN, cmdName, cmdDate, cmdTime) "
                                      "VALUES ('yes', 'a', '3/4/2002', 'noon')")));
    const QList<QVariantMap> before = other.table();
    ScheduleModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.open(other.path(), ScheduleTable::name);
    model.readAfresh(0);
    // As it stands, not a date.
    QCOMPARE(cell(model, 0, "cmdDate", Qt::EditRole), QStringLiteral("3/4/2002"));

    QVERIFY(change(model, 0, "cmdName", QStringLiteral("renamed")));
    QVERIFY(model.submit());

    // Only the renamed column may differ from before.
    QVariantMap expected = before.first();
    expected.insert(QStringLiteral("cmdName"), QStringLiteral("renamed"));
    QCOMPARE(other.table().first(), expected);
    // Checks that RunYN's storage type is still text and that the date and time text came back
    // unchanged.
    QCOMPARE(other.scalar(QStringLiteral("SELECT typeof(RunYN) || cmdDate || cmdTime FROM Table1")),
             QVariant(QStringLiteral("text3/4/2002noon")));
}

void ScheduleModelTest::newRowIsStoredOrDropped_data()
{
    QTest::addColumn<bool>("store");
    QTest::newRow("stored") << true;
    QTest::newRow("dropped") << false;
}

void ScheduleModelTest::newRowIsStoredOrDropped()
{
    QFETCH(bool, store);
    OtherProgram other;
    other.addCommand(command(QStringLiteral("a")));
    const QList<QVariantMap> before = other.table();
    ScheduleModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.open(other.path(), ScheduleTable::name);

    // Appends one row at the end; it has no ID until it is stored.
    QVERIFY(model.insertRows(model.rowCount(), 1));
    QCOMPARE(model.rowCount(), 2);
    // The new row becomes the row being edited.
    QCOMPARE(model.editedRow(), 1);
    QVERIFY(cell(model, 1, "ID").isEmpty());
    QVERIFY(change(model, 1, "cmdName", QStringLiteral("new")));
    // Given as a QDate; the file then holds it as ISO text, 2002-05-06.
    QVERIFY(change(model, 1, "cmdDate", QDate(2002, 5, 6)));
    if (store)
        QVERIFY(model.submit());
    else
        QVERIFY(model.removeRows(1, 1));

    const QList<QVariantMap> after = other.table();
    QCOMPARE(after.size(), before.size() + (store ? 1 : 0));
    // Either way the model's count matches the file.
    QCOMPARE(model.rowCount(), after.size());
    if (store) {
        QCOMPARE(after.last().value(QStringLiteral("cmdName")).toString(), QStringLiteral("new"));
        QCOMPARE(after.last().value(QStringLiteral("cmdDate")).toString(),
                 QStringLiteral("2002-05-06"));
        // Its ID, which the store gave it, shows.
        QCOMPARE(cell(model, 1, "ID"), after.last().value(QStringLiteral("ID")).toString());
    }
}

void ScheduleModelTest::deletingARowAndRowsDeletedElsewhere()
{
    OtherProgram other;
    for (const char *name : {"a", "b", "c", "d"})
        other.addCommand(command(QLatin1String(name)));
    ScheduleModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.open(other.path(), ScheduleTable::name);
    // Makes row 2 ("c") the edited row, which the later editedRow check relies on.
    model.readAfresh(2);

    // Removal deletes from the file at once, with no submit.
    QVERIFY(model.removeRows(1, 1));
    QCOMPARE(storedNames(other), (QStringList{"a", "c", "d"}));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(cell(model, 1, "cmdName"), QStringLiteral("c"));
    // The row being edited moved up with the others.
    QCOMPARE(model.editedRow(), 1);

    // "d" is now model row 2, and it is gone from the file.
    QVERIFY(other.exec(QStringLiteral("DELETE FROM Table1 WHERE cmdName = 'd'")));
    // Removal of a row already deleted elsewhere is refused and reports RowDeleted.
    QVERIFY(!model.removeRows(2, 1));
    QCOMPARE(model.failure()->kind(), ScheduleError::RowDeleted);
    try {
        // Reading a row that is gone throws instead of returning.
        model.readAfresh(2);
        QFAIL("a row deleted elsewhere was read");
    } catch (const ScheduleError &error) {
        QCOMPARE(error.kind(), ScheduleError::RowDeleted);
    }
    QVERIFY(cell(model, 2, "cmdName").isEmpty());
    // A change to it has nowhere to go.
    QVERIFY(change(model, 2, "cmdName", QStringLiteral("typed")));
    QVERIFY(!model.submit());
    QCOMPARE(model.failure()->kind(), ScheduleError::RowDeleted);
    // The failed store left the file as it was.
    QCOMPARE(storedNames(other), (QStringList{"a", "c"}));
}

// No model tester here: only what the store writes is under test.
void ScheduleModelTest::repeatThatCannotRunFromTheRowsDateIsRefused()
{
    OtherProgram other;
    other.addCommand(command(QStringLiteral("a")));
    const QList<QVariantMap> before = other.table();
    ScheduleModel model;
    model.open(other.path(), ScheduleTable::name);
    model.readAfresh(0);

    // Ends before the row's 4 March 2002.
    QVERIFY(change(model, 0, "Repeat", QStringLiteral("FREQ=DAILY;UNTIL=20020101T000000")));
    // The repeat ends on 2002-01-01, before the row's date, so the store is refused.
    QVERIFY(!model.submit());

    QCOMPARE(model.failure()->kind(), ScheduleError::BadValue);
    // The whole row, the date included, is left as before.
    QCOMPARE(other.table(), before);
}

// QTEST_MAIN supplies main, and the moc include is needed because a Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(ScheduleModelTest)
#include "tst_schedulemodel.moc"
