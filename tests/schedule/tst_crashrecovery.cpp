#include "schedule/Database.h"
#include "schedule/DueCommandRunner.h"
#include "support/OtherProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

namespace {
constexpr int firstRows = 300;
constexpr int rowsAddedWhenAllRan = 20;
constexpr int killsWanted = 30;
constexpr int roundsAtMost = 400;

// What a copy of the schedule says once a connection has rolled back what
// the killed runner left half done; the schedule itself is left to the next
// runner.
QString integrityAfterRecovery(const QString &path, const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString copy = QDir(folder).filePath(QStringLiteral("Clock.mdb"));
    QFile::copy(path, copy);
    if (QFileInfo::exists(path + QStringLiteral("-journal")))
        QFile::copy(path + QStringLiteral("-journal"), copy + QStringLiteral("-journal"));
    OtherProgram check(copy);
    return check.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
}

// A journal whose header is written: a connection opening the schedule now
// must roll it back.
bool isHot(const QString &journal)
{
    QFile f(journal);
    return f.open(QIODevice::ReadOnly) && f.read(8) == QByteArray::fromHex("d9d505f920a163d7");
}

QHash<qint64, int> launchesByRow(const QString &log)
{
    QHash<qint64, int> launches;
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return launches;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            ++launches[line.trimmed().toLongLong()];
    }
    return launches;
}
} // namespace

