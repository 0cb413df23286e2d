/*
 * Tests the program's command line at two levels. In process, start() builds a CommandLine from
 * the options and then either opens the clock on a TestProgram of fakes or collects the printed
 * answer and its status. Out of process, the real program is launched with QProcess and the test
 * watches its exit, its output, its schedule rows and its local socket. ConfigHome points
 * XDG_CONFIG_HOME at a temporary folder for one test's lifetime, so autostart entries land there,
 * and readAll, validate and execArguments inspect the desktop entries written. Each _data table
 * feeds a test that fetches its columns by name, so column names must match the QFETCH and QTEST
 * calls.
 */
#include "app/AutostartEntry.h"
#include "app/CommandLine.h"
#include "app/OneClock.h"
#include "shared/ClockModule.h"
#include "support/Controls.h"
#include "support/OtherProgram.h"
#include "support/TestProgram.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {
// What one start produced: the exit status and the text printed by an answer, plus, only when the
// program has a clock window, the state read back from that window's controls; the other fields
// keep their defaults when there is no window.
struct Answer
{
    // Set only by CommandLine::answer, so it stays 0 when the command line starts the program; the
    // rows below expect 2 for a wrong command line and 1 for an entry that cannot be written.
    int status = 0;
    QString out;
    QString err;
    bool windowOpened = false;
    bool runQueuedTicked = false;
    // The schedule the windows use.
    QString dbPath;
    bool beepTicked = false;
};

// One start as main makes it, on a program object of fakes.
Answer start(const QStringList &options,
             const QString &programPath = QStringLiteral("/usr/bin/chimewell"))
{
    Answer answer;
    // A fresh program object per call, so nothing carries over between starts, such as the two
    // --autostart starts in one test.
    TestProgram t;
    // The leading "chimewell" fills the program-name slot of the argument list, so options are
    // read from the second element on.
    const CommandLine commandLine(QStringList{QStringLiteral("chimewell")} + options);
    if (commandLine.startsProgram()) {
        // The parsed options are set on the program before showClock, so the window it opens can
        // be checked against them below.
        t.program->runQueuedAtStart = commandLine.runQueued();
        t.program->scheduleAsked = commandLine.schedule();
        t.program->showClock();
    } else {
        QTextStream out(&answer.out);
        QTextStream err(&answer.err);
        // programPath reaches the answer so an --autostart entry names that program; the autostart
        // rows pass paths with blanks and quoting characters through here.
        answer.status = commandLine.answer(out, err, programPath);
    }
    // Checked after both branches: a command line that only answers must leave no visible window,
    // which the rows assert through their window column.
    if (clockFrm *clock = t.program->clockWindow()) {
        answer.windowOpened = clock->isVisible();
        // The controls are found by these object names, so renaming them in the window's form
        // breaks these lookups.
        answer.runQueuedTicked = control<QCheckBox>(clock, "check2")->isChecked();
        answer.dbPath = t.program->dbPath();
        answer.beepTicked = control<QCheckBox>(clock, "beepBx")->isChecked();
    }
    return answer;
}

QString versionLine()
{
    // The version macro is a string literal joined at compile time; the expected line ends with
    // the newline the program prints.
    return QStringLiteral("Chimewell " CHIMEWELL_PROJECT_VERSION "\n");
}

// The autostart entry lands in a folder of the test's own.
class ConfigHome
{
public:
    // m_dir is declared before m_old, so the temporary folder already exists when the body runs;
    // an unset variable is saved as an empty array, and that empty value is what the destructor
    // puts back.
    ConfigHome() : m_old(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
    }
    ~ConfigHome() { qputenv("XDG_CONFIG_HOME", m_old); }
    // Copying is deleted so the saved value is restored exactly once, by one destructor.
    ConfigHome(const ConfigHome &) = delete;
    ConfigHome &operator=(const ConfigHome &) = delete;
    // The path the tests expect the entry at; the autostart test first checks that
    // AutostartEntry::path() agrees with it.
    [[nodiscard]] QString entry() const
    {
        return m_dir.path() + QStringLiteral("/autostart/chimewell.desktop");
    }
    [[nodiscard]] QString path() const { return m_dir.path(); }

private:
    // Removed with its contents when the object is destroyed, taking any entry written during the
    // test with it.
    QTemporaryDir m_dir;
    QByteArray m_old;
};

