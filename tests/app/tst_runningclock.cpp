#include "RunningClock.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class RunningClockTest : public QObject
{
    Q_OBJECT
private slots:
    // A second start on the schedule a clock runs on shows that clock, however
    // the schedule is named; on another schedule it is a clock of its own.
    void secondStartShouldShowTheClockOnItsSchedule_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("shown");

        QTest::newRow("same schedule") << "Clock.mdb"
                                       << "Clock.mdb" << true;
        QTest::newRow("same schedule by another way") << "Clock.mdb"
                                                      << "sub/../Clock.mdb" << true;
        QTest::newRow("another schedule") << "Clock.mdb"
                                          << "work.mdb" << false;
    }
    void secondStartShouldShowTheClockOnItsSchedule()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, shown);
        const QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));

        RunningClock running(folder.filePath(first));
        QCOMPARE(running.start(), RunningClock::Start::First);
        QSignalSpy asked(&running, &RunningClock::showAsked);

        RunningClock later(folder.filePath(second));
        QCOMPARE(later.start(), shown ? RunningClock::Start::Shown : RunningClock::Start::First);
        if (shown)
            QVERIFY(asked.wait());
    }

    // A clock that ended without closing its name leaves it behind; the next
    // start takes it over rather than waiting on nobody.
    void startShouldTakeOverANameLeftBehind()
    {
        const QTemporaryDir folder;
        RunningClock clock(folder.filePath(QStringLiteral("Clock.mdb")));
        QFile leftBehind(QDir(QDir::tempPath()).filePath(clock.name()));
        QVERIFY(leftBehind.open(QIODevice::WriteOnly));
        leftBehind.close();
        const auto remove = qScopeGuard([&leftBehind] { leftBehind.remove(); });

        QCOMPARE(clock.start(), RunningClock::Start::First);
        RunningClock later(folder.filePath(QStringLiteral("Clock.mdb")));
        QSignalSpy asked(&clock, &RunningClock::showAsked);
        QCOMPARE(later.start(), RunningClock::Start::Shown);
        QVERIFY(asked.wait());
    }

    // Only the request to show is heard: anything else a peer says is not.
    void clockShouldHearNothingButTheRequestToShow()
    {
        const QTemporaryDir folder;
        RunningClock clock(folder.filePath(QStringLiteral("Clock.mdb")));
        QCOMPARE(clock.start(), RunningClock::Start::First);
        QSignalSpy asked(&clock, &RunningClock::showAsked);
        QLocalSocket peer;
        peer.connectToServer(clock.name());
        QVERIFY(peer.waitForConnected(5000));
        peer.write("quit\nshow");
        QVERIFY(peer.waitForBytesWritten(5000));
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(asked.size(), 0);
    }
};

QTEST_MAIN(RunningClockTest)
#include "tst_runningclock.moc"
