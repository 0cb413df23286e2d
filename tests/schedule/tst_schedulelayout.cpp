#include "schedule/AlarmsTable.h"
#include "schedule/Database.h"
#include "schedule/ScheduleError.h"
#include "schedule/Schema.h"
#include "support/OtherProgram.h"

#include <QSqlQuery>
#include <QTest>

#include <array>
#include <functional>
#include <span>

namespace {
using ScheduleTable::Kind;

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

// The alarms' table as this version makes it in every new schedule and adds
// to the schedules made before it.
const QString alarmsTable = QStringLiteral(
    "CREATE TABLE Alarms (\n"
    "  ID            INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  Name          TEXT NOT NULL,\n"
    "  AlarmDate     TEXT NOT NULL CHECK (AlarmDate GLOB "
    "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]'),\n"
    "  AlarmTime     TEXT NOT NULL CHECK (AlarmTime GLOB '[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),\n"
    "  Repeat        TEXT,\n"
    "  Sound         TEXT NOT NULL DEFAULT 'alarm-clock-elapsed',\n"
    "  SnoozeMinutes INTEGER NOT NULL DEFAULT 10 CHECK (typeof(SnoozeMinutes) = 'integer' AND "
    "SnoozeMinutes > 0),\n"
    "  RingMinutes   INTEGER NOT NULL DEFAULT 10 CHECK (typeof(RingMinutes) = 'integer' AND "
    "RingMinutes >= 0),\n"
    "  IsOn          INTEGER NOT NULL DEFAULT 1 CHECK (IsOn IN (0, 1))\n"
    ")");

// A version-2 schedule of ours with rows, as users have them.
void makeVersionTwo(OtherProgram &maker)
{
    QStringList sql = {QStringLiteral("PRAGMA application_id = %1").arg(Database::applicationId),
                       QStringLiteral("PRAGMA user_version = 2")};
    sql += versionTwoSchedule;
    sql += QStringLiteral("INSERT INTO Table1 (cmdName, cmdText, cmdDate, cmdTime, Repeat) VALUES "
                          "('backup', '/tmp/b', '2002-01-02', '15:00:00', 'FREQ=DAILY'), "
                          "('ran', '/tmp/r', '2002-01-01', '09:00:00', NULL)");
    sql += QStringLiteral("UPDATE Table1 SET RunYN = 0 WHERE cmdName = 'ran'");
    for (const QString &statement : sql) {
        if (!maker.exec(statement))
            qFatal("cannot make a version-2 schedule: %s", qPrintable(maker.error));
    }
}

// Each column of a table as the database reads its declaration back: name,
// type, NOT NULL, default and key, in the table's order.
QList<QVariantList> columnsOf(OtherProgram &reader, const QString &table)
{
    return reader.rows(QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, pk, hidden "
                                      "FROM pragma_table_xinfo(?)"),
                       {table});
}

QStringList namesOf(std::span<const Schema::Column> columns)
{
    QStringList names;
    for (const Schema::Column &column : columns)
        names << column.name;
    return names;
}

QStringList columnNamesOf(OtherProgram &reader, const QString &table)
{
    QStringList names;
    for (const QVariantList &row : columnsOf(reader, table))
        names << row.value(1).toString();
    return names;
}

