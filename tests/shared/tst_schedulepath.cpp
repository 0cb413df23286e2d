#include "ClockModule.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class SchedulePathTest : public QObject
{
    Q_OBJECT
private slots:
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
        QTemporaryDir programDir;
        QTemporaryDir home;
        QVERIFY(programDir.isValid() && home.isValid());
        const QString dataDir = home.filePath(QStringLiteral("share/Chimewell"));
        if (dataDirExists)
            QVERIFY(QDir().mkpath(dataDir));

        const QString path = ClockModule::dbPathFor(programDir.path(), programDirWritable, dataDir);

        const QString folder = inDataDir ? dataDir : programDir.path();
        QCOMPARE(QDir::fromNativeSeparators(path), folder + QStringLiteral("/Clock.mdb"));
        QVERIFY(!QDir::fromNativeSeparators(path).contains(QLatin1Char('\\')));
        // The data folder is made only when the schedule goes there.
        QCOMPARE(QFileInfo(dataDir).isDir(), dataDirExists || inDataDir);
    }
};

QTEST_MAIN(SchedulePathTest)
#include "tst_schedulepath.moc"
