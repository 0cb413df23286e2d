#include "Database.h"
#include "OtherProgram.h"
#include "ScheduleTable.h"

#include <QTest>

namespace {
// Table1 and its index as the previous version made them in every new
// schedule: the files users have.
const QStringList versionTwoSchedule = {
    QStringLiteral("CREATE TABLE Table1 (\n"
                   "  ID       INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                   "  RunYN    INTEGER NOT NULL DEFAULT 1 CHECK (RunYN IN (0, 1)),\n"
                   "  cmdName  TEXT,\n"
                   "  cmdText  TEXT,\n"
                   "  cmdDesc  TEXT,\n"
                   "  cmdDate  TEXT CHECK (cmdDate IS NULL OR cmdDate GLOB "
                   "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]'),\n"
                   "  cmdTime  TEXT CHECK (cmdTime IS NULL OR cmdTime GLOB "
                   "'[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),\n"
                   "  Comments TEXT,\n"
                   "  Repeat   TEXT\n"
                   ")"),
    QStringLiteral("CREATE INDEX Table1_Due ON Table1 (RunYN, cmdDate, cmdTime)"),
};

// Each column of a table as the database reads its declaration back: name,
// type, NOT NULL, default and key, in the table's order.
QList<QVariantList> columnsOf(OtherProgram &reader, const QString &table)
{
    return reader.rows(QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, pk, hidden "
                                      "FROM pragma_table_xinfo(?)"),
                       {table});
}
} // namespace

class ScheduleLayoutTest : public QObject
{
    Q_OBJECT
private slots:
    // A new schedule's table is the one the previous version made: the same
    // columns, types, defaults and keys in the same order, the same index,
    // and the same rows refused.
    void newScheduleShouldHoldTheTableEarlierSchedulesHold()
    {
        OtherProgram earlier(OtherProgram::EmptyFolder{});
        for (const QString &sql : versionTwoSchedule)
            QVERIFY2(earlier.exec(sql), qPrintable(earlier.error));
        OtherProgram made;
        const QList<QVariantList> earlierColumns = columnsOf(earlier, ScheduleTable::name);
        QVERIFY(!earlierColumns.isEmpty());
        // A later version may add columns after these.
        QCOMPARE(columnsOf(made, ScheduleTable::name).mid(0, earlierColumns.size()),
                 earlierColumns);
        const QString objects =
            QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master ORDER BY name");
        QCOMPARE(made.rows(objects), earlier.rows(objects));
        const QString indexed =
            QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno");
        QCOMPARE(made.rows(indexed, {ScheduleTable::dueIndex}),
                 earlier.rows(indexed, {ScheduleTable::dueIndex}));
    }

    void newScheduleShouldRefuseWhatEarlierSchedulesRefuse_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("refused");
        QTest::newRow("ID a number") << "ID" << QVariant(7) << false;
        QTest::newRow("ID text") << "ID" << QVariant(QStringLiteral("x")) << true;
        QTest::newRow("RunYN no") << "RunYN" << QVariant(0) << false;
        QTest::newRow("RunYN yes") << "RunYN" << QVariant(1) << false;
        QTest::newRow("RunYN -1") << "RunYN" << QVariant(-1) << true;
        QTest::newRow("RunYN NULL") << "RunYN" << QVariant() << true;
        QTest::newRow("date in our form")
            << "cmdDate" << QVariant(QStringLiteral("2026-12-24")) << false;
        QTest::newRow("date as typed")
            << "cmdDate" << QVariant(QStringLiteral("24.12.2026")) << true;
        QTest::newRow("date without its zeros")
            << "cmdDate" << QVariant(QStringLiteral("2026-1-2")) << true;
        QTest::newRow("time in our form")
            << "cmdTime" << QVariant(QStringLiteral("18:30:00")) << false;
        QTest::newRow("time as typed") << "cmdTime" << QVariant(QStringLiteral("6:30 PM")) << true;
        QTest::newRow("time without seconds")
            << "cmdTime" << QVariant(QStringLiteral("18:30")) << true;
        QTest::newRow("any comments") << "Comments" << QVariant(QStringLiteral("12/24")) << false;
        QTest::newRow("a repeat rule")
            << "Repeat" << QVariant(QStringLiteral("FREQ=DAILY")) << false;
    }
    void newScheduleShouldRefuseWhatEarlierSchedulesRefuse()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(bool, refused);
        OtherProgram earlier(OtherProgram::EmptyFolder{});
        for (const QString &sql : versionTwoSchedule)
            QVERIFY2(earlier.exec(sql), qPrintable(earlier.error));
        OtherProgram made;
        const QString insert = QStringLiteral("INSERT INTO Table1 (%1) VALUES (?)").arg(column);
        QCOMPARE(!earlier.exec(insert, {value}), refused);
        QCOMPARE(!made.exec(insert, {value}), refused);
    }
};

QTEST_GUILESS_MAIN(ScheduleLayoutTest)
#include "tst_schedulelayout.moc"
