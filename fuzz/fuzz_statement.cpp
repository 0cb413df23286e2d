// The statement reader takes the schedule's SQL dialect from the query
// helper: any text is read or refused with a ScheduleError, never a crash,
// and a statement read gives SQLite one of the shapes it knows.
#include "schedule/ScheduleError.h"
#include "schedule/ScheduleStatement.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const ScheduleStatement statement = ScheduleStatement::parse(text);
        const QString sql = statement.sql();
        if (!sql.startsWith(QLatin1String("SELECT ")) && !sql.startsWith(QLatin1String("DELETE ")))
            std::abort();
    } catch (const ScheduleError &error) {
        if (error.kind() != ScheduleError::BadStatement)
            std::abort();
    }
    return 0;
}
