#include "shared/SteppingPace.h"
#include "support/Fakes.h"

#include <QTest>

// A continuous arrow steps at a pace a person can follow and stop on the value
// wanted, by the program's clock.
class SteppingPaceTest : public QObject
{
    Q_OBJECT
private slots:
    void heldArrowStepsAtAPaceToFollow_data();
    void heldArrowStepsAtAPaceToFollow();
    void aLateStepIsOnlyLate_data();
    void aLateStepIsOnlyLate();
};

namespace {
const QDateTime begin(QDate(2002, 3, 1), QTime(18, 23), Qt::UTC);

// Steps taken while the clock runs from `from` to `to` ms after the stepping
// began, the stepper woken whenever it asks to be.
int stepsBetween(FakeTimeSource &time, SteppingPace &pace, int from, int to)
{
    int steps = 0;
    for (int ms = from; ms < to;) {
        time.set(begin.addMSecs(ms));
        if (const int wait = pace.msecsToNextStep(); wait > 0) {
            ms += wait;
            continue;
        }
        pace.stepped();
        ++steps;
    }
    return steps;
}
} // namespace

void SteppingPaceTest::heldArrowStepsAtAPaceToFollow_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("fewest");
    QTest::addColumn<int>("most");
    // Eight a second to begin with, the click's own step among them.
    QTest::newRow("first second") << 0 << 1000 << 8 << 8;
    QTest::newRow("second second") << 1000 << 2000 << 8 << 8;
    // Then faster, as a held key repeats, and never thousands.
    QTest::newRow("third second") << 2000 << 3000 << 16 << 30;
    QTest::newRow("a minute on") << 60000 << 61000 << 16 << 30;
}

void SteppingPaceTest::heldArrowStepsAtAPaceToFollow()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, fewest);
    QFETCH(int, most);
    FakeTimeSource time(begin);
    SteppingPace pace(time);
    pace.start();
    stepsBetween(time, pace, 1, from);
    const int steps = (from == 0 ? 1 : 0) + stepsBetween(time, pace, from, to);
    QVERIFY2(steps >= fewest && steps <= most, qPrintable(QString::number(steps)));
}

void SteppingPaceTest::aLateStepIsOnlyLate_data()
{
    QTest::addColumn<int>("jumpMs");
    // A busy machine wakes the stepper a second late; the clock is put
    // forward an hour, or back an hour.
    QTest::newRow("a second late") << 1000;
    QTest::newRow("clock forward") << 3600 * 1000;
    QTest::newRow("clock back") << -3600 * 1000;
}

void SteppingPaceTest::aLateStepIsOnlyLate()
{
    QFETCH(int, jumpMs);
    FakeTimeSource time(begin);
    SteppingPace pace(time);
    pace.start();
    const QDateTime after = begin.addMSecs(jumpMs);
    time.set(after);
    if (jumpMs > 0) {
        // One step is due, and then a wait: no burst to catch up.
        QCOMPARE(pace.msecsToNextStep(), 0);
        pace.stepped();
    }
    const int wait = pace.msecsToNextStep();
    QVERIFY(wait > 0);
    // Never longer than a slow step, whatever the clock did.
    QVERIFY(wait <= 1000 / 8);
}

QTEST_MAIN(SteppingPaceTest)
#include "tst_steppingpace.moc"