// A file laid out in three versions, as the schedule may be later: the
// second adds to Items a column every file must have, one a file made by
// hand may lack and an index; the third adds a table.
constexpr QLatin1String items("Items");
constexpr QLatin1String due("Due");
constexpr QLatin1String note("Note");
constexpr QLatin1String history("History");
constexpr std::array<Schema::Column, 2> firstItems = {{
    {QLatin1String("ID"), Kind::Id, "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {QLatin1String("Name"), Kind::Text, "TEXT"},
}};
constexpr std::array<Schema::Column, 4> laterItems = {{
    firstItems[0],
    firstItems[1],
    {.name = due,
     .kind = Kind::Date,
     .declaration = "TEXT CHECK (%1 IS NULL OR %1 GLOB '%2')",
     .since = 2},
    {.name = note, .kind = Kind::Text, .declaration = "TEXT", .since = 2, .required = false},
}};
constexpr std::array<QLatin1String, 1> dueColumns = {due};
constexpr std::array<Schema::Index, 1> laterIndexes = {{{QLatin1String("Items_Due"), dueColumns}}};
constexpr std::array<Schema::Column, 2> historyColumns = {{
    {QLatin1String("At"), Kind::Text, "TEXT"},
    {QLatin1String("What"), Kind::Text, "TEXT"},
}};
constexpr std::array<Schema::Table, 1> firstLayout = {{{items, firstItems}}};
constexpr std::array<Schema::Table, 2> laterLayout = {{
    {items, laterItems, laterIndexes},
    {.name = history, .columns = historyColumns, .since = 3, .required = false},
}};

QString refusal(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ScheduleError &e) {
        return e.kind() == ScheduleError::NotASchedule
                   ? e.description()
                   : QStringLiteral("failed: ") + e.description();
    }
    return {};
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
        // A later version may add tables beside it.
        const QString objects =
            QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master ORDER BY name");
        for (const QVariantList &object : earlier.rows(objects))
            QVERIFY2(made.rows(objects).contains(object), qPrintable(object.value(1).toString()));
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

    // A new schedule's alarms table is the one written out above: the same
    // columns, types, defaults and keys, and the same rows refused.
    void newScheduleShouldHoldTheAlarmsTable()
    {
        OtherProgram written(OtherProgram::EmptyFolder{});
        QVERIFY2(written.exec(alarmsTable), qPrintable(written.error));
        OtherProgram made;
        QVERIFY(!columnsOf(written, AlarmsTable::name).isEmpty());
        QCOMPARE(columnsOf(made, AlarmsTable::name), columnsOf(written, AlarmsTable::name));
    }

    void alarmsTableShouldRefuseWhatNoAlarmIs_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("refused");
        QTest::newRow("no name") << "Name" << QVariant() << true;
        QTest::newRow("date in our form")
            << "AlarmDate" << QVariant(QStringLiteral("2026-12-24")) << false;
        QTest::newRow("date as typed")
            << "AlarmDate" << QVariant(QStringLiteral("12/24/2026")) << true;
        QTest::newRow("no date") << "AlarmDate" << QVariant() << true;
        QTest::newRow("time without seconds")
            << "AlarmTime" << QVariant(QStringLiteral("07:30")) << true;
        QTest::newRow("a sound file")
            << "Sound" << QVariant(QStringLiteral("/usr/share/sounds/x.oga")) << false;
        QTest::newRow("snooze of a minute") << "SnoozeMinutes" << QVariant(1) << false;
        QTest::newRow("snooze of none") << "SnoozeMinutes" << QVariant(0) << true;
        QTest::newRow("snooze as words")
            << "SnoozeMinutes" << QVariant(QStringLiteral("ten")) << true;
        QTest::newRow("ring until answered") << "RingMinutes" << QVariant(0) << false;
        QTest::newRow("ring below none") << "RingMinutes" << QVariant(-1) << true;
        QTest::newRow("ring of a fraction") << "RingMinutes" << QVariant(1.5) << true;
        QTest::newRow("off") << "IsOn" << QVariant(0) << false;
        QTest::newRow("on as 2") << "IsOn" << QVariant(2) << true;
    }
    void alarmsTableShouldRefuseWhatNoAlarmIs()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(bool, refused);
        OtherProgram made;
        QVariantMap row = {{QStringLiteral("Name"), QStringLiteral("Wake")},
                           {QStringLiteral("AlarmDate"), QStringLiteral("2026-12-24")},
                           {QStringLiteral("AlarmTime"), QStringLiteral("07:30:00")}};
        row.insert(column, value);
        const QString insert = QStringLiteral("INSERT INTO Alarms (%1) VALUES (?, ?, ?%2)")
                                   .arg(row.keys().join(QStringLiteral(", ")),
                                        row.size() > 3 ? QStringLiteral(", ?") : QString());
        QCOMPARE(!made.exec(insert, row.values()), refused);
    }

    // What an alarm is not told it takes from the file: the usual sound, ten
    // minutes of snooze and of ringing, and on.
    void alarmShouldTakeTheDefaults()
    {
        OtherProgram made;
        QVERIFY(made.exec(QStringLiteral("INSERT INTO Alarms (Name, AlarmDate, AlarmTime) VALUES "
                                         "('Wake', '2026-12-24', '07:30:00')")));
        QCOMPARE(made.rows(QStringLiteral("SELECT Repeat IS NULL, Sound, SnoozeMinutes, "
                                          "RingMinutes, IsOn FROM Alarms")),
                 (QList<QVariantList>{{1, QStringLiteral("alarm-clock-elapsed"), 10, 10, 1}}));
    }

    // A version-2 schedule gains the alarms table at its first opening that
    // may write, its commands kept. Another program reading or writing at
    // that moment, for longer than the wait, leaves it as it was, and the
    // next opening adds it.
    void versionTwoScheduleShouldGainTheAlarmsTable_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("another program has it open") << "";
        QTest::newRow("another program is reading") << "BEGIN; SELECT count(*) FROM Table1";
        QTest::newRow("another program is writing") << "BEGIN IMMEDIATE";
    }
    void versionTwoScheduleShouldGainTheAlarmsTable()
    {
        QFETCH(QString, meanwhile);
        OtherProgram other(OtherProgram::EmptyFolder{});
        makeVersionTwo(other);
        const QList<QVariantMap> commands = other.table();
        QCOMPARE(commands.size(), 2);
        OtherProgram written(OtherProgram::EmptyFolder{});
        QVERIFY(written.exec(alarmsTable));

        // Its own connection: a statement's lock lasts while it is read.
        OtherProgram busy(other.path());
        for (const QString &sql : meanwhile.split(QStringLiteral("; "), Qt::SkipEmptyParts))
            QVERIFY2(busy.exec(sql), qPrintable(busy.error));
        {
            const auto db = Database::open(other.path(), std::chrono::milliseconds(100));
            QVERIFY(db);
        }
        if (!meanwhile.isEmpty()) {
            QVERIFY(columnsOf(other, AlarmsTable::name).isEmpty());
            QCOMPARE(other.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 2);
            QVERIFY(busy.exec(QStringLiteral("COMMIT")));
            (void)Database::open(other.path());
        }
        QCOMPARE(columnsOf(other, AlarmsTable::name), columnsOf(written, AlarmsTable::name));
        QCOMPARE(other.scalar(QStringLiteral("PRAGMA user_version")).toInt(),
                 Schema::versionOf(Schema::tables()));
        QCOMPARE(other.table(), commands);
        // Opened again: nothing more to do, and nothing written.
        const QByteArray before = fileBytes(other.path());
        (void)Database::open(other.path());
        QCOMPARE(fileBytes(other.path()), before);
    }

    // A schedule made by hand is never altered: without the table it keeps
    // no alarms.
    void handMadeScheduleShouldNotGainTheAlarmsTable()
    {
        OtherProgram maker(OtherProgram::EmptyFolder{});
        for (const QString &sql : versionTwoSchedule)
            QVERIFY(maker.exec(sql));
        QVERIFY(maker.exec(QStringLiteral("INSERT INTO Table1 (cmdText) VALUES ('/tmp/b')")));
        const QByteArray before = fileBytes(maker.path());
        (void)Database::open(maker.path());
        QCOMPARE(fileBytes(maker.path()), before);
        QVERIFY(columnsOf(maker, AlarmsTable::name).isEmpty());
    }

    // What a later version adds, a file of ours made before gains when it is
    // opened: it is never refused for lacking it. A file that should already
    // have a required column, by its version or because it was made by hand
    // and is never altered, is refused without it.
    void fileShouldBeAScheduleByWhatItsVersionRequires_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("why");
        QTest::newRow("ours, of the first version") << "ours"
                                                    << "";
        QTest::newRow("ours, of the second version without its column")
            << "ours, second"
            << "its table Items has no column Due";
        QTest::newRow("made by hand without a required later column")
            << "by hand"
            << "its table Items has no column Due";
        QTest::newRow("made by hand without an optional later column") << "by hand, due"
                                                                       << "";
    }
    void fileShouldBeAScheduleByWhatItsVersionRequires()
    {
        QFETCH(QString, made);
        QFETCH(QString, why);
        OtherProgram other(OtherProgram::EmptyFolder{});
        const QString path = other.path();
        if (made.startsWith(u"ours")) {
            (void)Database::open(path, firstLayout, Database::defaultBusyTimeout);
            if (made == u"ours, second")
                QVERIFY(other.exec(QStringLiteral("PRAGMA user_version = 2")));
        } else {
            QVERIFY(other.exec(
                QStringLiteral("CREATE TABLE Items (ID INTEGER PRIMARY KEY, Name "
                               "TEXT%1)")
                    .arg(made.endsWith(u"due") ? QStringLiteral(", Due TEXT") : QString())));
        }
        const QStringList columnsBefore = columnNamesOf(other, items);
        const QByteArray before = fileBytes(path);
        const QString refused =
            refusal([&] { (void)Database::open(path, laterLayout, Database::defaultBusyTimeout); });
        if (!why.isEmpty()) {
            QVERIFY2(refused.contains(why), qPrintable(refused));
            QCOMPARE(fileBytes(path), before);
            return;
        }
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        if (made == u"ours") {
            QCOMPARE(columnNamesOf(other, items), namesOf(laterItems));
            QCOMPARE(other.scalar(QStringLiteral("PRAGMA user_version")).toInt(),
                     Schema::versionOf(laterLayout));
        } else {
            // Never altered: what it lacks it goes on lacking.
            QCOMPARE(columnNamesOf(other, items), columnsBefore);
            QVERIFY(columnNamesOf(other, history).isEmpty());
        }
    }

    // A file of the first version, opened by the later layout, ends as a
    // file made by it would be, keeps its rows and takes the new columns'
    // values under their rules.
    void fileOfAnEarlierVersionShouldBeUpgradedAndUsed()
    {
        OtherProgram other(OtherProgram::EmptyFolder{});
        (void)Database::open(other.path(), firstLayout, Database::defaultBusyTimeout);
        QVERIFY(other.exec(QStringLiteral("INSERT INTO Items (Name) VALUES ('kept')")));

        const auto db = Database::open(other.path(), laterLayout, Database::defaultBusyTimeout);
        OtherProgram fresh(OtherProgram::EmptyFolder{});
        (void)Database::open(fresh.path(), laterLayout, Database::defaultBusyTimeout);
        for (const Schema::Table &table : laterLayout) {
            QCOMPARE(columnsOf(other, table.name), columnsOf(fresh, table.name));
            QVERIFY(!columnsOf(other, table.name).isEmpty());
        }
        const QString indexes =
            QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' "
                           "ORDER BY name");
        QCOMPARE(other.rows(indexes), fresh.rows(indexes));
        QCOMPARE(other.scalar(QStringLiteral("SELECT Name FROM Items")).toString(),
                 QStringLiteral("kept"));

        QSqlQuery q(db->connection());
        QVERIFY(q.exec(QStringLiteral("UPDATE Items SET Due = '2026-12-24', Note = 'n'")));
        QVERIFY(!q.exec(QStringLiteral("UPDATE Items SET Due = '24.12.2026'")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO History (At, What) VALUES ('now', 'ran')")));
        QCOMPARE(other.rows(QStringLiteral("SELECT Name, Due, Note FROM Items")),
                 (QList<QVariantList>{
                     {QStringLiteral("kept"), QStringLiteral("2026-12-24"), QStringLiteral("n")}}));
    }
};

QTEST_GUILESS_MAIN(ScheduleLayoutTest)
#include "tst_schedulelayout.moc"
