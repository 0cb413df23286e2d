/*
 * Tests that DesktopLauncher sends a command either to a URL opener or to a program starter, or to
 * neither. The first test swaps both for callbacks that record what they are given; the second
 * uses the real ones and looks for files the started scripts leave. initTestCase builds a
 * temporary folder holding a folder, a document, an executable script on PATH and one whose name
 * holds a blank and a semicolon. It also makes that folder the current one.
 */
#include "DesktopLauncher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Stops the whole run with qFatal if the file cannot be opened. On request it adds execute
// permission for owner, group and others, so that the launcher sees an executable.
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
        // The script writes "marker" in the folder above its own bin, which is the temporary
        // folder, to show that it really ran.
        const QByteArray script = "#!/bin/sh\necho launched > \"$(dirname \"$0\")/../marker\"\n";
        writeFile(m_dir.filePath(QStringLiteral("bin/probe")), script, true);
        // A name a shell would split at the blank and run the rest of.
        const QByteArray oddScript =
            "#!/bin/sh\necho launched > \"$(dirname \"$0\")/../odd-marker\"\n";
        writeFile(m_dir.filePath(QStringLiteral("My Programs/back;touch w")), oddScript, true);
        m_oldPath = qgetenv("PATH");
        // bin goes first on PATH so that "probe" resolves to the test script; cleanupTestCase puts
        // the old PATH back.
        qputenv("PATH", m_dir.filePath(QStringLiteral("bin")).toLocal8Bit() + ':' + m_oldPath);
        m_oldCurrent = QDir::currentPath();
        // The current folder is the temporary one, so files that a shell running "touch x" and the
        // like would make land where the real-launch test looks for them.
        QDir::setCurrent(m_dir.path());
    }
    void cleanupTestCase()
    {
        qputenv("PATH", m_oldPath);
        QDir::setCurrent(m_oldCurrent);
    }

    // "@" stands for the test's folder.
    void commandShouldGoToTheDesktopsWayOfOpeningIt_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("started");
        // An empty "opened" or "started" column means that callback must receive nothing.
        QTest::newRow("web address") << "https://example.org/a?b=c"
                                     << "https://example.org/a?b=c"
                                     << "";
        QTest::newRow("address with a blank") << "https://example.org/a b"
                                              << "https://example.org/a b"
                                              << "";
        QTest::newRow("mail address") << "mailto:someone@example.org"
                                      << "mailto:someone@example.org"
                                      << "";
        QTest::newRow("folder") << "@/folder"
                                << "file://@/folder"
                                << "";
        QTest::newRow("document") << "@/notes.txt"
                                  << "file://@/notes.txt"
                                  << "";
        QTest::newRow("executable file") << "@/bin/probe"
                                         << ""
                                         << "@/bin/probe";
        QTest::newRow("program on the PATH") << "probe"
                                             << ""
                                             << "@/bin/probe";
        QTest::newRow("missing file") << "@/missing.txt"
                                      << ""
                                      << "";
        // A drive letter and a colon could be read as a URL scheme; such a command goes to neither
        // callback.
        QTest::newRow("drive letter is no address") << "C:\\notes.txt"
                                                    << ""
                                                    << "";
        QTest::newRow("shell list") << "touch x; touch y"
                                    << ""
                                    << "";
        QTest::newRow("shell substitution") << "$(touch z)"
                                            << ""
                                            << "";
        // A program name followed by arguments is not split into parts, so nothing is started.
        QTest::newRow("program with arguments") << "probe --help"
                                                << ""
                                                << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void commandShouldGoToTheDesktopsWayOfOpeningIt()
    {
        QFETCH(QString, command);
        QFETCH(QString, opened);
        QFETCH(QString, started);
        // Replaces each '@' with the temporary folder's path, both in the command and in what it
        // is expected to become.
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
        launcher.open(nullptr, here(command));
        QCOMPARE(urls, opened.isEmpty() ? QStringList() : QStringList{here(opened)});
        QCOMPARE(programs, started.isEmpty() ? QStringList() : QStringList{here(started)});
    }

    void realLaunchShouldStartTheProgramAndNoShell()
    {
        DesktopLauncher launcher;
        // None of these may be handed to a shell; if one were, its touch would leave x, y, z or w
        // in the current folder.
        for (const char *command : {"touch x; touch y", "$(touch z)", "probe; touch w"})
            launcher.open(nullptr, QLatin1String(command));
        launcher.open(nullptr, m_dir.filePath(QStringLiteral("bin/probe")));
        launcher.open(nullptr, m_dir.filePath(QStringLiteral("My Programs/back;touch w")));
        // Starting the scripts does not wait for them, so the markers are polled for up to ten
        // seconds each.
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