// Yields an empty string for a missing or unreadable file, so comparisons against expected text
// simply fail; the contents are decoded as UTF-8.
QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
} // namespace

class CommandLineTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the options, the expected status, stdout and stderr, whether a visible window
    // is expected, and whether the queued-commands box is ticked.
    void commandLineShouldStartOrAnswer_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<bool>("window");
        QTest::addColumn<bool>("runQueued");
        // The usage names the entry's place, which the test's folder decides.
        const QString usage = QStringLiteral("<usage>");
        // A wrong command line is one line and a pointer to the usage.
        const auto wrong = [](const char *why) {
            // Example: wrong("unknown option '-x'") gives "chimewell: unknown option '-x'\nTry
            // 'chimewell --help'.\n", the whole expected stderr.
            return QStringLiteral("chimewell: ") + QLatin1String(why) +
                   QStringLiteral("\nTry 'chimewell --help'.\n");
        };
        QTest::newRow("no options: the clock, queued commands off")
            << QStringList{} << 0 << QString() << QString() << true << false;
        QTest::newRow("--run-queued: the clock, queued commands on")
            << QStringList{"--run-queued"} << 0 << QString() << QString() << true << true;
        // Single-dash toolkit options are expected to start the clock with status 0 rather than be
        // rejected as unknown.
        QTest::newRow("a toolkit option is left to the toolkit")
            << QStringList{"-style", "fusion"} << 0 << QString() << QString() << true << false;
        QTest::newRow("an X11 option is left to the toolkit")
            << QStringList{"-name", "alarm", "-cmap"} << 0 << QString() << QString() << true
            << false;
        QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QString() << false
                                << false;
        QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << QString() << false << false;
        // Expects status 0, the usage and no window even though --run-queued alone would have
        // started the clock.
        QTest::newRow("--help wins over a start")
            << QStringList{"--run-queued", "--help"} << 0 << usage << QString() << false << false;
        QTest::newRow("a command's --help")
            << QStringList{"add", "--help"} << 0 << usage << QString() << false << false;
        QTest::newRow("--version")
            << QStringList{"--version"} << 0 << versionLine() << QString() << false << false;
        QTest::newRow("-v") << QStringList{"-v"} << 0 << versionLine() << QString() << false
                            << false;
        QTest::newRow("unknown long option") << QStringList{"--bogus"} << 2 << QString()
                                             << wrong("unknown option '--bogus'") << false << false;
        QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << QString()
                                              << wrong("unknown option '-x'") << false << false;
        // Only the part before '=' is named in the message: "--ring=now" is reported as '--ring'.
        QTest::newRow("unknown option beside a start")
            << QStringList{"--run-queued", "--ring=now"} << 2 << QString()
            << wrong("unknown option '--ring'") << false << false;
        QTest::newRow("a stray argument")
            << QStringList{"Clock.mdb"} << 2 << QString()
            << wrong("unexpected argument 'Clock.mdb'") << false << false;
        QTest::newRow("unknown option of a command")
            << QStringList{"list", "--bogus"} << 2 << QString()
            << wrong("unknown option '--bogus' for list") << false << false;
        // "list" here follows -name as its value, so a start is expected rather than the list
        // command or a conflict.
        QTest::newRow("a toolkit option's value is no command")
            << QStringList{"-name", "list"} << 0 << QString() << QString() << true << false;
        // An empty string after --schedule counts the same as no file name.
        QTest::newRow("--schedule without a file name")
            << QStringList{"--schedule", ""} << 2 << QString()
            << wrong("--schedule needs a file name") << false << false;
        QTest::newRow("a command beside a start")
            << QStringList{"--run-queued", "list"} << 2 << QString()
            << wrong("--run-queued does not go with list") << false << false;
        QTest::newRow("--schedule beside --autostart")
            << QStringList{"--schedule", "Clock.mdb", "--autostart", "on"} << 2 << QString()
            << wrong("--schedule does not go with --autostart") << false << false;
        // This message, capitalised and ending with a full stop, is matched exactly inside the
        // usual wrapper.
        QTest::newRow("--autostart without on or off")
            << QStringList{"--autostart"} << 2 << QString()
            << wrong("Missing value after '--autostart'.") << false << false;
        QTest::newRow("--autostart with another word")
            << QStringList{"--autostart", "yes"} << 2 << QString()
            << wrong("--autostart takes on, background or off, not 'yes'") << false << false;
        // The message names the options in a fixed order: --run-queued comes first although
        // --background was given first.
        QTest::newRow("--background beside --run-queued")
            << QStringList{"--background", "--run-queued"} << 2 << QString()
            << wrong("--run-queued does not go with --background") << false << false;
        QTest::newRow("--background beside --autostart")
            << QStringList{"--autostart", "on", "--background"} << 2 << QString()
            << wrong("--autostart does not go with --background") << false << false;
        QTest::newRow("a command beside --background")
            << QStringList{"--background", "list"} << 2 << QString()
            << wrong("--background does not go with list") << false << false;
    }
    // ConfigHome is made before start, so any entry an answer writes would land in the temporary
    // folder and be caught by the check at the end.
    void commandLineShouldStartOrAnswer()
    {
        QFETCH(QStringList, options);
        const ConfigHome home;
        const Answer answer = start(options);
        const auto expected = [](QString text) {
            // Rows without the placeholder pass through unchanged, including empty strings.
            return text.replace(QStringLiteral("<usage>"), CommandLine::usage());
        };
        QTEST(answer.status, "status");
        QFETCH(QString, out);
        QFETCH(QString, err);
        QCOMPARE(answer.out, expected(out));
        QCOMPARE(answer.err, expected(err));
        QTEST(answer.windowOpened, "window");
        QTEST(answer.runQueuedTicked, "runQueued");
        // Started to run queued commands, as at login, the clock starts quiet.
        QFETCH(bool, runQueued);
        // Worked cases: no options gives a window without run-queued, so the beep box is expected
        // ticked; --run-queued gives a window with run-queued, so unticked; any answer gives no
        // window, so unticked.
        QCOMPARE(answer.beepTicked, answer.windowOpened && !runQueued);
        // Only --autostart ever writes an entry.
        QVERIFY(!QFile::exists(home.entry()));
    }

    // Without --schedule the window uses ClockModule::usualDbPath(); a relative name is resolved
    // against the current folder, so "work.mdb" is expected as QDir::current() joined with
    // "work.mdb".
    void windowsShouldUseTheScheduleAsked_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("schedule");
        QTest::newRow("the usual one") << QStringList{} << ClockModule::usualDbPath();
        QTest::newRow("--schedule FILE, a full path")
            << QStringList{"--schedule", "/srv/alarms/work.mdb"}
            << QStringLiteral("/srv/alarms/work.mdb");
        QTest::newRow("--schedule=FILE, from the current folder")
            << QStringList{"--run-queued", "--schedule=work.mdb"}
            << QDir::current().absoluteFilePath(QStringLiteral("work.mdb"));
    }
    void windowsShouldUseTheScheduleAsked()
    {
        QFETCH(QStringList, options);
        // No ConfigHome here: none of these rows writes an entry.
        const Answer answer = start(options);
        QVERIFY(answer.windowOpened);
        QTEST(answer.dbPath, "schedule");
    }

    void realProgramStartedWithRunQueuedShouldRunDueCommands()
    {
        // The program beside a schedule of its own, with a command due a
        // minute ago; no session bus to reach.
        OtherProgram schedule;
        // The copied program is placed in the same folder as the schedule file.
        const QDir folder = QFileInfo(schedule.path()).absoluteDir();
        const QString programPath = folder.filePath(QStringLiteral("chimewell"));
        QVERIFY(QFile::copy(QStringLiteral(CHIMEWELL_PROGRAM), programPath));
        // The command run is the system's "true"; the test stops here if it cannot be found on the
        // PATH.
        const QString command = QStandardPaths::findExecutable(QStringLiteral("true"));
        QVERIFY(!command.isEmpty());
        // Due a minute in the past, so the program finds it overdue when it first checks.
        const QDateTime due = QDateTime::currentDateTime().addSecs(-60);
        // The row's ID is kept to read that one row's columns after the run.
        const qint64 id =
            schedule.addCommand(QStringLiteral("due"), command, due.date(), due.time());
        // Rules with long lists of hours and minutes, read at the first tick:
        // the build users get once died of them at every start.
        for (const QString &rule :
             {QStringLiteral(
                  "FREQ=HOURLY;BYHOUR=9,10,11,12,13,14,15,16,17;BYMINUTE=0,30;BYSECOND=0"),
              QStringLiteral("FREQ=MINUTELY;BYMINUTE=0,5,10,15,20,25,30,35,40,45,50,55;"
                             "BYHOUR=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,"
                             "23")})
            schedule.addCommand({{QStringLiteral("cmdName"), QStringLiteral("repeating")},
                                 {QStringLiteral("cmdText"), command},
                                 {QStringLiteral("cmdDate"), due.date().toString(Qt::ISODate)},
                                 {QStringLiteral("cmdTime"), due.time().toString(u"HH:mm:ss")},
                                 {QStringLiteral("Repeat"), rule}});

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program open its window without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The bus address names a socket file inside the folder that nothing creates, so any
        // session bus connection fails instead of reaching a real bus.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") +
                               folder.filePath(QStringLiteral("no-bus")));
        program.setProcessEnvironment(environment);
        program.start(programPath, {QStringLiteral("--run-queued")});
        // This only confirms the launch; the schedule rows are what show the work was done.
        QVERIFY(program.waitForStarted(20000));
        // Read again on each poll, as the program updates the row while the test waits.
        const auto comments = [&schedule, id] {
            return schedule.scalar(QStringLiteral("SELECT Comments FROM Table1 WHERE ID = ?"), {id})
                .toString();
        };
        // Polls for up to 30 seconds until the program has written a comment starting "Ran " on
        // the due row.
        QTRY_VERIFY_WITH_TIMEOUT(comments().startsWith(u"Ran "), 30000);
        // RunYN 0 marks the one-off command as done; the repeating rows are then expected still
        // pending at a time later than due, with "date time" compared as text, which orders like
        // time since both sides use yyyy-MM-dd HH:mm:ss.
        QCOMPARE(schedule.scalar(QStringLiteral("SELECT RunYN FROM Table1 WHERE ID = ?"), {id}),
                 QVariant(0));
        // The repeating rows moved on to their next times, still pending.
        QTRY_COMPARE_WITH_TIMEOUT(
            schedule
                .scalar(QStringLiteral("SELECT count(*) FROM Table1 WHERE cmdName = 'repeating' "
                                       "AND RunYN = 1 AND cmdDate || ' ' || cmdTime > ?"),
                        {due.toString(u"yyyy-MM-dd HH:mm:ss")})
                .toInt(),
            2, 30000);
        // Still running after those ticks means reading the long rules did not end it; it is then
        // killed and waited on so no process outlives the test.
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        QVERIFY(program.waitForFinished(20000));
    }

    // Started again from the menu, the program shows the clock already
    // running on that schedule and ends; on another schedule it runs its own.
    void realProgramStartedAgainShouldShowTheOneClock()
    {
        // Two schedule names in one temporary folder, each of which gets its own local server name
        // from OneClock.
        const QTemporaryDir folder;
        const QString schedule = folder.filePath(QStringLiteral("Clock.mdb"));
        const QString other = folder.filePath(QStringLiteral("work.mdb"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") +
                               folder.filePath(QStringLiteral("no-bus")));
        // Every start uses the offscreen, busless environment and a --schedule path; it returns
        // only whether the launch succeeded.
        const auto start = [&environment](QProcess &program, const QString &path) {
            program.setProcessEnvironment(environment);
            program.start(QStringLiteral(CHIMEWELL_PROGRAM), {QStringLiteral("--schedule"), path});
            return program.waitForStarted(20000);
        };
        // True once a probe connects to the server name OneClock derives from the path; polled
        // because the first process needs time to start listening.
        const auto listening = [](const QString &path) {
            QLocalSocket probe;
            probe.connectToServer(OneClock(path).name());
            return probe.waitForConnected(1000);
        };

        QProcess first;
        QVERIFY(start(first, schedule));
        QTRY_VERIFY_WITH_TIMEOUT(listening(schedule), 20000);
        QProcess again;
        // The second start on the same schedule must end on its own with status 0 while the first
        // keeps running.
        QVERIFY(start(again, schedule));
        QVERIFY(again.waitForFinished(20000));
        QCOMPARE(again.exitStatus(), QProcess::NormalExit);
        QCOMPARE(again.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        QProcess elsewhere;
        // A different schedule gets its own server, so this start keeps running instead of handing
        // over.
        QVERIFY(start(elsewhere, other));
        QTRY_VERIFY_WITH_TIMEOUT(listening(other), 20000);
        QCOMPARE(elsewhere.state(), QProcess::Running);
        // Only these two are still running; the second start has already finished.
        for (QProcess *program : {&first, &elsewhere}) {
            program->kill();
            QVERIFY(program->waitForFinished(20000));
        }
        // Killed, they could not take their names down.
        for (const QString &path : {schedule, other})
            QLocalServer::removeServer(OneClock(path).name());
    }

    void autostartShouldWriteAndRemoveTheUsersOwnEntry_data()
    {
        // The path the entry must name, including blanks, '%', quotes, '$', a backtick and a
        // backslash that the Exec line has to quote.
        QTest::addColumn<QString>("programPath");
        QTest::addColumn<QString>("form");
        // What the entry starts the program with, and what the answer says.
        QTest::addColumn<QString>("startsWith");
        QTest::addColumn<QString>("said");
        // The "on" form is expected to start the program with --run-queued and "background" with
        // --background.
        const QString clock = QStringLiteral("--run-queued");
        const QString clockSaid = QStringLiteral("now starts at login");
        QTest::newRow("plain path") << QStringLiteral("/usr/local/bin/chimewell")
                                    << QStringLiteral("on") << clock << clockSaid;
        QTest::newRow("blank in a folder name") << QStringLiteral("/home/ann/my programs/chimewell")
                                                << QStringLiteral("on") << clock << clockSaid;
        QTest::newRow("characters an Exec line quotes")
            << QStringLiteral("/opt/100% \"sure\"/$HOME`x`\\bin/chimewell") << QStringLiteral("on")
            << clock << clockSaid;
        QTest::newRow("in the background")
            << QStringLiteral("/home/ann/my programs/chimewell") << QStringLiteral("background")
            << QStringLiteral("--background")
            << QStringLiteral("now runs queued commands in the background from login");
    }
    void autostartShouldWriteAndRemoveTheUsersOwnEntry()
    {
        QFETCH(QString, programPath);
        QFETCH(QString, form);
        QFETCH(QString, startsWith);
        QFETCH(QString, said);
        const ConfigHome home;
        // Confirms the redirected config folder is in effect before anything is written.
        QCOMPARE(AutostartEntry::path(), home.entry());

        Answer answer = start({QStringLiteral("--autostart"), form}, programPath);
        QCOMPARE(answer.status, 0);
        QVERIFY(!answer.windowOpened);
        QVERIFY2(answer.out.contains(said) && answer.out.contains(home.entry()),
                 qPrintable(answer.out));
        const QString entry = readAll(home.entry());
        QVERIFY(entry.contains(u"\nExec="));
        // The expected argument follows a blank and ends the Exec line.
        QVERIFY(entry.contains(QLatin1Char(' ') + startsWith + QLatin1Char('\n')));
        validate(home.entry());
        // Unquoting the Exec line must give back exactly two arguments, the program path as one
        // argument, blanks and all, then the start option.
        QCOMPARE(execArguments(home.entry()), (QStringList{programPath, startsWith}));

        // Asking again keeps one entry.
        QCOMPARE(start({QStringLiteral("--autostart=") + form}, programPath).status, 0);
        QCOMPARE(readAll(home.entry()), entry);

        answer = start({QStringLiteral("--autostart"), QStringLiteral("off")}, programPath);
        QCOMPARE(answer.status, 0);
        QVERIFY(!answer.windowOpened);
        QVERIFY2(answer.out.contains(u"no longer starts at login"), qPrintable(answer.out));
        QVERIFY(!QFile::exists(home.entry()));

        // Turning it off when no entry exists still succeeds, with its own message.
        answer = start({QStringLiteral("--autostart"), QStringLiteral("off")}, programPath);
        QCOMPARE(answer.status, 0);
        QVERIFY2(answer.out.contains(u"was not set to start at login"), qPrintable(answer.out));
    }

    void autostartShouldFollowTheConfigFolder_data()
    {
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<bool>("inHomeConfig");
        QTest::newRow("XDG_CONFIG_HOME set") << QByteArray("/somewhere/config") << false;
        QTest::newRow("XDG_CONFIG_HOME unset") << QByteArray() << true;
        QTest::newRow("XDG_CONFIG_HOME relative, so no setting") << QByteArray("config") << true;
    }
    // HOME and XDG_CONFIG_HOME are changed only around the path() call and restored before
    // comparing, so a failed check cannot leave them changed; the unset row sets an empty value.
    // Example: "config" is relative, so the expected path is the temporary home joined with
    // "/.config/autostart/chimewell.desktop".
    void autostartShouldFollowTheConfigFolder()
    {
        QFETCH(QByteArray, configHome);
        QFETCH(bool, inHomeConfig);
        const QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", configHome);
        const QString path = AutostartEntry::path();
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        QCOMPARE(path, (inHomeConfig ? home.path() + QStringLiteral("/.config")
                                     : QString::fromLocal8Bit(configHome)) +
                           QStringLiteral("/autostart/chimewell.desktop"));
    }

    // Someone else's file linked in at the entry's place is left as it was.
    void autostartShouldReplaceALinkAtItsPlace()
    {
        const ConfigHome home;
        const QString elsewhere = home.path() + QStringLiteral("/elsewhere.desktop");
        {
            QFile other(elsewhere);
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("[Desktop Entry]\nName=Other\n");
        }
        QVERIFY(QDir().mkpath(home.path() + QStringLiteral("/autostart")));
        // The entry's place is a symbolic link to a file outside the autostart folder.
        QVERIFY(QFile::link(elsewhere, home.entry()));
        // Afterwards the link's target must be unchanged and the entry a regular file with the new
        // contents.
        QCOMPARE(start({QStringLiteral("--autostart"), QStringLiteral("on")}).status, 0);
        QCOMPARE(readAll(elsewhere), QStringLiteral("[Desktop Entry]\nName=Other\n"));
        QVERIFY(!QFileInfo(home.entry()).isSymLink());
        QVERIFY(readAll(home.entry()).contains(u" --run-queued\n"));
    }

    void autostartThatCannotBeWrittenShouldSaySoAndFail()
    {
        const ConfigHome home;
        // A file where the autostart folder belongs.
        QFile blocker(home.path() + QStringLiteral("/autostart"));
        // An empty regular file named "autostart" keeps the folder from being made there.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const Answer answer = start({QStringLiteral("--autostart"), QStringLiteral("on")});
        // Status 1, nothing on stdout and a message on stderr, unlike the status 2 of a wrong
        // command line.
        QCOMPARE(answer.status, 1);
        QVERIFY(answer.out.isEmpty());
        QVERIFY2(answer.err.contains(u"cannot be written"), qPrintable(answer.err));
        QVERIFY(!answer.windowOpened);
    }

    void answersShouldNeedNoDisplay_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("printsUsage");
        // printsUsage says whether "Usage: chimewell" must appear in the stream that carries the
        // answer.
        QTest::newRow("--help") << QStringList{"--help"} << 0 << true;
        QTest::newRow("--version") << QStringList{"--version"} << 0 << false;
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << false;
        QTest::newRow("--autostart on") << QStringList{"--autostart", "on"} << 0 << false;
    }
    // Runs the real program with no display variables; each answer must finish within 20 seconds
    // without opening a window.
    void answersShouldNeedNoDisplay()
    {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(bool, printsUsage);
        // Keeps the --autostart row's entry out of the real config folder.
        const ConfigHome home;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Over ssh, in a terminal of a text console: no screen to open a window on.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(CHIMEWELL_PROGRAM), options);
        // A window would keep it running.
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), status);
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        // Status 0 answers on stdout, errors on stderr; the error text only points at --help, so
        // the unknown option row expects no usage text, and the other stream must stay empty.
        QCOMPARE((status == 0 ? out : err).contains(u"Usage: chimewell"), printsUsage);
        QCOMPARE((status == 0 ? err : out), QString());
        if (options.contains(QStringLiteral("--version")))
            QCOMPARE(out, versionLine());
        // The expected Exec names the program by its canonical path, with links and "." or ".."
        // resolved.
        if (options.contains(QStringLiteral("--autostart"))) {
            // The entry starts this very program.
            QCOMPARE(execArguments(home.entry()),
                     (QStringList{QFileInfo(QStringLiteral(CHIMEWELL_PROGRAM)).canonicalFilePath(),
                                  QStringLiteral("--run-queued")}));
        }
    }

    void menuEntryShouldOfferAStartWithQueuedCommandsRunning()
    {
        const QString entry = readAll(QStringLiteral(CHIMEWELL_DESKTOP_ENTRY));
        // The action list must name exactly the run-queued action, between the newline and the
        // semicolon.
        QVERIFY(entry.contains(u"\nActions=run-queued;\n"));
        // Takes the text after the action's header, up to any later repeat of that header.
        const QString action = entry.section(QStringLiteral("[Desktop Action run-queued]\n"), 1);
        // The Name line may open the section or follow other lines in it.
        QVERIFY(action.contains(u"\nName=Start with queued commands running\n") ||
                action.startsWith(u"Name=Start with queued commands running\n"));
        const QString exec =
            action.section(QStringLiteral("Exec="), 1).section(QLatin1Char('\n'), 0, 0);
        // Split on single blanks with no unquoting, so this holds only while the action's Exec
        // line has no quoted or escaped arguments.
        const CommandLine commandLine(exec.split(QLatin1Char(' ')));
        QVERIFY(commandLine.startsProgram());
        QVERIFY(commandLine.runQueued());
        validate(QStringLiteral(CHIMEWELL_DESKTOP_ENTRY));
    }

