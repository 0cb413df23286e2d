#include "schedule/RunnerLock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

class RunnerLockTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The locks land in a runtime folder of the test's own.
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        QVERIFY(QDir().mkpath(m_folder.filePath(QStringLiteral("sub"))));
        QFile schedule(m_folder.filePath(QStringLiteral("Clock.mdb")));
        QVERIFY(schedule.open(QIODevice::WriteOnly));
        QVERIFY(QFile::link(m_folder.filePath(QStringLiteral("Clock.mdb")),
                            m_folder.filePath(QStringLiteral("link.mdb"))));
    }

    // A schedule has one runner, however the second names it; another
    // schedule, or the other role on the same one, is free.
    void secondTakerOfAScheduleShouldBeRefused_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("refused");
        const QString runner = QStringLiteral("runner");
        QTest::newRow("the same name") << QStringLiteral("Clock.mdb") << runner << true;
        QTest::newRow("through a link to it") << QStringLiteral("link.mdb") << runner << true;
        QTest::newRow("through another spelling of its folder")
            << QStringLiteral("sub/../Clock.mdb") << runner << true;
        QTest::newRow("another schedule") << QStringLiteral("work.mdb") << runner << false;
        QTest::newRow("the background role on it")
            << QStringLiteral("Clock.mdb") << QStringLiteral("background") << false;
    }
    void secondTakerOfAScheduleShouldBeRefused()
    {
        QFETCH(QString, second);
        QFETCH(QString, role);
        QFETCH(bool, refused);
        RunnerLock first;
        QCOMPARE(first.take(m_folder.filePath(QStringLiteral("Clock.mdb"))),
                 RunnerLock::Take::Held);
        RunnerLock other(role);
        const QString otherPath = m_folder.path() + QLatin1Char('/') + second;
        QCOMPARE(other.take(otherPath),
                 refused ? RunnerLock::Take::HeldElsewhere : RunnerLock::Take::Held);
        QCOMPARE(other.holds(), !refused);
        // Let go, the schedule is the other's at its next try.
        first.release();
        QCOMPARE(other.take(otherPath), RunnerLock::Take::Held);
        QCOMPARE(first.take(m_folder.filePath(QStringLiteral("Clock.mdb"))),
                 refused ? RunnerLock::Take::HeldElsewhere : RunnerLock::Take::Held);
    }

    // A lock moves with the schedule: taking another lets go of the first.
    void takingAnotherScheduleShouldLetTheFirstGo()
    {
        RunnerLock lock;
        QCOMPARE(lock.take(m_folder.filePath(QStringLiteral("Clock.mdb"))), RunnerLock::Take::Held);
        QCOMPARE(lock.take(m_folder.filePath(QStringLiteral("work.mdb"))), RunnerLock::Take::Held);
        RunnerLock other;
        QCOMPARE(other.take(m_folder.filePath(QStringLiteral("Clock.mdb"))),
                 RunnerLock::Take::Held);
    }

    // A command launched while the lock is held may run on long after its
    // runner: it must not keep the schedule from the next runner.
    void programStartedWhileHeldShouldNotKeepTheLock()
    {
        const QString sleeper = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        QVERIFY(!sleeper.isEmpty());
        const QString schedule = m_folder.filePath(QStringLiteral("Clock.mdb"));
        qint64 pid = 0;
        {
            RunnerLock lock;
            QCOMPARE(lock.take(schedule), RunnerLock::Take::Held);
            QVERIFY(QProcess::startDetached(sleeper, {QStringLiteral("30")}, {}, &pid));
        }
        RunnerLock next;
        const RunnerLock::Take taken = next.take(schedule);
        ::kill(pid_t(pid), SIGTERM);
        QCOMPARE(taken, RunnerLock::Take::Held);
    }

    // Where no lock can be kept, the runner is told so, and runs anyway.
    void lockThatCannotBeMadeShouldSayWhy()
    {
        const QTemporaryDir runtime;
        QFile blocker(
            runtime.filePath(RunnerLock::fileFor(m_folder.filePath(QStringLiteral("Clock.mdb")),
                                                 QStringLiteral("runner"))
                                 .section(QLatin1Char('/'), -1)));
        const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        // A folder where the lock's file belongs.
        QVERIFY(QDir().mkpath(blocker.fileName()));
        RunnerLock lock;
        const RunnerLock::Take taken = lock.take(m_folder.filePath(QStringLiteral("Clock.mdb")));
        qputenv("XDG_RUNTIME_DIR", old);
        QCOMPARE(taken, RunnerLock::Take::Unavailable);
        QVERIFY(!lock.holds());
        QVERIFY2(lock.failure().contains(blocker.fileName()), qPrintable(lock.failure()));
    }

private:
    QTemporaryDir m_runtime;
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(RunnerLockTest)
#include "tst_runnerlock.moc"
