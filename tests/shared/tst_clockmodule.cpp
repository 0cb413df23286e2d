/*
 * Checks ClockModule's text helpers for the clock's time and date fields, and how AlarmRule and
 * AlarmReader judge an alarm's date and time texts against a moment. Most rows set the default
 * QLocale first, because these helpers read and write in the user's formats; cleanup puts the C
 * locale back after each so no format reaches the next row. m_clockReader is kept for the whole
 * run, to show that a long-lived reader gives the same answers as AlarmRule::state row after row.
 */
#include "shared/AlarmReader.h"
#include "shared/AlarmRule.h"
#include "shared/ClockModule.h"
#include "shared/TimeText.h"

#include <QLocale>
#include <QTest>

using namespace ClockModule;

class ClockModuleTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void padTimeShouldPadEachField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("padded");
        // Only a one-digit field gains its zero; the colons and the other fields stay as they
        // were.
        QTest::newRow("hour") << "9:05:07"
                              << "09:05:07";
        QTest::newRow("minute") << "14:5:07"
                                << "14:05:07";
        QTest::newRow("second") << "14:05:7"
                                << "14:05:07";
        QTest::newRow("all three") << "9:5:7"
                                   << "09:05:07";
        // The 12-hour marker after the seconds is carried over unchanged.
        QTest::newRow("12-hour marker kept") << "2:05:07 PM"
                                             << "02:05:07 PM";
        QTest::newRow("already padded") << "14:05:07"
                                        << "14:05:07";
        // Other shapes are the user's own padding, kept as they are.
        QTest::newRow("dots") << "9.03.50"
                              << "9.03.50";
        QTest::newRow("marker in front")
            << QString::fromUtf8("上午10:03:50") << QString::fromUtf8("上午10:03:50");
        QTest::newRow("words between") << "09 h 03 min 50"
                                       << "09 h 03 min 50";
    }
    void padTimeShouldPadEachField()
    {
        QFETCH(QString, text);
        QFETCH(QString, padded);
        QCOMPARE(padTime(text), padded);
    }

    void minuteStepsShouldFollowTheUsersFormat_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("wrapsBelowMidnight");
        // Stepping up past 23:59 wraps to 00:00 without a flag; only a step down reports a wrap.
        QTest::newRow("up across midnight") << "de_DE"
                                            << "23:59:30" << 1 << "00:00:30" << false;
        QTest::newRow("up across the hour") << "de_DE"
                                            << "09:59:00" << 1 << "10:00:00" << false;
        QTest::newRow("up to the last minute of the hour") << "de_DE"
                                                           << "14:58:00" << 1 << "14:59:00" << false;
        QTest::newRow("up keeps seconds") << "en_GB"
                                          << "14:05:59" << 1 << "14:06:59" << false;
        // Down from 00:00:15 wraps to 23:59:15 and sets wrappedBelowMidnight, so the caller can
        // move the date back a day.
        QTest::newRow("down across midnight") << "de_DE"
                                              << "00:00:15" << -1 << "23:59:15" << true;
        QTest::newRow("down across the hour") << "en_GB"
                                              << "10:00:00" << -1 << "09:59:00" << false;
        QTest::newRow("12-hour marker") << "en_US"
                                        << "2:04:07 PM" << 1 << "02:05:07 PM" << false;
        // 12:00:07 PM is noon, so one minute down is 11:59:07 AM, which is not below midnight.
        QTest::newRow("12-hour down to AM") << "en_US"
                                            << "12:00:07 PM" << -1 << "11:59:07 AM" << false;
        // The text is read as 24-hour but written back in the locale's 12-hour form.
        QTest::newRow("24-hour text in a 12-hour locale")
            << "en_US"
            << "14:04:07" << 1 << "02:05:07 PM" << false;
        QTest::newRow("ja_JP") << "ja_JP"
                               << "9:04:07" << 1 << "09:05:07" << false;
        // Unlike padTime, the locale's own form is kept here, dots and all, with the hour still
        // unpadded.
        QTest::newRow("fi_FI dots") << "fi_FI"
                                    << "9.01.50" << 1 << "9.02.50" << false;
        QTest::newRow("fi_FI down below midnight") << "fi_FI"
                                                   << "0.00.15" << -1 << "23.59.15" << true;
        QTest::newRow("zh_HK marker in front") << "zh_HK" << QString::fromUtf8("上午9:59:50") << 1
                                               << QString::fromUtf8("上午10:00:50") << false;
        // The minute is written with two digits while the hour keeps the locale's single digit.
        QTest::newRow("fr_CA words between") << "fr_CA"
                                             << "9 h 59 min 50" << 1 << "10 h 00 min 50" << false;
    }
    void minuteStepsShouldFollowTheUsersFormat()
    {
        QFETCH(QString, locale);
        QFETCH(QString, time);
        QFETCH(int, step);
        QFETCH(QString, expected);
        QFETCH(bool, wrapsBelowMidnight);
        QLocale::setDefault(QLocale(locale));
        if (step > 0) {
            const auto up = minuteUp(time);
            QVERIFY(up);
            // The locale data may separate the time from its marker with a narrow no-break space;
            // turning it into a plain space lets the expected texts use one.
            QCOMPARE(QString(*up).replace(QChar(0x202F), QLatin1Char(' ')), expected);
        } else {
            const auto down = minuteDown(time);
            QVERIFY(down);
            QCOMPARE(QString(down->text).replace(QChar(0x202F), QLatin1Char(' ')), expected);
            QCOMPARE(down->wrappedBelowMidnight, wrapsBelowMidnight);
        }
    }

    void fieldStepsShouldMoveTheirOwnDateOnlyBelowMidnight_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("step");
        QTest::addColumn<QDate>("dateAfter");
        // The first of March, so a step below midnight must cross back into February.
        const QDate day(2002, 3, 1);
        QTest::newRow("down below midnight") << "00:00:15" << -1 << day.addDays(-1);
        QTest::newRow("down within the day") << "10:00:00" << -1 << day;
        QTest::newRow("up past midnight leaves the date") << "23:59:30" << 1 << day;
    }
    void fieldStepsShouldMoveTheirOwnDateOnlyBelowMidnight()
    {
        QFETCH(QString, time);
        QFETCH(int, step);
        QFETCH(QDate, dateAfter);
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        QString date = TimeText::systemDateText(QDate(2002, 3, 1));
        // stepMinuteUp is given only the time; stepMinuteDown also takes the date text and changes
        // it only when the time wraps below midnight.
        QVERIFY(step > 0 ? stepMinuteUp(time) : stepMinuteDown(time, date));
        QCOMPARE(TimeText::readDate(date), std::optional<QDate>(dateAfter));
    }

    void unreadableFieldsShouldStayAsTheyWere_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("date");
        QTest::newRow("time") << "half past nine"
                              << "02.01.2002";
        // At the wrap the date cannot be read, so the whole step fails and the readable time is
        // left as it was too.
        QTest::newRow("date at the midnight wrap") << "00:00:15"
                                                   << "someday";
    }
    void unreadableFieldsShouldStayAsTheyWere()
    {
        QFETCH(QString, time);
        QFETCH(QString, date);
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        QString t = time;
        QString d = date;
        QVERIFY(!stepMinuteDown(t, d));
        QCOMPARE(t, time);
        QCOMPARE(d, date);
        // A readable time would step up, so the up step is checked only when the time cannot be
        // read.
        if (!TimeText::readTime(time)) {
            QVERIFY(!stepMinuteUp(t));
            QCOMPARE(t, time);
        }
        QString unreadableDate = QStringLiteral("someday");
        QVERIFY(!stepDay(unreadableDate, 1));
        QCOMPARE(unreadableDate, QStringLiteral("someday"));
    }

    void dayStepsShouldFollowTheCalendar_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("days");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("end of February") << QDate(2002, 2, 28) << 1 << QDate(2002, 3, 1);
        // 2024 is a leap year, so 28 February steps to the 29th.
        QTest::newRow("leap day") << QDate(2024, 2, 28) << 1 << QDate(2024, 2, 29);
        QTest::newRow("new year backwards") << QDate(2002, 1, 1) << -1 << QDate(2001, 12, 31);
    }
    void dayStepsShouldFollowTheCalendar()
    {
        QFETCH(QDate, date);
        QFETCH(int, days);
        QFETCH(QDate, expected);
        QDate value = date;
        // Both return the new date and also change value in place, which the next line checks.
        QCOMPARE(days > 0 ? dayAfter(value) : dayBefore(value), expected);
        QCOMPARE(value, expected);

        // stepDay reads and writes the date text in each locale's own short form.
        for (const char *locale : {"en_US", "de_DE", "ja_JP"}) {
            QLocale::setDefault(QLocale(QLatin1String(locale)));
            QString text = TimeText::systemDateText(date);
            QVERIFY(stepDay(text, days));
            QCOMPARE(text, TimeText::systemDateText(expected));
        }
    }

    void alarmShouldSoundFromItsTimeOfDay_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("state");
        // States go through the data table as ints and are compared as ints.
        const int quiet = int(AlarmRule::State::Quiet);
        const int past = int(AlarmRule::State::Past);
        const int due = int(AlarmRule::State::Due);
        // In en_US this reads as January 2, the day of the moment each row is judged at.
        const QString today = QStringLiteral("1/2/2002");
        // Any earlier date is Past, even when its time is later than now.
        QTest::newRow("past day") << "en_US" << true << "1/1/2002"
                                  << "23:00:00" << QTime(0, 0) << past;
        QTest::newRow("future day") << "en_US" << true << "1/3/2002"
                                    << "00:00:00" << QTime(23, 0) << quiet;
        QTest::newRow("before") << "en_US" << true << today << "15:00:30" << QTime(15, 0, 29)
                                << quiet;
        // Due from the alarm's second onward for the rest of its day, not only at that exact
        // second.
        QTest::newRow("at") << "en_US" << true << today << "15:00:30" << QTime(15, 0, 30) << due;
        QTest::newRow("after") << "en_US" << true << today << "15:00:30" << QTime(16, 0) << due;
        QTest::newRow("unpadded rings")
            << "en_US" << true << today << "9:30:00" << QTime(9, 30) << due;
        // 02:05:07 PM is 14:05:07, so at 09:00 it is still Quiet.
        QTest::newRow("12-hour PM waits for the afternoon")
            << "en_US" << true << today << "02:05:07 PM" << QTime(9, 0) << quiet;
        QTest::newRow("12-hour PM rings on time")
            << "en_US" << true << today << "02:05:07 PM" << QTime(14, 5, 7) << due;
        QTest::newRow("12-hour AM on the second")
            << "en_US" << true << today << "07:30:00 AM" << QTime(7, 30) << due;
        // Switched off wins even over a past date.
        QTest::newRow("switched off") << "en_US" << false << "1/1/2002"
                                      << "00:00:00" << QTime(12, 0) << quiet;
        // A text that cannot be read keeps the alarm Quiet rather than Due or Past.
        QTest::newRow("unreadable date") << "en_US" << true << "soon"
                                         << "00:00:00" << QTime(12, 0) << quiet;
        QTest::newRow("unreadable time")
            << "en_US" << true << today << "noonish" << QTime(12, 0) << quiet;
        // In de_DE, 02.01.2002 is the second of January.
        QTest::newRow("de date") << "de_DE" << true << "02.01.2002"
                                 << "12:00:00" << QTime(12, 0) << due;
    }
    void alarmShouldSoundFromItsTimeOfDay()
    {
        QFETCH(QString, locale);
        QFETCH(bool, on);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QTime, now);
        QFETCH(int, state);
        QLocale::setDefault(QLocale(locale));
        const QDateTime at(QDate(2002, 1, 2), now);
        QCOMPARE(int(AlarmRule::state(on, date, time, at)), state);
        // The clock's reader, kept from row to row as the clock keeps it from
        // tick to tick, reads each row's texts and formats afresh.
        QCOMPARE(int(m_clockReader.state(on, date, time, at)), state);
    }

    // The clock reads its alarm texts again when the user's formats change,
    // though the texts stay as they are.
    void clockAlarmShouldBeReadAgainWhenTheFormatsChange()
    {
        // A fresh reader, so only the format change within this test can explain a different
        // answer.
        AlarmReader reader;
        const QDateTime at(QDate(2002, 1, 2), QTime(12, 0));
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QCOMPARE(reader.state(true, QStringLiteral("1/2/2002"), QStringLiteral("12:00:00"), at),
                 AlarmRule::State::Due);
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        // The same text no longer reads as a date in de_DE, so the reader must not keep the
        // earlier reading.
        QCOMPARE(reader.state(true, QStringLiteral("1/2/2002"), QStringLiteral("12:00:00"), at),
                 AlarmRule::State::Quiet);
        QCOMPARE(reader.state(true, QStringLiteral("02.01.2002"), QStringLiteral("12:00:00"), at),
                 AlarmRule::State::Due);
        QLocale::setDefault(QLocale::c());
    }

    void startAlarmShouldBeOneMinuteAhead_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("time");
        const QDate day(2002, 1, 2);
        // One minute is added and the seconds are kept: 14:59:30 becomes 15:00:30.
        QTest::newRow("afternoon") << QDateTime(day, QTime(14, 59, 30)) << day << "15:00:30";
        // Near midnight the minute ahead lands on the next day's date.
        QTest::newRow("before midnight")
            << QDateTime(day, QTime(23, 59, 10)) << day.addDays(1) << "00:00:10";
    }
    void startAlarmShouldBeOneMinuteAhead()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDate, date);
        QFETCH(QString, time);
        const auto alarm = AlarmRule::oneMinuteAhead(start);
        // The time is compared as exact padded text; the date is read back rather than compared,
        // since its text follows the locale.
        QCOMPARE(alarm.time, time);
        QCOMPARE(TimeText::readDate(alarm.date), std::optional<QDate>(date));
        // Neither rings at the start itself.
        QCOMPARE(AlarmRule::state(true, alarm.date, alarm.time, start), AlarmRule::State::Quiet);
    }

private:
    // Shared by every row of alarmShouldSoundFromItsTimeOfDay, though the locale changes between
    // rows.
    AlarmReader m_clockReader;
};

QTEST_GUILESS_MAIN(ClockModuleTest)
#include "tst_clockmodule.moc"
