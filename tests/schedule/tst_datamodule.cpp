/*
 * Tests DataModule::dbQuery against a schedule that OtherProgram makes afresh for each test,
 * holding four rows. A call takes the schedule's path, a table, an optional field and value, a
 * column and a mode word. The tests check the statement text left in dbSql, the value or record
 * set the call returns, and whether dbHandle is kept or let go. They also compare every row before
 * and after, so a read changes nothing and a delete removes only the rows its condition names.
 */
#include "schedule/DataModule.h"
#include "schedule/Database.h"
#include "schedule/RecordSet.h"
#include "schedule/ScheduleError.h"
#include "shared/TimeText.h"
#include "support/OtherProgram.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTest>

namespace {
// A name holding quotes, a semicolon and a comment marker. It is stored as one row's cmdName and
// later looked up by, so any statement that did not quote it whole would find the wrong rows or
// change the table.
const QString injection = QStringLiteral("it's'; drop table Table1; --");
// The day the rows are dated from: alpha and O'Brien fall on it, beta on the day after, and the
// fourth row has no date at all.
const QDate day(2002, 1, 2);

// Gives cmdName of every row from first to last. recordCount is checked first so that an empty set
// is never moved through; for no rows the list is empty.
QStringList namesOf(RecordSet &rs)
{
    QStringList names;
    if (rs.recordCount() == 0)
        return names;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        names << rs.value(QStringLiteral("cmdName")).toString();
    return names;
}
} // namespace

class DataModuleTest : public QObject
{
    Q_OBJECT
private slots:
    // Before the data tables, which write dates in the user's format.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    // Four rows in ID order: alpha, pending, due on day at 09:00; beta, not pending, the next day;
    // O'Brien, not pending, on day; and the quoted name, pending, with no date or time. The
    // "yes/no" and "number" rows of the data tables depend on this order and these flags.
    void init()
    {
        m_other = std::make_unique<OtherProgram>();
        m_path = m_other->path();
        m_other->addCommand(QStringLiteral("alpha"), QStringLiteral("a.txt"), day, QTime(9, 0));
        m_other->addCommand(QStringLiteral("beta"), QStringLiteral("b.txt"), day.addDays(1), {},
                            false);
        m_other->addCommand(QStringLiteral("O'Brien"), QStringLiteral("c.txt"), day, {}, false);
        m_other->addCommand(injection, QStringLiteral("d.txt"), {}, {});
    }
    // The schedule goes with its OtherProgram, so init always starts from the four rows alone.
    void cleanup() { m_other.reset(); }

