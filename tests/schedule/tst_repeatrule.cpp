/*
 * Checks how RepeatRule turns a rule, a start date and time, and a wall-clock now into a Step, and
 * how Database::open upgrades a schedule file to hold the rule. Each _data slot fills rows that
 * QtTest passes to the slot of the same name, which reads them with QFETCH. A Step carries a kind,
 * an ended flag, the next date and time, and the rule to store back. The catch-up test feeds each
 * Step's date, time and rule into the next call. The schema tests use an OtherProgram connection
 * on the same file to check the Repeat column, user_version and the file's bytes.
 */
#include "schedule/Database.h"
#include "schedule/RecordSet.h"
#include "schedule/RepeatRule.h"
#include "schedule/ScheduleTable.h"
#include "schedule/Schema.h"
#include "support/OtherProgram.h"

#include <QDateTime>
#include <QTest>

#include <ctime>

namespace {
// A schedule as this program made it before commands could repeat.
const QStringList versionOneSchedule = {
    QStringLiteral("PRAGMA application_id = 1128811863"),
    QStringLiteral("PRAGMA user_version = 1"),
    QStringLiteral("CREATE TABLE Table1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, RunYN INTEGER NOT "
                   "NULL DEFAULT 1 CHECK (RunYN IN (0, 1)), cmdName TEXT, cmdText TEXT, cmdDesc "
                   "TEXT, cmdDate TEXT, cmdTime TEXT, Comments TEXT)"),
    QStringLiteral("INSERT INTO Table1 (cmdName, cmdText, cmdDate, cmdTime) VALUES ('backup', "
                   "'/tmp/b', '2002-01-02', '15:00:00')"),
};

// Lists Table1's column names through the other connection, in table order, so tests can check
// whether Repeat is present and how often.
QStringList columnsOf(OtherProgram &reader)
{
    QStringList names;
    for (const QVariantList &row :
         reader.rows(QStringLiteral("SELECT name FROM pragma_table_info('Table1')")))
        names << row.value(0).toString();
    return names;
}

using Kind = RepeatRule::Step::Kind;
} // namespace

