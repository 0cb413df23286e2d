/*
 * Tests the command-line front end that adds, lists and removes rows in a schedule database,
 * driving `ScheduleCommands` in-process with a fake clock and collecting its exit status, stdout
 * and stderr in an `Answer`. `OtherProgram` plays a second program on the same database: each test
 * seeds rows through it, runs one command, then reads the table back and compares it with the
 * table before. Most slots are data-driven, pairing with a `_data` slot through `QFETCH` and
 * `QTEST`. Process-wide settings the tests change (default locale, TZ, PATH, current folder, user
 * id) are put back by a destructor or a scope guard, so a failed check that leaves a slot early
 * still leaves the process as it was. The final test starts the built program as a child process
 * with every display variable removed.
 */
#include "app/CommandLine.h"
#include "app/ScheduleCommands.h"
#include "schedule/DueRowFinder.h"
#include "shared/TimeText.h"
#include "support/Fakes.h"
#include "support/OtherProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <ctime>
#include <limits>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace {
// What one command produced: its exit status and its two output streams, captured as text so tests
// can compare them exactly.
struct Answer
{
    // The tests expect 0 when the command did what was asked, 1 when the schedule refused or
    // lacked what was named, and 2 when the command line itself could not be read.
    int status = 0;
    QString out;
    QString err;
};

// Every in-process run sees this moment as the current time, so expected dates follow from it:
// `--in 10m` gives 20:25:33 the same day, and `--in 4h30m` crosses midnight to 00:45:33 the next
// day.
const QDateTime now(QDate(2026, 12, 13), QTime(20, 15, 33));

// One command as typed in a terminal at the moment `at`, on the schedule at
// `path`.
Answer runAt(const QDateTime &at, const QString &path, const QStringList &arguments,
             std::chrono::milliseconds busyTimeout = Database::defaultBusyTimeout)
{
    // The fake clock makes the command's "now" equal `at`, so refusals of passed moments and
    // `--in` arithmetic do not depend on the machine's clock.
    const FakeTimeSource time(at);
    ScheduleCommands commands(time, path);
    // How long the command waits on a schedule another connection holds locked; the locking test
    // passes 100 ms so the refusal comes quickly instead of after the default wait.
    commands.busyTimeout = busyTimeout;
    Answer answer;
    QTextStream out(&answer.out);
    QTextStream err(&answer.err);
    // The command writes to the two streams, which write into the strings of `answer`; `run`
    // returns the status it decided on.
    answer.status = commands.run(arguments, out, err);
    return answer;
}

// Same as `runAt`, at the shared fixed moment.
Answer run(const QString &path, const QStringList &arguments,
           std::chrono::milliseconds busyTimeout = Database::defaultBusyTimeout)
{
    return runAt(now, path, arguments, busyTimeout);
}

// The user's formats in these tests are en_US's, whatever the machine's.
class UsLocale
{
public:
    // `setDefault` changes what every default-constructed `QLocale` returns for the whole process;
    // `m_old` has already captured the previous default because members are initialised before the
    // constructor body runs.
    UsLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~UsLocale() { QLocale::setDefault(m_old); }
    UsLocale(const UsLocale &) = delete;
    UsLocale &operator=(const UsLocale &) = delete;

private:
    // Default-constructed, so it holds whatever default locale was in force when the guard was
    // made, and the destructor restores exactly that.
    QLocale m_old;
};

// The stored row without its ID, NULL columns left out.
QVariantMap storedColumns(QVariantMap row)
{
    // The database assigns the ID, so the data tables cannot know it in advance; the test checks
    // it separately against what was printed.
    row.remove(QStringLiteral("ID"));
    for (auto it = row.begin(); it != row.end();) {
        // `erase` returns the iterator after the removed entry, so each entry is visited once
        // whether it is dropped or kept; dropping NULLs lets an expected map list only the columns
        // the command wrote.
        it = it->isNull() ? row.erase(it) : std::next(it);
    }
    return row;
}

// A pending row as the command is expected to store it: RunYN 1, the command text as typed
// (UTF-8), date and time as given, with no name, description or repeat.
QVariantMap pendingRow(const char *text, const char *date, const char *time)
{
    return {{QStringLiteral("RunYN"), 1},
            {QStringLiteral("cmdText"), QString::fromUtf8(text)},
            {QStringLiteral("cmdDate"), QString::fromLatin1(date)},
            {QStringLiteral("cmdTime"), QString::fromLatin1(time)}};
}

// A pending row due `seconds` from the tests' now.
QVariantMap pendingIn(const char *text, int seconds)
{
    // For example 90 seconds from 20:15:33 gives 20:17:03; the date is taken from the same
    // `QDateTime`, so a count that passes midnight moves to the next day.
    const QDateTime due = now.addSecs(seconds);
    // The empty date and time are placeholders, replaced just below by the ISO date and a 24-hour
    // time with seconds, the form the command stores.
    QVariantMap row = pendingRow(text, "", "");
    row.insert(QStringLiteral("cmdDate"), due.date().toString(Qt::ISODate));
    row.insert(QStringLiteral("cmdTime"), due.time().toString(QStringLiteral("HH:mm:ss")));
    return row;
}

// A schedule made by hand: all the columns, none of the checks, so dates and
// times may be written in the user's formats.
void makeByHand(OtherProgram &maker)
{
    // The table has no Repeat column and none of the command's checks, which lets tests store text
    // such as a date in the user's own format; if it cannot be made nothing after it would mean
    // anything, so the test run stops.
    if (!maker.exec(QStringLiteral("CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, RunYN INTEGER, "
                                   "cmdName TEXT, cmdText TEXT, cmdDesc TEXT, cmdDate TEXT, "
                                   "cmdTime TEXT, Comments TEXT)")))
        qFatal("cannot make a schedule by hand: %s", qPrintable(maker.error));
}

QStringList lines(const QString &text)
{
    // Skipping empty parts drops the empty piece after the final newline, so "a\nb\n" gives two
    // lines and empty output gives none.
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

uid_t nobody()
{
    // Looks up the account by name; if the system has none, a fixed uid is used in its place.
    const passwd *user = ::getpwnam("nobody");
    return user ? user->pw_uid : 65534;
}

// The tests may run as root, who may write every file: for its lifetime the
// test is the user nobody instead, and may become root again after.
class AsNobody
{
public:
    AsNobody()
    {
        // Real and effective uid become nobody while the saved uid keeps the original one, which
        // is what lets the destructor switch back; `m_user` is already set, being a member
        // initialised before this body runs.
        if (::setresuid(nobody(), nobody(), m_user) != 0)
            qFatal("cannot act as the user nobody");
    }
    ~AsNobody()
    {
        // All three ids go back to the user from before, and failing that the whole run stops
        // rather than let later tests run as nobody.
        if (::setresuid(m_user, m_user, m_user) != 0)
            qFatal("cannot become root again");
    }
    AsNobody(const AsNobody &) = delete;
    AsNobody &operator=(const AsNobody &) = delete;

private:
    // Read at construction, before the switch, so it is the user the tests started as.
    uid_t m_user = ::geteuid();
};
} // namespace

