// A program that does nothing but run the due commands of a schedule, pass
// after pass, until none is pending. The crash test kills it at random
// moments and starts it again.

#include "desktop/DesktopLauncher.h"
#include "schedule/Database.h"
#include "schedule/DueCommandRunner.h"
#include "schedule/RecordSet.h"
#include "schedule/ScheduleError.h"
#include "shared/TimeSource.h"
#include "support/Fakes.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>

#include <cstdio>

namespace {
void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

int pendingRows(const QString &path)
{
    auto db = Database::open(path);
    QSqlQuery q(db->connection());
    // A claim a killed runner left is settled once it is too old to be a
    // live copy's: until then the row is not done.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM Table1 WHERE RunYN <> 0 OR Comments LIKE "
                               "'Starting %'")) ||
        !q.next())
        return -1;
    return q.value(0).toInt();
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    // A hot journal, left by a runner killed while it wrote: the opening
    // must roll it back.
    QFile journalFile(path + QStringLiteral("-journal"));
    const bool journal = journalFile.open(QIODevice::ReadOnly) &&
                         journalFile.read(8) == QByteArray::fromHex("d9d505f920a163d7");
    journalFile.close();
    try {
        (void)Database::open(path);
        say(journal ? QStringLiteral("journal, accepted") : QStringLiteral("accepted"));
    } catch (const ScheduleError &e) {
        if (e.kind() == ScheduleError::NotASchedule) {
            say(QStringLiteral("refused: ") + e.description());
            return 3;
        }
    }

    // The runner needs no window and no program object: only what it uses.
    SystemTimeSource time;
    FakeBeeper beeper;
    DesktopLauncher launcher;
    DueCommandRunner runner(
        time, launcher, beeper, [path] { return path; }, nullptr, [] { return true; });
    for (;;) {
        try {
            runner.runCommands_();
            // The rest of the pass, and the desktop's answers, come from the
            // event loop.
            QCoreApplication::processEvents();
            if (pendingRows(path) == 0)
                return 0;
            say(QStringLiteral("pass"));
        } catch (const ScheduleError &e) {
            if (e.kind() == ScheduleError::NotASchedule) {
                say(QStringLiteral("refused: ") + e.description());
                return 3;
            }
        }
    }
}
