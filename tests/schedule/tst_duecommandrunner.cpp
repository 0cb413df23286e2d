#include "clock/clockFrm.h"
#include "schedule/Database.h"
#include "schedule/DueCommandRunner.h"
#include "schedule/Module1.h"
#include "schedule/RecordSet.h"
#include "schedule/RunnerLock.h"
#include "shared/TimeText.h"
#include "support/OtherProgram.h"
#include "support/TestProgram.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

namespace {
const QDate today(2002, 1, 2);
const QString crlf = QStringLiteral("\r\n");
// A Table1 as a user makes it with sqlite3: every column, no rules.
const QString handMadeTable = QStringLiteral(
    "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, RunYN INTEGER, cmdName TEXT, cmdText TEXT, "
    "cmdDesc TEXT, cmdDate TEXT, cmdTime TEXT, Comments TEXT)");
const QString insertRow = QStringLiteral(
    "INSERT INTO Table1 (RunYN, cmdName, cmdText, cmdDate, cmdTime) VALUES (?, ?, ?, ?, ?)");

QString noteAt(const QDateTime &when)
{
    return QStringLiteral("Ran ") + TimeText::systemDateText(when.date()) + QLatin1Char(' ') +
           TimeText::systemTimeText(when.time());
}

// A repeating command another program wrote, due today at 15:00.
void addRepeating(OtherProgram &other, const QString &name, const QString &rule,
                  const QString &comments = {})
{
    QVariantMap row{{QStringLiteral("cmdName"), name},
                    {QStringLiteral("cmdText"), QStringLiteral("/tmp/%1.txt").arg(name)},
                    {QStringLiteral("cmdDate"), today.toString(Qt::ISODate)},
                    {QStringLiteral("cmdTime"), QStringLiteral("15:00:00")},
                    {QStringLiteral("Repeat"), rule}};
    if (!comments.isEmpty())
        row.insert(QStringLiteral("Comments"), comments);
    other.addCommand(row);
}

// A running program whose clock window ticks only when the test says so.
struct RunningClock
{
    explicit RunningClock(const QString &path, QTime start = QTime(14, 59, 30))
        : t(QDateTime(today, start))
    {
        t.program->showClock();
        window = t.program->clockWindow();
        t.program->setDbPath(path);
        // The alarm would beep too; only the runner's beeps count here.
        window->findChild<QCheckBox *>(QStringLiteral("beepBx"))->setChecked(false);
        t.beeper->beeps = 0;
    }
    void runQueued(bool on)
    {
        window->findChild<QCheckBox *>(QStringLiteral("check2"))->setChecked(on);
    }
    void tickAt(QTime time, QDate date = today)
    {
        t.time->set(QDateTime(date, time));
        window->Timer1_Timer();
    }
    // Ticks the seconds from `from` on, as the clock does, letting what the
    // runner has to say be said after each.
    void tickThrough(QTime from, int seconds)
    {
        for (int second = 0; second < seconds; ++second) {
            tickAt(from.addSecs(second));
            QCoreApplication::processEvents();
        }
    }
    // Lets what a tick handed on to the event loop run, as it does before
    // the next second comes.
    void settle()
    {
        for (qsizetype launched = -1; launched != t.launcher->opened.size();) {
            launched = t.launcher->opened.size();
            QCoreApplication::processEvents();
        }
    }
    TestProgram t;
    clockFrm *window = nullptr;
};

// `count` rows due since yesterday, written by another program at once;
// gives their command texts in the table's order.
QStringList addDueRows(OtherProgram &other, int count)
{
    QStringList commands;
    other.exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < count; ++i) {
        commands << QStringLiteral("/tmp/due%1").arg(i);
        other.addCommand(QStringLiteral("due"), commands.last(), today.addDays(-1), QTime(9, 0));
    }
    other.exec(QStringLiteral("COMMIT"));
    return commands;
}

// The command texts of the rows still pending, in the table's order.
QStringList pendingCommands(OtherProgram &other)
{
    QStringList commands;
    for (const QVariantList &row :
         other.rows(QStringLiteral("SELECT cmdText FROM Table1 WHERE RunYN <> 0 ORDER BY ID")))
        commands << row.at(0).toString();
    return commands;
}

// A runner with no window and no program object: a clock, a launcher and a
// beeper of its own, and the schedule at `path`. A pass has time for every
// row, so that only its rows end it.
struct BareRunner
{
    explicit BareRunner(QString schedule) : path(std::move(schedule)) { start(); }
    // As the program does when it starts.
    void start()
    {
        runner = std::make_unique<DueCommandRunner>(
            time, launcher, beeper, [this] { return path; }, nullptr, [this] { return runQueued; },
            DueCommandRunner::Tell{}, std::chrono::hours(1));
    }
    // The event loop between two ticks: each round goes on with a pass by
    // one row at least, so one round a row finishes any pass.
    static void eventLoopFor(const QStringList &rows)
    {
        for (qsizetype round = 0; round < rows.size(); ++round)
            QCoreApplication::processEvents();
    }
    QString path;
    FakeTimeSource time{QDateTime(today, QTime(15, 0))};
    FakeLauncher launcher;
    FakeBeeper beeper;
    bool runQueued = true;
    std::unique_ptr<DueCommandRunner> runner;
};
} // namespace

class DueCommandRunnerTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        // The runners' locks land in a runtime folder of the test's own.
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void init()
    {
        m_folder = std::make_unique<OtherProgram>(OtherProgram::EmptyFolder{});
        m_path = m_folder->path();
    }
    void cleanup() { m_folder.reset(); }

    // While the box is on one connection stays open between passes, and
    // switching it off lets the file go.
    void scheduleShouldBeOpenedOnlyWhileRunQueuedIsChecked_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::newRow("unchecked") << false;
        QTest::newRow("checked") << true;
    }
    void scheduleShouldBeOpenedOnlyWhileRunQueuedIsChecked()
    {
        QFETCH(bool, checked);
        RunningClock clock(m_path);
        clock.runQueued(checked);
        const QStringList connections = QSqlDatabase::connectionNames();
        clock.tickAt(QTime(15, 0));
        clock.tickAt(QTime(15, 0, 1));
        // Opening a missing schedule creates it.
        QCOMPARE(QFile::exists(m_path), checked);
        QCOMPARE(QSqlDatabase::connectionNames().size(), connections.size() + (checked ? 1 : 0));
        clock.runQueued(false);
        clock.tickAt(QTime(15, 0, 2));
        QCOMPARE(QSqlDatabase::connectionNames(), connections);
        QVERIFY(clock.t.launcher->opened.isEmpty());
        QCOMPARE(clock.t.beeper->beeps, 0);
    }

    // The connection kept between passes holds no lock: another program
    // writes at once, without waiting.
    void keptConnectionShouldNeverHoldTheFile()
    {
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        other.addCommand(QStringLiteral("later"), QStringLiteral("/tmp/later.txt"), today,
                         QTime(16, 0));
        RunningClock clock(m_path);
        clock.runQueued(true);
        clock.tickAt(QTime(15, 0));
        QVERIFY2(other.exec(QStringLiteral("BEGIN EXCLUSIVE")), qPrintable(other.error));
        QVERIFY(other.exec(QStringLiteral("COMMIT")));
        clock.tickAt(QTime(16, 0));
        QCOMPARE(clock.t.launcher->opened, QStringList{QStringLiteral("/tmp/later.txt")});
    }

    void pendingRowShouldLaunchOnceWhenItsTimeHasCome_data()
    {
        QTest::addColumn<bool>("dated");
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QList<QTime>>("ticks");
        QTest::addColumn<QList<int>>("launchedAfterEachTick");
        // Another row, due today before it; none when invalid.
        QTest::addColumn<QTime>("earlierToday");
        const QList<QTime> ticks = {QTime(14, 59, 59), QTime(15, 0, 0), QTime(15, 0, 1)};
        QTest::newRow("yesterday 23:00")
            << true << -1 << QTime(23, 0) << ticks << QList<int>{1, 1, 1} << QTime();
        QTest::newRow("today 15:00")
            << true << 0 << QTime(15, 0) << ticks << QList<int>{0, 1, 1} << QTime();
        QTest::newRow("today 15:00:01")
            << true << 0 << QTime(15, 0, 1) << ticks << QList<int>{0, 0, 1} << QTime();
        QTest::newRow("tomorrow 00:00")
            << true << 1 << QTime(0, 0) << ticks << QList<int>{0, 0, 0} << QTime();
        QTest::newRow("no date") << false << 0 << QTime(0, 0) << ticks << QList<int>{0, 0, 0}
                                 << QTime();
        // The pass at 15:00 must not take the later row as looked at.
        QTest::newRow("today 15:00:01, another at 15:00")
            << true << 0 << QTime(15, 0, 1) << ticks << QList<int>{0, 1, 2} << QTime(15, 0);
    }
    void pendingRowShouldLaunchOnceWhenItsTimeHasCome()
    {
        QFETCH(bool, dated);
        QFETCH(int, dayOffset);
        QFETCH(QTime, time);
        QFETCH(QList<QTime>, ticks);
        QFETCH(QList<int>, launchedAfterEachTick);
        QFETCH(QTime, earlierToday);
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        const QDate date = dated ? today.addDays(dayOffset) : QDate();
        other.addCommand(QStringLiteral("report"), QStringLiteral("/tmp/report.txt"), date, time);
        if (earlierToday.isValid())
            other.addCommand(QStringLiteral("earlier"), QStringLiteral("/tmp/earlier.txt"), today,
                             earlierToday);
        RunningClock clock(m_path);
        clock.runQueued(true);
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            clock.tickAt(ticks.at(i));
            QCOMPARE(clock.t.launcher->opened.size(), launchedAfterEachTick.at(i));
        }
        QCOMPARE(clock.t.beeper->beeps, 0);
    }

    // A lock another program holds ends the pass quietly, however many rows
    // are due; they wait for the next tick.
    void lockedScheduleShouldWaitForTheNextTick_data()
    {
        QTest::addColumn<QStringList>("lock");
        QTest::newRow("reading locked") << QStringList{QStringLiteral("BEGIN EXCLUSIVE")};
        QTest::newRow("write under way")
            << QStringList{QStringLiteral("BEGIN IMMEDIATE"),
                           QStringLiteral("UPDATE Table1 SET cmdDesc = 'busy'")};
    }
    void lockedScheduleShouldWaitForTheNextTick()
    {
        QFETCH(QStringList, lock);
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        const QStringList commands = {QStringLiteral("/tmp/report.txt"),
                                      QStringLiteral("/tmp/backup.txt")};
        for (const QString &command : commands)
            other.addCommand(QStringLiteral("report"), command, today, QTime(9, 0));
        RunningClock clock(m_path);
        clock.runQueued(true);
        for (const QString &sql : lock)
            QVERIFY2(other.exec(sql), qPrintable(other.error));
        QElapsedTimer tick;
        tick.start();
        clock.tickAt(QTime(15, 0));
        // The clock must not stop for as long as the other program holds on.
        QVERIFY2(tick.elapsed() < 1000, qPrintable(QString::number(tick.elapsed())));
        QCoreApplication::processEvents();
        QVERIFY(clock.t.launcher->opened.isEmpty());
        QCOMPARE(clock.t.beeper->beeps, 0);
        QVERIFY(clock.t.dialogs->notices.empty());
        QVERIFY(other.exec(QStringLiteral("COMMIT")));
        QCOMPARE(other.scalar(QStringLiteral("SELECT sum(RunYN) FROM Table1")).toInt(),
                 commands.size());
        clock.tickAt(QTime(15, 0, 1));
        QCOMPARE(clock.t.launcher->opened, commands);
        QCOMPARE(other.scalar(QStringLiteral("SELECT sum(RunYN) FROM Table1")).toInt(), 0);
    }

    // Text in another encoding and a blob comment, as other programs write
    // them: the row is launched once, silently, and keeps their bytes.
    void rowWithUndecodableTextShouldLaunchOnceAndKeepItsBytes_data()
    {
        QTest::addColumn<bool>("started");
        QTest::newRow("started") << true;
        QTest::newRow("did not start") << false;
    }
    void rowWithUndecodableTextShouldLaunchOnceAndKeepItsBytes()
    {
        QFETCH(bool, started);
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        QVERIFY2(other.exec(QStringLiteral(
                     "INSERT INTO Table1 (RunYN, cmdName, cmdText, cmdDate, cmdTime, Comments) "
                     "VALUES (1, CAST(X'436166E9' AS TEXT), '/tmp/report.txt', '2002-01-02', "
                     "'09:00:00', X'8081')")),
                 qPrintable(other.error));
        RunningClock clock(m_path);
        const QString reason = QStringLiteral("no application opens it");
        if (!started)
            clock.t.launcher->refusals.insert(QStringLiteral("/tmp/report.txt"), reason);
        clock.runQueued(true);
        clock.tickAt(QTime(15, 0));
        clock.tickAt(QTime(15, 0, 1));
        QCOMPARE(clock.t.launcher->opened, QStringList{QStringLiteral("/tmp/report.txt")});
        QCOMPARE(clock.t.beeper->beeps, started ? 0 : 1);
        const QDateTime when(today, QTime(15, 0));
        const QString notRun = QStringLiteral("Not run ") + TimeText::systemDateText(when.date()) +
                               QLatin1Char(' ') + TimeText::systemTimeText(when.time()) +
                               QStringLiteral(": ") + reason;
        const QByteArray note =
            ((started ? noteAt(when) : notRun) + QStringLiteral(";  ")).toUtf8().toHex().toUpper();
        QCOMPARE(other.rows(QStringLiteral("SELECT RunYN, hex(cmdName), hex(Comments) FROM "
                                           "Table1")),
                 (QList<QVariantList>{{0, QStringLiteral("436166E9"),
                                       QString::fromLatin1(note) + QStringLiteral("8081")}}));
    }

    // Another program reading while the first pass adds the pending-rows
    // index to a hand-made schedule: the claim of each pass is stored, so the
    // command is launched once, not once a second.
    void claimShouldBeStoredWhenTheIndexCouldNotBeAdded()
    {
        OtherProgram other(m_path);
        QVERIFY(other.exec(QStringLiteral(
            "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, RunYN INTEGER, cmdName TEXT, cmdText "
            "TEXT, cmdDesc TEXT, cmdDate TEXT, cmdTime TEXT, Comments TEXT)")));
        other.addCommand(QStringLiteral("report"), QStringLiteral("/tmp/report.txt"), today,
                         QTime(9, 0));
        QVERIFY(other.exec(QStringLiteral("BEGIN")));
        QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM Table1")).toInt(), 1);
        RunningClock clock(m_path);
        clock.runQueued(true);
        clock.tickAt(QTime(15, 0));
        QVERIFY(other.exec(QStringLiteral("COMMIT")));
        for (int second = 1; second <= 3; ++second)
            clock.tickAt(QTime(15, 0, second));
        QCOMPARE(clock.t.launcher->opened, QStringList{QStringLiteral("/tmp/report.txt")});
        QCOMPARE(other.scalar(QStringLiteral("SELECT RunYN FROM Table1")).toInt(), 0);
    }

    void launchShouldBeRecordedInTheRowAndTheRunLogInOrder()
    {
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        other.addCommand(QStringLiteral("first"), QStringLiteral("/no/such/report.txt"), today,
                         QTime(9, 0));
        other.addCommand(QStringLiteral("second"), QStringLiteral("https://example.org/"),
                         today.addDays(-3), QTime(18, 0), true, QStringLiteral("weekly"));
        other.addCommand(QStringLiteral("done"), QStringLiteral("/tmp/c.txt"), today, QTime(9, 0),
                         false, QStringLiteral("old"));
        RunningClock clock(m_path);
        clock.runQueued(true);
        clock.tickAt(QTime(15, 0, 7));
        const QString note = noteAt(clock.t.time->now());

        QCOMPARE(clock.t.launcher->opened, (QStringList{QStringLiteral("/no/such/report.txt"),
                                                        QStringLiteral("https://example.org/")}));
        QCOMPARE(clock.t.launcher->owners.front(), clock.window);
        QCOMPARE(clock.window->runLog(), crlf + crlf + "/no/such/report.txt" + crlf + note + crlf +
                                             crlf + "https://example.org/" + crlf + note);
        QCOMPARE(other.rows(QStringLiteral("SELECT RunYN, Comments FROM Table1 ORDER BY ID")),
                 (QList<QVariantList>{{0, note},
                                      {0, note + QStringLiteral(";  weekly")},
                                      {0, QStringLiteral("old")}}));
        clock.tickAt(QTime(15, 0, 8));
        QCOMPARE(clock.t.launcher->opened.size(), 2);
    }

    // A row or a schedule that cannot be launched or written beeps once and
    // is named once, in words the user can act on; the row waits, pending,
    // and is launched once the cause is gone.
    void rowThatCannotBeLaunchedShouldBeToldOnceAndWait_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("told");
        QTest::newRow("empty command text") << "no text"
                                            << "has no command text";
        QTest::newRow("read-only schedule") << "read-only"
                                            << "The schedule cannot be written: it is read-only. "
                                               "Commands wait until it can.";
        QTest::newRow("journal is a link") << "journal link"
                                           << "is a link, which Chimewell never writes through";
    }
    void rowThatCannotBeLaunchedShouldBeToldOnceAndWait()
    {
        QFETCH(QString, cause);
        QFETCH(QString, told);
        const QString command = QStringLiteral("/tmp/a.txt");
        const QString journal = m_path + QStringLiteral("-journal");
        const QString elsewhere = m_folder->filePath(QStringLiteral("elsewhere"));
        (void)Database::open(m_path);
        {
            OtherProgram other(m_path);
            other.addCommand(QStringLiteral("x"), cause == u"no text" ? QString() : command, today,
                             QTime(9, 0));
        }
        const QByteArray header = fileBytes(m_path).left(20);
        if (cause == u"read-only")
            makeReadOnly(m_path);
        if (cause == u"journal link")
            QVERIFY(QFile::link(elsewhere, journal));
        RunningClock clock(m_path);
        clock.runQueued(true);
        for (int tick = 1; tick <= 3; ++tick) {
            clock.tickAt(QTime(15, 0, tick));
            QCoreApplication::processEvents();
        }
        QCOMPARE(clock.t.beeper->beeps, 1);
        QCOMPARE(int(clock.t.dialogs->notices.size()), 1);
        QVERIFY2(clock.t.dialogs->notices.front().text.contains(told),
                 qPrintable(clock.t.dialogs->notices.front().text));
        QVERIFY(clock.t.launcher->opened.isEmpty());
        QVERIFY(clock.window->runLog().isEmpty());
        QVERIFY(!QFileInfo::exists(elsewhere));
        {
            OtherProgram other(m_path);
            QCOMPARE(other.scalar(QStringLiteral("SELECT RunYN FROM Table1")).toInt(), 1);
        }

        // The cause goes: the row is launched at the next tick, once.
        if (cause == u"no text") {
            OtherProgram other(m_path);
            QVERIFY(other.exec(QStringLiteral("UPDATE Table1 SET cmdText = ?"), {command}));
        } else if (cause == u"read-only") {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.write(header) == header.size());
        } else {
            QVERIFY(QFile::remove(journal));
        }
        clock.tickAt(QTime(15, 0, 4));
        clock.tickAt(QTime(15, 0, 5));
        QCOMPARE(clock.t.launcher->opened, QStringList{command});
        QCOMPARE(clock.t.beeper->beeps, 1);
        OtherProgram other(m_path);
        QCOMPARE(other.scalar(QStringLiteral("SELECT RunYN FROM Table1")).toInt(), 0);

        // The cause comes back, with another row due: told again, with a
        // second beep.
        other.addCommand(QStringLiteral("y"),
                         cause == u"no text" ? QString() : QStringLiteral("/tmp/b.txt"), today,
                         QTime(9, 0));
        if (cause == u"read-only")
            makeReadOnly(m_path);
        if (cause == u"journal link")
            QVERIFY(QFile::link(elsewhere, journal));
        clock.tickThrough(QTime(15, 0, 6), 3);
        QCOMPARE(clock.t.beeper->beeps, 2);
        QCOMPARE(int(clock.t.dialogs->notices.size()), 2);
        QVERIFY2(clock.t.dialogs->notices.back().text.contains(told),
                 qPrintable(clock.t.dialogs->notices.back().text));
        QCOMPARE(clock.t.launcher->opened, QStringList{command});
        QVERIFY(!QFileInfo::exists(elsewhere));
    }

    void rowAddedByAnotherProgramShouldLaunchAtItsTime()
    {
        RunningClock clock(m_path);
        clock.runQueued(true);
        clock.tickAt(QTime(14, 59, 58));
        OtherProgram other(m_path);
        other.addCommand(QStringLiteral("late"), QStringLiteral("/tmp/late.txt"), today,
                         QTime(15, 0));
        clock.tickAt(QTime(14, 59, 59));
        QVERIFY(clock.t.launcher->opened.isEmpty());
        clock.tickAt(QTime(15, 0));
        QCOMPARE(clock.t.launcher->opened, QStringList{QStringLiteral("/tmp/late.txt")});
    }

    // A file put in the schedule's place is read at the next tick, not the
    // one the kept connection still has open.
    void scheduleReplacedOrRemovedShouldBeReadAtTheNextTick_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("replaced") << "replaced";
        QTest::newRow("removed") << "removed";
        // Same inode, and now a Table1 made by hand whose dates are the user's.
        QTest::newRow("copied over in place") << "copied";
        // Same inode, and now another program's file: never read as ours,
        // never written.
        QTest::newRow("stranger's file copied over in place") << "stranger";
        // The same with the schedule's change counter: the connection kept
        // would go on reading the schedule it has in memory.
        QTest::newRow("stranger's file with the schedule's change counter")
            << "stranger, same counter";
    }
    void scheduleReplacedOrRemovedShouldBeReadAtTheNextTick()
    {
        QFETCH(QString, how);
        const bool replaced = how != QLatin1String("removed");
        (void)Database::open(m_path);
        {
            OtherProgram other(m_path);
            other.addCommand(QStringLiteral("old"), QStringLiteral("/tmp/old.txt"), today,
                             QTime(16, 0));
        }
        RunningClock clock(m_path);
        clock.runQueued(true);
        clock.tickAt(QTime(15, 0));
        const bool stranger = how.startsWith(QLatin1String("stranger"));
        const bool sameCounter = how == QLatin1String("stranger, same counter");
        QByteArray copied;
        if (how == QLatin1String("copied") || stranger) {
            const QByteArray schedule = fileBytes(m_path);
            const QString byHand = m_folder->filePath(QStringLiteral("byhand.mdb"));
            QFile::remove(byHand);
            {
                OtherProgram other(byHand);
                QVERIFY(other.exec(QStringLiteral(
                    "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, RunYN INTEGER, cmdName TEXT, "
                    "cmdText TEXT, cmdDesc TEXT, cmdDate TEXT, cmdTime TEXT, Comments TEXT)")));
                QVERIFY(other.exec(QStringLiteral(
                    "INSERT INTO Table1 (RunYN, cmdName, cmdText, cmdDate, cmdTime) VALUES "
                    "(-1, 'new', '/tmp/new.txt', '1/2/2002', '3:00 PM')")));
                // Its change counter must differ from the schedule's.
                for (int i = 0; i < 10 && !sameCounter; ++i)
                    QVERIFY(other.exec(QStringLiteral("UPDATE Table1 SET cmdDesc = 'copy'")));
                if (stranger)
                    QVERIFY(other.exec(QStringLiteral("PRAGMA application_id = 1330926674")));
                // As many pages as the schedule, which its header counts.
                const auto pages = [&other] {
                    return other.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
                };
                const qint64 schedulePages = qFromBigEndian<quint32>(schedule.constData() + 28);
                for (int i = 0; sameCounter && pages() < schedulePages; ++i)
                    QVERIFY(
                        other.exec(QStringLiteral("CREATE TABLE Orders%1 (ID INTEGER)").arg(i)));
            }
            QByteArray bytes = fileBytes(byHand);
            if (sameCounter) {
                // The change counter, and the one the page count is valid for.
                for (const int at : {24, 92})
                    bytes.replace(at, 4, schedule.mid(24, 4));
                // Nothing a connection compares tells the two apart: the
                // counter, the page count and the free pages.
                QCOMPARE(bytes.mid(24, 16), schedule.mid(24, 16));
            }
            copied = bytes;
            QFile target(m_path);
            QVERIFY(target.open(QIODevice::ReadWrite));
            QVERIFY(target.resize(0));
            QCOMPARE(target.write(bytes), bytes.size());
        } else if (replaced) {
            const QString newer = m_folder->filePath(QStringLiteral("newer.mdb"));
            QFile::remove(newer);
            (void)Database::open(newer);
            {
                OtherProgram other(newer);
                other.addCommand(QStringLiteral("new"), QStringLiteral("/tmp/new.txt"), today,
                                 QTime(15, 0));
            }
            QVERIFY(::rename(QFile::encodeName(newer).constData(),
                             QFile::encodeName(m_path).constData()) == 0);
        } else {
            QVERIFY(QFile::remove(m_path));
        }
        clock.tickAt(QTime(16, 0));
        QCoreApplication::processEvents();
        QCOMPARE(clock.t.launcher->opened, replaced && !stranger
                                               ? QStringList{QStringLiteral("/tmp/new.txt")}
                                               : QStringList());
        QCOMPARE(int(clock.t.dialogs->notices.size()), stranger || !replaced ? 1 : 0);
        if (!replaced) {
            // A removed schedule is said to be gone, once, and not made
            // again behind the user's back.
            QVERIFY2(clock.t.dialogs->notices.front().text.contains(u"deleted or moved"),
                     qPrintable(clock.t.dialogs->notices.front().text));
            clock.tickAt(QTime(16, 0, 1));
            QCoreApplication::processEvents();
            QCOMPARE(int(clock.t.dialogs->notices.size()), 1);
            QVERIFY(!QFile::exists(m_path));
            return;
        }
        if (stranger) {
            QVERIFY2(clock.t.dialogs->notices.front().text.contains(u"not a schedule"),
                     qPrintable(clock.t.dialogs->notices.front().text));
            QCOMPARE(fileBytes(m_path), copied);
            return;
        }
        OtherProgram other(m_path);
        QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM Table1")).toInt(), 1);
    }

    // What other programs write into a Table1 made by hand: any number but 0
    // for yes, dates and times in the user's format or ours without the
    // leading zeros. Each row is due today at 15:00, or at the first tick.
    void valuesOtherProgramsWriteShouldBeReadAsTheUsersTyping_data()
    {
        QTest::addColumn<QVariant>("runYN");
        QTest::addColumn<QVariant>("date");
        QTest::addColumn<QVariant>("time");
        QTest::addColumn<QList<int>>("launchedAfterEachTick");
        const QVariant none;
        QTest::newRow("yes as -1") << QVariant(-1) << QVariant("2002-01-02") << QVariant("15:00:00")
                                   << QList<int>{0, 1, 1};
        QTest::newRow("yes as 2") << QVariant(2) << QVariant("2002-01-02") << QVariant("15:00:00")
                                  << QList<int>{0, 1, 1};
        QTest::newRow("no as 0") << QVariant(0) << QVariant("2002-01-02") << QVariant("15:00:00")
                                 << QList<int>{0, 0, 0};
        QTest::newRow("user's date")
            << QVariant(1) << QVariant("1/2/2002") << QVariant("15:00:00") << QList<int>{0, 1, 1};
        QTest::newRow("user's date and time") << QVariant(-1) << QVariant("01/02/2002")
                                              << QVariant("3:00:00 PM") << QList<int>{0, 1, 1};
        QTest::newRow("short time")
            << QVariant(1) << QVariant("2002-01-02") << QVariant("15:00") << QList<int>{0, 1, 1};
        QTest::newRow("date without zeros")
            << QVariant(1) << QVariant("2002-1-2") << QVariant("3:00 PM") << QList<int>{0, 1, 1};
        QTest::newRow("user's date, yesterday, no time")
            << QVariant(-1) << QVariant("1/1/2002") << none << QList<int>{1, 1, 1};
        QTest::newRow("user's date, tomorrow")
            << QVariant(-1) << QVariant("1/3/2002") << QVariant("0:00") << QList<int>{0, 0, 0};
        // Blanks say none, as NULL does: no date is never due, and no time
        // is due once the day has passed; neither is named unreadable.
        QTest::newRow("blank date")
            << QVariant(1) << QVariant(" ") << QVariant("15:00:00") << QList<int>{0, 0, 0};
        QTest::newRow("empty date")
            << QVariant(1) << QVariant("") << QVariant("15:00:00") << QList<int>{0, 0, 0};
        QTest::newRow("blank time, yesterday")
            << QVariant(1) << QVariant("2002-01-01") << QVariant("  ") << QList<int>{1, 1, 1};
        QTest::newRow("blank time, today")
            << QVariant(1) << QVariant("2002-01-02") << QVariant("\t") << QList<int>{0, 0, 0};
    }
    void valuesOtherProgramsWriteShouldBeReadAsTheUsersTyping()
    {
        QFETCH(QVariant, runYN);
        QFETCH(QVariant, date);
        QFETCH(QVariant, time);
        QFETCH(QList<int>, launchedAfterEachTick);
        {
            OtherProgram maker(m_path);
            QVERIFY(maker.exec(handMadeTable));
            // Rows in our own form around it, which must not get in its way.
            QVERIFY(
                maker.exec(insertRow, {1, QStringLiteral("tomorrow"), QStringLiteral("/tmp/t"),
                                       QStringLiteral("2002-01-03"), QStringLiteral("09:00:00")}));
            QVERIFY(maker.exec(
                insertRow, {runYN, QStringLiteral("odd"), QStringLiteral("/tmp/odd"), date, time}));
            QVERIFY(
                maker.exec(insertRow, {0, QStringLiteral("ran"), QStringLiteral("/tmp/r"),
                                       QStringLiteral("2002-01-01"), QStringLiteral("09:00:00")}));
        }
        RunningClock clock(m_path);
        clock.runQueued(true);
        const QList<QTime> ticks = {QTime(14, 59, 59), QTime(15, 0), QTime(15, 0, 1)};
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            clock.tickAt(ticks.at(i));
            QCOMPARE(clock.t.launcher->opened.size(), launchedAfterEachTick.at(i));
        }
        for (const QString &opened : std::as_const(clock.t.launcher->opened))
            QCOMPARE(opened, QStringLiteral("/tmp/odd"));
        QCOMPARE(clock.t.beeper->beeps, 0);
        QCoreApplication::processEvents();
        QVERIFY(clock.t.dialogs->notices.empty());
        OtherProgram other(m_path);
        QCOMPARE(other.scalar(QStringLiteral("SELECT RunYN = 0 FROM Table1 WHERE cmdName = 'odd'"))
                     .toBool(),
                 launchedAfterEachTick.last() > 0 || runYN.toInt() == 0);
    }

    // A date or time that cannot be read is never due, and the user is told
    // once per row, by its ID and name, while the program runs: also when
    // the file changes meanwhile and the row is read again.
    void unreadableDateOrTimeShouldBeToldOncePerRow_data()
    {
        QTest::addColumn<bool>("handMade");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("told");
        QTest::newRow("date") << true << "31/31/2001"
                              << "09:00:00"
                              << "date \"31/31/2001\"";
        QTest::newRow("time") << true << "1/1/2002"
                              << "quarter past nine"
                              << "time \"quarter past nine\"";
        QTest::newRow("no such day in our form") << false << "2002-01-32"
                                                 << "09:00:00"
                                                 << "date \"2002-01-32\"";
        QTest::newRow("no such day, in the future") << false << "2002-02-30"
                                                    << "09:00:00"
                                                    << "date \"2002-02-30\"";
        QTest::newRow("no such hour in our form") << false << "2002-01-01"
                                                  << "29:00:00"
                                                  << "time \"29:00:00\"";
    }
    void unreadableDateOrTimeShouldBeToldOncePerRow()
    {
        QFETCH(bool, handMade);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, told);
        {
            if (!handMade)
                (void)Database::open(m_path);
            OtherProgram maker(m_path);
            if (handMade)
                QVERIFY(maker.exec(handMadeTable));
            QVERIFY2(maker.exec(insertRow, {1, QStringLiteral("backup"), QStringLiteral("/tmp/b"),
                                            date, time}),
                     qPrintable(maker.error));
            maker.addCommand(QStringLiteral("fine"), QStringLiteral("/tmp/fine"), today,
                             QTime(15, 0, 3));
        }
        RunningClock clock(m_path);
        clock.runQueued(true);
        OtherProgram other(m_path);
        for (int second = 0; second < 4; ++second) {
            clock.tickAt(QTime(15, 0, second));
            QCoreApplication::processEvents();
            if (second == 1)
                QVERIFY(other.exec(QStringLiteral("UPDATE Table1 SET cmdDesc = 'changed'")));
        }
        QCOMPARE(clock.t.launcher->opened, QStringList{QStringLiteral("/tmp/fine")});
        QCOMPARE(clock.t.beeper->beeps, 0);
        QCOMPARE(int(clock.t.dialogs->notices.size()), 1);
        const QString id =
            other.scalar(QStringLiteral("SELECT ID FROM Table1 WHERE cmdName = 'backup'"))
                .toString();
        const QString text = clock.t.dialogs->notices.front().text;
        QVERIFY2(text.contains(id) && text.contains(QStringLiteral("\"backup\"")) &&
                     text.contains(told),
                 qPrintable(text));
        QCOMPARE(other.scalar(QStringLiteral("SELECT RunYN FROM Table1 WHERE cmdName = 'backup'"))
                     .toInt(),
                 1);
    }

    // The desktop did not take the command: the row is not retried, and the
    // row, the run log and one beep say so.
    void launchThatDidNotStartShouldBeRecordedAsNotRun_data()
    {
        QTest::addColumn<QString>("comments");
        QTest::newRow("no comments") << QString();
        QTest::newRow("with comments") << "weekly";
    }
    void launchThatDidNotStartShouldBeRecordedAsNotRun()
    {
        QFETCH(QString, comments);
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        const QString refused = QStringLiteral("touch /tmp/x");
        other.addCommand(QStringLiteral("refused"), refused, today, QTime(9, 0), true, comments);
        other.addCommand(QStringLiteral("taken"), QStringLiteral("/tmp/taken.txt"), today,
                         QTime(9, 0));
        RunningClock clock(m_path);
        const QString reason = QStringLiteral("there is no such file or folder");
        clock.t.launcher->refusals.insert(refused, reason);
        clock.runQueued(true);
        clock.tickAt(QTime(15, 0, 7));
        const QDateTime when = clock.t.time->now();
        const QString notRun = QStringLiteral("Not run ") + TimeText::systemDateText(when.date()) +
                               QLatin1Char(' ') + TimeText::systemTimeText(when.time()) +
                               QStringLiteral(": ") + reason;
        QCOMPARE(clock.t.beeper->beeps, 1);
        QCOMPARE(clock.window->runLog(), crlf + crlf + refused + crlf + notRun + crlf + crlf +
                                             "/tmp/taken.txt" + crlf + noteAt(when));
        QCOMPARE(other.rows(QStringLiteral("SELECT RunYN, Comments FROM Table1 ORDER BY ID")),
                 (QList<QVariantList>{
                     {0, comments.isEmpty() ? notRun : notRun + QStringLiteral(";  ") + comments},
                     {0, noteAt(when)}}));
        clock.tickAt(QTime(15, 0, 8));
        QCOMPARE(clock.t.launcher->opened.size(), 2);
        QCOMPARE(clock.t.beeper->beeps, 1);
    }

    void twoCopiesOnOneScheduleShouldLaunchACommandOnce()
    {
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        // The first copy's tick launches these, and leaves the last row of
        // its pass to the event loop.
        const QStringList before = addDueRows(other, DueCommandRunner::launchesEachPass);
        other.addCommand(QStringLiteral("once"), QStringLiteral("/tmp/once.txt"), today,
                         QTime(9, 0));
        RunningClock first(m_path);
        RunningClock second(m_path);
        first.runQueued(true);
        second.runQueued(true);
        // The second copy's tick runs between the first's batches.
        QTimer::singleShot(0, second.window, [&second] { second.tickAt(QTime(15, 0)); });
        first.tickThrough(QTime(15, 0), 2);
        const QString once = QStringLiteral("/tmp/once.txt");
        QCOMPARE(first.t.launcher->opened.count(once) + second.t.launcher->opened.count(once), 1);
        QCOMPARE(first.t.launcher->opened.size() + second.t.launcher->opened.size(),
                 before.size() + 1);
        QCOMPARE(first.t.beeper->beeps + second.t.beeper->beeps, 0);
        QCOMPARE(other
                     .scalar(QStringLiteral("SELECT count(*) FROM Table1 WHERE Comments LIKE "
                                            "'Ran %'"))
                     .toInt(),
                 before.size() + 1);
    }

    // What the pass read at its start may be out of date by the time a row
    // comes to be launched; the row as it is then decides.
    void rowChangedByAnotherProgramDuringThePassShouldBeTakenAsItIsNow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<int>("runYN");
        QTest::newRow("moved to next week")
            << "UPDATE Table1 SET cmdDate = ?"
            << QVariantList{today.addDays(7).toString(Qt::ISODate)} << QStringList() << 1;
        QTest::newRow("moved to later today")
            << "UPDATE Table1 SET cmdTime = ?" << QVariantList{QStringLiteral("16:00:00")}
            << QStringList() << 1;
        QTest::newRow("launched by another copy")
            << "UPDATE Table1 SET RunYN = ?" << QVariantList{0} << QStringList() << 0;
        QTest::newRow("command text changed")
            << "UPDATE Table1 SET cmdText = ?" << QVariantList{QStringLiteral("/tmp/new.txt")}
            << QStringList{QStringLiteral("/tmp/new.txt")} << 0;
    }
    void rowChangedByAnotherProgramDuringThePassShouldBeTakenAsItIsNow()
    {
        QFETCH(QString, change);
        QFETCH(QVariantList, values);
        QFETCH(QStringList, opened);
        QFETCH(int, runYN);
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        // The tick launches these, and leaves the last row of its pass to the
        // event loop.
        const QStringList before = addDueRows(other, DueCommandRunner::launchesEachPass);
        const qint64 report = other.addCommand(
            QStringLiteral("report"), QStringLiteral("/tmp/report.txt"), today, QTime(9, 0));
        RunningClock clock(m_path);
        clock.runQueued(true);
        // Runs between the pass's batches, after it read the rows.
        QTimer::singleShot(0, clock.window, [&] {
            QVERIFY(other.exec(change + QStringLiteral(" WHERE ID = ?"),
                               values + QVariantList{report}));
        });
        clock.tickThrough(QTime(15, 0), 2);
        QCOMPARE(clock.t.launcher->opened, before + opened);
        QCOMPARE(clock.t.beeper->beeps, 0);
        QCOMPARE(
            other.scalar(QStringLiteral("SELECT RunYN FROM Table1 WHERE ID = ?"), {report}).toInt(),
            runYN);
    }

    // A runner in the background has the schedule: the clock leaves its
    // commands to it, the box still ticked and saying who runs them, and
    // runs them itself once that runner ends; then a runner started in the
    // background waits for the clock.
    void clockShouldLeaveTheScheduleToTheRunnerThatHasIt()
    {
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        const QStringList commands = addDueRows(other, 2);
        auto background = std::make_unique<RunnerLock>();
        QCOMPARE(background->take(m_path), RunnerLock::Take::Held);
        RunningClock clock(m_path);
        clock.runQueued(true);
        const auto *box = clock.window->findChild<QCheckBox *>(QStringLiteral("check2"));
        const QString usualTip = box->toolTip();
        clock.tickThrough(QTime(15, 0), 2);
        clock.settle();
        QVERIFY(clock.t.launcher->opened.isEmpty());
        QCOMPARE(pendingCommands(other), commands);
        QVERIFY(box->isChecked());
        QVERIFY2(box->accessibleDescription().contains(u"in the background"),
                 qPrintable(box->accessibleDescription()));
        QCOMPARE(box->toolTip(), box->accessibleDescription());

        background.reset();
        clock.tickThrough(QTime(15, 0, 2), 1);
        clock.settle();
        QCOMPARE(clock.t.launcher->opened, commands);
        QCOMPARE(pendingCommands(other), QStringList());
        QCOMPARE(box->accessibleDescription(), QString());
        QCOMPARE(box->toolTip(), usualTip);

        RunnerLock later;
        QCOMPARE(later.take(m_path), RunnerLock::Take::HeldElsewhere);
        clock.runQueued(false);
        clock.tickThrough(QTime(15, 0, 3), 1);
        QCOMPARE(later.take(m_path), RunnerLock::Take::Held);
    }

    // Two copies of the program on one file, each between reading a row
    // afresh and storing its launch when the other stores.
    void copyThatStoresSecondShouldGiveWayQuietly()
    {
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        other.addCommand(QStringLiteral("once"), QStringLiteral("/tmp/once.txt"), today,
                         QTime(9, 0), true, QStringLiteral("daily"));
        const QString pending =
            QStringLiteral("Select  *  From [table1]  Where  ([table1]![runyn] = True) ;");
        auto first = RecordSet::openQuery(Database::open(m_path), pending);
        auto second = RecordSet::openQuery(Database::open(m_path), pending);
        const QDateTime now(today, QTime(15, 0));
        const QString firstNote = noteAt(now);
        const QString secondNote = noteAt(now.addSecs(1));

        const auto firstText = DueCommandRunner::markLaunched(*first, now, firstNote);
        const auto secondText = DueCommandRunner::markLaunched(*second, now, secondNote);
        QCOMPARE(firstText, std::optional<QString>(QStringLiteral("/tmp/once.txt")));
        QCOMPARE(secondText, firstText);
        QVERIFY(DueCommandRunner::storeLaunch(*first, now));
        QVERIFY(!DueCommandRunner::storeLaunch(*second, now));
        QCOMPARE(other.rows(QStringLiteral("SELECT RunYN, Comments FROM Table1")),
                 (QList<QVariantList>{{0, firstNote + QStringLiteral(";  daily")}}));
    }

    // The user closes the clock while the rest of a pass waits for the event
    // loop: the window goes and the program ends, once. Each row was launched
    // before the close or is still pending, and the next start launches
    // those: every command once, in order.
    void closingTheClockDuringAPassShouldLeaveTheRestToTheNextStart()
    {
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        const QStringList commands = addDueRows(other, 3 * DueCommandRunner::launchesEachPass + 1);
        RunningClock clock(m_path);
        clock.runQueued(true);
        const QPointer<clockFrm> window = clock.window;
        clock.tickAt(QTime(15, 0));
        QCOMPARE(clock.t.launcher->opened, commands.first(DueCommandRunner::launchesEachPass));
        window->close();
        QTRY_VERIFY(!window);
        QCOMPARE(clock.t.lastWindowClosedCalls, 1);
        const QStringList launched = clock.t.launcher->opened;
        QCOMPARE(launched, commands.first(launched.size()));
        QCOMPARE(pendingCommands(other), commands.mid(launched.size()));

        RunningClock again(m_path, QTime(15, 0, 1));
        again.runQueued(true);
        again.tickThrough(QTime(15, 0, 1), int(commands.size()));
        QCOMPARE(clock.t.launcher->opened, launched);
        QCOMPARE(launched + again.t.launcher->opened, commands);
        QVERIFY(pendingCommands(other).isEmpty());
    }

    // Said once, out of the tick, until the schedule has been read again or
    // the box has been switched off: 't' a tick, 'o' the box off and on again,
    // 's' a tick on a proper schedule put in the file's place for a moment.
    void foreignFileShouldBeReportedOnce_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("messages");
        QTest::newRow("one tick") << "t" << 1;
        QTest::newRow("several ticks") << "tttt" << 1;
        QTest::newRow("box off and on") << "ttott" << 2;
        QTest::newRow("schedule read between") << "ttstt" << 2;
    }
    void foreignFileShouldBeReportedOnce()
    {
        QFETCH(QString, steps);
        QFETCH(int, messages);
        const QString foreign = m_folder->filePath(QStringLiteral("foreign.mdb"));
        const QString schedule = m_folder->filePath(QStringLiteral("schedule.mdb"));
        {
            QFile::remove(foreign);
            OtherProgram stranger(foreign);
            QVERIFY(stranger.exec(QStringLiteral("CREATE TABLE Orders (ID INTEGER)")));
            QFile::remove(schedule);
            (void)Database::open(schedule);
        }
        RunningClock clock(foreign);
        clock.runQueued(true);
        int second = 0;
        for (const QChar step : steps) {
            if (step == u'o') {
                clock.runQueued(false);
                clock.tickAt(QTime(15, 0, ++second));
                clock.runQueued(true);
                continue;
            }
            clock.t.program->setDbPath(step == u's' ? schedule : foreign);
            const auto before = clock.t.dialogs->notices.size();
            clock.tickAt(QTime(15, 0, ++second));
            // Never from inside the tick.
            QCOMPARE(clock.t.dialogs->notices.size(), before);
            QCoreApplication::processEvents();
        }
        QCOMPARE(int(clock.t.dialogs->notices.size()), messages);
        for (const auto &message : clock.t.dialogs->notices)
            QVERIFY2(message.text.contains(foreign), qPrintable(message.text));
    }

    // A warning waits for the tick to end; the window it belongs to may be
    // gone by then, and then nobody is told.
    void warningShouldGoUntoldWhenTheClockIsGoneFirst_data()
    {
        QTest::addColumn<bool>("clockGone");
        QTest::addColumn<int>("messages");
        QTest::newRow("clock still open") << false << 1;
        QTest::newRow("clock gone before the tick ends") << true << 0;
    }
    void warningShouldGoUntoldWhenTheClockIsGoneFirst()
    {
        QFETCH(bool, clockGone);
        QFETCH(int, messages);
        {
            OtherProgram stranger(m_path);
            QVERIFY(stranger.exec(QStringLiteral("CREATE TABLE Orders (ID INTEGER)")));
        }
        RunningClock clock(m_path);
        clock.runQueued(true);
        clock.tickAt(QTime(15, 0));
        if (clockGone)
            delete clock.window;
        QCoreApplication::processEvents();
        QCOMPARE(int(clock.t.dialogs->notices.size()), messages);
    }

    // A warning found in the same pass as due rows is shown in a box that
    // holds nothing up: the pass launches every row, and no modal box opens.
    void warningShouldNeverHoldThePass()
    {
        {
            OtherProgram maker(m_path);
            QVERIFY(maker.exec(handMadeTable));
            QVERIFY(maker.exec(QStringLiteral("BEGIN")));
            QVERIFY(
                maker.exec(insertRow, {1, QStringLiteral("odd"), QStringLiteral("/tmp/odd"),
                                       QStringLiteral("31/31/2001"), QStringLiteral("09:00:00")}));
            for (const char *command : {"/tmp/first", "/tmp/second"})
                QVERIFY(maker.exec(insertRow,
                                   {1, QStringLiteral("due"), QLatin1String(command),
                                    QStringLiteral("2002-01-02"), QStringLiteral("09:00:00")}));
            QVERIFY(maker.exec(QStringLiteral("COMMIT")));
        }
        RunningClock clock(m_path);
        clock.runQueued(true);
        clock.tickAt(QTime(15, 0));
        QCoreApplication::processEvents();
        QCOMPARE(clock.t.launcher->opened,
                 (QStringList{QStringLiteral("/tmp/first"), QStringLiteral("/tmp/second")}));
        QCOMPARE(int(clock.t.dialogs->notices.size()), 1);
        QVERIFY(clock.t.dialogs->messages.empty());
    }

    // Many rows due at once are launched a few at each tick, in the table's
    // order, each once: the clock is never held up for long.
    void manyDueRowsShouldBeLaunchedAFewEachTickInOrder()
    {
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        const int due = 3 * DueCommandRunner::launchesEachPass + 1;
        QStringList commands;
        QVERIFY(other.exec(QStringLiteral("BEGIN")));
        for (int i = 0; i < due; ++i) {
            commands << QStringLiteral("/tmp/cmd%1").arg(i);
            other.addCommand(QStringLiteral("due"), commands.last(), today.addDays(-1),
                             QTime(9, 0));
        }
        QVERIFY(other.exec(QStringLiteral("COMMIT")));
        TestProgram t(QDateTime(today, QTime(15, 0)));
        t.program->setDbPath(m_path);
        // No time to spare: each pass launches its few rows only.
        DueCommandRunner runner(
            *t.time, *t.launcher, *t.beeper, [&t] { return t.program->dbPath(); }, nullptr,
            [] { return true; }, {}, std::chrono::milliseconds(0));
        for (qsizetype launched = 0; launched < due;) {
            runner.runCommands_();
            launched = std::min<qsizetype>(launched + DueCommandRunner::launchesEachPass, due);
            QCOMPARE(t.launcher->opened, commands.first(launched));
            t.time->advance(1);
        }
        runner.runCommands_();
        QCOMPARE(t.launcher->opened, commands);
        QCOMPARE(other.scalar(QStringLiteral("SELECT sum(RunYN) FROM Table1")).toInt(), 0);
    }

    // Commands that start quickly fit the pass's time: however many more
    // than a few are due in one second, all of them start at its tick.
    void quickStartsDueTogetherShouldAllBeLaunchedAtOneTick()
    {
        // The clock's steady time stands still: starting a command, storing
        // the claims and drawing the window take no time at all, so the
        // pass's time is never spent.
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        const int due = 5 * DueCommandRunner::launchesEachPass;
        QStringList commands;
        QVERIFY(other.exec(QStringLiteral("BEGIN")));
        for (int i = 0; i < due; ++i) {
            commands << QStringLiteral("/tmp/cmd%1").arg(i);
            other.addCommand(QStringLiteral("due"), commands.last(), today, QTime(15, 0));
        }
        QVERIFY(other.exec(QStringLiteral("COMMIT")));
        RunningClock clock(m_path);
        clock.runQueued(true);
        clock.tickAt(QTime(15, 0));
        clock.settle();
        QCOMPARE(clock.t.launcher->opened, commands);
        QCOMPARE(other
                     .scalar(QStringLiteral("SELECT count(*) FROM Table1 WHERE RunYN = 0 AND "
                                            "Comments = ?"),
                             {noteAt(QDateTime(today, QTime(15, 0)))})
                     .toInt(),
                 due);
    }

    // Working out a rule counts toward a pass as a launch does: rows whose
    // rules never come, however many, are settled a few each tick, and the
    // launchable row behind them still comes in turn.
    void rowsWhoseRulesNeverComeShouldCountTowardThePass()
    {
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        const int never = 2 * DueCommandRunner::launchesEachPass;
        QVERIFY(other.exec(QStringLiteral("BEGIN")));
        for (int i = 0; i < never; ++i)
            other.addCommand({{QStringLiteral("cmdName"), QStringLiteral("never %1").arg(i)},
                              {QStringLiteral("cmdText"), QStringLiteral("/tmp/never")},
                              {QStringLiteral("cmdDate"), today.addDays(-1).toString(Qt::ISODate)},
                              {QStringLiteral("cmdTime"), QStringLiteral("09:00:00")},
                              {QStringLiteral("Repeat"),
                               i % 2 ? QStringLiteral("FREQ=DAILY;BYMONTH=4;BYMONTHDAY=31")
                                     : QStringLiteral("FREQ=YEARLY;INTERVAL=4;BYMONTH=2;"
                                                      "BYMONTHDAY=29")}});
        other.addCommand(QStringLiteral("last"), QStringLiteral("/tmp/last"), today.addDays(-1),
                         QTime(9, 0));
        QVERIFY(other.exec(QStringLiteral("COMMIT")));
        TestProgram t(QDateTime(today, QTime(15, 0)));
        t.program->setDbPath(m_path);
        QStringList told;
        DueCommandRunner runner(
            *t.time, *t.launcher, *t.beeper, [&t] { return t.program->dbPath(); }, nullptr,
            [] { return true; },
            [&told](const QString &text) { told << text.split(QStringLiteral("\r\n")); },
            std::chrono::milliseconds(0));
        const auto settled = [&other] {
            return other
                .scalar(QStringLiteral("SELECT count(*) FROM Table1 WHERE cmdName LIKE 'never%' "
                                       "AND RunYN = 0"))
                .toInt();
        };
        runner.runCommands_();
        QCoreApplication::processEvents();
        // One pass: the first few rows, each ended or named once.
        QCOMPARE(int(told.size()), DueCommandRunner::launchesEachPass);
        QVERIFY(t.launcher->opened.isEmpty());
        for (int tick = 0; tick < 4; ++tick) {
            t.time->advance(1);
            runner.runCommands_();
            QCoreApplication::processEvents();
        }
        QCOMPARE(t.launcher->opened, QStringList{QStringLiteral("/tmp/last")});
        // Each told once, and those that never come from their start ended.
        QCOMPARE(settled(), never / 2);
        QCOMPARE(int(told.size()), never);
    }

    // A pass gives the clock back after its first few rows and the event
    // loop launches the rest, with no window and no program object: every
    // row once, in the table's order, and a tick that comes meanwhile starts
    // none of them over.
    void restOfAPassShouldBeLaunchedFromTheEventLoopOnceEachInOrder()
    {
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        const QStringList commands = addDueRows(other, 3 * DueCommandRunner::launchesEachPass + 1);
        BareRunner bare(m_path);
        bare.runner->runCommands_();
        const qsizetype first = DueCommandRunner::launchesEachPass;
        QCOMPARE(bare.launcher.opened, commands.first(first));
        QCOMPARE(pendingCommands(other), commands.mid(first));
        bare.time.advance(1);
        bare.runner->runCommands_();
        BareRunner::eventLoopFor(commands);
        QCOMPARE(bare.launcher.opened, commands);
        QVERIFY(pendingCommands(other).isEmpty());
        QCOMPARE(other
                     .scalar(QStringLiteral("SELECT count(*) FROM Table1 WHERE Comments LIKE "
                                            "'Ran %'"))
                     .toInt(),
                 commands.size());
        bare.time.advance(1);
        bare.runner->runCommands_();
        BareRunner::eventLoopFor(commands);
        QCOMPARE(bare.launcher.opened, commands);
        QCOMPARE(bare.beeper.beeps, 0);
    }

    // A pass cut short while its rest waits for the event loop, by the
    // runner going (its window closed) or by "Run Queued Commands" switched
    // off: nothing more is launched, the schedule is let go, and the rest,
    // still pending, are launched once each, in order, when the runner goes
    // on again.
    void passCutShortShouldLeaveTheRestPending_data()
    {
        QTest::addColumn<bool>("runnerGone");
        QTest::newRow("runner gone") << true;
        QTest::newRow("box switched off") << false;
    }
    void passCutShortShouldLeaveTheRestPending()
    {
        QFETCH(bool, runnerGone);
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        const QStringList commands = addDueRows(other, 3 * DueCommandRunner::launchesEachPass + 1);
        const QStringList connections = QSqlDatabase::connectionNames();
        BareRunner bare(m_path);
        bare.runner->runCommands_();
        const QStringList launched = bare.launcher.opened;
        QCOMPARE(launched, commands.first(DueCommandRunner::launchesEachPass));
        if (runnerGone)
            bare.runner.reset();
        else
            bare.runQueued = false;
        BareRunner::eventLoopFor(commands);
        if (!runnerGone) {
            bare.time.advance(1);
            bare.runner->runCommands_();
            BareRunner::eventLoopFor(commands);
        }
        QCOMPARE(bare.launcher.opened, launched);
        QCOMPARE(pendingCommands(other), commands.mid(launched.size()));
        QCOMPARE(QSqlDatabase::connectionNames(), connections);

        if (runnerGone)
            bare.start();
        else
            bare.runQueued = true;
        bare.time.advance(1);
        bare.runner->runCommands_();
        BareRunner::eventLoopFor(commands);
        QCOMPARE(bare.launcher.opened, commands);
        QVERIFY(pendingCommands(other).isEmpty());
    }

    // The routine a command is opened with: through the program's launcher,
    // for the window asking, with the launcher's answer.
    void runCmdShouldOpenThroughTheProgramsLauncher_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("taken") << QString();
        QTest::newRow("refused") << QStringLiteral("no application opens it");
    }
    void runCmdShouldOpenThroughTheProgramsLauncher()
    {
        QFETCH(QString, refusal);
        TestProgram t;
        const QString command = QStringLiteral("/tmp/report.txt");
        if (!refusal.isEmpty())
            t.launcher->refusals.insert(command, refusal);
        QWidget owner;
        const LaunchResult result = Module1::runCmd(*t.program, &owner, command);
        QCOMPARE(t.launcher->opened, QStringList{command});
        QCOMPARE(int(t.launcher->owners.size()), 1);
        QCOMPARE(t.launcher->owners.front(), &owner);
        QCOMPARE(result.started, refusal.isEmpty());
        QCOMPARE(result.reason, refusal);
    }

    // Rows due in one second are claimed together, before the first of them
    // starts: a stop at any start leaves each of them a note that says so,
    // and none is started twice.
    void rowsDueTogetherShouldAllBeClaimedBeforeTheFirstStarts()
    {
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        const QStringList commands = {QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.txt"),
                                      QStringLiteral("/tmp/c.txt")};
        for (const QString &command : commands)
            other.addCommand(QStringLiteral("due"), command, today, QTime(15, 0));
        QVERIFY(other.exec(QStringLiteral("UPDATE Table1 SET Repeat = ? WHERE cmdText = ?"),
                           {QStringLiteral("FREQ=DAILY"), commands.last()}));
        RunningClock clock(m_path);
        clock.runQueued(true);
        const QString claim = DueCommandRunner::startingNote(QDateTime(today, QTime(15, 0)));
        QList<QList<QVariantList>> seen;
        clock.t.launcher->whenOpening = [&](const QString &) {
            seen.push_back(other.rows(QStringLiteral("SELECT RunYN, cmdDate, substr(Comments, 1, "
                                                     "length(?)) = ? FROM Table1 ORDER BY ID"),
                                      {claim, claim}));
        };
        clock.tickAt(QTime(15, 0));
        QCOMPARE(clock.t.launcher->opened, commands);
        const QString todayText = today.toString(Qt::ISODate);
        const QString tomorrowText = today.addDays(1).toString(Qt::ISODate);
        const QList<QVariantList> claimed = {
            {0, todayText, 1}, {0, todayText, 1}, {1, tomorrowText, 1}};
        for (const auto &rows : seen)
            QCOMPARE(rows, claimed);
        QCOMPARE(seen.size(), commands.size());
        clock.tickAt(QTime(15, 0, 1));
        QCOMPARE(clock.t.launcher->opened, commands);
    }

    // The desktop's opener answers after the launch: until then the row is
    // claimed and says the launch is under way; its answer decides the note,
    // the run log and the beep. The box switched off and on meanwhile takes
    // the claim for no stop.
    void launchAnsweredLaterShouldBeRecordedOnTheAnswer_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::newRow("opened") << true;
        QTest::newRow("nothing opens it") << false;
    }
    void launchAnsweredLaterShouldBeRecordedOnTheAnswer()
    {
        QFETCH(bool, opened);
        const QString address = QStringLiteral("https://example.org/");
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        other.addCommand(QStringLiteral("site"), address, today, QTime(9, 0), true,
                         QStringLiteral("weekly"));
        RunningClock clock(m_path);
        clock.t.launcher->answeredLater << address;
        clock.runQueued(true);
        clock.tickAt(QTime(15, 0));
        const QDateTime when = clock.t.time->now();
        QCOMPARE(other.rows(QStringLiteral("SELECT RunYN, Comments FROM Table1")),
                 (QList<QVariantList>{
                     {0, DueCommandRunner::startingNote(when) + QStringLiteral(";  weekly")}}));
        QVERIFY(clock.window->runLog().isEmpty());
        clock.runQueued(false);
        clock.tickAt(QTime(15, 0, 1));
        clock.runQueued(true);
        clock.tickAt(QTime(15, 0, 2));
        QCoreApplication::processEvents();
        QVERIFY(clock.t.dialogs->notices.empty());

        const QString reason = QStringLiteral("no application opens it");
        QCOMPARE(int(clock.t.launcher->unanswered.size()), 1);
        clock.t.launcher->unanswered.front()->give(opened ? LaunchResult{}
                                                          : LaunchResult::notStarted(reason));
        const QString note = opened ? noteAt(when)
                                    : QStringLiteral("Not run ") +
                                          TimeText::systemDateText(when.date()) + QLatin1Char(' ') +
                                          TimeText::systemTimeText(when.time()) +
                                          QStringLiteral(": ") + reason;
        QCOMPARE(other.rows(QStringLiteral("SELECT RunYN, Comments FROM Table1")),
                 (QList<QVariantList>{{0, note + QStringLiteral(";  weekly")}}));
        QCOMPARE(clock.window->runLog(), crlf + crlf + address + crlf + note);
        QCOMPARE(clock.t.beeper->beeps, opened ? 0 : 1);
        QCOMPARE(clock.t.launcher->opened, QStringList{address});
    }

    // A copy of the program stopped between the claim and the start: the
    // row it left says so, is named once, and is never launched again. A
    // comment of the user's that begins with the same word is no claim.
    void claimLeftByAStopShouldBeNamedOnceAndNotLaunched()
    {
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        const QDateTime before(today, QTime(14, 58));
        const QString claim = DueCommandRunner::startingNote(before);
        const qint64 stopped =
            other.addCommand(QStringLiteral("backup"), QStringLiteral("/tmp/b"), today,
                             QTime(14, 58), false, claim + QStringLiteral(";  weekly"));
        other.addCommand(QStringLiteral("own words"), QStringLiteral("/tmp/o"), today, QTime(9, 0),
                         false, QStringLiteral("Starting the day well"));
        RunningClock clock(m_path);
        clock.runQueued(true);
        clock.tickThrough(QTime(15, 0), 3);
        QVERIFY(clock.t.launcher->opened.isEmpty());
        QCOMPARE(other.rows(QStringLiteral("SELECT RunYN, Comments FROM Table1 ORDER BY ID")),
                 (QList<QVariantList>{{0, DueCommandRunner::notKnownNote + QStringLiteral(";  ") +
                                              claim + QStringLiteral(";  weekly")},
                                      {0, QStringLiteral("Starting the day well")}}));
        QCOMPARE(int(clock.t.dialogs->notices.size()), 1);
        const QString text = clock.t.dialogs->notices.front().text;
        QVERIFY2(text.contains(QString::number(stopped)) && text.contains(u"\"backup\"") &&
                     !text.contains(u"own words"),
                 qPrintable(text));
    }

    // Another copy that claimed a row a moment ago may still be waiting for
    // the desktop's answer: its claim is no stop while that wait can last,
    // and only a claim still unanswered after it is named.
    void claimOfACopyStillWaitingShouldNotBeTakenForAStop()
    {
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        const QDateTime claimedAt(today, QTime(14, 59, 58));
        const QString claim = DueCommandRunner::startingNote(claimedAt);
        const qint64 answered =
            other.addCommand(QStringLiteral("answered"), QStringLiteral("/tmp/a"), today,
                             QTime(14, 59), false, claim);
        const qint64 unanswered =
            other.addCommand(QStringLiteral("unanswered"), QStringLiteral("/tmp/u"), today,
                             QTime(14, 59), false, claim);
        RunningClock clock(m_path);
        clock.runQueued(true);
        const auto comments = [&other](qint64 id) {
            return other.scalar(QStringLiteral("SELECT Comments FROM Table1 WHERE ID = ?"), {id})
                .toString();
        };
        clock.tickThrough(QTime(15, 0), 3);
        QCOMPARE(comments(answered), claim);
        QCOMPARE(comments(unanswered), claim);
        QVERIFY(clock.t.dialogs->notices.empty());
        // The other copy hears from the desktop and records it.
        const QString ran = DueCommandRunner::ranNoteAt(claimedAt);
        QVERIFY(other.exec(QStringLiteral("UPDATE Table1 SET Comments = ? WHERE ID = ?"),
                           {ran, answered}));
        clock.tickThrough(QTime(15, 0, 20), 3);
        QCOMPARE(comments(answered), ran);
        QCOMPARE(comments(unanswered),
                 DueCommandRunner::notKnownNote + QStringLiteral(";  ") + claim);
        QCOMPARE(int(clock.t.dialogs->notices.size()), 1);
        QVERIFY(clock.t.launcher->opened.isEmpty());
    }

    // A repeating row launches at each occurrence once and stays pending at
    // its next one; occurrences missed while the program was off launch
    // once; a rule that has ended leaves the row run. Clock changes: an
    // occurrence in the skipped hour launches at the first second after the
    // jump, one in the repeated hour once.
    void repeatingRowShouldLaunchOncePerOccurrence_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QList<QDateTime>>("ticks");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QList<int>>("launchedAtTick");
        QTest::addColumn<int>("runYN");
        QTest::addColumn<QDateTime>("nextStart");
        const auto on = [](int day, QTime time) { return QDateTime(today.addDays(day), time); };
        const QTime three(15, 0);
        const QTime threeAndASecond(15, 0, 1);
        QTest::newRow("daily, on three days")
            << QString() << "FREQ=DAILY" << on(0, three)
            << QList<QDateTime>{on(0, three), on(0, threeAndASecond), on(1, three),
                                on(1, threeAndASecond), on(2, three)}
            << false << QList<int>{0, 2, 4} << 1 << on(3, three);
        QTest::newRow("daily, three days missed: once, then the next day")
            << QString() << "Every day" << on(0, three)
            << QList<QDateTime>{on(3, QTime(16, 0)), on(3, QTime(16, 0, 1))} << false
            << QList<int>{0} << 1 << on(4, three);
        const QDate monday(2026, 12, 14);
        const QTime nine(9, 0);
        QTest::newRow("Fridays, started on a Monday")
            << QString() << "FREQ=WEEKLY;BYDAY=FR" << QDateTime(monday, nine)
            << QList<QDateTime>{QDateTime(monday, nine), QDateTime(monday, QTime(9, 0, 1)),
                                QDateTime(monday.addDays(4), nine)}
            << false << QList<int>{2} << 1 << QDateTime(monday.addDays(11), nine);
        QTest::newRow("count reached: run")
            << QString() << "FREQ=DAILY;COUNT=2" << on(0, three)
            << QList<QDateTime>{on(0, three), on(1, three), on(2, three)} << false
            << QList<int>{0, 1} << 0 << on(1, three);
        // The key in lower case, as the recurrence library reads it too.
        QTest::newRow("count in lower case: three runs, then run")
            << QString() << "FREQ=DAILY;count=3" << on(0, three)
            << QList<QDateTime>{on(0, three), on(1, three), on(2, three), on(3, three)} << false
            << QList<int>{0, 1, 2} << 0 << on(2, three);
        QTest::newRow("not started: noted, and still moves on")
            << QString() << "FREQ=DAILY" << on(0, three) << QList<QDateTime>{on(0, three)} << true
            << QList<int>{0} << 1 << on(1, three);
        // 2026-03-29 02:00 and 2026-10-25 03:00 in Berlin, as seconds since
        // the epoch: the clock jumps from 01:59:59 to 03:00:00, and runs
        // 02:00 to 02:59:59 twice.
        const qint64 jump = 1774746000;
        const qint64 back = 1792890000;
        // Given in UTC, read in the zone once the test has set it.
        const auto local = [](qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC); };
        QTest::newRow("skipped hour")
            << "Europe/Berlin"
            << "FREQ=DAILY" << QDateTime(QDate(2026, 3, 29), QTime(2, 30))
            << QList<QDateTime>{local(jump - 1), local(jump)} << false << QList<int>{1} << 1
            << QDateTime(QDate(2026, 3, 30), QTime(2, 30));
        QTest::newRow("repeated hour")
            << "Europe/Berlin"
            << "FREQ=DAILY" << QDateTime(QDate(2026, 10, 25), QTime(2, 30))
            << QList<QDateTime>{local(back - 1800), local(back + 1800)} << false << QList<int>{0}
            << 1 << QDateTime(QDate(2026, 10, 26), QTime(2, 30));
    }
    void repeatingRowShouldLaunchOncePerOccurrence()
    {
        QFETCH(QString, zone);
        QFETCH(QString, rule);
        QFETCH(QDateTime, start);
        QFETCH(QList<QDateTime>, ticks);
        QFETCH(bool, refused);
        QFETCH(QList<int>, launchedAtTick);
        QFETCH(int, runYN);
        QFETCH(QDateTime, nextStart);
        const QByteArray oldZone = qgetenv("TZ");
        const auto restoreZone = qScopeGuard([&oldZone] {
            qputenv("TZ", oldZone);
            tzset();
        });
        if (!zone.isEmpty()) {
            if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + zone))
                QSKIP("The time zone data is not installed.");
            qputenv("TZ", zone.toLatin1());
            tzset();
            for (QDateTime &tick : ticks)
                tick = tick.toLocalTime();
            // The ticks straddle the zone's change of offset.
            QVERIFY(ticks.first().offsetFromUtc() != ticks.last().offsetFromUtc());
        }
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        const QString text = QStringLiteral("/tmp/repeat.txt");
        const qint64 id = other.addCommand(
            {{QStringLiteral("cmdName"), QStringLiteral("daily")},
             {QStringLiteral("cmdText"), text},
             {QStringLiteral("cmdDate"), start.date().toString(Qt::ISODate)},
             {QStringLiteral("cmdTime"), start.time().toString(QStringLiteral("HH:mm:ss"))},
             {QStringLiteral("Repeat"), rule}});
        RunningClock clock(m_path);
        if (refused)
            clock.t.launcher->refusals.insert(text, QStringLiteral("no application opens it"));
        clock.runQueued(true);
        // The COUNT a rule gives, its key in any case.
        const auto countOf = [](const QString &repeat) -> std::optional<int> {
            static const QRegularExpression count(QStringLiteral("(?:^|;)count=\\+?([0-9]+)"),
                                                  QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch m = count.match(repeat);
            return m.hasMatch() ? std::optional<int>(m.captured(1).toInt()) : std::nullopt;
        };
        QList<int> launched;
        for (int i = 0; i < ticks.size(); ++i) {
            const qsizetype before = clock.t.launcher->opened.size();
            clock.t.time->set(ticks.at(i));
            clock.window->Timer1_Timer();
            if (clock.t.launcher->opened.size() > before)
                launched << i;
            // A pending row carries what is left of its count.
            const QVariantList stored =
                other.rows(QStringLiteral("SELECT RunYN, Repeat FROM Table1 WHERE ID = ?"), {id})
                    .value(0);
            if (countOf(rule) && stored.value(0).toInt() != 0)
                QCOMPARE(countOf(stored.value(1).toString()).value_or(0) + launched.size(),
                         *countOf(rule));
        }
        QCOMPARE(launched, launchedAtTick);
        // A rule that ends by its count ends without a word.
        QCoreApplication::processEvents();
        QVERIFY(clock.t.dialogs->notices.empty());
        const QVariantList row =
            other
                .rows(QStringLiteral("SELECT RunYN, cmdDate, cmdTime, Comments FROM Table1 WHERE "
                                     "ID = ?"),
                      {id})
                .value(0);
        QCOMPARE(row.value(0).toInt(), runYN);
        QCOMPARE(row.value(1).toString(), nextStart.date().toString(Qt::ISODate));
        QCOMPARE(row.value(2).toString(), nextStart.time().toString(QStringLiteral("HH:mm:ss")));
        QVERIFY2(row.value(3).toString().startsWith(refused ? QStringLiteral("Not run ")
                                                            : QStringLiteral("Ran ")),
                 qPrintable(row.value(3).toString()));
        QCOMPARE(row.value(3).toString().count(QStringLiteral("Ran ")),
                 refused ? 0 : launchedAtTick.size());
    }

    // A repeating row left behind for years catches up over a few ticks
    // without holding up the clock, then launches once and waits for its
    // next occurrence.
    void rowFarBehindShouldLaunchOnceWhenCaughtUp()
    {
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        const qint64 id = other.addCommand(
            {{QStringLiteral("cmdName"), QStringLiteral("quarterly")},
             {QStringLiteral("cmdText"), QStringLiteral("/tmp/quarter.txt")},
             {QStringLiteral("cmdDate"), QStringLiteral("2000-01-03")},
             {QStringLiteral("cmdTime"), QStringLiteral("00:00:00")},
             {QStringLiteral("Repeat"), QStringLiteral("FREQ=MINUTELY;INTERVAL=15;BYDAY=MO")}});
        RunningClock clock(m_path);
        clock.runQueued(true);
        const QDateTime monday(QDate(2026, 12, 14), QTime(9, 0));
        for (int second = 0; second < 60; ++second) {
            clock.t.time->set(monday.addSecs(second));
            clock.window->Timer1_Timer();
        }
        QCOMPARE(int(clock.t.launcher->opened.size()), 1);
        QVERIFY(clock.t.dialogs->notices.empty());
        const QVariantList row =
            other
                .rows(QStringLiteral("SELECT RunYN, cmdDate, cmdTime FROM Table1 WHERE ID = ?"),
                      {id})
                .value(0);
        QCOMPARE(row.value(0).toInt(), 1);
        QCOMPARE(row.value(1).toString(), QStringLiteral("2026-12-14"));
        QCOMPARE(row.value(2).toString(), QStringLiteral("09:15:00"));
    }

    // A rule another program wrote that cannot be read is never launched,
    // and the row is named once.
    void unreadableRuleShouldNeverLaunchAndBeToldOnce()
    {
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        addRepeating(other, QStringLiteral("odd"), QStringLiteral("every other Tuesday"));
        RunningClock clock(m_path);
        clock.runQueued(true);
        clock.tickThrough(QTime(15, 0), 3);
        QVERIFY(clock.t.launcher->opened.isEmpty());
        QCOMPARE(int(clock.t.dialogs->notices.size()), 1);
        const QString told = clock.t.dialogs->notices.front().text;
        QVERIFY2(told.contains(QStringLiteral("\"odd\"")) &&
                     told.contains(QStringLiteral("every other Tuesday")),
                 qPrintable(told));
        QCOMPARE(other.scalar(QStringLiteral("SELECT RunYN FROM Table1")).toInt(), 1);
    }

    // A rule another program wrote that gives no time from the row's: never
    // launched, over, and named once, instead of pending for ever.
    void ruleThatNeverComesFromItsStartShouldEndTheRowUnlaunched_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::newRow("it ends before") << QStringLiteral("FREQ=DAILY;UNTIL=20000101T000000");
        QTest::newRow("its interval never meets its day")
            << QStringLiteral("FREQ=YEARLY;INTERVAL=4;BYMONTH=2;BYMONTHDAY=29");
    }

    void ruleThatNeverComesFromItsStartShouldEndTheRowUnlaunched()
    {
        QFETCH(QString, rule);
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        addRepeating(other, QStringLiteral("late"), rule, QStringLiteral("weekly"));
        RunningClock clock(m_path);
        clock.runQueued(true);
        clock.tickThrough(QTime(15, 0), 3);
        QVERIFY(clock.t.launcher->opened.isEmpty());
        QCOMPARE(int(clock.t.dialogs->notices.size()), 1);
        const QString told = clock.t.dialogs->notices.front().text;
        QVERIFY2(told.contains(QStringLiteral("\"late\"")) &&
                     told.contains(u"its repeat rule never comes from its date and time"),
                 qPrintable(told));
        const QVariantList row =
            other.rows(QStringLiteral("SELECT RunYN, Comments FROM Table1")).front();
        QCOMPARE(row.value(0).toInt(), 0);
        QCOMPARE(row.value(1).toString(),
                 DueCommandRunner::notRunNote(QDateTime(today, QTime(15, 0, 0)),
                                              QStringLiteral("its repeat rule never comes from "
                                                             "its date and time")) +
                     QStringLiteral(";  weekly"));
    }

    // A rule whose next time lies past the last year counted runs at its
    // time, once, and the user is told it will not run again.
    void ruleWhoseNextTimeIsNeverCountedShouldRunOnceAndSaySo()
    {
        (void)Database::open(m_path);
        OtherProgram other(m_path);
        addRepeating(other, QStringLiteral("far"), QStringLiteral("FREQ=YEARLY;INTERVAL=8000"));
        RunningClock clock(m_path);
        clock.runQueued(true);
        clock.tickThrough(QTime(15, 0), 3);
        QCOMPARE(clock.t.launcher->opened, QStringList{QStringLiteral("/tmp/far.txt")});
        QCOMPARE(other.scalar(QStringLiteral("SELECT RunYN FROM Table1")).toInt(), 0);
        QCOMPARE(int(clock.t.dialogs->notices.size()), 1);
        const QString told = clock.t.dialogs->notices.front().text;
        QVERIFY2(told.contains(u"\"far\" will not be launched again") &&
                     told.contains(u"beyond the year 2582"),
                 qPrintable(told));
    }
    // A table made by hand with the column is honoured.
    void handMadeTableWithTheColumnShouldRepeat()
    {
        {
            OtherProgram maker(m_path);
            QVERIFY(maker.exec(QStringLiteral(
                "CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, RunYN INTEGER, cmdName TEXT, "
                "cmdText TEXT, cmdDesc TEXT, cmdDate TEXT, cmdTime TEXT, Comments TEXT, "
                "repeat TEXT)")));
            QVERIFY(
                maker.exec(QStringLiteral("INSERT INTO Table1 (RunYN, cmdName, cmdText, "
                                          "cmdDate, cmdTime, repeat) VALUES (-1, 'mine', "
                                          "'/tmp/mine', '1/2/2002', '3:00 PM', 'FREQ=DAILY')")));
        }
        RunningClock clock(m_path);
        clock.runQueued(true);
        clock.tickAt(QTime(15, 0));
        clock.tickAt(QTime(15, 0), today.addDays(1));
        clock.tickAt(QTime(15, 0, 1), today.addDays(1));
        QCOMPARE(clock.t.launcher->opened.size(), 2);
        OtherProgram other(m_path);
        QCOMPARE(other.rows(QStringLiteral("SELECT RunYN, cmdDate, cmdTime FROM Table1")),
                 (QList<QVariantList>{
                     {-1, today.addDays(2).toString(Qt::ISODate), QStringLiteral("15:00:00")}}));
    }

private:
    // The folder the schedule is made in, with no schedule in it yet.
    QTemporaryDir m_runtime;
    std::unique_ptr<OtherProgram> m_folder;
    QString m_path;
};

QTEST_MAIN(DueCommandRunnerTest)
#include "tst_duecommandrunner.moc"
