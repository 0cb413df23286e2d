/*
 * Checks that DesktopLauncher sends each command down the right way. Addresses, folders and
 * documents go to the opener callback as a URL, and executable files and bare names found on the
 * PATH go to the program callback. Anything with arguments or shell syntax is refused with a
 * reason. initTestCase builds a temporary folder, puts its bin folder first on the PATH and makes
 * it the current folder, so the rows can tell a PATH lookup from a current-folder lookup. Some
 * tests pass callbacks that only record what they are given. Others use the launcher's own
 * launching with a script installed as xdg-open, whose exit status and output become the answer,
 * sometimes given later through result.later.
 */
#include "desktop/DesktopLauncher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <chrono>
#include <optional>

namespace {
// Gives an empty array when the file cannot be opened, so a file not yet written reads like an
// empty one and a QTRY check simply tries again.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content, bool executable)
{
    QFile f(path);
    // qFatal ends the whole run, not just the current test, because every later check depends on
    // these files.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(content);
    f.close();
    // The execute bits are added to the permissions the file already has, after it is closed, so
    // it stays readable and writable; without them the launcher would take the file for a
    // document.
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}
} // namespace

class DesktopLauncherTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("My Programs")));
        writeFile(m_dir.filePath(QStringLiteral("notes.txt")), "notes\n", false);
        // The script writes a file named marker one folder above its own, in the fixture's root,
        // and realLaunchShouldStartTheProgramAndNoShell waits for that file as proof the program
        // really ran.
        const QByteArray script = "#!/bin/sh\necho launched > \"$(dirname \"$0\")/../marker\"\n";
        writeFile(m_dir.filePath(QStringLiteral("bin/probe")), script, true);
        // A name a shell would split at the blank and run the rest of.
        const QByteArray oddScript =
            "#!/bin/sh\necho launched > \"$(dirname \"$0\")/../odd-marker\"\n";
        // The name holds a blank and a semicolon; only a launch by the whole path creates
        // odd-marker, and a shell reading it would also create w.
        writeFile(m_dir.filePath(QStringLiteral("My Programs/back;touch w")), oddScript, true);
        // Programs of the current folder, which a bare name must never reach.
        writeFile(m_dir.filePath(QStringLiteral("probe")), "#!/bin/sh\n", true);
        writeFile(m_dir.filePath(QStringLiteral("hereonly")), "#!/bin/sh\n", true);
        // The old PATH is kept for cleanupTestCase, and the fixture's bin goes first so that a
        // bare "probe" finds bin/probe and not the probe in the current folder.
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", m_dir.filePath(QStringLiteral("bin")).toLocal8Bit() + ':' + m_oldPath);
        m_oldCurrent = QDir::currentPath();
        // From here on, "hereonly", "notes.txt" and "./hereonly" are looked up in the fixture
        // folder.
        QDir::setCurrent(m_dir.path());
    }
    // Puts back what initTestCase changed; the QTemporaryDir member deletes the files itself when
    // the test object goes away.
    void cleanupTestCase()
    {
        qputenv("PATH", m_oldPath);
        QDir::setCurrent(m_oldCurrent);
    }

    // "@" stands for the test's folder, which is also the current folder.
    void commandShouldGoToTheDesktopsWayOfOpeningIt_data()
    {
        // An empty "opened" or "started" means that callback must not be called at all, and
        // "taken" is the expected result.started.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("started");
        QTest::addColumn<bool>("taken");
        QTest::newRow("web address") << "https://example.org/a?b=c"
                                     << "https://example.org/a?b=c"
                                     << "" << true;
        // The blank does not stop the text from being an address; the recorded QUrl::toString
        // shows it as typed.
        QTest::newRow("address with a blank") << "https://example.org/a b"
                                              << "https://example.org/a b"
                                              << "" << true;
        QTest::newRow("mail address") << "mailto:someone@example.org"
                                      << "mailto:someone@example.org"
                                      << "" << true;
        QTest::newRow("folder") << "@/folder"
                                << "file://@/folder"
                                << "" << true;
        QTest::newRow("document") << "@/notes.txt"
                                  << "file://@/notes.txt"
                                  << "" << true;
        // An executable file goes to the program callback by its absolute path, never to the
        // opener.
        QTest::newRow("executable file") << "@/bin/probe"
                                         << ""
                                         << "@/bin/probe" << true;
        // The fixture's folder also holds a probe, but the PATH entry wins and gives the absolute
        // path of bin/probe.
        QTest::newRow("program on the PATH, same name here") << "probe"
                                                             << ""
                                                             << "@/bin/probe" << true;
        // A bare name is looked up only on the PATH, so this program, which exists only in the
        // current folder, is not found.
        QTest::newRow("program of the current folder only") << "hereonly"
                                                            << ""
                                                            << "" << false;
        QTest::newRow("document of the current folder by name") << "notes.txt"
                                                                << ""
                                                                << "" << false;
        // A leading "./" makes it a path, which is then handed on as an absolute path under the
        // fixture folder.
        QTest::newRow("program of the current folder as a path") << "./hereonly"
                                                                 << ""
                                                                 << "@/hereonly" << true;
        QTest::newRow("missing file") << "@/missing.txt"
                                      << ""
                                      << "" << false;
        // "C:" would parse as a URL scheme, yet it must not reach the opener.
        QTest::newRow("drive letter is no address") << "C:\\notes.txt"
                                                    << ""
                                                    << "" << false;
        QTest::newRow("shell list") << "touch x; touch y"
                                    << ""
                                    << "" << false;
        QTest::newRow("shell substitution") << "$(touch z)"
                                            << ""
                                            << "" << false;
        // The program exists on the PATH, but any extra word makes the whole command refused, not
        // run without it.
        QTest::newRow("program with arguments") << "probe --help"
                                                << ""
                                                << "" << false;
        QTest::newRow("program with a path argument") << "touch /tmp/x"
                                                      << ""
                                                      << "" << false;
        QTest::newRow("empty") << ""
                               << ""
                               << "" << false;
    }
    void commandShouldGoToTheDesktopsWayOfOpeningIt()
    {
        QFETCH(QString, command);
        QFETCH(QString, opened);
        QFETCH(QString, started);
        QFETCH(bool, taken);
        // Every '@' is replaced, and since s is taken by value the fetched string stays as it was.
        const auto here = [this](QString s) { return s.replace(QLatin1Char('@'), m_dir.path()); };
        QStringList urls;
        QStringList programs;
        // Both callbacks record their input and report success, so the outcome depends only on how
        // the launcher routes the command.
        DesktopLauncher launcher(
            [&urls](const QUrl &url) {
                urls << url.toString();
                return LaunchResult{};
            },
            [&programs](const QString &program) {
                programs << program;
                return true;
            });
        const LaunchResult result = launcher.open(nullptr, here(command));
        // Each list must be empty or hold exactly the one expected text, so a second call or a
        // call to the wrong callback fails.
        QCOMPARE(urls, opened.isEmpty() ? QStringList() : QStringList{here(opened)});
        QCOMPARE(programs, started.isEmpty() ? QStringList() : QStringList{here(started)});
        QCOMPARE(result.started, taken);
        // A launch that did not happen always says why.
        QCOMPARE(result.reason.isEmpty(), taken);
    }

    // The desktop's own answer decides: an address without a handler, a
    // document no application opens, a program the system would not start.
    void refusalByTheDesktopShouldBeALaunchThatDidNotStart_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("address") << "https://example.org/";
        QTest::newRow("document") << "@/notes.txt";
        QTest::newRow("executable file") << "@/bin/probe";
        QTest::newRow("program on the PATH") << "probe";
    }
    void refusalByTheDesktopShouldBeALaunchThatDidNotStart()
    {
        QFETCH(QString, command);
        command.replace(QLatin1Char('@'), m_dir.path());
        // One counter for both callbacks; exactly one call shows the launcher did not retry the
        // refused launch or try the other callback.
        int asked = 0;
        DesktopLauncher launcher(
            [&asked](const QUrl &) {
                ++asked;
                return LaunchResult::notStarted(QStringLiteral("no application opens it"));
            },
            [&asked](const QString &) {
                ++asked;
                // The program callback says no without giving a reason, so the launcher has to
                // supply one for the check below.
                return false;
            });
        const LaunchResult result = launcher.open(nullptr, command);
        QCOMPARE(asked, 1);
        QVERIFY(!result.started);
        QVERIFY(!result.reason.isEmpty());
    }

    // An empty or relative entry of the PATH would stand for the current folder.
    void pathEntriesNamingTheCurrentFolderShouldNotCount_data()
    {
        QTest::addColumn<QByteArray>("path");
        // "." names the current folder, a leading ':' leaves an empty first entry, and the third
        // row points back to the fixture folder: with the fixture at /tmp/abc it is "../abc",
        // which from /tmp/abc is /tmp/abc again.
        QTest::newRow("dot") << QByteArray(".");
        QTest::newRow("empty entry") << QByteArray(":/nonexistent");
        QTest::newRow("relative folder")
            << QByteArray("../") + QDir(m_dir.path()).dirName().toLocal8Bit();
    }
    void pathEntriesNamingTheCurrentFolderShouldNotCount()
    {
        QFETCH(QByteArray, path);
        // The PATH is replaced as a whole, so only the entry under test could lead to hereonly.
        qputenv("PATH", path);
        QStringList programs;
        DesktopLauncher launcher([](const QUrl &) { return LaunchResult{}; },
                                 [&programs](const QString &program) {
                                     programs << program;
                                     return true;
                                 });
        const LaunchResult result = launcher.open(nullptr, QStringLiteral("hereonly"));
        // The PATH is restored before the checks, so a failing check does not leave it changed for
        // later tests.
        qputenv("PATH", m_dir.filePath(QStringLiteral("bin")).toLocal8Bit() + ':' + m_oldPath);
        QVERIFY(programs.isEmpty());
        QVERIFY(!result.started);
    }

    void realLaunchShouldStartTheProgramAndNoShell()
    {
        DesktopLauncher launcher;
        // Each command would create a file in the current folder if a shell ran it.
        for (const char *command : {"touch x; touch y", "$(touch z)", "probe; touch w"})
            QVERIFY2(!launcher.open(nullptr, QLatin1String(command)).started, command);
        // started only says the launch was accepted; the marker files checked below show the
        // script really ran.
        QVERIFY(launcher.open(nullptr, m_dir.filePath(QStringLiteral("bin/probe"))).started);
        QVERIFY(launcher.open(nullptr, m_dir.filePath(QStringLiteral("My Programs/back;touch w")))
                    .started);
        // The started program runs apart from the test, so its file is waited for, for up to ten
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir.filePath(QStringLiteral("marker"))), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir.filePath(QStringLiteral("odd-marker"))),
                                 10000);
        // The current folder is the fixture folder, so any file a shell-run touch made would be
        // found here.
        for (const char *name : {"x", "y", "z", "w"})
            QVERIFY2(!QFile::exists(m_dir.filePath(QLatin1String(name))), name);
    }

    // Addresses, documents and folders go to the desktop's opener, here a
    // stand-in on the PATH; its exit status is the answer, given later.
    void openerShouldAnswerByItsExitStatus_data()
    {
        // An empty opener means no xdg-open is installed.
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("reason");
        // The script appends its first argument to "opened" in the fixture's root, so the test can
        // compare exactly what the opener was handed.
        const QString says =
            QStringLiteral("#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/../opened\"\n");
        QTest::newRow("opened") << says + "exit 0\n"
                                << "https://example.org/a b" << true << "";
        // Exit status 3 gives this fixed reason, whatever the script printed.
        QTest::newRow("no application for it")
            << says + "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n"
            << "@/folder" << false << "no application opens it";
        // Gone between the look and the open: its status says so, whatever
        // it said on the way.
        QTest::newRow("no such file")
            << says + "echo 'gio: file not found' >&2\nexit 2\n"
            << "@/notes.txt" << false << "there is no such file or folder";
        // With exit status 4 the reason is the script's own error line.
        QTest::newRow("the opener's own reason")
            << says + "echo 'gio: Failed to find default application' >&2\nexit 4\n"
            << "@/notes.txt" << false << "gio: Failed to find default application";
        // The script sleeps well past the 300 ms bound set below, and a launch still running at
        // the bound counts as started.
        QTest::newRow("still busy at the bound") << says + "sleep 30\n"
                                                 << "@/notes.txt" << true << "";
        QTest::newRow("no opener installed")
            << ""
            << "https://example.org/" << false << "no desktop opener is installed";
    }
    void openerShouldAnswerByItsExitStatus()
    {
        QFETCH(QString, opener);
        QFETCH(QString, command);
        QFETCH(bool, started);
        QFETCH(QString, reason);
        command.replace(QLatin1Char('@'), m_dir.path());
        const QString folder = m_dir.filePath(QStringLiteral("opener"));
        // The folder and "opened" are wiped each row, so nothing from an earlier row is left to be
        // launched or read.
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        QFile::remove(m_dir.filePath(QStringLiteral("opened")));
        if (!opener.isEmpty())
            writeFile(folder + QStringLiteral("/xdg-open"), opener.toUtf8(), true);
        // The stand-in first; without it, no opener at all.
        qputenv("PATH", folder.toLocal8Bit() + (opener.isEmpty() ? "" : ":/bin:/usr/bin"));
        // An optional, so the wait below can tell "no answer yet" from an answer that the launch
        // did not start.
        std::optional<LaunchResult> answer;
        {
            // The two empty callbacks leave the launcher's own launching in place. The third
            // argument is the bound: 300 ms for the sleeping script, 20 s otherwise.
            DesktopLauncher launcher(
                {}, {}, std::chrono::milliseconds(opener.contains(u"sleep") ? 300 : 20000));
            const LaunchResult result = launcher.open(nullptr, command);
            // A later answer comes through whenGiven while QTRY_VERIFY_WITH_TIMEOUT runs the event
            // loop. The launcher lives only inside this block, which ends before the PATH is
            // restored.
            if (result.later)
                result.later->whenGiven([&answer](const LaunchResult &r) { answer = r; });
            else
                answer = result;
            QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 20000);
        }
        qputenv("PATH", m_dir.filePath(QStringLiteral("bin")).toLocal8Bit() + ':' + m_oldPath);
        QCOMPARE(answer->started, started);
        QCOMPARE(answer->reason, reason);
        // An address goes as one argument, a blank in it encoded; a path as it is.
        const QString handed = command.startsWith(u"https")
                                   ? QUrl(command, QUrl::TolerantMode).toString(QUrl::FullyEncoded)
                                   : command;
        // Retried because the script writes "opened" on its own, and in the sleeping row the
        // answer comes before the script has finished.
        if (!opener.isEmpty())
            QTRY_COMPARE(
                QString::fromLocal8Bit(fileBytes(m_dir.filePath(QStringLiteral("opened")))),
                handed + QLatin1Char('\n'));
    }

    // An address longer than the system hands a program as one argument is
    // said to be so, not as an opener that could not be started.
    void addressTooLongForTheOpenerShouldSaySo()
    {
        const QString folder = m_dir.filePath(QStringLiteral("opener"));
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        writeFile(folder + QStringLiteral("/xdg-open"), "#!/bin/sh\nexit 0\n", true);
        qputenv("PATH", folder.toLocal8Bit() + ":/bin:/usr/bin");
        // The prefix has 23 characters and the query adds 1 << 20 = 1048576 more, 1048599 in all,
        // above what the system takes as a single argument.
        const QString address = QStringLiteral("https://example.org/?q=") + QString(1 << 20, u'a');
        DesktopLauncher launcher;
        const LaunchResult result = launcher.open(nullptr, address);
        qputenv("PATH", m_dir.filePath(QStringLiteral("bin")).toLocal8Bit() + ':' + m_oldPath);
        // The refusal comes at once, not later, so no opener process was kept waiting.
        QVERIFY(!result.later);
        QVERIFY(!result.started);
        // The reason must name the length, here 1048599, and must not read as a failure to start
        // the opener.
        QVERIFY2(result.reason.contains(QString::number(address.size())) &&
                     result.reason.contains(u"more than the desktop's opener can be handed"),
                 qPrintable(result.reason));
    }

private:
    // Created with the test object and deleted with everything in it when the object is destroyed.
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
    QString m_oldCurrent;
};

// QTEST_GUILESS_MAIN creates only a QCoreApplication, since these tests show no window.
QTEST_GUILESS_MAIN(DesktopLauncherTest)
#include "tst_desktoplauncher.moc"