private:
    // Skips rather than fails when desktop-file-validate is missing; otherwise requires exit code
    // 0 and shows its output on failure.
    static void validate(const QString &entry)
    {
        const QString validator =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed (Debian: desktop-file-utils)");
        QProcess check;
        check.start(validator, {entry});
        QVERIFY(check.waitForFinished(20000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
    }

    // The Exec line as the desktop splits it: the string escapes, then the quoting.
    static QStringList execArguments(const QString &entry)
    {
        // If several lines start with "Exec=", the last one is used.
        QString exec;
        for (const QString &line : readAll(entry).split(QLatin1Char('\n'))) {
            if (line.startsWith(u"Exec="))
                exec = line.mid(5);
        }
        // First pass: a backslash followed by any character is dropped and that character kept, so
        // "\\" in the file becomes "\"; a trailing lone backslash is kept.
        QString unescaped;
        for (qsizetype i = 0; i < exec.size(); ++i) {
            if (exec[i] == u'\\' && i + 1 < exec.size())
                ++i;
            unescaped += exec[i];
        }
        QStringList arguments;
        QString current;
        // quoted flips at each double quote; any records that a quote was seen, so a bare "" still
        // yields an empty argument.
        bool quoted = false;
        bool any = false;
        for (qsizetype i = 0; i < unescaped.size(); ++i) {
            const QChar c = unescaped[i];
            // Inside quotes a backslash keeps the next character, so \" becomes a literal quote
            // and \$ a literal dollar.
            if (quoted && c == u'\\' && i + 1 < unescaped.size()) {
                current += unescaped[++i];
            } else if (c == u'"') {
                quoted = !quoted;
                any = true;
            } else if (c == u' ' && !quoted) {
                if (any || !current.isEmpty())
                    arguments.push_back(current);
                current.clear();
                any = false;
            } else if (c == u'%' && i + 1 < unescaped.size() && unescaped[i + 1] == u'%') {
                current += c;
                ++i;
            } else {
                current += c;
            }
        }
        // Example: "\"/my programs/chimewell\" --run-queued" yields "/my programs/chimewell" and
        // "--run-queued".
        if (any || !current.isEmpty())
            arguments.push_back(current);
        return arguments;
    }
};

// Creates the application object the widgets need, then runs each private slot as a test.
QTEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