// QtTest runs each private slot as a test, and runs each _data slot's rows through its matching
// slot.
class RepeatRuleTest : public QObject
{
    Q_OBJECT
private slots:
    // Rule, start and now give the row's next start; occurrences are wall
    // clock times, so clock changes play no part in the rule itself.
    void nextOccurrenceShouldFollowTheRule_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDateTime>("next");
        QTest::addColumn<QString>("storedRule");
        // Builds a fixed UTC time. Only its date and time fields are used later, so the machine's
        // zone never moves a row.
        const auto at = [](int y, int mo, int d, int h, int mi, int s = 0) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
        };
        // An invalid QDateTime. It marks rows where the rule has ended or no next occurrence is
        // checked.
        const QDateTime none;
        // Kinds are stored as int because the data column is an int. The test casts step.kind the
        // same way before comparing.
        const int due = int(Kind::Due);
        const int notYet = int(Kind::NotYet);
        const int unreadable = int(Kind::Unreadable);
        QTest::newRow("daily, on its second")
            << "FREQ=DAILY" << at(2026, 1, 1, 9, 0) << at(2026, 1, 1, 9, 0) << due
            << at(2026, 1, 2, 9, 0) << "FREQ=DAILY";
        // Runs at 09:00 on the 2nd, 3rd and 4th all lie at or before now (4 January 10:00), so the
        // next start is 5 January 09:00.
        QTest::newRow("daily, three days missed: the next one after now")
            << "FREQ=DAILY" << at(2026, 1, 1, 9, 0) << at(2026, 1, 4, 10, 0) << due
            << at(2026, 1, 5, 9, 0) << "FREQ=DAILY";
        QTest::newRow("a name stands for its rule")
            << "Every day" << at(2026, 1, 1, 9, 0) << at(2026, 1, 1, 9, 0, 30) << due
            << at(2026, 1, 2, 9, 0) << "FREQ=DAILY";
        // February 2026 has 28 days, so "last day" moves from the 31st to the 28th at the same
        // time.
        QTest::newRow("last day of the month, into February")
            << "FREQ=MONTHLY;BYMONTHDAY=-1" << at(2026, 1, 31, 8, 0) << at(2026, 1, 31, 8, 0) << due
            << at(2026, 2, 28, 8, 0) << "FREQ=MONTHLY;BYMONTHDAY=-1";
        QTest::newRow("last day of the month, leap year")
            << "FREQ=MONTHLY;BYMONTHDAY=-1" << at(2028, 1, 31, 8, 0) << at(2028, 2, 1, 0, 0) << due
            << at(2028, 2, 29, 8, 0) << "FREQ=MONTHLY;BYMONTHDAY=-1";
        // 2025 to 2027 have no 29 February, so the next run is in 2028.
        QTest::newRow("29 February, yearly: the next leap year")
            << "FREQ=YEARLY" << at(2024, 2, 29, 7, 0) << at(2024, 2, 29, 7, 0) << due
            << at(2028, 2, 29, 7, 0) << "FREQ=YEARLY";
        QTest::newRow("weekdays: Friday to Monday")
            << "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR" << at(2026, 12, 11, 9, 0)
            << at(2026, 12, 11, 9, 0, 5) << due << at(2026, 12, 14, 9, 0)
            << "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR";
        // A start that is not itself an occurrence comes back as NotYet, moved to the first day
        // the rule allows.
        QTest::newRow("Fridays, started on a Monday: not yet, moved to Friday")
            << "FREQ=WEEKLY;BYDAY=FR" << at(2026, 12, 14, 9, 0) << at(2026, 12, 14, 9, 0) << notYet
            << at(2026, 12, 18, 9, 0) << "FREQ=WEEKLY;BYDAY=FR";
        // The phase is kept: from 00:30 the runs fall at 02:30 and 04:30, and the first one after
        // now (05:00) is 06:30.
        QTest::newRow("every two hours keeps its phase")
            << "FREQ=HOURLY;INTERVAL=2" << at(2026, 3, 29, 0, 30) << at(2026, 3, 29, 5, 0) << due
            << at(2026, 3, 29, 6, 30) << "FREQ=HOURLY;INTERVAL=2";
        // On a day when the wall clock skips an hour, the daily row keeps its 02:30 and moves to
        // the next day.
        QTest::newRow("in an hour the clock skips: the next day at its time")
            << "FREQ=DAILY" << at(2026, 3, 29, 2, 30) << at(2026, 3, 29, 3, 0) << due
            << at(2026, 3, 30, 2, 30) << "FREQ=DAILY";
        // UNTIL equals the run at now, so that run is the last one and nothing follows.
        QTest::newRow("until reached: ended")
            << "FREQ=DAILY;UNTIL=20260103T090000" << at(2026, 1, 1, 9, 0) << at(2026, 1, 3, 9, 0)
            << due << none << "FREQ=DAILY;UNTIL=20260103T090000";
        QTest::newRow("until not yet reached")
            << "FREQ=DAILY;UNTIL=20260103T090000" << at(2026, 1, 1, 9, 0) << at(2026, 1, 2, 9, 0)
            << due << at(2026, 1, 3, 9, 0) << "FREQ=DAILY;UNTIL=20260103T090000";
        // The runs on 1 and 2 January are used up, leaving 3 of 5. The stored rule carries that
        // smaller COUNT from the new start.
        QTest::newRow("count: what is left moves with the start")
            << "FREQ=DAILY;COUNT=5" << at(2026, 1, 1, 9, 0) << at(2026, 1, 2, 9, 0) << due
            << at(2026, 1, 3, 9, 0) << "FREQ=DAILY;COUNT=3";
        // COUNT=2 is used up by the runs on 1 and 2 January, so the row ends.
        QTest::newRow("count reached: ended")
            << "FREQ=DAILY;COUNT=2" << at(2026, 1, 1, 9, 0) << at(2026, 1, 2, 9, 0) << due << none
            << "FREQ=DAILY;COUNT=2";
        // Unreadable rows expect an empty stored rule, but the test returns before it compares
        // date, time or rule.
        QTest::newRow("no such part") << "FREQ=DAILY;BYFOO=1" << at(2026, 1, 1, 9, 0)
                                      << at(2026, 1, 1, 9, 0) << unreadable << none << "";
        QTest::newRow("no frequency") << "BYDAY=MO" << at(2026, 1, 1, 9, 0) << at(2026, 1, 1, 9, 0)
                                      << unreadable << none << "";
        QTest::newRow("never comes (30 February)")
            << "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30" << at(2026, 1, 1, 9, 0) << at(2026, 1, 1, 9, 0)
            << unreadable << none << "";
        // Days and positions that never meet are told from the calendar, not
        // searched for up to the library's last year.
        for (const char *rule :
             {"FREQ=MONTHLY;BYDAY=MO;BYSETPOS=-366", "FREQ=DAILY;BYMONTH=4;BYMONTHDAY=31",
              "FREQ=MONTHLY;BYMONTHDAY=31;BYMONTH=2,4,6,9,11", "FREQ=YEARLY;BYYEARDAY=367",
              "FREQ=WEEKLY;BYDAY=MO;BYSETPOS=8", "FREQ=MONTHLY;BYMONTHDAY=0"})
            QTest::newRow(rule) << rule << at(2026, 1, 1, 9, 0) << at(2026, 1, 1, 9, 0)
                                << unreadable << none << "";
        // Their kin that do come are read.
        QTest::newRow("the last weekday of the month")
            << "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1" << at(2026, 12, 31, 9, 0)
            << at(2026, 12, 31, 9, 0) << due << at(2027, 1, 29, 9, 0)
            << "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1";
        QTest::newRow("the last day of April")
            << "FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=-1" << at(2026, 4, 30, 9, 0)
            << at(2026, 4, 30, 9, 0) << due << at(2027, 4, 30, 9, 0)
            << "FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=-1";
        QTest::newRow("a fifth Friday in February")
            << "FREQ=YEARLY;BYMONTH=2;BYDAY=5FR" << at(2036, 2, 29, 9, 0) << at(2036, 2, 29, 9, 0)
            << due << at(2064, 2, 29, 9, 0) << "FREQ=YEARLY;BYMONTH=2;BYDAY=5FR";
        // Every 12 months from June lands only in June, which has no 31st. The rule itself is
        // readable, but this start gives Never.
        QTest::newRow("never comes from its start: 31st, every 12 months from June")
            << "FREQ=MONTHLY;INTERVAL=12;BYMONTHDAY=31" << at(2026, 6, 30, 9, 0)
            << at(2026, 6, 30, 9, 0) << int(Kind::Never) << none << "";
        // Starting in 2027 and stepping by 4 years gives only odd years, none of them leap years.
        QTest::newRow("never comes from its start: 29 February every 4 years from 2027")
            << "FREQ=YEARLY;INTERVAL=4;BYMONTH=2;BYMONTHDAY=29" << at(2027, 1, 1, 9, 0)
            << at(2027, 1, 1, 9, 0) << int(Kind::Never) << none << "";
        // Numbers the library would wrap are refused; what it reads is counted.
        for (const char *rule :
             {"FREQ=SECONDLY;INTERVAL=65541", "FREQ=MINUTELY;INTERVAL=70000",
              "FREQ=DAILY;COUNT=4294967298", "FREQ=DAILY;INTERVAL=0", "FREQ=DAILY;COUNT=-1"})
            QTest::newRow(rule) << rule << at(2026, 1, 1, 9, 0) << at(2026, 1, 1, 9, 0)
                                << unreadable << none << "";
        // The first run is used at now, so 3 becomes 2 and is stored without its sign and in upper
        // case.
        QTest::newRow("a count with its sign goes down")
            << "FREQ=DAILY;COUNT=+3" << at(2026, 1, 1, 9, 0) << at(2026, 1, 1, 9, 0) << due
            << at(2026, 1, 2, 9, 0) << "FREQ=DAILY;COUNT=2";
        QTest::newRow("a count in lower case goes down")
            << "FREQ=DAILY;count=3" << at(2026, 1, 1, 9, 0) << at(2026, 1, 1, 9, 0) << due
            << at(2026, 1, 2, 9, 0) << "FREQ=DAILY;COUNT=2";
        // An UNTIL before the start gives Never, not Unreadable.
        QTest::newRow("ends before its start")
            << "FREQ=DAILY;UNTIL=20251231T090000" << at(2026, 1, 1, 9, 0) << at(2026, 1, 1, 9, 0)
            << int(Kind::Never) << none << "";
        QTest::newRow("ends before 2000, and before its start")
            << "FREQ=DAILY;UNTIL=19991231T000000" << at(2026, 1, 1, 9, 0) << at(2026, 1, 1, 9, 0)
            << int(Kind::Never) << none << "";
        // The library counts every fourth year a leap year before 1753: a
        // weekly row from then would land on another weekday.
        QTest::newRow("weekly, a year mistyped as 1699")
            << "FREQ=WEEKLY" << at(1699, 3, 2, 9, 0) << at(2026, 12, 14, 9, 0) << int(Kind::Never)
            << none << "";

        // Free text that is neither a rule nor one of the editor's names is refused.
        QTest::newRow("prose") << "every other Tuesday" << at(2026, 1, 1, 9, 0)
                               << at(2026, 1, 1, 9, 0) << unreadable << none << "";
        // Hours, minutes or seconds whose day filters the library would
        // search for ever, or for seconds on end: refused, not frozen on.
        for (const char *rule :
             {"FREQ=MINUTELY;INTERVAL=6;BYMONTHDAY=-3", "FREQ=HOURLY;BYDAY=1MO",
              "FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=30", "FREQ=HOURLY;BYYEARDAY=1;BYMONTH=2",
              "FREQ=SECONDLY;BYSECOND=60", "FREQ=SECONDLY;BYDAY=MO", "FREQ=MINUTELY;BYMONTH=12",
              "FREQ=MINUTELY;INTERVAL=6;BYMONTH=2;BYMONTHDAY=29",
              "FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=29;BYDAY=FR",
              "FREQ=MINUTELY;BYSECOND=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,"
              "16,17,18,19,20,21,22,23,24,25,26,27,28,29;BYDAY=MO",
              "FREQ=SECONDLY;INTERVAL=32767;BYSECOND=0;BYYEARDAY=1"})
            QTest::newRow(rule) << rule << at(2026, 1, 1, 9, 0) << at(2026, 1, 1, 9, 0)
                                << unreadable << none << "";
        // Lists as long as the library's arrays hold are read in place.
        const auto every = [](int last) {
            // Returns "0,1,…,last", for example "0,1,2" for last = 2.
            QStringList all;
            for (int v = 0; v <= last; ++v)
                all << QString::number(v);
            return all.join(QLatin1Char(','));
        };
        // Refused, even though the minutely row below with the same two lists is read.
        QTest::newRow("every second of every minute of every hour")
            << QStringLiteral("FREQ=SECONDLY;BYMINUTE=%1;BYHOUR=%2").arg(every(59), every(23))
            << at(2026, 1, 1, 9, 0) << at(2026, 1, 1, 9, 0) << unreadable << none << "";
        // 17:30 is the day's last slot of 9 to 17 at :00 and :30, so the next run is 09:00 the
        // following day.
        QTest::newRow("working hours on the half hour")
            << "FREQ=HOURLY;BYHOUR=9,10,11,12,13,14,15,16,17;BYMINUTE=0,30;BYSECOND=0"
            << at(2026, 12, 14, 17, 30) << at(2026, 12, 14, 17, 30) << due << at(2026, 12, 15, 9, 0)
            << "FREQ=HOURLY;BYHOUR=9,10,11,12,13,14,15,16,17;BYMINUTE=0,30;BYSECOND=0";
        QTest::newRow("every minute of the hours 0 to 23")
            << QStringLiteral("FREQ=MINUTELY;BYMINUTE=%1;BYHOUR=%2").arg(every(59), every(23))
            << at(2026, 12, 14, 23, 59) << at(2026, 12, 14, 23, 59) << due << at(2026, 12, 15, 0, 0)
            << QStringLiteral("FREQ=MINUTELY;BYMINUTE=%1;BYHOUR=%2").arg(every(59), every(23));
        // Their everyday kin are read as before.
        QTest::newRow("every hour on weekdays")
            << "FREQ=HOURLY;BYDAY=MO,TU,WE,TH,FR" << at(2026, 12, 11, 23, 0)
            << at(2026, 12, 11, 23, 0) << due << at(2026, 12, 14, 0, 0)
            << "FREQ=HOURLY;BYDAY=MO,TU,WE,TH,FR";
        QTest::newRow("every quarter hour on Mondays")
            << "FREQ=MINUTELY;INTERVAL=15;BYDAY=MO" << at(2026, 12, 14, 23, 45)
            << at(2026, 12, 14, 23, 45) << due << at(2026, 12, 21, 0, 0)
            << "FREQ=MINUTELY;INTERVAL=15;BYDAY=MO";
        QTest::newRow("at 9 and 17 on weekdays")
            << "FREQ=HOURLY;BYHOUR=9,17;BYDAY=MO,TU,WE,TH,FR" << at(2026, 12, 11, 17, 0)
            << at(2026, 12, 11, 17, 0) << due << at(2026, 12, 14, 9, 0)
            << "FREQ=HOURLY;BYHOUR=9,17;BYDAY=MO,TU,WE,TH,FR";
        // 23:00 on 31 December is December's last hour, so the next run is the first hour of the
        // next December.
        QTest::newRow("every hour in December")
            << "FREQ=HOURLY;BYMONTH=12" << at(2026, 12, 31, 23, 0) << at(2026, 12, 31, 23, 0) << due
            << at(2027, 12, 1, 0, 0) << "FREQ=HOURLY;BYMONTH=12";
    }
    // isReadable must agree with step: only Unreadable counts as unreadable, so Never rules still
    // read. Unreadable and Never rows stop after those checks.
    void nextOccurrenceShouldFollowTheRule()
    {
        QFETCH(QString, rule);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, now);
        QFETCH(int, kind);
        QFETCH(QDateTime, next);
        QFETCH(QString, storedRule);
        // Wall-clock values: the zone only carries them.
        const QDateTime wallNow(now.date(), now.time());
        const RepeatRule::Step step = RepeatRule::step(rule, start.date(), start.time(), wallNow);
        QCOMPARE(int(step.kind), kind);
        QCOMPARE(RepeatRule::isReadable(rule), kind != int(Kind::Unreadable));
        if (step.kind == Kind::Unreadable || step.kind == Kind::Never)
            return;
        // ended is true exactly when the row expects no next occurrence.
        QCOMPARE(step.ended, !next.isValid());
        // Date, time and stored rule are only checked when a next occurrence exists.
        if (next.isValid()) {
            QCOMPARE(step.date, next.date());
            QCOMPARE(step.time, next.time());
            QCOMPARE(step.rule, storedRule);
        }
    }

    // Another calendar's leap month and thirteenth month are the library's
    // to read, not refused as months the Gregorian calendar lacks.
    void rulesOfAnotherCalendarShouldBeRead()
    {
        QVERIFY(RepeatRule::isReadable(u"RSCALE=HEBREW;FREQ=YEARLY;BYMONTH=5L;BYMONTHDAY=1"_qs));
        QVERIFY(RepeatRule::isReadable(u"RSCALE=ETHIOPIC;FREQ=YEARLY;BYMONTH=13;BYMONTHDAY=1"_qs));
    }

    // UNTIL in UTC, as calendar exports write it, ends at the local time it
    // names: east of UTC it is later on the wall clock, west earlier.
    void untilInUtcShouldEndAtTheLocalTimeItNames_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<bool>("ended");
        // In January Berlin is UTC+1, so 08:30Z is 09:30 locally. The 09:00 run on 3 January still
        // comes. New York is UTC−5, so 10:00Z is 05:00 and the 2 January run was the last.
        QTest::newRow("Berlin: 08:30 UTC is 09:30, after the 09:00 run")
            << QByteArray("Europe/Berlin") << "FREQ=DAILY;UNTIL=20260103T083000Z" << false;
        QTest::newRow("New York: 10:00 UTC is 05:00, before the 09:00 run")
            << QByteArray("America/New_York") << "FREQ=DAILY;UNTIL=20260103T100000Z" << true;
        QTest::newRow("floating: as written")
            << QByteArray("America/New_York") << "FREQ=DAILY;UNTIL=20260103T100000" << false;
    }
    void untilInUtcShouldEndAtTheLocalTimeItNames()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, rule);
        QFETCH(bool, ended);
        // The TZ value is saved so it can be restored. A null value means it was unset, which is
        // told apart from empty.
        const QByteArray before = qgetenv("TZ");
        qputenv("TZ", zone);
        // tzset makes the C library reread TZ before step converts the UTC UNTIL.
        tzset();
        const RepeatRule::Step step = RepeatRule::step(rule, QDate(2026, 1, 1), QTime(9, 0),
                                                       QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
        // TZ is restored before any QCOMPARE, since a failing compare returns at once and would
        // leave the zone set for later tests.
        if (before.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", before);
        tzset();
        QCOMPARE(int(step.kind), int(Kind::Due));
        QCOMPARE(step.ended, ended);
        // When not ended, the run after 2 January 09:00 is 3 January.
        if (!ended)
            QCOMPARE(step.date, QDate(2026, 1, 3));
    }

    // A row left far behind catches up over several steps, unlaunched, and
    // then launches once, where one walk over all it missed would have put it.
    void rowFarBehindShouldCatchUpToWhereOneWalkEnds_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("next");
        QTest::addColumn<QString>("storedRule");
        const QDateTime newYear(QDate(2026, 1, 1), QTime(0, 0));
        QTest::newRow("every quarter hour on Mondays since 2000")
            << "FREQ=MINUTELY;INTERVAL=15;BYDAY=MO" << QDateTime(QDate(2000, 1, 3), QTime(0, 0))
            << QDateTime(QDate(2026, 12, 14), QTime(2, 0))
            << QDateTime(QDate(2026, 12, 14), QTime(2, 15)) << "FREQ=MINUTELY;INTERVAL=15;BYDAY=MO";
        // Runs at minutes 0 to 150,000 lie at or before now (minute 150,000 plus 30 seconds). That
        // uses 150,001 of 200,000, leaving 49,999 from minute 150,001.
        QTest::newRow("every minute, counted, 150,000 missed")
            << "FREQ=MINUTELY;COUNT=200000" << newYear << newYear.addSecs(150'000 * 60 + 30)
            << newYear.addSecs(150'001 * 60) << "FREQ=MINUTELY;COUNT=49999";
        const QDateTime since2000(QDate(2000, 1, 1), QTime(0, 0, 3));
        const QDateTime monday(QDate(2026, 12, 14), QTime(9, 0));
        // Its phase kept: the first step of seven seconds after now.
        QTest::newRow("every seven seconds since 2000")
            << "FREQ=SECONDLY;INTERVAL=7" << since2000 << monday
            << since2000.addSecs((since2000.secsTo(monday) / 7 + 1) * 7)
            << "FREQ=SECONDLY;INTERVAL=7";
        // The slots run 09:02 to 09:57 in steps of five minutes. At 10:00 the day's slots are
        // gone, so the next run is 09:02 the next day.
        QTest::newRow("every five minutes at 9 since 2000")
            << "FREQ=MINUTELY;INTERVAL=5;BYHOUR=9" << QDateTime(QDate(2000, 1, 1), QTime(9, 2))
            << QDateTime(QDate(2026, 12, 14), QTime(10, 0))
            << QDateTime(QDate(2026, 12, 15), QTime(9, 2)) << "FREQ=MINUTELY;INTERVAL=5;BYHOUR=9";
        // The second at exactly now is used up, so the next run is one second later.
        QTest::newRow("every second for two weeks")
            << "FREQ=SECONDLY" << newYear << newYear.addDays(14) << newYear.addDays(14).addSecs(1)
            << "FREQ=SECONDLY";
    }
    void rowFarBehindShouldCatchUpToWhereOneWalkEnds()
    {
        QFETCH(QString, rule);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, next);
        QFETCH(QString, storedRule);
        // at and stored start from the data row and are replaced by each Behind step's result.
        QDateTime at = start;
        QString stored = rule;
        // The 1000-tick bound turns a row that never catches up into a failure instead of a hang.
        for (int tick = 0; tick < 1000; ++tick) {
            const RepeatRule::Step step = RepeatRule::step(stored, at.date(), at.time(), now);
            // The first step that is not Behind must be Due and match where one full walk would
            // end.
            if (step.kind != Kind::Behind) {
                QCOMPARE(int(step.kind), int(Kind::Due));
                QVERIFY(!step.ended);
                QCOMPARE(QDateTime(step.date, step.time), next);
                QCOMPARE(step.rule, storedRule);
                return;
            }
            // Moved on, never past now: the next tick finds it due again.
            const QDateTime moved(step.date, step.time);
            QVERIFY(moved > at);
            QVERIFY(moved <= now);
            at = moved;
            stored = step.rule;
        }
        QFAIL("never caught up");
    }

    // The editor's names read back as the rules they stand for, and a rule
    // that is one of them shows by its name.
    void namesShouldStandForTheirRules()
    {
        // Each named rule must survive the trip both ways, and its name alone must count as
        // readable.
        for (const RepeatRule::Named &named : RepeatRule::named()) {
            QCOMPARE(RepeatRule::ruleOf(named.name), named.rule);
            QCOMPARE(RepeatRule::nameOf(named.rule), named.name);
            QVERIFY(RepeatRule::isReadable(named.name));
        }
        // A rule with no name shows as itself.
        QCOMPARE(RepeatRule::nameOf(QStringLiteral("FREQ=DAILY;INTERVAL=2")),
                 QStringLiteral("FREQ=DAILY;INTERVAL=2"));
    }

    // A schedule made before the column existed gains it at its first
    // opening, also while another program has it open and has just written;
    // a lock held past the busy timeout leaves it for the next opening.
    void versionOneScheduleShouldGainTheColumnOnce_data()
    {
        QTest::addColumn<bool>("lockedMeanwhile");
        QTest::newRow("another program has it open") << false;
        QTest::newRow("another program holds a write lock") << true;
    }
    void versionOneScheduleShouldGainTheColumnOnce()
    {
        QFETCH(bool, lockedMeanwhile);
        // The other connection makes the version-one file that Database::open then upgrades.
        OtherProgram other(OtherProgram::EmptyFolder{});
        const QString path = other.path();
        for (const QString &sql : versionOneSchedule)
            QVERIFY2(other.exec(sql), qPrintable(other.error));
        // BEGIN IMMEDIATE takes the write lock, so the open below, with a 100 ms busy timeout,
        // cannot add the column.
        if (lockedMeanwhile)
            QVERIFY(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        {
            const auto db = Database::open(path, std::chrono::milliseconds(100));
            // The open still succeeds while locked; it only leaves the upgrade for later.
            QVERIFY(db);
        }
        // After the commit, the file must still be at version 1 without Repeat. A plain open then
        // performs the upgrade.
        if (lockedMeanwhile) {
            QVERIFY(other.exec(QStringLiteral("COMMIT")));
            QVERIFY(!columnsOf(other).contains(QStringLiteral("Repeat")));
            QCOMPARE(other.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 1);
            (void)Database::open(path);
        }
        // Exactly one Repeat column after the upgrade, in both data rows.
        QCOMPARE(columnsOf(other).count(QStringLiteral("Repeat")), 1);
        // user_version becomes the version Schema derives from its tables.
        QCOMPARE(other.scalar(QStringLiteral("PRAGMA user_version")).toInt(),
                 Schema::versionOf(Schema::tables()));
        // The row written before the upgrade is kept.
        QCOMPARE(other.scalar(QStringLiteral("SELECT cmdName FROM Table1")).toString(),
                 QStringLiteral("backup"));
        // Opened again: nothing more to do, and nothing written.
        const QByteArray before = fileBytes(path);
        (void)Database::open(path);
        QCOMPARE(fileBytes(path), before);
        // Its command can now repeat.
        const QString daily = QStringLiteral("FREQ=DAILY");
        // Writing Repeat through RecordSet must be visible to the other connection.
        const auto rows = RecordSet::openTable(Database::open(path), ScheduleTable::name);
        rows->edit();
        rows->setValue(ScheduleTable::Repeat, daily);
        rows->update();
        QCOMPARE(other.scalar(QStringLiteral("SELECT Repeat FROM Table1")).toString(), daily);
    }

    // A table made by hand is never altered: without the column its rows
    // all run once.
    void handMadeTableShouldBeLeftByteForByte()
    {
        // Unlike versionOneSchedule, no application_id or user_version is set, and an extra index
        // is added.
        OtherProgram maker(OtherProgram::EmptyFolder{});
        const QString path = maker.path();
        QVERIFY(maker.exec(QStringLiteral(
            "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, RunYN INTEGER, cmdName TEXT, "
            "cmdText TEXT, cmdDesc TEXT, cmdDate TEXT, cmdTime TEXT, Comments TEXT)")));
        QVERIFY(maker.exec(
            QStringLiteral("CREATE INDEX Table1_Due ON Table1 (RunYN, cmdDate, cmdTime)")));
        // Database::open must leave every byte as it was.
        const QByteArray before = fileBytes(path);
        (void)Database::open(path);
        QCOMPARE(fileBytes(path), before);
    }
};

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(RepeatRuleTest)
#include "tst_repeatrule.moc"