    // The statement texts are the schedule's own, blanks included; a text
    // value's quotes are doubled.
    void conditionsShouldBuildTheStatementAndFindTheirRows_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("names");
        // The statement for no condition. Every expected statement with a condition is this text,
        // trailing blank included, followed by its Where clause.
        const QString all = QStringLiteral("Select  *  From [Table1] ");
        QTest::newRow("no condition")
            << QString() << QVariant() << all
            << QStringList{QStringLiteral("alpha"), QStringLiteral("beta"),
                           QStringLiteral("O'Brien"), injection};
        QTest::newRow("text") << "cmdName" << QVariant(QStringLiteral("beta"))
                              << all + " Where  ([Table1]![cmdName] = 'beta') ;"
                              << QStringList{QStringLiteral("beta")};
        QTest::newRow("text with a quote") << "cmdName" << QVariant(QStringLiteral("O'Brien"))
                                           << all + " Where  ([Table1]![cmdName] = 'O''Brien') ;"
                                           << QStringList{QStringLiteral("O'Brien")};
        // The date is written between # signs in the user's format, which is why the case sets the
        // en_US locale first.
        QTest::newRow("date") << "cmdDate" << QVariant(day)
                              << all + " Where  ([Table1]![cmdDate] = #" +
                                     TimeText::systemDateText(day) + "#) ;"
                              << QStringList{QStringLiteral("alpha"), QStringLiteral("O'Brien")};
        QTest::newRow("number") << "ID" << QVariant(2) << all + " Where  ([Table1]![ID] = 2) ;"
                                << QStringList{QStringLiteral("beta")};
        // ID -1 matches no row; the minus sign goes into the statement as written.
        QTest::newRow("negative number")
            << "ID" << QVariant(-1) << all + " Where  ([Table1]![ID] = -1) ;" << QStringList();
        QTest::newRow("yes/no") << "RunYN" << QVariant(false)
                                << all + " Where  ([Table1]![RunYN] = False) ;"
                                << QStringList{QStringLiteral("beta"), QStringLiteral("O'Brien")};
        // The statement keeps the value's case, yet 'ALPHA' still finds alpha: the match ignores
        // case.
        QTest::newRow("text in another case") << "cmdName" << QVariant(QStringLiteral("ALPHA"))
                                              << all + " Where  ([Table1]![cmdName] = 'ALPHA') ;"
                                              << QStringList{QStringLiteral("alpha")};
        QTest::newRow("no match") << "cmdName" << QVariant(QStringLiteral("gamma"))
                                  << all + " Where  ([Table1]![cmdName] = 'gamma') ;"
                                  << QStringList();
    }
    void conditionsShouldBuildTheStatementAndFindTheirRows()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, statement);
        QFETCH(QStringList, names);
        DataModule data;
        // An absent field or value is passed as an empty Arg rather than as a null or invalid
        // QVariant, so the "no condition" row takes the path with no Where clause.
        const DataModule::Arg fieldArg = field.isNull() ? DataModule::Arg() : QVariant(field);
        const DataModule::Arg valueArg = value.isValid() ? DataModule::Arg(value) : std::nullopt;
        // In "source" mode the value given back is the statement itself, and it must match dbSql
        // exactly.
        const auto source = data.dbQuery(m_path, QStringLiteral("Table1"), fieldArg, valueArg, {},
                                         QStringLiteral("source"));
        QCOMPARE(source.value.toString(), statement);
        QCOMPARE(data.dbSql, statement);

        // Found as a set even when nothing matches.
        auto rec = data.dbQuery(m_path, QStringLiteral("Table1"), fieldArg, valueArg, {},
                                QStringLiteral("rec"));
        // The set is present even when names is empty; only a refused statement leaves it null.
        QVERIFY(rec.records);
        QCOMPARE(namesOf(*rec.records), names);
    }

    void pendingRowsShouldComeInTableOrder()
    {
        DataModule data;
        // Table and column names are written into the statement as given, lower case included, and
        // the pending rows still come in ID order.
        auto rec = data.dbQuery(m_path, QStringLiteral("table1"), QStringLiteral("runyn"),
                                QVariant(true), {}, QStringLiteral("rec"));
        QCOMPARE(data.dbSql,
                 QStringLiteral("Select  *  From [table1]  Where  ([table1]![runyn] = True) ;"));
        QCOMPARE(namesOf(*rec.records), (QStringList{QStringLiteral("alpha"), injection}));
    }

    void quotedValueShouldFindItsRowAndChangeNothing()
    {
        const auto before = m_other->rows(QStringLiteral("SELECT * FROM Table1"));
        DataModule data;
        auto rec = data.dbQuery(m_path, QStringLiteral("Table1"), QStringLiteral("cmdName"),
                                QVariant(injection), {}, QStringLiteral("rec"));
        QVERIFY(rec.records);
        QCOMPARE(namesOf(*rec.records), QStringList{injection});
        // The fifth argument names a column: in "get" mode the call returns that column of the
        // matching row as its value.
        const auto got =
            data.dbQuery(m_path, QStringLiteral("Table1"), QStringLiteral("cmdName"),
                         QVariant(injection), QStringLiteral("cmdText"), QStringLiteral("get"));
        QCOMPARE(got.value, QVariant(QStringLiteral("d.txt")));
        QCOMPARE(m_other->rows(QStringLiteral("SELECT * FROM Table1")), before);
    }

    void sourceShouldTouchNoRowAndDeleteExactlyTheMatchingOnes()
    {
        const auto before = m_other->rows(QStringLiteral("SELECT * FROM Table1"));
        DataModule data;
        (void)data.dbQuery(m_path, QStringLiteral("Table1"), QStringLiteral("RunYN"),
                           QVariant(false), {}, QStringLiteral("fltr"));
        QCOMPARE(m_other->rows(QStringLiteral("SELECT * FROM Table1")), before);

        // "delete" gives an empty result and removes beta and O'Brien, the two rows whose RunYN is
        // false, leaving alpha and the quoted name.
        const auto result = data.dbQuery(m_path, QStringLiteral("Table1"), QStringLiteral("RunYN"),
                                         QVariant(false), {}, QStringLiteral("delete"));
        QVERIFY(result.isEmpty());
        QCOMPARE(data.dbSql, QStringLiteral("Delete  *  From Table1 Where  ([Table1]![RunYN] = "
                                            "False) ;"));
        QCOMPARE(m_other->rows(QStringLiteral("SELECT cmdName FROM Table1 ORDER BY ID")),
                 (QList<QVariantList>{{QStringLiteral("alpha")}, {injection}}));
    }

    // A field name is one name, whatever quotes it holds: it never becomes a
    // condition of its own.
    void quotesInAFieldNameShouldNotWidenADelete()
    {
        const auto before = m_other->rows(QStringLiteral("SELECT * FROM Table1"));
        // Double quotes and OR 1=1 inside one field name. Read as separate conditions, this would
        // make the delete match every row.
        const QString field = QStringLiteral("cmdName\" OR 1=1 OR \"cmdName");
        DataModule data;
        try {
            (void)data.dbQuery(m_path, QStringLiteral("Table1"), field,
                               QVariant(QStringLiteral("nobody")), {}, QStringLiteral("delete"));
        } catch (const ScheduleError &) {
            // No such column: refusing the statement is as good as finding nothing.
        }
        // Whether the call throws or not, every row must be as before.
        QCOMPARE(m_other->rows(QStringLiteral("SELECT * FROM Table1")), before);
    }

    void countShouldGiveTheRowsOfItsStatement_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariant>("count");
        // With no field the statement is a plain Select * and the count is 4, all the rows init
        // made.
        QTest::newRow("all rows") << QString() << QVariant() << "Select  *  From [Table1]  ;"
                                  << QVariant(4);
        // A named column counts in one row.
        QTest::newRow("named column")
            << "cmdName" << QVariant(QStringLiteral("alpha"))
            << "Select  Count([Table1]!cmdName)   From Table1 Where  ([Table1]![cmdName] = "
               "'alpha') ;"
            << QVariant(1);
        // A "*" field puts [*] into the condition; that statement is refused, and the count comes
        // back as an invalid QVariant.
        QTest::newRow("rejected statement")
            << "*" << QVariant(QStringLiteral("gamma"))
            << "Select  *  From [Table1]   Where  ([Table1]![*] = 'gamma') ;" << QVariant();
    }
    void countShouldGiveTheRowsOfItsStatement()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, statement);
        QFETCH(QVariant, count);
        DataModule data;
        const auto result = data.dbQuery(
            m_path, QStringLiteral("Table1"), field.isNull() ? DataModule::Arg() : QVariant(field),
            value.isValid() ? DataModule::Arg(value) : std::nullopt, {}, QStringLiteral("count"));
        QCOMPARE(data.dbSql, statement);
        QCOMPARE(result.value, count);
    }

    // kept means dbHandle stays set and dbSql is filled in; givesStatement means the value
    // returned is dbSql; givesRows means a record set comes back. "Rec" differs from "rec" only in
    // case, yet like the empty word it lets the database go and leaves dbSql empty.
    void modesShouldKeepOrReleaseTheDatabase_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("givesStatement");
        QTest::addColumn<bool>("givesRows");
        QTest::newRow("dbp") << "dbp" << true << false << false;
        QTest::newRow("source") << "source" << true << true << false;
        QTest::newRow("filter") << "filter" << true << true << false;
        QTest::newRow("recordset") << "recordset" << true << false << true;
        QTest::newRow("return") << "return" << true << false << false;
        QTest::newRow("one") << "one" << true << false << false;
        QTest::newRow("unknown word") << "Rec" << false << false << false;
        QTest::newRow("empty word") << "" << false << false << false;
    }
    void modesShouldKeepOrReleaseTheDatabase()
    {
        QFETCH(QString, mode);
        QFETCH(bool, kept);
        QFETCH(bool, givesStatement);
        QFETCH(bool, givesRows);
        DataModule data;
        // The mode is passed as a QVariant holding the word.
        const auto result =
            data.dbQuery(m_path, QStringLiteral("Table1"), {}, {}, {}, QVariant(mode));
        QCOMPARE(bool(data.dbHandle), kept);
        QCOMPARE(data.dbSql.isEmpty(), !kept);
        QCOMPARE(result.value, givesStatement ? QVariant(data.dbSql) : QVariant());
        QCOMPARE(bool(result.records), givesRows);
    }

    // The statement a set could not be opened for is what the call gives.
    void rejectedStatementShouldGiveItsTextInRecMode()
    {
        DataModule data;
        const auto result =
            data.dbQuery(m_path, QStringLiteral("Table1"), QStringLiteral("*"),
                         QVariant(QStringLiteral("gamma")), {}, QStringLiteral("rec"));
        // The set could not be opened for the [*] condition, so no records come back, and the
        // value returned is the statement that failed.
        QVERIFY(!result.records);
        QCOMPARE(result.value, QVariant(data.dbSql));
        QVERIFY(data.dbSql.contains(QStringLiteral("[Table1]![*] = 'gamma'")));
    }

    // The statements have no form for a time of day; such a value is refused
    // before anything is opened.
    void timeOfDayValuesShouldBeRefused_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("time") << QVariant(QTime(9, 0));
        // A QDateTime is refused as well, even though it carries a date.
        QTest::newRow("date and time") << QVariant(QDateTime(day, QTime(9, 0)));
    }
    void timeOfDayValuesShouldBeRefused()
    {
        QFETCH(QVariant, value);
        DataModule data;
        try {
            (void)data.dbQuery(m_path, QStringLiteral("Table1"), QStringLiteral("cmdTime"), value,
                               {}, QStringLiteral("rec"));
            QFAIL("a time of day was looked up");
        } catch (const ScheduleError &e) {
            QCOMPARE(e.kind(), ScheduleError::BadValue);
        }
        // The refusal comes before any statement is built or any connection is opened.
        QVERIFY(data.dbSql.isEmpty());
        QVERIFY(!data.dbHandle);
    }

    void argumentsShouldBeFilledInPlaceAndNoTableOpensNothing()
    {
        DataModule data;
        const QString missing = m_other->filePath(QStringLiteral("none.mdb"));
        // The table is empty and the field is an empty string. The call fills this struct in
        // place: field becomes "*" and the missing mode becomes an empty string. With no table,
        // nothing is opened, no statement is built, and the missing file is never created.
        DataModule::Arguments args{missing, {}, QVariant(QString()), {}, {}, {}};
        const auto result = data.dbQuery(args);
        QCOMPARE(args.field, DataModule::Arg(QStringLiteral("*")));
        QCOMPARE(args.mode, DataModule::Arg(QString()));
        QVERIFY(result.isEmpty());
        QVERIFY(data.dbSql.isEmpty());
        QVERIFY(!QFile::exists(missing));
    }

    void strangersFileShouldFailTheCallAndStayAsItWas()
    {
        const QString path = m_other->filePath(QStringLiteral("notes.mdb"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 4096 bytes of one repeated value, so the file does not start with a database header.
            f.write(QByteArray(4096, '\x5a'));
        }
        const QByteArray before = fileBytes(path);
        DataModule data;
        try {
            (void)data.dbQuery(path, QStringLiteral("table1"), QStringLiteral("runyn"),
                               QVariant(true), {}, QStringLiteral("rec"));
            QFAIL("a stranger's file was opened");
        } catch (const ScheduleError &e) {
            QCOMPARE(e.kind(), ScheduleError::NotASchedule);
        }
        // Not one byte of the file may change: it is neither written to nor set up as a schedule.
        QCOMPARE(fileBytes(path), before);
    }

private:
    // The path of the schedule in m_other, kept so each test can pass it to dbQuery.
    QString m_path;
    std::unique_ptr<OtherProgram> m_other;
};

QTEST_GUILESS_MAIN(DataModuleTest)
#include "tst_datamodule.moc"
