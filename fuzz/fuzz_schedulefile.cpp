// A file offered as the schedule may be anything: random bytes, a truncated
// or damaged database, a stranger's database. Opening it answers or refuses
// with a ScheduleError, never crashes, and a file refused is never written:
// its bytes stay as they were and nothing appears beside it.
#include "schedule/Database.h"
#include "schedule/ScheduleError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
std::unique_ptr<QTemporaryDir> folder;

void check(bool holds)
{
    if (!holds)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The SQL driver is a plugin, found through the application. It lives
    // until the process ends: libFuzzer leaves through exit(), after which
    // Qt's own globals are gone and the application could not be destroyed.
    static auto *app = new QCoreApplication(*argc, *argv);
    (void)app;
    folder = std::make_unique<QTemporaryDir>();
    check(folder->isValid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An empty file is a missing one: a new schedule, not an offered file.
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QDir dir(folder->path());
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        check(dir.remove(name));
    const QString path = dir.filePath(QStringLiteral("Clock.mdb"));
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }

    try {
        const auto db = Database::open(path, std::chrono::milliseconds(0));
        // Accepted: a schedule, which may then be written like any other.
        return 0;
    } catch (const ScheduleError &error) {
        // A file that can be read but not written (a database whose header
        // asks for a newer writer) is refused as one that cannot be written.
        check(error.kind() == ScheduleError::NotASchedule ||
              error.kind() == ScheduleError::CannotOpen ||
              error.kind() == ScheduleError::CannotWrite || error.kind() == ScheduleError::Busy);
    }
    QFile file(path);
    check(file.open(QIODevice::ReadOnly) && file.readAll() == bytes);
    check(dir.entryList(QDir::Files | QDir::Hidden) == QStringList{QStringLiteral("Clock.mdb")});
    return 0;
}
