#pragma once

#include "schedule/Database.h"

#include <QString>
#include <QStringList>

#include <chrono>

class QCommandLineParser;
class QTextStream;
class TimeSource;

// The schedule from a terminal: add, list and remove rows through the record
// store, under the same rules as the windows, with no window; and the stored
// alarms, added, listed, removed and turned on or off.
class ScheduleCommands
{
public:
    // `schedule` is the file to work on; empty means the usual one.
    ScheduleCommands(const TimeSource &time, QString schedule);

    [[nodiscard]] static bool isCommand(const QString &word);

    // `arguments` begin with the command's name. Output on `out`, errors on
    // `err`; gives the exit status: 0 done, 1 failed, 2 a wrong command line.
    int run(const QStringList &arguments, QTextStream &out, QTextStream &err);

    // How long a store waits for another program's lock before it is reported.
    std::chrono::milliseconds busyTimeout = Database::defaultBusyTimeout;

private:
    // Reads a subcommand's arguments and the options all of them take; false
    // when the usage was asked for and written, and nothing more is to be done.
    [[nodiscard]] bool parseSubcommand(QCommandLineParser &parser, const QStringList &arguments,
                                       QTextStream &out);
    int add(const QStringList &arguments, QTextStream &out, QTextStream &err);
    int list(const QStringList &arguments, QTextStream &out, QTextStream &err);
    int remove(const QStringList &arguments, QTextStream &out, QTextStream &err);
    int alarm(const QStringList &arguments, QTextStream &out, QTextStream &err);
    int addAlarm(const QStringList &arguments, QTextStream &out, QTextStream &err);
    int listAlarms(const QStringList &arguments, QTextStream &out);
    // Removes the alarms named, or turns them on or off.
    int changeAlarms(const QStringList &arguments, QTextStream &out, QTextStream &err);
    [[nodiscard]] QString schedule() const;

    const TimeSource &m_time;
    QString m_schedule;
};
