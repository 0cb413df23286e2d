#include "OneClock.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class OneClockTest : public QObject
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

        OneClock running(folder.filePath(first));
        QCOMPARE(running.start(), OneClock::Start::First);
        QSignalSpy asked(&running, &OneClock::showAsked);

        OneClock later(folder.filePath(second));
        QCOMPARE(later.start(), shown ? OneClock::Start::Shown : OneClock::Start::First);
        if (shown)
            QVERIFY(asked.wait());
    }

    // A clock that ended without closing its name leaves it behind; the next
    // start takes it over rather than waiting on nobody.
    void startShouldTakeOverANameLeftBehind()
    {
        const QTemporaryDir folder;
        OneClock clock(folder.filePath(QStringLiteral("Clock.mdb")));
        QFile leftBehind(QDir(QDir::tempPath()).filePath(clock.name()));
        QVERIFY(leftBehind.open(QIODevice::WriteOnly));
        leftBehind.close();
        const auto remove = qScopeGuard([&leftBehind] { leftBehind.remove(); });

        QCOMPARE(clock.start(), OneClock::Start::First);
        OneClock later(folder.filePath(QStringLiteral("Clock.mdb")));
        QSignalSpy asked(&clock, &OneClock::showAsked);
        QCOMPARE(later.start(), OneClock::Start::Shown);
        QVERIFY(asked.wait());
    }

    // Only the request to show is heard: anything else a peer says is not.
    void clockShouldHearNothingButTheRequestToShow()
    {
        const QTemporaryDir folder;
        OneClock clock(folder.filePath(QStringLiteral("Clock.mdb")));
        QCOMPARE(clock.start(), OneClock::Start::First);
        QSignalSpy asked(&clock, &OneClock::showAsked);
        QLocalSocket peer;
        peer.connectToServer(clock.name());
        QVERIFY(peer.waitForConnected(5000));
        peer.write("quit\nshow");
        QVERIFY(peer.waitForBytesWritten(5000));
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(asked.size(), 0);
    }
};

QTEST_MAIN(OneClockTest)
#include "tst_oneclock.moc"
