#pragma once

#include "DueRowFinder.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTime>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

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
// never opened twice, even by two copies of the program on one schedule. A
// command the desktop did not take is recorded as not run, with the reason.
class DueCommandRunner
{
public:
    static constexpr std::chrono::milliseconds runnerBusyTimeout{200};

    // `owner` is the window launches and messages belong to, or none; a
    // window that has a runner owns it.
    DueCommandRunner(Program &program, QWidget *owner, std::function<bool()> runQueuedChecked,
                     RunValues values);

    // A failure that ends the pass (no schedule, no pending rows, a schedule
    // locked by another program) is thrown to the tick, which goes on.
    void runCommands_();
    // Launches and records the current row of runRecords; a failure beeps.
    void run_and_update_CmdRan();
    void errHandler();

    // Edits the current row afresh and marks it launched with `ranNote`; gives
    // its command text, or nothing when the row is no longer pending and due
    // (launched or moved by another program meanwhile). An empty command text
    // throws.
    [[nodiscard]] static std::optional<QString> markLaunched(RecordSet &row, const QDateTime &now,
                                                             const QString &ranNote);
    // Stores what markLaunched changed. False when another program launched or
    // moved the row between the two steps, which is no failure of ours.
    [[nodiscard]] static bool storeLaunch(RecordSet &row, const QDateTime &now);

    // The note of a launch that did not start, put in front of the comments
    // in place of the "Ran" note the claim stored.
    static void storeNotRun(RecordSet &row, const QString &ranNote, const QString &notRunNote);

private:
    // Gives a repeating row being claimed its next occurrence; false when it
    // is not to be launched now (and the edit has ended).
    [[nodiscard]] static bool moveToNextOccurrence(RecordSet &row, const QString &repeat,
                                                   const QDateTime &now);
    void launchCurrent();
    void runPass();
    void tellNotASchedule(const QString &description);
    void tellUnreadable(const QList<DueRowFinder::UnreadableRow> &rows);
    void tellLater(const QString &text);

    Program &m_program;
    QWidget *m_owner;
    std::function<bool()> m_runQueuedChecked;
    RunValues m_values;
    DueRowFinder m_finder;
    // The user has been told the schedule file is not one; not again until it
    // has been read once more or the box has been switched off.
    bool m_toldNotASchedule = false;
    // Rows of the schedule at m_toldPath the user has been told cannot be
    // launched: once each while the program runs.
    QSet<qint64> m_toldUnreadable;
    QString m_toldPath;
    // What a pass has to tell waits here for the tick to end, and goes
    // untold with the runner, as with the window that owns it.
    QObject m_toldLater;
};
