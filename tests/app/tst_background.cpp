#include "app/BackgroundRunner.h"
#include "schedule/DueCommandRunner.h"
#include "support/Fakes.h"
#include "support/OtherProgram.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

namespace {
constexpr int waitMs = 30000;

// The real program run in the background as a login would: no display, no
// session bus to reach, and a home and runtime folder of the test's own.
class Background
{
public:
    Background(const QTemporaryDir &home, const QString &schedule, const QString &marks)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
        environment.insert(QStringLiteral("CHIMEWELL_TEST_MARKS"), marks);
        // Its log where the test reads it, also where the journal would take it.
        environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(CHIMEWELL_PROGRAM),
                        {QStringLiteral("--schedule"), schedule, QStringLiteral("--background")});
    }
    ~Background()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(waitMs);
        }
    }
    Background(const Background &) = delete;
    Background &operator=(const Background &) = delete;

    QProcess &process() { return m_process; }
    // What it has said on standard error so far.
    QString said()
    {
        m_said += QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_said;
    }
    void signal(int number) const { ::kill(pid_t(m_process.processId()), number); }

private:
    QProcess m_process;
    QString m_said;
};

int marksIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(file.readAll().count('\n'));
}
} // namespace

class BackgroundTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        m_schedule = std::make_unique<OtherProgram>();
        m_marks = m_home->filePath(QStringLiteral("marks"));
        // This test's locks are looked at in the runners' runtime folder.
        qputenv("XDG_RUNTIME_DIR", m_home->path().toLocal8Bit());
    }
    void cleanup()
    {
        m_schedule.reset();
        m_home.reset();
    }

    // The schedule's due command is launched once and stored as run; a
    // second runner on the schedule says another has it and launches
    // nothing; SIGTERM ends the first one as a success.
    void backgroundRunnerShouldRunTheScheduleAlone()
    {
        const QDateTime due = QDateTime::currentDateTime().addSecs(-60);
        const qint64 id = m_schedule->addCommand(
            QStringLiteral("due"), QStringLiteral(CHIMEWELL_MARK_COMMAND), due.date(), due.time());
        Background first(*m_home, m_schedule->path(), m_marks);
        QTRY_COMPARE_WITH_TIMEOUT(marksIn(m_marks), 1, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_schedule->scalar(QStringLiteral("SELECT Comments FROM Table1 WHERE ID = ?"), {id})
                .toString()
                .startsWith(u"Ran "),
            waitMs);
        QCOMPARE(m_schedule->scalar(QStringLiteral("SELECT RunYN FROM Table1 WHERE ID = ?"), {id}),
                 QVariant(0));

        // Due now, for whichever runner runs the schedule.
        m_schedule->addCommand(QStringLiteral("later"), QStringLiteral(CHIMEWELL_MARK_COMMAND),
                               due.date(), due.time());
        Background second(*m_home, m_schedule->path(), m_marks);
        QVERIFY(second.process().waitForFinished(waitMs));
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 1);
        QVERIFY2(second.said().contains(u"another background runner has the schedule"),
                 qPrintable(second.said()));
        QTRY_COMPARE_WITH_TIMEOUT(marksIn(m_marks), 2, waitMs);

        QCOMPARE(first.process().state(), QProcess::Running);
        first.signal(SIGTERM);
        QVERIFY(first.process().waitForFinished(waitMs));
        QCOMPARE(first.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.process().exitCode(), 0);
        QCOMPARE(marksIn(m_marks), 2);
        QCOMPARE(m_schedule->scalar(QStringLiteral("SELECT sum(RunYN) FROM Table1")).toInt(), 0);
    }

    // A runner killed outright leaves no lock behind: the next one runs what
    // came due since, once.
    void killedRunnerShouldLeaveTheScheduleToTheNext()
    {
        const QString path = m_schedule->path();
        {
            Background killed(*m_home, path, m_marks);
            // Killed once it has the schedule.
            QTRY_VERIFY_WITH_TIMEOUT(killed.said().contains(u"Running the queued commands"),
                                     waitMs);
            killed.signal(SIGKILL);
            QVERIFY(killed.process().waitForFinished(waitMs));
            QCOMPARE(killed.process().exitStatus(), QProcess::CrashExit);
        }
        const QDateTime due = QDateTime::currentDateTime().addSecs(-60);
        for (const char *name : {"first", "second"})
            m_schedule->addCommand(QLatin1String(name), QStringLiteral(CHIMEWELL_MARK_COMMAND),
                                   due.date(), due.time());

        Background next(*m_home, path, m_marks);
        QTRY_COMPARE_WITH_TIMEOUT(
            m_schedule
                ->scalar(QStringLiteral("SELECT count(*) FROM Table1 WHERE RunYN = 0 AND "
                                        "Comments LIKE 'Ran %'"))
                .toInt(),
            2, waitMs);
        QCOMPARE(marksIn(m_marks), 2);
        QCOMPARE(next.process().state(), QProcess::Running);
    }

    // What the clock would say in a box reaches the log, for the journal,
    // and the runner goes on for when the schedule is mended.
    void scheduleThatCannotBeUsedShouldBeSaidOnStandardError()
    {
        const QString folder = m_home->filePath(QStringLiteral("Clock.mdb"));
        QVERIFY(QDir().mkpath(folder));
        Background runner(*m_home, folder, m_marks);
        QTRY_VERIFY_WITH_TIMEOUT(runner.said().contains(u"No command will be launched from it."),
                                 waitMs);
        QVERIFY2(runner.said().contains(folder), qPrintable(runner.said()));
        QCOMPARE(runner.process().state(), QProcess::Running);
    }

    // A stop waits for a launch the desktop has not answered yet, so that
    // the row says how it turned out, never only that it was starting.
    void stopShouldWaitForTheDesktopsAnswer_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::newRow("opened") << true;
        QTest::newRow("refused") << false;
    }
    void stopShouldWaitForTheDesktopsAnswer()
    {
        QFETCH(bool, opened);
        const QDateTime now(QDate(2026, 12, 14), QTime(9, 0));
        const QString address = QStringLiteral("https://example.org/report");
        const qint64 id =
            m_schedule->addCommand(QStringLiteral("report"), address, now.date(), now.time());
        const auto comments = [this, id] {
            return m_schedule->scalar(QStringLiteral("SELECT Comments FROM Table1 WHERE ID = ?"),
                                      {id});
        };
        FakeTimeSource time(now);
        FakeLauncher launcher;
        launcher.answeredLater << address;
        FakeBeeper beeper;
        FakeAttention attention;
        BackgroundRunner runner(time, launcher, beeper, attention, m_schedule->path());
        QVERIFY(runner.start());
        QCOMPARE(launcher.opened, QStringList{address});

        int stopped = 0;
        runner.stop([&stopped] { ++stopped; });
        QTest::qWait(300);
        QCOMPARE(stopped, 0);
        QCOMPARE(comments(), QVariant(DueCommandRunner::startingNote(now)));

        const QString reason = QStringLiteral("no application opens it");
        launcher.unanswered.front()->give(opened ? LaunchResult{}
                                                 : LaunchResult::notStarted(reason));
        QTRY_COMPARE_WITH_TIMEOUT(stopped, 1, waitMs);
        QCOMPARE(comments(), QVariant(opened ? DueCommandRunner::ranNoteAt(now)
                                             : DueCommandRunner::notRunNote(now, reason)));
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<OtherProgram> m_schedule;
    QString m_marks;
};

QTEST_GUILESS_MAIN(BackgroundTest)
#include "tst_background.moc"
