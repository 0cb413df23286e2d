#include "shared/Alarm.h"
#include "shared/TimeText.h"
#include "support/Fakes.h"

#include <QSignalSpy>
#include <QTest>

// The alarm on its own, as it will ring with no window open: what it sounds,
// what the notification says, and what its answers do.
class AlarmTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void ringsUntilAnsweredWithNoWindow_data()
    {
        QTest::addColumn<Alarm::Kind>("kind");
        QTest::addColumn<Attention::Answer>("answer");
        QTest::newRow("short, snoozed") << Alarm::Kind::Short << Attention::Answer::Snooze;
        QTest::newRow("long, snoozed") << Alarm::Kind::Long << Attention::Answer::Snooze;
        QTest::newRow("short, stopped") << Alarm::Kind::Short << Attention::Answer::Stop;
        QTest::newRow("long, stopped") << Alarm::Kind::Long << Attention::Answer::Stop;
    }
    void ringsUntilAnsweredWithNoWindow()
    {
        QFETCH(Alarm::Kind, kind);
        QFETCH(Attention::Answer, answer);
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        const QDateTime start(QDate(2026, 12, 14), QTime(7, 29, 59));
        FakeTimeSource time(start);
        FakeBeeper beeper;
        FakeAttention attention;
        Alarm alarm(time, beeper, attention);
        alarm.setKind(kind);
        alarm.set(AlarmRule::oneMinuteAhead(start.addSecs(-59)));
        QSignalSpy rang(&alarm, &Alarm::rang);

        alarm.check();
        QCOMPARE(beeper.beeps, 0);
        QVERIFY(!attention.shown);

        const int perTick = kind == Alarm::Kind::Long ? Alarm::longBeeps : 1;
        for (int tick = 1; tick <= 3; ++tick) {
            time.advance(1);
            alarm.check();
            QCOMPARE(beeper.beeps, tick * perTick);
        }
        QCOMPARE(rang.size(), 3);
        // One notification stands for the whole ringing, saying the time.
        QCOMPARE(attention.notifications.size(), size_t(1));
        QCOMPARE(attention.notifications.front().body, TimeText::clockText(QTime(7, 30)));

        QVERIFY(attention.answer(answer));
        QVERIFY(!alarm.isRinging());
        QVERIFY(!attention.shown);
        const int beepsAnswered = beeper.beeps;
        time.advance(1);
        alarm.check();
        QCOMPARE(beeper.beeps, beepsAnswered);

        // Snoozed, it rings again once the snooze is over; stopped, never.
        const bool snoozed = answer == Attention::Answer::Snooze;
        QCOMPARE(alarm.isOn(), snoozed);
        time.advance(Alarm::snoozeMinutes * 60);
        alarm.check();
        QCOMPARE(beeper.beeps, beepsAnswered + (snoozed ? perTick : 0));
        QCOMPARE(attention.notifications.size(), size_t(snoozed ? 2 : 1));
    }

    // An alarm that goes while it rings takes its notification with it, and
    // an answer to it reaches nothing.
    void goneWhileRingingTakesItsNotification()
    {
        const QDateTime now(QDate(2026, 12, 14), QTime(12, 0));
        FakeTimeSource time(now);
        FakeBeeper beeper;
        FakeAttention attention;
        {
            Alarm alarm(time, beeper, attention);
            alarm.set(AlarmRule::minutesAhead(now, -1));
            alarm.check();
            QVERIFY(attention.shown);
        }
        QVERIFY(!attention.shown);
        QVERIFY(!attention.answer(Attention::Answer::Snooze));
    }

    void followsTheEditorsDateFromTheNextCheck()
    {
        const QDateTime now(QDate(2026, 12, 14), QTime(12, 0));
        FakeTimeSource time(now);
        FakeBeeper beeper;
        FakeAttention attention;
        Alarm alarm(time, beeper, attention);
        alarm.set(AlarmRule::oneMinuteAhead(now));
        QSignalSpy dates(&alarm, &Alarm::dateTextChanged);

        // A date that has passed rings from the first check that takes it.
        const QString lent = TimeText::systemDateText(now.date().addDays(-1));
        alarm.setAlarmDateOverride(lent);
        QVERIFY(dates.isEmpty());
        alarm.check();
        QCOMPARE(alarm.dateText(), lent);
        QCOMPARE(dates.size(), 1);
        QVERIFY(alarm.isRinging());
        // A day gone by is said with its date.
        QCOMPARE(attention.notifications.back().body, lent + u' ' + alarm.timeText());

        // While it is lent, a date set in the clock gives way at the check.
        alarm.setDateText(TimeText::systemDateText(now.date()));
        alarm.check();
        QCOMPARE(alarm.dateText(), lent);
    }
};

QTEST_GUILESS_MAIN(AlarmTest)
#include "tst_alarm.moc"
