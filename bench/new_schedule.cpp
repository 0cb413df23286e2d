// An empty schedule made by the record store itself, as the program makes it
// on first use: tools/idle-cpu fills it with rows, and its file stays the
// program's own however the table, its index or its version change.
//   new_schedule FILE
#include "schedule/Database.h"
#include "schedule/ScheduleError.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    const QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: new_schedule FILE\n", stderr);
        return 2;
    }
    try {
        (void)Database::open(QString::fromLocal8Bit(argv[1]));
    } catch (const ScheduleError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.description()));
        return 1;
    }
    return 0;
}