// The runner killed at random moments, and started again each time, as a
// crash or a power cut would: each due command is launched at most once,
// none is forgotten, and the schedule stays whole and accepted.
class CrashRecoveryTest : public QObject
{
    Q_OBJECT
private slots:
    void runnerKilledAtRandomMomentsShouldLaunchEachCommandAtMostOnce()
    {
        // On a disk, where each store waits for its flushes: a kill then
        // often finds a journal that the next runner has to roll back.
        OtherProgram other;
        const QString path = other.path();
        const QString log = other.filePath(QStringLiteral("launched.log"));
        const QString journal = path + QStringLiteral("-journal");
        QVERIFY(QDir(other.folder()).mkpath(QStringLiteral("commands")));
        // Each command is a small script that notes its row in the log.
        const auto addRows = [&](int count) {
            QVERIFY(other.exec(QStringLiteral("BEGIN")));
            for (int i = 0; i < count; ++i) {
                const qint64 id = other.addCommand(QStringLiteral("row"), {},
                                                   QDate::currentDate().addDays(-1), QTime(12, 0));
                const QString script = other.filePath(QStringLiteral("commands/%1.sh").arg(id));
                QFile f(script);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(QStringLiteral("#!/bin/sh\necho %1 >> '%2'\n").arg(id).arg(log).toUtf8());
                f.close();
                QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner));
                QVERIFY(other.exec(QStringLiteral("UPDATE Table1 SET cmdText = ? WHERE ID = ?"),
                                   {script, id}));
            }
            QVERIFY(other.exec(QStringLiteral("COMMIT")));
        };
        addRows(firstRows);
        const auto pending = [&] {
            return other.scalar(QStringLiteral("SELECT count(*) FROM Table1 WHERE RunYN <> 0"))
                .toInt();
        };

        const QString runner = QDir(QCoreApplication::applicationDirPath())
                                   .filePath(QStringLiteral("chimewell_crashrunner"));
        QVERIFY2(QFileInfo(runner).isExecutable(), qPrintable(runner));
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        qInfo("random seed %u", seed);
        int kills = 0;
        int restartsWithJournal = 0;
        int accepted = 0;
        int rounds = 0;
        QElapsedTimer clock;
        clock.start();
        // At least so many kills, then one runner left to finish the rest.
        // The schedule is not touched between a kill and the next start, so
        // that the runner meets what the killed one left.
        bool allRan = false;
        for (bool last = false; !last && rounds < roundsAtMost;) {
            ++rounds;
            last = kills >= killsWanted;
            if (!last && allRan)
                addRows(rowsAddedWhenAllRan);
            // Every other runner is killed at the first moment its journal
            // is hot: a store is being written into the schedule.
            const bool whenHot = !last && rounds % 2 == 0;
            QProcess child;
            child.start(runner, {path});
            QVERIFY(child.waitForStarted());
            const int lifeMs = last ? 120000 : random.bounded(20, whenHot ? 2000 : 400);
            // The runner after one killed when hot is given the time to open
            // the schedule; the others may be killed while they open it.
            if (!last && !whenHot)
                child.waitForReadyRead(30000);
            QElapsedTimer life;
            life.start();
            bool finished = child.waitForFinished(whenHot ? 0 : lifeMs);
            while (whenHot && !finished && life.elapsed() < lifeMs && !isHot(journal)) {
                QThread::usleep(100);
                finished = child.waitForFinished(0);
            }
            if (!finished) {
                child.kill();
                QVERIFY(child.waitForFinished());
                ++kills;
                const QString integrity =
                    integrityAfterRecovery(path, other.filePath(QStringLiteral("check")));
                QVERIFY2(integrity == u"ok",
                         qPrintable(QStringLiteral("after kill %1: %2").arg(kills).arg(integrity)));
            }
            const QString said = QString::fromUtf8(child.readAllStandardOutput());
            QVERIFY2(!said.contains(QStringLiteral("refused")), qPrintable(said));
            if (said.contains(QStringLiteral("journal")))
                ++restartsWithJournal;
            if (said.contains(QStringLiteral("accepted")))
                ++accepted;
            allRan = finished;
            if (finished)
                QCOMPARE(child.exitCode(), 0);
        }
        QVERIFY2(kills >= killsWanted, qPrintable(QStringLiteral("%1 kills").arg(kills)));
        QCOMPARE(pending(), 0);

        // The scripts run on their own; wait until the last has written.
        const int rows = other.scalar(QStringLiteral("SELECT count(*) FROM Table1")).toInt();
        QHash<qint64, int> launches;
        for (int quiet = 0, last = -1; quiet < 5;) {
            QThread::msleep(100);
            launches = launchesByRow(log);
            quiet = launches.size() == last ? quiet + 1 : 0;
            last = static_cast<int>(launches.size());
        }
        // A row says "Ran" only when its command started; one whose runner was
        // killed between the claim and knowing says that it is not known.
        int twice = 0;
        int ranNotStarted = 0;
        int notKnown = 0;
        int lost = 0;
        for (const QVariantList &row :
             other.rows(QStringLiteral("SELECT ID, RunYN, Comments FROM Table1 ORDER BY ID"))) {
            const int times = launches.value(row.at(0).toLongLong());
            const QString comments = row.at(2).toString();
            const bool ran = row.at(1).toInt() == 0 && comments.startsWith(QStringLiteral("Ran "));
            const bool unknown =
                row.at(1).toInt() == 0 && comments.startsWith(DueCommandRunner::notKnownNote);
            if (times > 1)
                ++twice;
            if (ran && times == 0)
                ++ranNotStarted;
            if (unknown)
                ++notKnown;
            if (!ran && !unknown)
                ++lost;
        }
        qInfo("%d rows, %d rounds, %d kills, %d starts met a hot journal, %d opened the schedule "
              "before they were killed or done, %d rows not known whether they ran, %.1f s",
              rows, rounds, kills, restartsWithJournal, accepted, notKnown,
              clock.elapsed() / 1000.0);
        QCOMPARE(twice, 0);
        QCOMPARE(lost, 0);
        QCOMPARE(ranNotStarted, 0);
        // Every launch was stored first.
        for (auto it = launches.cbegin(); it != launches.cend(); ++it)
            QCOMPARE(
                other.scalar(QStringLiteral("SELECT RunYN FROM Table1 WHERE ID = ?"), {it.key()})
                    .toInt(),
                0);
    }
};

QTEST_GUILESS_MAIN(CrashRecoveryTest)
#include "tst_crashrecovery.moc"
