// The schedule's rows as the windows' model: every row of the opening joins
// it and reads as stored, a row is found by its ID, and the model stays whole
// while other programs change the file.
#include "OtherProgram.h"
#include "ScheduleError.h"
#include "ScheduleModel.h"
#include "ScheduleTable.h"
#include "SqlRecordSet.h"
#include "TimeText.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QLocale>
#include <QTest>

namespace {
// More rows than become known at opening, dated a day apart from 2002-01-01.
constexpr int manyRows = SqlRecordSet::moreRowsAtATime * 2 + 5;

void addManyRows(OtherProgram &other)
{
    QVERIFY(other.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                      "FROM n WHERE i < ?) INSERT INTO Table1 (cmdName, cmdDate) "
                                      "SELECT 'row ' || i, date('2002-01-01', '+' || (i % 400) || "
                                      "' days') FROM n"),
                       {manyRows}));
}

// Lets the model take in every row, as the views' idle steps do.
void joinEveryRow(ScheduleModel &model)
{
    while (model.canFetchMore({}))
        model.fetchMore({});
}

QString cell(const ScheduleModel &model, int row, const char *column, int role = Qt::DisplayRole)
{
    return model.index(row, model.columnOf(QLatin1String(column))).data(role).toString();
}
} // namespace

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
};

void ScheduleModelTest::init()
{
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
    const QList<QVariantList> stored =
        other.rows(QStringLiteral("SELECT ID, cmdName, cmdDate FROM Table1 ORDER BY ID"));
    ScheduleModel model;

    model.open(other.path(), ScheduleTable::name);
    // A large schedule opens without reading every row first.
    QVERIFY(model.rowCount() < stored.size());
    QVERIFY(model.canFetchMore({}));
    // The tester fetches rows itself, as a view does.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    joinEveryRow(model);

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
    QTest::newRow("no ID at all") << "empty" << false;
}

void ScheduleModelTest::rowOfKeyFindsOnlyRowsOfTheOpening()
{
    QFETCH(QString, which);
    QFETCH(bool, found);
    OtherProgram other;
    addManyRows(other);
    const qint64 lastId = other.scalar(QStringLiteral("SELECT max(ID) FROM Table1")).toLongLong();
    ScheduleModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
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
    if (which == u"deleted")
        QVERIFY(other.exec(QStringLiteral("DELETE FROM Table1 WHERE ID = ?"), {key}));

    const int row = model.rowOfKey(key);

    QCOMPARE(row >= 0, found);
    if (found) {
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

    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(cell(model, gone, "cmdName"), QString());
    QCOMPARE(cell(model, gone, "ID"), QString());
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
    QCOMPARE(model.rowCount(), 1);
    const QString notes = other.filePath(QStringLiteral("notes.txt"));
    QFile file(notes);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a schedule\n");
    file.close();

    try {
        model.open(notes, ScheduleTable::name);
        QFAIL("a text file opened as a schedule");
    } catch (const ScheduleError &) {
    }

    QVERIFY(!model.isOpen());
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(fileBytes(notes), QByteArray("not a schedule\n"));
}

QTEST_MAIN(ScheduleModelTest)
#include "tst_schedulemodel.moc"
