/*
 * Tests the alarm subcommands of ScheduleCommands against a schedule file that OtherProgram
 * prepares and reads back. Each test stores rows through OtherProgram, calls run() with a command
 * line, and checks the exit status, both output streams and the Alarms table afterwards. The clock
 * is a FakeTimeSource fixed at a Sunday evening, so "today", "tomorrow" and durations resolve to
 * known dates. Tests whose input or output holds dates or times set an en_US default locale with
 * UsLocale for their whole body.
 */
#include "app/ScheduleCommands.h"
#include "support/Fakes.h"
#include "support/OtherProgram.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {
// What one run of the command gave: its exit status and all it wrote to standard output and
// standard error.
struct Answer
{
    int status = 0;
    QString out;
    QString err;
};

// A Sunday evening.
const QDateTime now(QDate(2026, 12, 13), QTime(20, 15, 33));

// A new ScheduleCommands is built for every call, so nothing carries over between runs except the
// schedule file at path; the leading "alarm" is added here, so callers pass only the subcommand
// and its options.
Answer run(const QString &path, const QStringList &arguments)
{
    // Every run sees the same moment, 2026-12-13 20:15:33, whatever the real time.
    const FakeTimeSource time(now);
    ScheduleCommands commands(time, path);
    Answer answer;
    QTextStream out(&answer.out);
    QTextStream err(&answer.err);
    answer.status = commands.run(QStringList{QStringLiteral("alarm")} + arguments, out, err);
    return answer;
}

// Empty pieces are dropped, so a trailing newline adds no entry and empty text gives an empty
// list.
QStringList lines(const QString &text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Every stored alarm in ID order, by column name, its ID and NULLs left out.
QList<QVariantMap> storedAlarms(OtherProgram &reader)
{
    // The SELECT names the columns in the order of this list, so row.at(i) is always the value of
    // columns.at(i).
    QList<QVariantMap> alarms;
    const QStringList columns = {"Name",  "AlarmDate",     "AlarmTime",   "Repeat",
                                 "Sound", "SnoozeMinutes", "RingMinutes", "IsOn"};
    for (const QVariantList &row : reader.rows(
             QStringLiteral("SELECT %1 FROM Alarms ORDER BY ID").arg(columns.join(u", ")))) {
        QVariantMap alarm;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            // Leaving NULLs out lets a stored row equal a map from alarmAt, which has no Repeat
            // key unless with() adds one.
            if (!row.at(i).isNull())
                alarm.insert(columns.at(i), row.at(i));
        }
        alarms.push_back(alarm);
    }
    return alarms;
}

// An alarm as stored with what it was not told: the usual sound, ten
// minutes of snooze and of ringing, on.
QVariantMap alarmAt(const char *name, const char *date, const char *time)
{
    // The ID is never set here, so the schedule picks it; Repeat stays absent and is stored as
    // NULL.
    return {{"Name", QString::fromUtf8(name)},
            {"AlarmDate", QString::fromLatin1(date)},
            {"AlarmTime", QString::fromLatin1(time)},
            {"Sound", QStringLiteral("alarm-clock-elapsed")},
            {"SnoozeMinutes", 10},
            {"RingMinutes", 10},
            {"IsOn", 1}};
}

// The map is taken by value and returned changed, so nested calls set several columns without
// touching the caller's copy.
QVariantMap with(QVariantMap alarm, const char *column, const QVariant &value)
{
    alarm.insert(QString::fromLatin1(column), value);
    return alarm;
}

// keys() and values() of one QVariantMap come in the same key order, so each "?" binds the value
// of its own column.
qint64 storeAlarm(OtherProgram &other, const QVariantMap &alarm)
{
    const QStringList columns = alarm.keys();
    QStringList places;
    for (qsizetype i = 0; i < columns.size(); ++i)
        places.push_back(QStringLiteral("?"));
    // A failed insert ends the whole test program with qFatal rather than failing one test.
    if (!other.exec(QStringLiteral("INSERT INTO Alarms (%1) VALUES (%2)")
                        .arg(columns.join(u", "), places.join(u", ")),
                    alarm.values()))
        qFatal("cannot store an alarm: %s", qPrintable(other.error));
    // The new row's ID is taken as the largest ID in the table.
    return other.scalar(QStringLiteral("SELECT max(ID) FROM Alarms")).toLongLong();
}

