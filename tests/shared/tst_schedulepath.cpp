/*
 * Checks where ClockModule::dbPathFor puts the schedule file, Clock.mdb: beside the program when
 * its folder is writable and is not a system install folder, and in the data folder otherwise. The
 * first test uses two real temporary folders and also checks that the data folder is created only
 * when the schedule is sent there. The second test passes literal program paths with a temporary
 * data folder, so no system folder is ever touched. Writability is passed in as a flag rather than
 * probed, so each row picks the case it tests.
 */
#include "shared/ClockModule.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class SchedulePathTest : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives whether the program folder is writable, whether the data folder exists
    // beforehand, and whether the path should land in the data folder; a read-only program folder
    // sends the schedule there whether or not that folder exists yet.
    void scheduleShouldSitWhereTheUserCanWrite_data()
    {
        QTest::addColumn<bool>("programDirWritable");
        QTest::addColumn<bool>("dataDirExists");
        QTest::addColumn<bool>("inDataDir");
        QTest::newRow("writable program folder") << true << true << false;
        QTest::newRow("writable program folder, no data folder") << true << false << false;
        QTest::newRow("read-only program folder") << false << true << true;
        QTest::newRow("read-only program folder, no data folder yet") << false << false << true;
    }
    void scheduleShouldSitWhereTheUserCanWrite()
    {
        QFETCH(bool, programDirWritable);
        QFETCH(bool, dataDirExists);
        QFETCH(bool, inDataDir);
        // Two separate temporary folders keep the program folder and the data folder apart, and
        // both are removed when the test ends.
        QTemporaryDir programDir;
        QTemporaryDir home;
        QVERIFY(programDir.isValid() && home.isValid());
        const QString dataDir = home.filePath(QStringLiteral("share/Chimewell"));
        // The data folder is created only when the row says so, so the final check can tell
        // whether dbPathFor created it.
        if (dataDirExists)
            QVERIFY(QDir().mkpath(dataDir));

        const QString path = ClockModule::dbPathFor(programDir.path(), programDirWritable, dataDir);

        const QString folder = inDataDir ? dataDir : programDir.path();
        // The result goes through fromNativeSeparators first, so a path built with backslash
        // separators still matches the forward-slash form expected.
        QCOMPARE(QDir::fromNativeSeparators(path), folder + QStringLiteral("/Clock.mdb"));
        QVERIFY(!QDir::fromNativeSeparators(path).contains(QLatin1Char('\\')));
        // The data folder is made only when the schedule goes there.
        QCOMPARE(QFileInfo(dataDir).isDir(), dataDirExists || inDataDir);
    }

    // An installed program keeps no schedule beside itself, even where root
    // may write: the package manager's folders are not the user's.
    void installedProgramShouldKeepTheScheduleInTheDataFolder_data()
    {
        // Columns are the program folder as a literal path, the writable flag, and whether the
        // data folder is expected.
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<bool>("programDirWritable");
        QTest::addColumn<bool>("inDataDir");
        QTest::newRow("/usr/bin, as root") << "/usr/bin" << true << true;
        QTest::newRow("/usr/bin, as a user") << "/usr/bin" << false << true;
        QTest::newRow("/usr/local/bin, as root") << "/usr/local/bin" << true << true;
        QTest::newRow("/usr/games, as root") << "/usr/games" << true << true;
        // The bare prefix and a trailing slash both count as installed, like folders below the
        // prefix.
        QTest::newRow("/usr itself") << "/usr" << true << true;
        QTest::newRow("/usr/bin/, a trailing slash") << "/usr/bin/" << true << true;
        QTest::newRow("/opt/chimewell/bin, as root") << "/opt/chimewell/bin" << true << true;
        QTest::newRow("/bin, as root") << "/bin" << true << true;
        QTest::newRow("/sbin, as root") << "/sbin" << true << true;
        QTest::newRow("a build folder in the home")
            << "/home/ann/chimewell/build/bin" << true << false;
        QTest::newRow("an archive unpacked in the home")
            << "/home/ann/Downloads/chimewell-1.0" << true << false;
        // A read-only folder in the home falls back to the data folder for the same reason as in
        // the first test, not because it is installed.
        QTest::newRow("a read-only folder in the home") << "/home/ann/chimewell" << false << true;
        QTest::newRow("~/.local/bin") << "/home/ann/.local/bin" << true << false;
        // A prefix matches only as whole path components, so /usr2 and /optical are not taken for
        // /usr and /opt.
        QTest::newRow("a name that only begins like /usr") << "/usr2/bin" << true << false;
        QTest::newRow("a name that only begins like /opt") << "/optical/bin" << true << false;
        // A component named usr counts only at the root; deeper in the path it does not make the
        // program installed.
        QTest::newRow("a home folder named usr") << "/home/usr/bin" << true << false;
        // The path is judged after ".." is resolved: "/usr/.." folds back to "/", so this folder
        // lies under /home and not under /usr.
        QTest::newRow("a home reached through /usr/..")
            << "/usr/../home/ann/build/bin" << true << false;
    }
    void installedProgramShouldKeepTheScheduleInTheDataFolder()
    {
        QFETCH(QString, programDir);
        QFETCH(bool, programDirWritable);
        QFETCH(bool, inDataDir);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // The data folder is never created in this test; only its path is compared.
        const QString dataDir = home.filePath(QStringLiteral("share/Chimewell"));

        const QString path = ClockModule::dbPathFor(programDir, programDirWritable, dataDir);

        // Both sides go through cleanPath, so the trailing-slash row and the ".." row compare by
        // their resolved paths; for example "/usr/../home/x/Clock.mdb" cleans to
        // "/home/x/Clock.mdb".
        const QString folder = inDataDir ? dataDir : QDir(programDir).path();
        QCOMPARE(QDir::cleanPath(QDir::fromNativeSeparators(path)),
                 QDir::cleanPath(folder + QStringLiteral("/Clock.mdb")));
    }
};

// QTEST_MAIN creates the application object and runs each test slot once for every row of its data
// table.
QTEST_MAIN(SchedulePathTest)
#include "tst_schedulepath.moc"