// QTest calls each private slot in turn; a slot with a `_data` companion runs once for each row
// that companion adds.
class ScheduleCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the arguments after the program name, the columns expected in the new row (ID
    // and NULLs aside) and whether the command can be found now.
    void addShouldStoreOnePendingRowAndPrintItsId_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QVariantMap>("stored");
        // Whether the command is there to be found now: else add warns.
        QTest::addColumn<bool>("found");
        // Copies the row and sets one more column, so calls can nest to set several.
        const auto with = [](QVariantMap row, const char *column, const char *value) {
            row.insert(QLatin1String(column), QString::fromUtf8(value));
            return row;
        };
        // The ISO form without seconds is stored with seconds as 00.
        QTest::newRow("ISO date and time")
            << QStringList{"add", "--at", "2026-12-24 18:30", "/bin/true"}
            << pendingRow("/bin/true", "2026-12-24", "18:30:00") << true;
        QTest::newRow("ISO with T and seconds")
            << QStringList{"add", "--at=2026-12-24T18:30:15", "/bin/true"}
            << pendingRow("/bin/true", "2026-12-24", "18:30:15") << true;
        // Read with the en_US formats that `UsLocale` puts in force, so a 12-hour time with PM is
        // stored as 18:30:00.
        QTest::newRow("the user's short date and time")
            << QStringList{"add", "--at", "12/24/2026 6:30 PM", "/bin/true"}
            << pendingRow("/bin/true", "2026-12-24", "18:30:00") << true;
        QTest::newRow("in minutes") << QStringList{"add", "--in", "10m", "/bin/true"}
                                    << pendingRow("/bin/true", "2026-12-13", "20:25:33") << true;
        // 20:15:33 plus 4 hours 30 minutes is 00:45:33, so the stored date moves on a day.
        QTest::newRow("in hours and minutes, past midnight")
            << QStringList{"add", "--in", "4h30m", "/bin/true"}
            << pendingRow("/bin/true", "2026-12-14", "00:45:33") << true;
        QTest::newRow("in seconds")
            << QStringList{"add", "--in", "45s", "/bin/true"} << pendingIn("/bin/true", 45) << true;
        QTest::newRow("in minutes and seconds") << QStringList{"add", "--in", "1m30s", "/bin/true"}
                                                << pendingIn("/bin/true", 90) << true;
        QTest::newRow("in a day") << QStringList{"add", "--in", "1d", "/bin/true"}
                                  << pendingRow("/bin/true", "2026-12-14", "20:15:33") << true;
        QTest::newRow("name, description, an address")
            << QStringList{"add",
                           "--name",
                           "Stand-up",
                           "--description",
                           "daily, 10 min",
                           "--in",
                           "2h",
                           "--",
                           "https://example.org/a/b?c=d"}
            << with(with(pendingRow("https://example.org/a/b?c=d", "2026-12-13", "22:15:33"),
                         "cmdName", "Stand-up"),
                    "cmdDesc", "daily, 10 min")
            << true;
        // After `--` a word beginning with a dash is the command, not an option; no such file
        // exists, so add warns on stderr yet still succeeds.
        QTest::newRow("a command beginning with a dash, after --")
            << QStringList{"add", "--in", "1m", "--", "-odd name"}
            << pendingRow("-odd name", "2026-12-13", "20:16:33") << false;
        QTest::newRow("text beyond ASCII kept as typed")
            << QStringList{"add", "--name", "Grüße ✓", "--in", "1m", "/opt/日本/run"}
            << with(pendingRow("/opt/日本/run", "2026-12-13", "20:16:33"), "cmdName", "Grüße ✓")
            << false;
        // A rule given as a recurrence rule is stored as it is in the Repeat column.
        QTest::newRow("a repeat rule")
            << QStringList{"add",  "--repeat",         "FREQ=WEEKLY;BYDAY=MO,FR",
                           "--at", "2026-12-14 09:00", "/bin/true"}
            << with(pendingRow("/bin/true", "2026-12-14", "09:00:00"), "Repeat",
                    "FREQ=WEEKLY;BYDAY=MO,FR")
            << true;
        // A name the editor shows is stored as the rule it stands for, here five weekdays.
        QTest::newRow("a repeat by the editor's name")
            << QStringList{"add", "--repeat", "Every weekday", "--in", "1m", "/bin/true"}
            << with(pendingRow("/bin/true", "2026-12-13", "20:16:33"), "Repeat",
                    "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR")
            << true;
        // As terminal users say it, in any case; the editor's rules.
        for (const auto &[word, rule] :
             {std::pair{"hourly", "FREQ=HOURLY"}, std::pair{"Daily", "FREQ=DAILY"},
              std::pair{"WEEKDAYS", "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"},
              std::pair{"weekly", "FREQ=WEEKLY"}, std::pair{"monthly", "FREQ=MONTHLY"},
              std::pair{"yearly", "FREQ=YEARLY"}})
            QTest::addRow("a repeat by the word %s", word)
                << QStringList{"add", "--repeat", word, "--in", "1m", "/bin/true"}
                << with(pendingRow("/bin/true", "2026-12-13", "20:16:33"), "Repeat", rule) << true;
        // "Once" stores no rule: the expected map has no Repeat key, and `storedColumns` drops a
        // NULL one.
        QTest::newRow("once") << QStringList{"add", "--repeat", "Once", "--in", "1m", "/bin/true"}
                              << pendingRow("/bin/true", "2026-12-13", "20:16:33") << true;
        // `<here>` is replaced in the test by the current folder, which is only known once the
        // temporary folder exists.
        QTest::newRow("a relative path to a file here: the full path")
            << QStringList{"add", "--in", "1m", "./run.sh"}
            << pendingRow("<here>/run.sh", "2026-12-13", "20:16:33") << true;
        // A relative path that names nothing is stored as typed rather than made absolute, and add
        // warns.
        QTest::newRow("a relative path to nothing: kept")
            << QStringList{"add", "--in", "1m", "./missing.sh"}
            << pendingRow("./missing.sh", "2026-12-13", "20:16:33") << false;
    }
    // Runs one add with `run.sh` present in a fresh current folder and one row already stored,
    // then checks the printed ID and the new row.
    void addShouldStoreOnePendingRowAndPrintItsId()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QVariantMap, stored);
        QFETCH(bool, found);
        const UsLocale locale;
        const QTemporaryDir here;
        // An empty `run.sh` is enough for `./run.sh` to name an existing file, which add then
        // stores as a full path.
        QVERIFY(QFile(here.filePath(QStringLiteral("run.sh"))).open(QIODevice::WriteOnly));
        const QString oldCurrent = QDir::currentPath();
        QDir::setCurrent(here.path());
        // Read back from the process rather than taken from `here.path()`, since the current
        // folder is reported with symbolic links resolved and the stored full path is built from
        // it.
        const QString herePath = QDir::currentPath();
        OtherProgram other;
        // A row already present makes the new one the second, so the test sees that add appends
        // rather than replaces and prints the new row's own ID.
        other.addCommand(QStringLiteral("earlier"), QStringLiteral("/bin/false"), now.date(),
                         now.time());

        const Answer answer = run(other.path(), arguments);
        // The old folder is restored before any check, because a failed `QCOMPARE` leaves the slot
        // and later tests would otherwise run in a folder that is about to be deleted.
        QDir::setCurrent(oldCurrent);

        QCOMPARE(answer.status, 0);
        // stderr stays empty exactly when the command can be found now; otherwise it holds the
        // warning.
        QCOMPARE(answer.err.isEmpty(), found);
        const QList<QVariantMap> table = other.table();
        QCOMPARE(table.size(), 2);
        // stdout is the new row's ID followed by one newline and nothing else, so a script can
        // read it.
        QCOMPARE(answer.out, table.last().value(QStringLiteral("ID")).toString() + u'\n');
        // The placeholder is swapped for the real folder only now, when the expected full path can
        // be known.
        stored[QStringLiteral("cmdText")] = stored.value(QStringLiteral("cmdText"))
                                                .toString()
                                                .replace(QStringLiteral("<here>"), herePath);
        QCOMPARE(storedColumns(table.last()), stored);
    }

    // What cannot be found now may be there by its time (a drive mounted, a
    // program installed): add says so and adds it all the same.
    void addShouldWarnOfACommandNotFoundNowAndAddItStill_data()
    {
        // Each row gives the command to add and the reason the warning should give, or an empty
        // reason where no warning is expected.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("why");
        const QString notOnPath = QStringLiteral("no program of that name was found on the PATH");
        const QString noSuchFile = QStringLiteral("there is no such file or folder");
        // `<bin>` is replaced in the test by a temporary folder that is made the whole PATH.
        QTest::newRow("a program on the PATH") << "nightly-backup" << QString();
        QTest::newRow("a program name not on the PATH") << "no-such-program" << notOnPath;
        // The program exists only in the current folder, which a search of PATH does not cover, so
        // its bare name counts as not found.
        QTest::newRow("a program only in the current folder") << "local-tool" << notOnPath;
        QTest::newRow("a path to a program") << "<bin>/nightly-backup" << QString();
        QTest::newRow("a path on a drive not mounted") << "<bin>/drive/run.sh" << noSuchFile;
        // The file has no execute permission, yet an existing file is not warned about, and
        // neither is an existing folder.
        QTest::newRow("a document") << "<bin>/notes.txt" << QString();
        QTest::newRow("a folder") << "<bin>" << QString();
        // Addresses with a scheme are not looked up on disk and draw no warning.
        QTest::newRow("a web address") << "https://example.org/standup" << QString();
        QTest::newRow("a mail address") << "mailto:ann@example.org" << QString();
    }
    void addShouldWarnOfACommandNotFoundNowAndAddItStill()
    {
        QFETCH(QString, command);
        QFETCH(QString, why);
        const QTemporaryDir bin;
        const QTemporaryDir here;
        // Creates an empty file readable and writable by its owner, plus the extra permissions
        // given; fails if either step fails.
        const auto makeFile = [](const QString &path, QFile::Permissions extra) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) &&
                   file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | extra);
        };
        QVERIFY(makeFile(bin.filePath(QStringLiteral("nightly-backup")), QFile::ExeOwner));
        QVERIFY(makeFile(bin.filePath(QStringLiteral("notes.txt")), {}));
        QVERIFY(makeFile(here.filePath(QStringLiteral("local-tool")), QFile::ExeOwner));
        const QByteArray oldPath = qgetenv("PATH");
        const QString oldCurrent = QDir::currentPath();
        // The guard puts PATH and the current folder back on every exit from the slot, including a
        // failed check.
        const auto restore = qScopeGuard([&oldPath, &oldCurrent] {
            qputenv("PATH", oldPath);
            QDir::setCurrent(oldCurrent);
        });
        // PATH is narrowed to the one folder so the result of the lookup depends only on the files
        // this test made.
        qputenv("PATH", QFile::encodeName(bin.path()));
        QDir::setCurrent(here.path());
        command.replace(QStringLiteral("<bin>"), bin.path());
        // No schedule exists at first, so add must create it, and the new row is the only one.
        OtherProgram other(OtherProgram::EmptyFolder{});

        const Answer answer = run(other.path(), {QStringLiteral("add"), QStringLiteral("--in"),
                                                 QStringLiteral("1h"), command});

        QCOMPARE(answer.status, 0);
        const QList<QVariantMap> table = other.table();
        QCOMPARE(table.size(), 1);
        QCOMPARE(table.first().value(QStringLiteral("cmdText")).toString(), command);
        QCOMPARE(answer.out, table.first().value(QStringLiteral("ID")).toString() + u'\n');
        if (why.isEmpty()) {
            QCOMPARE(answer.err, QString());
            return;
        }
        // One line on stderr, naming the command and why.
        QCOMPARE(answer.err.count(u'\n'), 1);
        // The warning names the command as given and the reason, each row's reason fitting into
        // the same sentence.
        QVERIFY2(answer.err.startsWith(QStringLiteral("chimewell: warning: '%1' cannot be found "
                                                      "now: %2.")
                                           .arg(command, why)),
                 qPrintable(answer.err));
        QVERIFY2(answer.err.contains(u"added all the same"), qPrintable(answer.err));
    }

    // A command that runs once is never added for a moment gone, where it
    // would be launched at once; a repeating one starts there and moves on.
    void addAtAMomentGoneShouldBeRefusedUnlessItRepeats_data()
    {
        // Each row gives the `--at` text, any `--repeat` options and the expected refusal, or an
        // empty refusal where add must go through.
        QTest::addColumn<QString>("at");
        QTest::addColumn<QStringList>("repeat");
        QTest::addColumn<QString>("refusal");
        // Now is 12/13/2026 8:15:33 PM.
        QTest::newRow("a minute ago")
            << "2026-12-13 20:14" << QStringList{} << "--at 12/13/2026 8:14:00 PM has passed";
        QTest::newRow("a second ago")
            << "2026-12-13 20:15:32" << QStringList{} << "--at 12/13/2026 8:15:32 PM has passed";
        QTest::newRow("yesterday, in the user's formats")
            << "12/12/2026 8:15 PM" << QStringList{} << "--at 12/12/2026 8:15:00 PM has passed";
        QTest::newRow("years ago")
            << "2020-01-01T09:00" << QStringList{} << "--at 1/1/2020 9:00:00 AM has passed";
        QTest::newRow("said to run once") << "2026-12-13 20:14" << QStringList{"--repeat", "Once"}
                                          << "--at 12/13/2026 8:14:00 PM has passed";
        // Equal to the current second is not a passed moment, even though the clock here has run
        // 250 ms into that second.
        QTest::newRow("the second it is now") << "2026-12-13 20:15:33" << QStringList{} << "";
        QTest::newRow("a second ahead") << "2026-12-13 20:15:34" << QStringList{} << "";
        // A repeating command may start in the past, since its later times are worked out from
        // there.
        QTest::newRow("a minute ago, repeating daily")
            << "2026-12-13 20:14" << QStringList{"--repeat", "daily"} << "";
        QTest::newRow("years ago, repeating by a rule")
            << "2020-01-01 09:00" << QStringList{"--repeat", "FREQ=YEARLY"} << "";
    }
    void addAtAMomentGoneShouldBeRefusedUnlessItRepeats()
    {
        QFETCH(QString, at);
        QFETCH(QStringList, repeat);
        QFETCH(QString, refusal);
        const UsLocale locale;
        OtherProgram other;
        other.addCommand(QStringLiteral("kept"), QStringLiteral("/bin/true"), now.date(),
                         now.time());
        const QList<QVariantMap> before = other.table();

        // The clock is set 250 ms past 20:15:33, so the rows at 20:15:33 and 20:15:32 show that a
        // moment is compared by whole seconds: the first is accepted, the second refused.
        const Answer answer = runAt(now.addMSecs(250), other.path(),
                                    QStringList{QStringLiteral("add"), QStringLiteral("--at"), at} +
                                        repeat + QStringList{QStringLiteral("/bin/true")});

        if (refusal.isEmpty()) {
            QCOMPARE(answer.status, 0);
            QCOMPARE(answer.err, QString());
            QCOMPARE(other.table().size(), before.size() + 1);
            return;
        }
        // A refused add exits with 1, prints nothing on stdout, and leaves the table exactly as
        // before.
        QCOMPARE(answer.status, 1);
        QCOMPARE(answer.out, QString());
        QCOMPARE(answer.err, QStringLiteral("chimewell: ") + refusal +
                                 QStringLiteral("; nothing was added.\n"));
        QCOMPARE(other.table(), before);
    }

    // A duration counts real time; the schedule holds wall-clock times, which
    // repeat where the clock goes back.
    void addInShouldNeverComeDueBeforeTheDurationHasPassed_data()
    {
        // Each row gives the moment the command is typed, the duration as typed, the same duration
        // in seconds and the date and time expected in the stored row.
        QTest::addColumn<qint64>("given");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("stored");
        // 2026-03-29 02:00 and 2026-10-25 03:00 in Berlin, as seconds since
        // the epoch: the clock jumps from 01:59:59 to 03:00:00, and runs
        // 02:00 to 02:59:59 twice.
        const qint64 jump = 1774746000;
        const qint64 back = 1792890000;
        QTest::newRow("an ordinary afternoon")
            << back - 12 * 3600 << "45m" << 45 * 60 << "2026-10-24 15:45:00";
        // Typed at 01:30 summer time, 2 hours later is 02:30 in the hour's second run; a stored
        // 02:30 would already match the first run, an hour early, so 03:00 is stored instead.
        QTest::newRow("from before the repeated hour into its second run")
            << back - 5400 << "2h" << 2 * 3600 << "2026-10-25 03:00:00";
        // 3 hours from 01:30 summer time is 03:30 winter time, past the repeated hour, so it is
        // stored as it is.
        QTest::newRow("from before the repeated hour past its end")
            << back - 5400 << "3h" << 3 * 3600 << "2026-10-25 03:30:00";
        // Typed at 02:30 in the first run, 45 minutes later is 02:15 in the second run, a time the
        // wall clock has already shown once; it is stored as 03:00.
        QTest::newRow("given in the repeated hour's first run")
            << back - 1800 << "45m" << 45 * 60 << "2026-10-25 03:00:00";
        // Typed at 02:10 in the second run, the first run is over, so 02:30 can only come in the
        // second run and is stored as it is.
        QTest::newRow("given in the repeated hour's second run")
            << back + 600 << "20m" << 20 * 60 << "2026-10-25 02:30:00";
        // 01:30 plus 45 real minutes is 03:15, because the clock skips 02:00 to 02:59:59.
        QTest::newRow("over the skipped hour")
            << jump - 1800 << "45m" << 45 * 60 << "2026-03-29 03:15:00";
    }
    void addInShouldNeverComeDueBeforeTheDurationHasPassed()
    {
        QFETCH(qint64, given);
        QFETCH(QString, duration);
        QFETCH(int, seconds);
        // Whether TZ was set at all is kept apart from its value, so the guard can unset it again
        // rather than leave it set to empty.
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        const QByteArray oldZone = qgetenv("TZ");
        const auto restoreZone = qScopeGuard([hadZone, &oldZone] {
            if (hadZone)
                qputenv("TZ", oldZone);
            else
                qunsetenv("TZ");
            // `tzset` makes the C library read TZ again, so local time follows the restored zone
            // at once.
            tzset();
        });
        // Without the zone data the TZ setting would have no effect and the expected times would
        // not hold, so the row is skipped.
        if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin")))
            QSKIP("The time zone data is not installed.");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        // The same instant read as local time in Berlin, which is what the fake clock gives the
        // command.
        const QDateTime at = QDateTime::fromSecsSinceEpoch(given);
        OtherProgram other(OtherProgram::EmptyFolder{});

        const Answer answer = runAt(
            at, other.path(),
            {QStringLiteral("add"), QStringLiteral("--in"), duration, QStringLiteral("/bin/true")});
        QCOMPARE(answer.status, 0);
        const QVariantMap row = other.table().value(0);
        const QVariant date = row.value(QStringLiteral("cmdDate"));
        const QVariant time = row.value(QStringLiteral("cmdTime"));
        // The stored date and time are joined as one text and compared with the row's `stored`
        // column.
        QTEST(date.toString() + u' ' + time.toString(), "stored");
        // As the runner sees it at each minute, and the last second, before
        // the duration has passed; and once the repeated hour is over.
        const QDateTime due = at.addSecs(seconds);
        QList<QDateTime> before = {due.addSecs(-1)};
        // The runner's view is tried at every whole minute from typing up to the duration and one
        // second before it is over; none of these may find the row due.
        for (int s = 0; s < seconds; s += 60)
            before.push_back(at.addSecs(s));
        for (const QDateTime &tick : std::as_const(before))
            QVERIFY2(!DueRowFinder::isDue(date, time, tick),
                     qPrintable(tick.toString(Qt::ISODate)));
        // An hour past the real end the row must be due in every case, including one stored at
        // 03:00 for a duration that ended at 02:15 in the second run.
        QVERIFY(DueRowFinder::isDue(date, time, due.addSecs(3600)));
    }

    void wrongCommandLinesShouldStoreNothing_data()
    {
        // Each row gives a command line that must be rejected and the start of the one-line reason
        // expected on stderr.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("why");
        QTest::newRow("add: no time")
            << QStringList{"add", "/bin/true"} << "add needs either --at \"DATE TIME\" or --in";
        QTest::newRow("add: both times")
            << QStringList{"add", "--at", "2026-12-24 18:30", "--in", "1h", "/bin/true"}
            << "add needs either --at";
        QTest::newRow("add: a date without a time")
            << QStringList{"add", "--at", "2026-12-24", "/bin/true"} << "--at takes a date";
        // A date the calendar lacks is rejected as badly formed rather than moved to another day.
        QTest::newRow("add: a day that does not exist")
            << QStringList{"add", "--at", "2026-02-30 10:00", "/bin/true"} << "--at takes a date";
        QTest::newRow("add: a repeat rule that cannot be read")
            << QStringList{"add", "--repeat", "every other Tuesday", "--in", "1h", "/bin/true"}
            << "--repeat takes a recurrence rule";
        QTest::newRow("add: an interval the library would wrap")
            << QStringList{"add",  "--repeat", "FREQ=MINUTELY;INTERVAL=70000",
                           "--in", "1h",       "/bin/true"}
            << "--repeat takes a recurrence rule";
        // The expected message names the earliest year a repeating command may start in.
        QTest::newRow("add: a repeating start before the calendar's")
            << QStringList{"add", "--repeat", "Every day", "--at", "1026-12-14 04:00", "/bin/true"}
            << "--repeat 'Every day' cannot start at 1026-12-14 04:00: a repeating command starts "
               "in 1753";
        // The rule can be read, but its next time after the start lies beyond the last year the
        // message names, so add rejects it.
        QTest::newRow("add: a yearly interval whose next year is never counted")
            << QStringList{"add",  "--repeat",         "FREQ=YEARLY;INTERVAL=8000",
                           "--at", "2026-12-24 18:30", "/bin/true"}
            << "--repeat 'FREQ=YEARLY;INTERVAL=8000' cannot start at 2026-12-24 18:30: its next "
               "time lies beyond the year 2582";
        // Started before its first time in that year, the rule still has no time after the start
        // within that range.
        QTest::newRow("add: the same, started before its first time")
            << QStringList{"add",  "--repeat",         "FREQ=YEARLY;INTERVAL=600;BYMONTH=12",
                           "--at", "2026-01-10 18:30", "/bin/true"}
            << "--repeat 'FREQ=YEARLY;INTERVAL=600;BYMONTH=12' cannot start at 2026-01-10 18:30: "
               "its next time lies beyond the year 2582";
        // A rule whose end is before its start would never run.
        QTest::newRow("add: a rule that ends before its start")
            << QStringList{"add",  "--repeat",         "FREQ=DAILY;UNTIL=20260101T000000",
                           "--at", "2026-12-24 18:30", "/bin/true"}
            << "--repeat 'FREQ=DAILY;UNTIL=20260101T000000' cannot start at 2026-12-24 18:30: the "
               "rule never comes";
        QTest::newRow("add: a duration without a unit")
            << QStringList{"add", "--in", "10", "/bin/true"} << "--in takes a duration";
        // Units must come in order from largest to smallest, so minutes before hours is rejected.
        QTest::newRow("add: units out of order")
            << QStringList{"add", "--in", "30m1h", "/bin/true"} << "--in takes a duration";
        QTest::newRow("add: no command")
            << QStringList{"add", "--in", "1h"} << "add needs the command";
        // Everything after the command is refused, since only the command's own text is stored.
        QTest::newRow("add: a command with arguments")
            << QStringList{"add", "--in", "1h", "--", "backup.sh", "--full"}
            << "a command takes no arguments";
        QTest::newRow("add: an unknown option")
            << QStringList{"add", "--in", "1h", "--full", "backup.sh"}
            << "unknown option '--full' for add";
        // `--schedule=` with nothing after the sign is treated as a missing file name, not as the
        // default schedule.
        QTest::newRow("add: --schedule without a file")
            << QStringList{"add", "--schedule=", "--in", "1h", "x"}
            << "--schedule needs a file name";
        QTest::newRow("list: a stray word")
            << QStringList{"list", "all"} << "unexpected argument 'all' for list";
        QTest::newRow("remove: no ID") << QStringList{"remove"} << "remove needs the ID";
        // One word that is not a number rejects the whole command line, so the valid ID before it
        // is not removed either.
        QTest::newRow("remove: a word for an ID")
            << QStringList{"remove", "1", "one"} << "'one' is not the ID of a command";
    }
    void wrongCommandLinesShouldStoreNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, why);
        // A row is present in every case so the final comparison shows nothing was written, not
        // only that nothing was added.
        OtherProgram other;
        other.addCommand(QStringLiteral("kept"), QStringLiteral("/bin/true"), now.date(),
                         now.time());
        const QList<QVariantMap> before = other.table();
        const Answer answer = run(other.path(), arguments);
        // A command line that cannot be read exits with 2 and writes nothing on stdout.
        QCOMPARE(answer.status, 2);
        QCOMPARE(answer.out, QString());
        // One line that says what is wrong, and where the usage is.
        const QStringList said = answer.err.split(u'\n');
        // Split without skipping empties: two lines and the empty piece after the last newline.
        QCOMPARE(said.size(), 3);
        QVERIFY2(said.at(0).startsWith(QStringLiteral("chimewell: ") + why),
                 qPrintable(answer.err));
        QCOMPARE(said.at(1), QStringLiteral("Try 'chimewell --help'."));
        QCOMPARE(said.at(2), QString());
        QCOMPARE(other.table(), before);
    }

    void listShouldShowTheRowsSoonestFirst_data()
    {
        // Each row gives the options after `list`, the names expected in order down the table, and
        // whether a Note column is expected.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("notes");
        // Soonest first: 18:30 on the day, then 08:00 the next day, and a row with no date last.
        QTest::newRow("pending rows")
            << QStringList{} << QStringList{"soon", "later", "undated"} << false;
        // `--all` adds the run row, dated three days earlier, which therefore comes first.
        QTest::newRow("--all: the run rows too, with their first note")
            << QStringList{"--all"} << QStringList{"ran", "soon", "later", "undated"} << true;
    }
    void listShouldShowTheRowsSoonestFirst()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, names);
        QFETCH(bool, notes);
        const UsLocale locale;
        OtherProgram other(OtherProgram::EmptyFolder{});
        // Made by hand so the table has no Repeat column and the later row can hold a date in the
        // user's format.
        makeByHand(other);
        const QDate day(2026, 12, 24);
        other.addCommand(QStringLiteral("later"), QStringLiteral("/bin/later"), day.addDays(1),
                         QTime(8, 0));
        // A terminal escape and a line break stored by another program stay in the cell.
        other.addCommand(QStringLiteral("undated"), QStringLiteral("/bin/\x1b[2Jund\nated"), {},
                         {});
        // Not pending, with two notes in its comments; only the part before the first separator is
        // expected in the Note column.
        other.addCommand(QStringLiteral("ran"), QStringLiteral("/bin/ran"), day.addDays(-3),
                         QTime(9, 0), false,
                         QStringLiteral("Ran 12/21/2026 9:00:01 AM;  by hand\nsecond line"));
        // Written by hand in the user's own format, and a row id out of order.
        other.addCommand({{QStringLiteral("RunYN"), 1},
                          {QStringLiteral("cmdName"), QStringLiteral("soon")},
                          {QStringLiteral("cmdText"), QStringLiteral("https://example.org/")},
                          {QStringLiteral("cmdDate"), QStringLiteral("12/24/2026")},
                          {QStringLiteral("cmdTime"), QStringLiteral("6:30 PM")}});

        const Answer answer = run(other.path(), QStringList{QStringLiteral("list")} + options);
        QCOMPARE(answer.status, 0);
        QCOMPARE(answer.err, QString());
        QVERIFY(!answer.out.contains(QChar(0x1b)));
        const QStringList shown = lines(answer.out);
        QCOMPARE(shown.size(), names.size() + 1);
        const QString header = shown.first();
        // Columns are found from the header, and each row's value must begin at the same offset as
        // its heading.
        const qsizetype nameAt = header.indexOf(u"Name");
        const qsizetype commandAt = header.indexOf(u"Command");
        const qsizetype noteAt = header.indexOf(u"Note");
        QVERIFY(header.startsWith(u"ID  ") && header.contains(u"When"));
        QCOMPARE(noteAt >= 0, notes);
        const QList<QVariantMap> table = other.table();
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString line = shown.at(i + 1);
            // IDs are assigned by the database, so each expected name is looked up in the stored
            // table to learn its ID and command.
            const auto row = std::find_if(table.cbegin(), table.cend(), [&](const QVariantMap &r) {
                return r.value(QStringLiteral("cmdName")) == names.at(i);
            });
            // Each value stands under its heading.
            QVERIFY2(line.startsWith(row->value(QStringLiteral("ID")).toString() + u' '),
                     qPrintable(line));
            QVERIFY2(line.mid(nameAt).startsWith(names.at(i) + u' '), qPrintable(line));
            QString command = row->value(QStringLiteral("cmdText")).toString();
            // The table shows each C0 control character as a space, so the escape and line break
            // in the stored command are replaced the same way before comparing.
            command.replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f]")),
                            QStringLiteral(" "));
            QVERIFY2(line.mid(commandAt).startsWith(command), qPrintable(line));
            if (notes && names.at(i) == u"ran")
                QCOMPARE(line.mid(noteAt), QStringLiteral("Ran 12/21/2026 9:00:01 AM"));
        }
        // Dates and times in the user's formats, whatever form they are stored in.
        for (const QDateTime &when :
             {QDateTime(day, QTime(18, 30)), QDateTime(day.addDays(1), QTime(8, 0))}) {
            // The expected texts are built with the same formatting functions rather than written
            // out, so the check follows the user's formats and not a fixed spelling.
            const QString shownWhen = TimeText::systemDateText(when.date()) + u' ' +
                                      TimeText::systemTimeText(when.time());
            QVERIFY2(answer.out.contains(shownWhen), qPrintable(answer.out));
        }
    }

    // --all says on each command's own line what became of it: for one that
    // has run, the first note in front of its comments. A repeating command
    // stays pending when it has run, and says when it last ran, from the
    // newest "Ran" note. A note another program stored cannot break the line
    // or steer the terminal.
    void listAllShouldSayWhatBecameOfEachCommand_data()
    {
        // Each row gives whether the command is pending, its rule (empty for none), its comments
        // and the exact Note column expected.
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("comments");
        QTest::addColumn<QString>("note");
        QTest::newRow("repeating, never run") << true << "FREQ=DAILY"
                                              << ""
                                              << "pending";
        // Comments hold the newest note first, so the first "Ran" note gives when it last ran.
        QTest::newRow("repeating, run twice")
            << true << "FREQ=DAILY"
            << "Ran 12/13/2026 9:00:00 AM;  Ran 12/12/2026 9:00:01 AM;  plants"
            << "pending, Ran 12/13/2026 9:00:00 AM";
        // A failed launch is passed over; the newest note that says it ran is shown.
        QTest::newRow("repeating, its last launch failed")
            << true << "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"
            << "Not run 12/13/2026 9:00:00 AM: there is no such file or folder;  "
               "Ran 12/12/2026 9:00:00 AM"
            << "pending, Ran 12/12/2026 9:00:00 AM";
        // Words after "Ran" that are not a date and time are the user's own and do not count as a
        // run.
        QTest::newRow("repeating, a comment of the user's that begins with Ran")
            << true << "FREQ=DAILY"
            << "Ran out of coffee;  Ran late"
            << "pending";
        // A pending command with no rule shows only that it is pending, whatever notes its
        // comments hold.
        QTest::newRow("once, made pending again by hand") << true << ""
                                                          << "Ran 12/13/2026 9:00:00 AM"
                                                          << "pending";
        QTest::newRow("run") << false << ""
                             << "Ran 12/13/2026 9:00:00 AM;  plants"
                             << "Ran 12/13/2026 9:00:00 AM";
        // The line break in the note is shown as a space, keeping the command on one line.
        QTest::newRow("run, a line break in its note")
            << false << ""
            << "Not run 12/13/2026 9:00:00 AM: no such\nfile;  plants"
            << "Not run 12/13/2026 9:00:00 AM: no such file";
        // The escape character becomes a space; the characters after it stay as text.
        QTest::newRow("run, an escape in its note") << false << ""
                                                    << "Ran \x1b[2J12/13/2026 9:00:00 AM"
                                                    << "Ran  [2J12/13/2026 9:00:00 AM";
        // The carriage return and the line feed each become a space, so two spaces stand between
        // date and time.
        QTest::newRow("repeating, a line break in when it last ran")
            << true << "FREQ=DAILY"
            << "Ran 12/13/2026\r\n9:00:00 AM;  plants"
            << "pending, Ran 12/13/2026  9:00:00 AM";
    }
    void listAllShouldSayWhatBecameOfEachCommand()
    {
        QFETCH(bool, pending);
        QFETCH(QString, repeat);
        QFETCH(QString, comments);
        const UsLocale locale;
        OtherProgram other;
        other.addCommand({{QStringLiteral("RunYN"), pending ? 1 : 0},
                          {QStringLiteral("cmdName"), QStringLiteral("water")},
                          {QStringLiteral("cmdText"), QStringLiteral("/bin/true")},
                          {QStringLiteral("cmdDate"), QStringLiteral("2026-12-14")},
                          {QStringLiteral("cmdTime"), QStringLiteral("09:00:00")},
                          {QStringLiteral("Comments"), comments},
                          {QStringLiteral("Repeat"), repeat}});

        const Answer answer = run(other.path(), {QStringLiteral("list"), QStringLiteral("--all")});
        QCOMPARE(answer.status, 0);
        QVERIFY(!answer.out.contains(QChar(0x1b)));
        const QStringList shown = lines(answer.out);
        QCOMPARE(shown.size(), 2);
        // The note is read from the offset where the Note heading starts to the end of the line.
        QTEST(shown.last().mid(shown.first().indexOf(u"Note")), "note");
    }

    // The JSON keys follow the stored columns, so a schedule with and one without a Repeat column
    // are both tried.
    void listAsJsonShouldGiveTheStoredValues_data()
    {
        QTest::addColumn<bool>("repeatColumn");
        QTest::newRow("a schedule without Repeat") << false;
        QTest::newRow("a schedule with Repeat") << true;
    }
    void listAsJsonShouldGiveTheStoredValues()
    {
        QFETCH(bool, repeatColumn);
        const UsLocale locale;
        OtherProgram other(OtherProgram::EmptyFolder{});
        makeByHand(other);
        if (repeatColumn)
            QVERIFY(other.exec(QStringLiteral("ALTER TABLE Table1 ADD COLUMN Repeat TEXT")));
        // Quotes, a backslash, a tab, a line break, accented letters and a character beyond the
        // first plane test both JSON escaping and the text surviving unchanged.
        const QString text = QStringLiteral("\"quoted\" back\\slash\ttab\nline Grüße ✓ 😀");
        other.addCommand(text, QStringLiteral("/bin/first"), QDate(2026, 12, 24), QTime(7, 5, 9),
                         true, text);
        other.addCommand(QStringLiteral("by hand"), QStringLiteral("/bin/hand"),
                         QDate(2026, 12, 23), QTime(18, 30));
        // Rewritten by hand in the user's format, which the JSON output must give back in the
        // stored ISO form.
        other.exec(QStringLiteral("UPDATE Table1 SET cmdDate = '12/23/2026', cmdTime = '6:30 PM' "
                                  "WHERE cmdName = 'by hand'"));
        // A row that is not pending, which `--json` must leave out just as the plain list does.
        other.addCommand(QStringLiteral("run"), QStringLiteral("/bin/run"), QDate(2026, 1, 1),
                         QTime(1, 0), false);
        if (repeatColumn)
            // A rule the editor shows by a name leaves as the rule stored.
            other.exec(QStringLiteral("UPDATE Table1 SET Repeat = 'FREQ=DAILY' WHERE ID = 1"));

        const Answer answer = run(other.path(), {QStringLiteral("list"), QStringLiteral("--json")});
        QCOMPARE(answer.status, 0);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(answer.out.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        const QJsonArray rows = document.array();
        QCOMPARE(rows.size(), 2);
        // Soonest first; the run row is left out.
        QCOMPARE(rows.at(0)[u"cmdName"].toString(), QStringLiteral("by hand"));
        QCOMPARE(rows.at(1)[u"cmdName"].toString(), text);
        const QList<QVariantMap> table = other.table();
        const QVariantMap first = table.first();
        const QJsonObject json = rows.at(1).toObject();
        // The expected keys are sorted because `QJsonObject::keys` returns its keys in sorted
        // order.
        QStringList keys = {"ID",      "RunYN",   "cmdName", "cmdText",
                            "cmdDesc", "cmdDate", "cmdTime", "Comments"};
        if (repeatColumn)
            keys.push_back(QStringLiteral("Repeat"));
        std::sort(keys.begin(), keys.end());
        QCOMPARE(json.keys(), keys);
        for (const QString &key : keys) {
            const QVariant stored = first.value(key);
            // A NULL column must appear as JSON null, which `toVariant` gives back as a variant
            // holding `nullptr`.
            QCOMPARE(json.value(key).toVariant(),
                     stored.isNull() ? QVariant::fromValue(nullptr) : stored);
        }
        // Text leaves as the bytes it is stored as, not as escapes.
        QVERIFY(answer.out.contains(QStringLiteral("Grüße ✓ 😀")));
        // A date and time written in the user's format leave in the stored form.
        QCOMPARE(rows.at(0)[u"cmdDate"].toString(), QStringLiteral("2026-12-23"));
        QCOMPARE(rows.at(0)[u"cmdTime"].toString(), QStringLiteral("18:30:00"));
    }

    // A name another program stored cannot steer the terminal, reorder the
    // table or hide part of it: the table shows such a character as a space,
    // and the JSON keeps the name but never hands a control to the terminal.
    void listShouldShowNoCharacterThatSteersTheTerminal_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<bool>("escapedInJson");
        // `QChar::fromUcs4` gives one UTF-16 unit, or a surrogate pair for a code point beyond the
        // first plane such as the tag character.
        const auto one = [](char32_t c) { return QStringView(QChar::fromUcs4(c)).toString(); };
        // C0 controls, DEL and C1 controls are expected as escapes in the JSON; the format and
        // separator characters below it are expected to stay in the JSON as raw text.
        QTest::newRow("escape (C0)") << one(0x1b) << true;
        QTest::newRow("delete") << one(0x7f) << true;
        QTest::newRow("next line (C1)") << one(0x85) << true;
        QTest::newRow("control sequence introducer (C1)") << one(0x9b) << true;
        QTest::newRow("left-to-right embedding") << one(0x202a) << false;
        QTest::newRow("right-to-left override") << one(0x202e) << false;
        QTest::newRow("right-to-left isolate") << one(0x2067) << false;
        QTest::newRow("pop directional isolate") << one(0x2069) << false;
        QTest::newRow("line separator") << one(0x2028) << false;
        QTest::newRow("paragraph separator") << one(0x2029) << false;
        QTest::newRow("zero-width space") << one(0x200b) << false;
        QTest::newRow("right-to-left mark") << one(0x200f) << false;
        QTest::newRow("word joiner") << one(0x2060) << false;
        QTest::newRow("zero-width no-break space") << one(0xfeff) << false;
        QTest::newRow("tag, beyond the first plane") << one(0xe0041) << false;
    }
    void listShouldShowNoCharacterThatSteersTheTerminal()
    {
        QFETCH(QString, character);
        QFETCH(bool, escapedInJson);
        OtherProgram other;
        const QString name = QStringLiteral("before") + character + QStringLiteral("after");
        other.addCommand(name, QStringLiteral("/bin/true"), now.date(), now.time());

        const Answer table = run(other.path(), {QStringLiteral("list")});
        QCOMPARE(table.status, 0);
        // The table must not contain the character anywhere, and the name must show a space where
        // it stood.
        QVERIFY(!table.out.contains(character));
        const QStringList shown = lines(table.out);
        QCOMPARE(shown.size(), 2);
        const qsizetype nameAt = shown.first().indexOf(u"Name");
        const qsizetype commandAt = shown.first().indexOf(u"Command");
        QVERIFY2(shown.last().mid(nameAt).startsWith(u"before after "), qPrintable(shown.last()));
        // The command column is the last one, so the row ends with the command exactly.
        QCOMPARE(shown.last().mid(commandAt), QStringLiteral("/bin/true"));

        const Answer json = run(other.path(), {QStringLiteral("list"), QStringLiteral("--json")});
        QCOMPARE(json.status, 0);
        const QJsonArray rows = QJsonDocument::fromJson(json.out.toUtf8()).array();
        QCOMPARE(rows.size(), 1);
        // Whichever way it is written, the JSON read back gives the name as stored.
        QCOMPARE(rows.at(0)[u"cmdName"].toString(), name);
        QCOMPARE(json.out.contains(character), !escapedInJson);
        if (escapedInJson)
            QVERIFY2(json.out.contains(QStringLiteral("\\u%1").arg(character.at(0).unicode(), 4, 16,
                                                                   QLatin1Char('0'))),
                     qPrintable(json.out));
    }

    // Direction marks in the user's own date format are the user's, not text
    // another program stored: the When column keeps them.
    void listShouldShowWhenAsTheUsersFormatsWriteIt()
    {
        // The current default is kept and put back by the guard, even if a check fails.
        const QLocale old;
        const auto restore = qScopeGuard([&old] { QLocale::setDefault(old); });
        // This locale's date format carries right-to-left marks, which the check below confirms so
        // the test does not pass with nothing to keep.
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        OtherProgram other;
        other.addCommand(QStringLiteral("x"), QStringLiteral("/bin/true"), now.date(), now.time());
        const Answer answer = run(other.path(), {QStringLiteral("list")});
        QCOMPARE(answer.status, 0);
        const QString when =
            TimeText::systemDateText(now.date()) + u' ' + TimeText::systemTimeText(now.time());
        QVERIFY(when.contains(QChar(0x200f)));
        QVERIFY2(answer.out.contains(when), qPrintable(answer.out));
    }

    // No schedule, or an empty file in its place, holds no command: list
    // and remove answer so, and leave the folder as it was.
    void noScheduleShouldBeAnsweredAsEmptyAndLeftAlone_data()
    {
        // Each row gives whether an empty file stands where the schedule would be, the command,
        // its expected exit status and stdout, and the IDs stderr should name as missing.
        QTest::addColumn<bool>("emptyFile");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        // Each command named on stderr as not there.
        QTest::addColumn<QStringList>("missing");
        for (const bool emptyFile : {false, true}) {
            const char *file = emptyFile ? "an empty file" : "no file";
            QTest::addRow("list, %s", file)
                << emptyFile << QStringList{"list"} << 0 << QString() << QStringList{};
            QTest::addRow("list --json, %s", file) << emptyFile << QStringList{"list", "--json"}
                                                   << 0 << QStringLiteral("[]\n") << QStringList{};
            // Removing from an empty schedule is a miss: exit status 1 and one line naming the ID.
            QTest::addRow("remove, %s", file)
                << emptyFile << QStringList{"remove", "5"} << 1 << QString() << QStringList{"5"};
        }
    }
    void noScheduleShouldBeAnsweredAsEmptyAndLeftAlone()
    {
        QFETCH(bool, emptyFile);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, missing);
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Clock.mdb"));
        if (emptyFile)
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        const Answer answer = run(path, arguments);
        QTEST(answer.status, "status");
        QTEST(answer.out, "out");
        QStringList said;
        for (const QString &id : missing)
            said.push_back(QStringLiteral("chimewell: there is no command %1 in %2").arg(id, path));
        QCOMPARE(lines(answer.err), said);
        // With no file, none is created; with an empty file, it is the only file in the folder
        // afterwards.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 emptyFile ? QStringList{QStringLiteral("Clock.mdb")} : QStringList());
        // Zero for the empty file, and also for the missing one, whose size `QFileInfo` reports as
        // 0.
        QCOMPARE(QFileInfo(path).size(), 0);
    }

    // Each row gives the IDs to remove, the exit status, the IDs reported removed and the IDs
    // reported missing.
    void removeShouldDeleteAndNameWhatIsNotThere_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("one") << QStringList{"2"} << 0 << QStringList{"2"} << QStringList{};
        // An ID given twice is removed and reported once, and does not count as missing the second
        // time.
        QTest::newRow("several, one twice")
            << QStringList{"3", "1", "3"} << 0 << QStringList{"3", "1"} << QStringList{};
        // A missing ID makes the exit status 1 but does not stop the others being removed.
        QTest::newRow("one not there: the others still go")
            << QStringList{"1", "9", "3"} << 1 << QStringList{"1", "3"} << QStringList{"9"};
        QTest::newRow("none there")
            << QStringList{"7", "8"} << 1 << QStringList{} << QStringList{"7", "8"};
        // One more than the largest signed 64-bit value cannot be any row's ID; it is reported as
        // missing rather than rejected as a bad command line.
        QTest::newRow("one past the largest ID there can be")
            << QStringList{"1", "9223372036854775808"} << 1 << QStringList{"1"}
            << QStringList{"9223372036854775808"};
    }
    void removeShouldDeleteAndNameWhatIsNotThere()
    {
        QFETCH(QStringList, ids);
        QFETCH(QStringList, removed);
        QFETCH(QStringList, missing);
        OtherProgram other;
        for (const char *name : {"one", "two", "three"})
            other.addCommand(QString::fromLatin1(name), QStringLiteral("/bin/true"), now.date(),
                             now.time());
        const QList<QVariantMap> before = other.table();

        const Answer answer = run(other.path(), QStringList{QStringLiteral("remove")} + ids);
        QTEST(answer.status, "status");
        QStringList said;
        for (const QString &id : removed) {
            // The names come from the table before the command, since removed rows are gone from
            // the one after it.
            const auto row = std::find_if(before.cbegin(), before.cend(), [&id](const auto &r) {
                return r.value(QStringLiteral("ID")).toString() == id;
            });
            // stdout has one line per removed ID, in the order given, with the row's name.
            said.push_back(QStringLiteral("Removed %1: %2")
                               .arg(id, row->value(QStringLiteral("cmdName")).toString()));
        }
        QCOMPARE(lines(answer.out), said);
        // stderr has one line for each missing ID and no other.
        QCOMPARE(lines(answer.err).size(), missing.size());
        for (const QString &id : missing)
            QVERIFY2(
                answer.err.contains(QStringLiteral("no command %1 in %2").arg(id, other.path())),
                qPrintable(answer.err));
        // What should remain is the earlier table minus the removed rows, in the same order.
        QList<QVariantMap> left;
        for (const QVariantMap &row : before) {
            if (!removed.contains(row.value(QStringLiteral("ID")).toString()))
                left.push_back(row);
        }
        QCOMPARE(other.table(), left);
    }

    void aStrangersFileShouldBeLeftByteForByte_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("kind");
        // Three files the command must not touch: plain text, a database marked with another
        // application id, and a database with a Table1 lacking the schedule's other columns.
        for (const char *kind : {"text", "another program's database", "another Table1"}) {
            QTest::addRow("add, %s", kind)
                << QStringList{"add", "--in", "1m", "/bin/true"} << QString::fromLatin1(kind);
            QTest::addRow("list, %s", kind)
                << QStringList{"list", "--all"} << QString::fromLatin1(kind);
            QTest::addRow("remove, %s", kind)
                << QStringList{"remove", "1"} << QString::fromLatin1(kind);
        }
    }
    void aStrangersFileShouldBeLeftByteForByte()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, kind);
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Clock.mdb"));
        if (kind == u"text") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("ID,cmdText\n1,/bin/true\n");
        } else {
            // Scoped to this block, so this connection is gone before the file's bytes are read
            // and the command runs.
            OtherProgram maker(path);
            if (kind == u"another program's database")
                QVERIFY(maker.exec(QStringLiteral("PRAGMA application_id = 1234")));
            QVERIFY(maker.exec(QStringLiteral("CREATE TABLE Table1 (ID INTEGER PRIMARY KEY, "
                                              "cmdText TEXT)")));
            QVERIFY(maker.exec(QStringLiteral("INSERT INTO Table1 VALUES (1, '/bin/true')")));
        }
        // The whole file is read before and after, so any write, even one that changes no row,
        // shows up.
        const QByteArray before = fileBytes(path);
        const Answer answer = run(path, arguments);
        QCOMPARE(answer.status, 1);
        QCOMPARE(answer.out, QString());
        QVERIFY2(answer.err.contains(u"is not a schedule") && answer.err.contains(path),
                 qPrintable(answer.err));
        QCOMPARE(fileBytes(path), before);
        // No extra file such as a journal or a backup is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Clock.mdb"});
    }

    void aScheduleLockedForLongerThanTheWaitShouldBeReported_data()
    {
        // Only the commands that write are tried, since a write lock held by another connection is
        // what they must wait on.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("add") << QStringList{"add", "--in", "1m", "/bin/true"};
        QTest::newRow("remove") << QStringList{"remove", "1"};
    }
    void aScheduleLockedForLongerThanTheWaitShouldBeReported()
    {
        QFETCH(QStringList, arguments);
        OtherProgram other;
        other.addCommand(QStringLiteral("kept"), QStringLiteral("/bin/true"), now.date(),
                         now.time());
        const QList<QVariantMap> before = other.table();
        // Another program in the middle of a long write.
        QVERIFY(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(other.exec(QStringLiteral("UPDATE Table1 SET Comments = 'busy'")));

        const Answer answer = run(other.path(), arguments, std::chrono::milliseconds(100));
        // Released before the checks, so the lock is not left held if a check fails, and so the
        // final run can go through.
        QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
        QCOMPARE(answer.status, 1);
        QCOMPARE(answer.out, QString());
        QVERIFY2(answer.err.contains(u"in use by another program") &&
                     answer.err.contains(u"nothing was changed"),
                 qPrintable(answer.err));
        // Neither the table nor the uncommitted change it waited on is altered by the refused
        // command.
        QCOMPARE(other.table(), before);
        // Once it is free the same command goes through.
        QCOMPARE(run(other.path(), arguments).status, 0);
    }

    // What keeps a store out of the schedule is said in the user's terms,
    // not the database's, and nothing is changed.
    void aStoreTheScheduleRefusesShouldSayWhyPlainly_data()
    {
        // Each row gives the command, the cause to set up and the expected start of the message,
        // with `<path>` replaced by the schedule's path.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("said");
        for (const QStringList &arguments :
             {QStringList{"add", "--in", "1m", "/bin/true"}, QStringList{"remove", "1"}}) {
            // The command name as bytes, for the `%s` in the row tags.
            const QByteArray command = arguments.first().toLatin1();
            QTest::addRow("%s, a file every connection reads only", command.constData())
                << arguments << "read-only"
                << "cannot write the schedule <path>: it is read-only";
            QTest::addRow("%s, one's own file one may not write", command.constData())
                << arguments << "own file"
                << "cannot write the schedule <path>: it is read-only";
            QTest::addRow("%s, another user's file", command.constData())
                << arguments << "another user's"
                << "cannot write the schedule <path>: it belongs to another user";
        }
        // Seeds a row at the largest ID a signed 64-bit integer can hold, after which add expects
        // to be refused.
        QTest::newRow("add, the last ID given")
            << QStringList{"add", "--in", "1m", "/bin/true"} << "last ID"
            << "The schedule <path> has given out the last ID there can be";
    }
    void aStoreTheScheduleRefusesShouldSayWhyPlainly()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, cause);
        QFETCH(QString, said);
        // Root may write every file, so the permission cases run the command as nobody when the
        // tests run as root.
        const bool root = ::geteuid() == 0;
        if (cause == u"another user's" && !root)
            QSKIP("Only root can give a file to another user.");
        OtherProgram other;
        other.addCommand(QStringLiteral("kept"), QStringLiteral("/bin/true"), now.date(),
                         now.time());
        if (cause == u"last ID")
            other.addCommand({{QStringLiteral("ID"), std::numeric_limits<qint64>::max()},
                              {QStringLiteral("RunYN"), 1},
                              {QStringLiteral("cmdText"), QStringLiteral("/bin/last")}});
        const QList<QVariantMap> before = other.table();
        if (cause == u"read-only")
            makeReadOnly(other.path());
        const bool byPermissions = cause == u"own file" || cause == u"another user's";
        if (byPermissions) {
            // Another user may look into the folder and read the file.
            const QFile::Permissions read = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
            // The folder lets everyone enter and read but only the owner create files, so the user
            // nobody can open the schedule without being able to write in the folder.
            QVERIFY(QFile::setPermissions(other.folder(), read | QFile::WriteOwner |
                                                              QFile::ExeOwner | QFile::ExeGroup |
                                                              QFile::ExeOther));
            // For its own file the owner has only read permission; for another user's file the
            // owner, root here, may write but nobody may only read.
            QVERIFY(QFile::setPermissions(other.path(),
                                          cause == u"own file" ? read : read | QFile::WriteOwner));
            // Run as root, the read-only file is given to nobody, so the command as nobody finds
            // its own file it may not write; -1 leaves the group as it is.
            if (cause == u"own file" && root)
                QCOMPARE(::chown(QFile::encodeName(other.path()).constData(), nobody(), -1), 0);
        }

        // Empty unless privileges must be dropped; `reset` right after the run makes the checks
        // and the temporary folders' removal happen as the original user again.
        std::optional<AsNobody> asNobody;
        if (byPermissions && root)
            asNobody.emplace();
        const Answer answer = run(other.path(), arguments);
        asNobody.reset();

        QCOMPARE(answer.status, 1);
        QCOMPARE(answer.out, QString());
        QVERIFY2(
            answer.err.startsWith(QStringLiteral("chimewell: ") +
                                  QString(said).replace(QStringLiteral("<path>"), other.path())),
            qPrintable(answer.err));
        // The message must not pass on the database driver's own wording.
        for (const char *driverWords : {"Unable to", "readonly database", "disk is full"})
            QVERIFY2(!answer.err.contains(QLatin1String(driverWords)), qPrintable(answer.err));
        QCOMPARE(other.table(), before);
    }

    void theProgramShouldAddListAndRemoveWithoutADisplay()
    {
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Clock.mdb"));
        // Runs the built program with no display variables, so it cannot reach a window system; a
        // timeout or a crash is reported as status -1.
        const auto chimewell = [](const QStringList &arguments) {
            QProcess program;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                environment.remove(QLatin1String(name));
            program.setProcessEnvironment(environment);
            program.start(QStringLiteral(CHIMEWELL_PROGRAM), arguments);
            // A window would keep it running.
            if (!program.waitForFinished(20000))
                return Answer{-1, {}, {}};
            return Answer{program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
                          QString::fromUtf8(program.readAllStandardOutput()),
                          QString::fromUtf8(program.readAllStandardError())};
        };

        // A moment that stays ahead of the machine's clock: one gone is refused.
        const Answer added = chimewell({"--schedule", path, "add", "--name", "Backup ✓", "--at",
                                        "2099-12-24 18:30", "/usr/bin/true"});
        QCOMPARE(added.err, QString());
        QCOMPARE(added.status, 0);
        // stdout is only digits followed by one newline: the new row's ID.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\n$")).match(added.out).hasMatch(),
                 qPrintable(added.out));
        const qint64 id = added.out.trimmed().toLongLong();

        // `--schedule` comes after the command name here and before it in the other calls, so both
        // places are accepted.
        const Answer listed = chimewell({"list", "--schedule", path, "--json"});
        QCOMPARE(listed.status, 0);
        const QJsonArray rows = QJsonDocument::fromJson(listed.out.toUtf8()).array();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0)[u"ID"].toInteger(), id);
        QCOMPARE(rows.at(0)[u"cmdName"].toString(), QStringLiteral("Backup ✓"));
        QCOMPARE(rows.at(0)[u"cmdText"].toString(), QStringLiteral("/usr/bin/true"));
        QCOMPARE(rows.at(0)[u"cmdDate"].toString(), QStringLiteral("2099-12-24"));
        QCOMPARE(rows.at(0)[u"cmdTime"].toString(), QStringLiteral("18:30:00"));

        // A rule of long lists is refused in words, and the program ends as
        // it says, storing nothing.
        QStringList minutes, hours;
        // Every minute of every hour combined with a per-second frequency makes a rule the command
        // must turn down with status 2.
        for (int v = 0; v < 60; ++v)
            minutes << QString::number(v);
        for (int v = 0; v < 24; ++v)
            hours << QString::number(v);
        const Answer refused = chimewell({"--schedule", path, "add", "--repeat",
                                          QStringLiteral("FREQ=SECONDLY;BYMINUTE=%1;BYHOUR=%2")
                                              .arg(minutes.join(u','), hours.join(u',')),
                                          "--at", "2026-12-24 18:30", "/usr/bin/true"});
        QCOMPARE(refused.status, 2);
        QVERIFY2(refused.err.contains(u"--repeat takes a recurrence rule"),
                 qPrintable(refused.err));

        // The ID printed by add is the one removed, and the name with its non-ASCII mark comes
        // back as stored.
        const Answer removed = chimewell({"--schedule", path, "remove", QString::number(id)});
        QCOMPARE(removed.status, 0);
        QCOMPARE(removed.out, QStringLiteral("Removed %1: Backup ✓\n").arg(id));
        // Once the only row is removed, the schedule file is left with an empty table.
        QCOMPARE(OtherProgram(path).table(), QList<QVariantMap>{});
    }
};

// Runs the slots under a `QCoreApplication`, with no GUI.
QTEST_GUILESS_MAIN(ScheduleCommandsTest)
#include "tst_schedulecommands.moc"
