#include "DesktopLauncher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
void writeFile(const QString &path, const QByteArray &content, bool executable)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(content);
    f.close();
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
        const QByteArray script = "#!/bin/sh\necho launched > \"$(dirname \"$0\")/../marker\"\n";
        writeFile(m_dir.filePath(QStringLiteral("bin/probe")), script, true);
        // A name a shell would split at the blank and run the rest of.
        const QByteArray oddScript =
            "#!/bin/sh\necho launched > \"$(dirname \"$0\")/../odd-marker\"\n";
        writeFile(m_dir.filePath(QStringLiteral("My Programs/back;touch w")), oddScript, true);
        // Programs of the current folder, which a bare name must never reach.
        writeFile(m_dir.filePath(QStringLiteral("probe")), "#!/bin/sh\n", true);
        writeFile(m_dir.filePath(QStringLiteral("hereonly")), "#!/bin/sh\n", true);
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", m_dir.filePath(QStringLiteral("bin")).toLocal8Bit() + ':' + m_oldPath);
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    void cleanupTestCase()
    {
        qputenv("PATH", m_oldPath);
        QDir::setCurrent(m_oldCurrent);
    }

    // "@" stands for the test's folder, which is also the current folder.
    void commandShouldGoToTheDesktopsWayOfOpeningIt_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("started");
        QTest::addColumn<bool>("taken");
        QTest::newRow("web address") << "https://example.org/a?b=c"
                                     << "https://example.org/a?b=c"
                                     << "" << true;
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
        QTest::newRow("executable file") << "@/bin/probe"
                                         << ""
                                         << "@/bin/probe" << true;
        QTest::newRow("program on the PATH, same name here") << "probe"
                                                             << ""
                                                             << "@/bin/probe" << true;
        QTest::newRow("program of the current folder only") << "hereonly"
                                                            << ""
                                                            << "" << false;
        QTest::newRow("document of the current folder by name") << "notes.txt"
                                                                << ""
                                                                << "" << false;
        QTest::newRow("program of the current folder as a path") << "./hereonly"
                                                                 << ""
                                                                 << "@/hereonly" << true;
        QTest::newRow("missing file") << "@/missing.txt"
                                      << ""
                                      << "" << false;
        QTest::newRow("drive letter is no address") << "C:\\notes.txt"
                                                    << ""
                                                    << "" << false;
        QTest::newRow("shell list") << "touch x; touch y"
                                    << ""
                                    << "" << false;
        QTest::newRow("shell substitution") << "$(touch z)"
                                            << ""
                                            << "" << false;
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
        const auto here = [this](QString s) { return s.replace(QLatin1Char('@'), m_dir.path()); };
        QStringList urls;
        QStringList programs;
        DesktopLauncher launcher(
            [&urls](const QUrl &url) {
                urls << url.toString();
                return true;
            },
            [&programs](const QString &program) {
                programs << program;
                return true;
            });
        const LaunchResult result = launcher.open(nullptr, here(command));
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
        int asked = 0;
        DesktopLauncher launcher(
            [&asked](const QUrl &) {
                ++asked;
                return false;
            },
            [&asked](const QString &) {
                ++asked;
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
        QTest::newRow("dot") << QByteArray(".");
        QTest::newRow("empty entry") << QByteArray(":/nonexistent");
        QTest::newRow("relative folder")
            << QByteArray("../") + QDir(m_dir.path()).dirName().toLocal8Bit();
    }
    void pathEntriesNamingTheCurrentFolderShouldNotCount()
    {
        QFETCH(QByteArray, path);
        qputenv("PATH", path);
        QStringList programs;
        DesktopLauncher launcher([](const QUrl &) { return true; },
                                 [&programs](const QString &program) {
                                     programs << program;
                                     return true;
                                 });
        const LaunchResult result = launcher.open(nullptr, QStringLiteral("hereonly"));
        qputenv("PATH", m_dir.filePath(QStringLiteral("bin")).toLocal8Bit() + ':' + m_oldPath);
        QVERIFY(programs.isEmpty());
        QVERIFY(!result.started);
    }

    void realLaunchShouldStartTheProgramAndNoShell()
    {
        DesktopLauncher launcher;
        for (const char *command : {"touch x; touch y", "$(touch z)", "probe; touch w"})
            QVERIFY2(!launcher.open(nullptr, QLatin1String(command)).started, command);
        QVERIFY(launcher.open(nullptr, m_dir.filePath(QStringLiteral("bin/probe"))).started);
        QVERIFY(launcher.open(nullptr, m_dir.filePath(QStringLiteral("My Programs/back;touch w")))
                    .started);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir.filePath(QStringLiteral("marker"))), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir.filePath(QStringLiteral("odd-marker"))),
                                 10000);
        for (const char *name : {"x", "y", "z", "w"})
            QVERIFY2(!QFile::exists(m_dir.filePath(QLatin1String(name))), name);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
    QString m_oldCurrent;
};

QTEST_GUILESS_MAIN(DesktopLauncherTest)
#include "tst_desktoplauncher.moc"
