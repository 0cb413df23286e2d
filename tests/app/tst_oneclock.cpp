#include "app/OneClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
        QFile leftBehind(clock.name());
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
        // One that says nothing, or too much without a line, is let go too.
        QLocalSocket silent;
        silent.connectToServer(clock.name());
        QVERIFY(silent.waitForConnected(5000));
        QLocalSocket endless;
        endless.connectToServer(clock.name());
        QVERIFY(endless.waitForConnected(5000));
        endless.write(QByteArray(1 << 16, 's'));
        QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QLocalSocket::UnconnectedState, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(endless.state(), QLocalSocket::UnconnectedState, 10000);
        QCOMPARE(asked.size(), 0);
    }

    // Heard in a folder only the user may enter: no other user can take the
    // name first and so keep every start from opening a clock.
    void clockShouldBeHeardWhereOnlyTheUserMayEnter()
    {
        const QTemporaryDir folder;
        OneClock clock(folder.filePath(QStringLiteral("Clock.mdb")));
        QCOMPARE(clock.start(), OneClock::Start::First);
        const QFileInfo socket(clock.name());
        QVERIFY2(socket.exists(), qPrintable(clock.name()));
        const QFileInfo place(socket.absolutePath());
        QCOMPARE(place.ownerId(), QFileInfo(QDir::homePath()).ownerId());
        QCOMPARE(place.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
    }
};

QTEST_MAIN(OneClockTest)
#include "tst_oneclock.moc"
