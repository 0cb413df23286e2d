#pragma once

#include "DataModule.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <chrono>
#include <functional>
#include <memory>

class Program;
class QWidget;
class RecordSet;

// The clock window's values the runner works on; the window owns them.
struct RunValues
{
    QString &runLog;
    QString &ranNote;
    QDate &runDate;
    QTime &runTime;
    std::unique_ptr<RecordSet> &runRecords;
};

// Launches the pending commands whose time has come, once each: every tick
// while "Run Queued Commands" is checked. A launch is stored before the
// command is opened, and only while the row is still pending, so a command is
// never opened twice, even by two copies of the program on one schedule.
class DueCommandRunner
{
public:
    static constexpr std::chrono::milliseconds runnerBusyTimeout{200};

    DueCommandRunner(Program &program, QWidget *owner, std::function<bool()> runQueuedChecked,
                     RunValues values);

    // A failure that ends the pass (no schedule, no pending rows) is thrown to
    // the tick, which goes on.
    void runCommands_();
    // Launches and records the current row of runRecords; a failure beeps.
    void run_and_update_CmdRan();
    void errHandler();

private:
    void launchCurrent();

    Program &m_program;
    QWidget *m_owner;
    std::function<bool()> m_runQueuedChecked;
    RunValues m_values;
    DataModule m_data;
    bool m_running = false;
};