// The user's formats in these tests are en_US's, whatever the machine's.
class UsLocale
{
public:
    // m_old is built before this body runs, so it holds the default locale from before, which the
    // destructor puts back.
    UsLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~UsLocale() { QLocale::setDefault(m_old); }
    UsLocale(const UsLocale &) = delete;
    UsLocale &operator=(const UsLocale &) = delete;

private:
    QLocale m_old;
};
} // namespace

class AlarmCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs an add command line with the row it must store, worked from now (Sunday
    // 20:15:33): 21:00 is still to come, so the 13th; 7:30 AM has passed, so the 14th; 20:15:33
    // equals now and counts as gone, so the 14th; 1h30m gives 21:45:33 and 1m gives 20:16:33.
    void addShouldStoreTheAlarmAndPrintItsId_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QVariantMap>("stored");
        QTest::newRow("date and time")
            << QStringList{"add", "--name", "Flight", "--at", "2026-12-24 07:30"}
            << alarmAt("Flight", "2026-12-24", "07:30:00");
        // The same moment as the row above, written in the en_US form that UsLocale sets.
        QTest::newRow("the user's date and time")
            << QStringList{"add", "--name", "Flight", "--at", "12/24/2026 7:30 AM"}
            << alarmAt("Flight", "2026-12-24", "07:30:00");
        QTest::newRow("a time still to come today")
            << QStringList{"add", "--name", "Tea", "--at", "21:00"}
            << alarmAt("Tea", "2026-12-13", "21:00:00");
        QTest::newRow("a time gone today rings tomorrow")
            << QStringList{"add", "--name", "Wake", "--at", "7:30 AM"}
            << alarmAt("Wake", "2026-12-14", "07:30:00");
        QTest::newRow("this very second rings tomorrow")
            << QStringList{"add", "--name", "Wake", "--at", "20:15:33"}
            << alarmAt("Wake", "2026-12-14", "20:15:33");
        QTest::newRow("in a duration") << QStringList{"add", "--name", "Oven", "--in", "1h30m"}
                                       << alarmAt("Oven", "2026-12-13", "21:45:33");
        // The first weekday on or after the 14th is that Monday itself, so the alarm starts on the
        // 14th; ring 0 is stored as 0.
        QTest::newRow("weekdays, a theme's sound, its snooze, ringing until answered")
            << QStringList{"add",      "--name",   "Work",    "--at", "06:45",
                           "--repeat", "weekdays", "--sound", "bell", "--snooze",
                           "5",        "--ring",   "0"}
            << with(with(with(with(alarmAt("Work", "2026-12-14", "06:45:00"), "Repeat",
                                   QStringLiteral("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR")),
                              "Sound", QStringLiteral("bell")),
                         "SnoozeMinutes", 5),
                    "RingMinutes", 0);
        // 1440 minutes is the top of the range for both snooze and ringing.
        QTest::newRow("a rule, the longest snooze and ringing")
            << QStringList{"add",
                           "--name",
                           "Pills",
                           "--at",
                           "2026-12-14 09:00",
                           "--repeat",
                           "FREQ=DAILY;INTERVAL=2",
                           "--snooze",
                           "1440",
                           "--ring",
                           "1440"}
            << with(with(with(alarmAt("Pills", "2026-12-14", "09:00:00"), "Repeat",
                              QStringLiteral("FREQ=DAILY;INTERVAL=2")),
                         "SnoozeMinutes", 1440),
                    "RingMinutes", 1440);
        // Unlike a one-time alarm, a repeating one is stored even though its start, the 1st, is
        // before now.
        QTest::newRow("a repeating alarm may start in the past")
            << QStringList{"add",      "--name", "Stand-up", "--at", "2026-12-01 09:00",
                           "--repeat", "daily"}
            << with(alarmAt("Stand-up", "2026-12-01", "09:00:00"), "Repeat",
                    QStringLiteral("FREQ=DAILY"));
        QTest::newRow("text beyond ASCII kept as typed")
            << QStringList{"add", "--name", "Grüße ✓", "--in", "1m"}
            << alarmAt("Grüße ✓", "2026-12-13", "20:16:33");
    }
    // A pre-stored alarm shows that add leaves other rows as they were, and it lets the new
    // alarm's ID be found as the only other ID in the table.
    void addShouldStoreTheAlarmAndPrintItsId()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QVariantMap, stored);
        const UsLocale us;
        OtherProgram other;
        const QVariantMap kept = alarmAt("kept", "2027-01-01", "08:00:00");
        const qint64 keptId = storeAlarm(other, kept);

        const Answer answer = run(other.path(), arguments);
        QCOMPARE(answer.err, QString());
        QCOMPARE(answer.status, 0);
        // Standard output must be exactly one line holding the new alarm's ID.
        QCOMPARE(lines(answer.out),
                 QStringList{
                     other.scalar(QStringLiteral("SELECT ID FROM Alarms WHERE ID <> ?"), {keptId})
                         .toString()});
        // The parentheses keep the comma in the braced list from splitting the macro's arguments;
        // rows come back in ID order, kept first.
        QCOMPARE(storedAlarms(other), (QList<QVariantMap>{kept, stored}));
    }

    // An alarm once at a moment gone would ring at once: it is refused.
    void addAtAMomentGoneShouldStoreNothing()
    {
        const UsLocale us;
        OtherProgram other;
        // 20:15 is 33 seconds before now, so this one-time alarm is already past.
        const Answer answer =
            run(other.path(), {"add", "--name", "Late", "--at", "2026-12-13 20:15"});
        QCOMPARE(answer.status, 1);
        QCOMPARE(answer.out, QString());
        // The moment is echoed in the user's en_US form with seconds; only the start and end are
        // pinned, so the text between them is left free.
        QVERIFY2(answer.err.startsWith(QStringLiteral("chimewell: --at 12/13/2026 8:15:00")),
                 qPrintable(answer.err));
        QVERIFY2(answer.err.endsWith(QStringLiteral(" has passed; nothing was added.\n")),
                 qPrintable(answer.err));
        QVERIFY(storedAlarms(other).isEmpty());
    }

    // A sound file is stored by its full path, which the clock finds from
    // any folder; one not there now is stored all the same, with a warning.
    void soundFileShouldBeStoredByItsFullPath_data()
    {
        QTest::addColumn<bool>("there");
        QTest::newRow("there") << true;
        QTest::newRow("not there now") << false;
    }
    // The current folder is moved to the temporary folder, so "./ring.oga" names the file there,
    // and the stored Sound must be its full path.
    void soundFileShouldBeStoredByItsFullPath()
    {
        QFETCH(bool, there);
        OtherProgram other;
        // Destroyed in reverse order, the guard below restores the old current folder before this
        // folder is removed.
        const QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ring.oga"));
        if (there)
            QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // The guard restores the old folder even when a QCOMPARE below returns early.
        const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });

        const Answer answer =
            run(other.path(), {"add", "--name", "Wake", "--in", "8h", "--sound", "./ring.oga"});
        QCOMPARE(answer.status, 0);
        // A warning naming the file is written only when the file is missing, and the status is 0
        // either way.
        QCOMPARE(answer.err.contains(file), !there);
        QCOMPARE(other.scalar(QStringLiteral("SELECT Sound FROM Alarms")).toString(), file);
    }

    // Each why is the start of the first line of standard error, after the program's name.
    void wrongCommandLinesShouldStoreNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("why");
        QTest::newRow("no subcommand") << QStringList{} << "alarm needs add, list, remove, on";
        QTest::newRow("an unknown subcommand")
            << QStringList{"snooze", "1"} << "unknown command 'alarm snooze'";
        QTest::newRow("add: no name")
            << QStringList{"add", "--at", "07:30"} << "alarm add needs --name NAME";
        QTest::newRow("add: an empty name")
            << QStringList{"add", "--name", "", "--at", "07:30"} << "alarm add needs --name NAME";
        QTest::newRow("add: no time")
            << QStringList{"add", "--name", "Wake"} << "alarm add needs either --at";
        QTest::newRow("add: both times")
            << QStringList{"add", "--name", "Wake", "--at", "07:30", "--in", "1h"}
            << "alarm add needs either --at";
        QTest::newRow("add: an --at that cannot be read")
            << QStringList{"add", "--name", "Wake", "--at", "soon"} << "--at takes a date and a";
        QTest::newRow("add: a date without a time")
            << QStringList{"add", "--name", "Wake", "--at", "2026-12-24"}
            << "--at takes a date and a";
        QTest::newRow("add: a time that does not exist")
            << QStringList{"add", "--name", "Wake", "--at", "25:00"} << "--at takes a date and a";
        QTest::newRow("add: a duration without a unit")
            << QStringList{"add", "--name", "Wake", "--in", "10"} << "--in takes a duration";
        QTest::newRow("add: an unknown repeat")
            << QStringList{"add", "--name", "Wake", "--at", "07:30", "--repeat", "fortnightly"}
            << "--repeat takes a recurrence rule";
        // Snooze runs from 1 to 1440 minutes; ringing, in the rows below, from 0 to 1440, where 0
        // means until answered.
        QTest::newRow("add: no snooze")
            << QStringList{"add", "--name", "Wake", "--at", "07:30", "--snooze", "0"}
            << "--snooze takes a number of minutes from 1 to 1440, not '0'";
        QTest::newRow("add: a snooze in words")
            << QStringList{"add", "--name", "Wake", "--at", "07:30", "--snooze", "ten"}
            << "--snooze takes a number of minutes from 1 to 1440, not 'ten'";
        QTest::newRow("add: ringing below none")
            << QStringList{"add", "--name", "Wake", "--at", "07:30", "--ring", "-1"}
            << "--ring takes a number of minutes from 0 (until it is answered) to 1440, not '-1'";
        QTest::newRow("add: ringing past a day")
            << QStringList{"add", "--name", "Wake", "--at", "07:30", "--ring", "1441"}
            << "--ring takes a number of minutes from 0";
        QTest::newRow("add: a sound that is neither a name nor a file")
            << QStringList{"add", "--name", "Wake", "--at", "07:30", "--sound", "Loud bell!"}
            << "--sound takes a sound name such as bell or the path of a sound file, not 'Loud "
               "bell!'";
        QTest::newRow("add: a stray word")
            << QStringList{"add", "--name", "Wake", "--at", "07:30", "now"}
            << "unexpected argument 'now' for alarm add";
        QTest::newRow("add: an unknown option")
            << QStringList{"add", "--name", "Wake", "--at", "07:30", "--volume", "9"}
            << "unknown option '--volume' for alarm add";
        QTest::newRow("list: a stray word")
            << QStringList{"list", "all"} << "unexpected argument 'all' for alarm list";
        QTest::newRow("remove: no ID")
            << QStringList{"remove"} << "alarm remove needs the ID of at least one alarm";
        QTest::newRow("on: a word for an ID")
            << QStringList{"on", "1", "one"} << "'one' is not the ID of an alarm";
        QTest::newRow("off: no ID")
            << QStringList{"off"} << "alarm off needs the ID of at least one alarm";
    }
    // Every row here is a command-line mistake and must end with status 2, write nothing to
    // standard output and leave the table unchanged.
    void wrongCommandLinesShouldStoreNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, why);
        OtherProgram other;
        // A stored alarm gives the table something that a wrong run could change or remove.
        storeAlarm(other, alarmAt("kept", "2027-01-01", "08:00:00"));
        const QList<QVariantMap> before = storedAlarms(other);
        const Answer answer = run(other.path(), arguments);
        QCOMPARE(answer.status, 2);
        QCOMPARE(answer.out, QString());
        // One line that says what is wrong, and where the usage is.
        const QStringList said = answer.err.split(u'\n');
        QCOMPARE(said.size(), 3);
        QVERIFY2(said.at(0).startsWith(QStringLiteral("chimewell: ") + why),
                 qPrintable(answer.err));
        QCOMPARE(said.at(1), QStringLiteral("Try 'chimewell --help'."));
        QCOMPARE(storedAlarms(other), before);
    }

    // Soonest first; one that is off only with --all.
    void listShouldShowTheAlarmsSoonestFirst_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("on") << QStringList{"list"} << QStringList{"Work", "Flight"};
        QTest::newRow("all") << QStringList{"list", "--all"}
                             << QStringList{"Early", "Work", "Flight"};
    }
    // The alarms are stored out of time order, Flight on the 24th first, so a listing in ID order
    // would fail; Early is off and shows only with --all.
    void listShouldShowTheAlarmsSoonestFirst()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, names);
        const UsLocale us;
        OtherProgram other;
        storeAlarm(other, alarmAt("Flight", "2026-12-24", "07:30:00"));
        storeAlarm(other, with(alarmAt("Early", "2026-12-14", "05:00:00"), "IsOn", 0));
        storeAlarm(other, with(with(alarmAt("Work", "2026-12-14", "06:45:00"), "Repeat",
                                    QStringLiteral("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR")),
                               "RingMinutes", 0));
        const Answer answer = run(other.path(), arguments);
        QCOMPARE(answer.status, 0);
        const QStringList shown = lines(answer.out);
        // The first line of output is a header, so the alarms begin at index 1.
        QCOMPARE(shown.size(), names.size() + 1);
        for (qsizetype i = 0; i < names.size(); ++i)
            QVERIFY2(shown.at(i + 1).contains(names.at(i)), qPrintable(answer.out));
        // Work's index in names plus one skips the header.
        const QString work = shown.at(names.indexOf(QStringLiteral("Work")) + 1);
        // Work's line must show its next ring in en_US form, its repeat in words, the default 10
        // minute snooze and ringing until answered for RingMinutes 0.
        for (const char *part : {"12/14/2026 6:45", "Every weekday", "10 min", "until answered"})
            QVERIFY2(work.contains(QLatin1String(part)), qPrintable(work));
    }

    // For scripts: keyed by the table's columns, dates and times in ISO form,
    // the rule rather than the editor's name for it.
    void listAsJsonShouldGiveTheStoredValues()
    {
        OtherProgram other;
        // Early is off, so without --all the listing must hold Work alone.
        const qint64 off =
            storeAlarm(other, with(alarmAt("Early", "2026-12-14", "05:00:00"), "IsOn", 0));
        const qint64 work =
            storeAlarm(other, with(with(with(alarmAt("Work", "2026-12-14", "06:45:00"), "Repeat",
                                             QStringLiteral("FREQ=DAILY")),
                                        "Sound", QStringLiteral("/home/me/ring.oga")),
                                   "SnoozeMinutes", 5));
        const Answer on = run(other.path(), {"list", "--json"});
        QCOMPARE(on.status, 0);
        // The error is value-initialized so that its field is defined even if parsing does not set
        // it.
        QJsonParseError error{};
        const QJsonArray listed = QJsonDocument::fromJson(on.out.toUtf8(), &error).array();
        QCOMPARE(error.error, QJsonParseError::NoError);
        // The JSON keeps the stored values: the Repeat rule as text, the full sound path, the ID
        // and the integer columns as numbers.
        QCOMPARE(listed, (QJsonArray{QJsonObject{{"ID", work},
                                                 {"Name", "Work"},
                                                 {"AlarmDate", "2026-12-14"},
                                                 {"AlarmTime", "06:45:00"},
                                                 {"Repeat", "FREQ=DAILY"},
                                                 {"Sound", "/home/me/ring.oga"},
                                                 {"SnoozeMinutes", 5},
                                                 {"RingMinutes", 10},
                                                 {"IsOn", 1}}}));
        const Answer all = run(other.path(), {"list", "--all", "--json"});
        const QJsonArray everyAlarm = QJsonDocument::fromJson(all.out.toUtf8()).array();
        QCOMPARE(everyAlarm.size(), 2);
        QCOMPARE(everyAlarm.at(0).toObject().value("ID").toInteger(), off);
        QCOMPARE(everyAlarm.at(0).toObject().value("IsOn"), QJsonValue(0));
        // With --all the off alarm comes first, and its NULL Repeat appears as a JSON null rather
        // than being left out.
        QCOMPARE(everyAlarm.at(0).toObject().value("Repeat"), QJsonValue(QJsonValue::Null));
    }

    // The three stored alarms take IDs 1, 2 and 3 in a fresh schedule, which the rows rely on.
    void changeShouldTouchOnlyTheAlarmsNamed_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QStringList>("missing");
        // Each alarm left, as name and on or off.
        QTest::addColumn<QStringList>("left");
        QTest::newRow("off") << QStringList{"off", "1"} << 0 << QStringList{"Off 1: one"}
                             << QStringList{} << QStringList{"one off", "two off", "three on"};
        // ID 2 given twice is changed and reported once; 3, already on, is still reported.
        QTest::newRow("on, one twice")
            << QStringList{"on", "2", "3", "2"} << 0 << QStringList{"On 2: two", "On 3: three"}
            << QStringList{} << QStringList{"one on", "two on", "three on"};
        // A missing ID gives status 1 and a line on standard error, yet the IDs that exist are
        // still removed.
        QTest::newRow("remove, one not there: the others still go")
            << QStringList{"remove", "1", "9", "3"} << 1
            << QStringList{"Removed 1: one", "Removed 3: three"} << QStringList{"9"}
            << QStringList{"two off"};
        // 9223372036854775808 is one more than the largest qint64, and it is reported as no such
        // alarm with status 1, not as a usage error.
        QTest::newRow("on, none there") << QStringList{"on", "7", "9223372036854775808"} << 1
                                        << QStringList{} << QStringList{"7", "9223372036854775808"}
                                        << QStringList{"one on", "two off", "three on"};
    }
    void changeShouldTouchOnlyTheAlarmsNamed()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, said);
        QFETCH(QStringList, missing);
        QFETCH(QStringList, left);
        OtherProgram other;
        storeAlarm(other, alarmAt("one", "2026-12-14", "07:00:00"));
        storeAlarm(other, with(alarmAt("two", "2026-12-14", "08:00:00"), "IsOn", 0));
        storeAlarm(other, alarmAt("three", "2026-12-14", "09:00:00"));

        const Answer answer = run(other.path(), arguments);
        // QTEST compares the status against the "status" column of the current row.
        QTEST(answer.status, "status");
        QCOMPARE(lines(answer.out), said);
        QStringList notThere;
        // One line is expected per missing ID, in the order given, naming the schedule's path.
        for (const QString &id : missing)
            notThere.push_back(
                QStringLiteral("chimewell: there is no alarm %1 in %2").arg(id, other.path()));
        QCOMPARE(lines(answer.err), notThere);
        QStringList stored;
        for (const QVariantList &row :
             other.rows(QStringLiteral("SELECT Name, IsOn FROM Alarms ORDER BY ID")))
            stored.push_back(row.at(0).toString() +
                             (row.at(1).toInt() ? QStringLiteral(" on") : QStringLiteral(" off")));
        QCOMPARE(stored, left);
    }

    // Rows are made for both a schedule that does not exist and one that is a file of zero bytes:
    // listing is empty and succeeds, while each change of ID 5 fails with status 1.
    void noScheduleShouldBeAnsweredAsEmptyAndLeftAlone_data()
    {
        QTest::addColumn<bool>("emptyFile");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<bool>("missing");
        for (const bool emptyFile : {false, true}) {
            const char *file = emptyFile ? "an empty file" : "no file";
            // Plain list prints nothing at all, not even the header line.
            QTest::addRow("list, %s", file)
                << emptyFile << QStringList{"list"} << 0 << QString() << false;
            QTest::addRow("list --json, %s", file) << emptyFile << QStringList{"list", "--json"}
                                                   << 0 << QStringLiteral("[]\n") << false;
            for (const char *change : {"remove", "on", "off"})
                QTest::addRow("%s, %s", change, file)
                    << emptyFile << QStringList{QString::fromLatin1(change), "5"} << 1 << QString()
                    << true;
        }
    }
    void noScheduleShouldBeAnsweredAsEmptyAndLeftAlone()
    {
        QFETCH(bool, emptyFile);
        QFETCH(QStringList, arguments);
        QFETCH(bool, missing);
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Clock.mdb"));
        if (emptyFile)
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        // path may not exist; the run must not create it.
        const Answer answer = run(path, arguments);
        QTEST(answer.status, "status");
        QTEST(answer.out, "out");
        QCOMPARE(lines(answer.err),
                 missing ? QStringList{QStringLiteral("chimewell: there is no alarm 5 in ") + path}
                         : QStringList{});
        // The folder holds Clock.mdb only if the test made it, so no run creates a file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 emptyFile ? QStringList{QStringLiteral("Clock.mdb")} : QStringList());
        // QFileInfo gives 0 for a file that does not exist too, so this holds in both cases:
        // nothing was written to an empty file.
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    // A schedule made by hand is never altered: it has no alarms, takes
    // none, and is left byte for byte.
    void handMadeScheduleShouldKeepNoAlarms_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("list") << QStringList{"list", "--json"} << 0 << "[]\n"
                              << "";
        QTest::newRow("add") << QStringList{"add", "--name", "Wake", "--at", "07:30"} << 1 << ""
                             << "has no table Alarms, so it keeps no alarms; nothing was added.";
        QTest::newRow("off") << QStringList{"off", "1"} << 1 << ""
                             << "there is no alarm 1 in";
    }
    void handMadeScheduleShouldKeepNoAlarms()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, err);
        // The schedule is built here by hand with Table1 and its index, and it has no Alarms
        // table.
        OtherProgram maker(OtherProgram::EmptyFolder{});
        QVERIFY(maker.exec(QStringLiteral("CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, RunYN "
                                          "INTEGER, cmdName TEXT, cmdText TEXT, cmdDesc TEXT, "
                                          "cmdDate TEXT, cmdTime TEXT, Comments TEXT)")));
        QVERIFY(maker.exec(
            QStringLiteral("CREATE INDEX Table1_Due ON Table1 (RunYN, cmdDate, cmdTime)")));
        // The whole file is read before the run, so any write, even one that leaves the tables
        // alone, shows up below.
        const QByteArray before = fileBytes(maker.path());
        const Answer answer = run(maker.path(), arguments);
        QTEST(answer.status, "status");
        QTEST(answer.out, "out");
        // contains() always holds for an empty err, so the next line makes an empty expected err
        // also mean an empty standard error.
        QVERIFY2(answer.err.contains(err), qPrintable(answer.err));
        QCOMPARE(answer.err.isEmpty(), err.isEmpty());
        QCOMPARE(fileBytes(maker.path()), before);
    }
};

// The test runs with a QCoreApplication and no GUI; the moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_GUILESS_MAIN(AlarmCommandsTest)
#include "tst_alarmcommands.moc"
