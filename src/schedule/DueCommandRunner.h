#pragma once

#include "schedule/DueRowFinder.h"
#include "schedule/RunnerLock.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class Beeper;
class Launcher;
class QWidget;
class RecordSet;
class ScheduleError;
class TimeSource;
struct LaunchResult;

// Launches the pending commands whose time has come, once each: every tick
// while "Run Queued Commands" is checked. A launch is stored before the
// command is opened, and only while the row is still pending, so a command is
// never opened twice, even by two copies of the program on one schedule. A
// command the desktop did not take is recorded as not run, with the reason.
// One runner runs a schedule at a time: while another holds it, passes wait.
// What the user is to be told goes to the runner's host (the clock window, or
// the runner with no window), which decides how to say it. A pass never runs
// the event loop itself: what the tick leaves of it goes on from the event
// loop, so that it needs no window.
class DueCommandRunner
{
public:
    // Gives the host a message for the user, out of the tick.
    using Tell = std::function<void(const QString &text)>;
    // The schedule's path, asked afresh at each pass, so the runner follows
    // the program's schedule wherever it is set.
    using SchedulePath = std::function<QString()>;

    static constexpr std::chrono::milliseconds runnerBusyTimeout{200};
    // A pass launches a few rows in the tick, and more from the event loop
    // for so long at most; the rest wait for the following ticks, so that
    // the clock shows every second however many rows are due.
    static constexpr int launchesEachPass = 4;
    static constexpr std::chrono::milliseconds passBudget{50};

    // `owner` is the window launches belong to, or none; a window that has a
    // runner owns it, and `tell` says what the runner has to say (nothing is
    // said without one). Each pass handles launchesEachPass due rows, and
    // more while `budget` is not spent.
    DueCommandRunner(TimeSource &time, Launcher &launcher, Beeper &beeper,
                     SchedulePath schedulePath, QWidget *owner,
                     std::function<bool()> runQueuedChecked, Tell tell = {},
                     std::chrono::milliseconds budget = passBudget);
    ~DueCommandRunner();

    // Another runner (one in the background, or another clock) has the
    // schedule: this one leaves it alone, and runs it once that one ends.
    [[nodiscard]] bool scheduleHeldElsewhere() const noexcept { return m_heldElsewhere; }
    // No pass under way and no launch waiting for the desktop's answer: a
    // stop now leaves nothing claimed without its outcome.
    [[nodiscard]] bool isSettled() const noexcept { return !m_pass && m_awaited.isEmpty(); }

    // Every launch since the start: its command text and what became of it.
    [[nodiscard]] const QString &runLog() const noexcept { return m_runLog; }
    // The run log so far, which then starts afresh: for a host that writes
    // it elsewhere and runs for weeks.
    [[nodiscard]] QString takeRunLog() noexcept { return std::exchange(m_runLog, QString()); }

    // The notes a launch puts in front of a row's comments: the claim says
    // it is under way, and gives way to what became of it once known.
    [[nodiscard]] static QString startingNote(const QDateTime &at);
    [[nodiscard]] static QString ranNoteAt(const QDateTime &at);
    [[nodiscard]] static QString notRunNote(const QDateTime &at, const QString &reason);
    // Put in front of a claim found when the schedule is opened: the program
    // stopped between the claim and knowing whether the command started.
    static const QString notKnownNote;

    // A failure that ends the pass (no schedule, no pending rows, a schedule
    // locked by another program) is thrown to the tick, which goes on. Gives
    // back after the pass's first rows; while the rest of a pass waits for
    // the event loop, a tick leaves it to go on.
    void runCommands_();
    void errHandler();

    // Edits the current row afresh and marks it launched with `ranNote`; gives
    // its command text, or nothing when the row is no longer pending and due
    // (launched or moved by another program meanwhile), or when its repeat
    // rule ended it unlaunched (stored, with why in `endedWhy`). A launch
    // that is the rule's last only because no later time is counted gives
    // why in `endedWhy` too. An empty command text throws.
    [[nodiscard]] static std::optional<QString> markLaunched(RecordSet &row, const QDateTime &now,
                                                             const QString &ranNote,
                                                             QString *endedWhy = nullptr);
    // Stores what markLaunched changed. False when another program launched or
    // moved the row between the two steps, which is no failure of ours.
    [[nodiscard]] static bool storeLaunch(RecordSet &row, const QDateTime &now);

    // What became of a launch, put in front of the comments in place of the
    // note the claim stored.
    static void storeOutcome(RecordSet &row, const QString &claimNote, const QString &outcomeNote);

private:
    // Gives a repeating row being claimed its next occurrence; false when it
    // is not to be launched now (and the edit has ended), with why in
    // `endedWhy` when its rule has ended it unlaunched, or ends it at this
    // launch without saying so itself.
    [[nodiscard]] static bool moveToNextOccurrence(RecordSet &row, const QString &repeat,
                                                   const QDateTime &now, QString *endedWhy);
    // A launch whose outcome is not yet stored.
    struct Launch
    {
        QString path;
        qint64 rowId = 0;
        QString cmdText;
        QDateTime at;
    };

    // Reads the due rows and handles the first of them.
    void startPass();
    // Handles the next rows of the pass under way, and hands the rest to the
    // event loop or ends the pass.
    void runBatch();
    // The rows the next batch of the pass may claim; 0 when the pass is over.
    [[nodiscard]] qint64 batchSize() const;
    // The rest of the pass under way, from the event loop.
    void goOn();
    // Ends the pass under way, if any, without a word; the rows not reached
    // stay pending for the next tick.
    void dropPass();
    // The box is off: nothing is held.
    void letGo();
    // Takes the schedule's runner lock; false when another runner has it.
    [[nodiscard]] bool holdSchedule();
    // Claims the due rows of `rows` from the current one on, `most` at most,
    // in one durable write; gives those claimed. `reached` counts the due
    // rows met; rows not due after all go to `skipped` and `unreadable`.
    [[nodiscard]] QList<Launch> claimDue(RecordSet &rows, qint64 most, int &reached,
                                         QList<qint64> &skipped,
                                         QList<DueRowFinder::UnreadableRow> &unreadable);
    // Claims the current row of runRecords; nothing when it is not to be
    // launched now or failed (told).
    [[nodiscard]] std::optional<Launch> claimCurrent();
    // Starts the claimed commands in order and records what became of them.
    void startClaimed(const QList<Launch> &claimed);
    void recordOutcome(const Launch &launch, const LaunchResult &result);
    void settleInterrupted();
    void rowFailed(const ScheduleError &e);
    void tellUnusable(const QString &text);
    // Says once that a row's rule has ended it, for `why`, launched this
    // time or not.
    void tellEnded(const RecordSet &row, const QString &why, bool launchedNow);
    void tellNotWritable(const QString &failure);
    void tellUnreadable(const QList<DueRowFinder::UnreadableRow> &rows);
    void tellLater(const QString &text);

    // A pass under way: when it started, what it has done so far and what it
    // has left alone.
    struct Pass
    {
        QDateTime start;
        // When it began, on the time source's steady clock.
        std::chrono::nanoseconds began{};
        int reached = 0;
        QList<qint64> skipped;
        QList<DueRowFinder::UnreadableRow> unreadable;
    };

    TimeSource &m_time;
    Launcher &m_launcher;
    Beeper &m_beeper;
    SchedulePath m_schedulePath;
    QWidget *m_owner;
    std::function<bool()> m_runQueuedChecked;
    Tell m_tell;
    QString m_runLog;
    // This pass's due rows. A launch carries its own moment, from which its
    // notes are made.
    std::unique_ptr<RecordSet> runRecords;
    std::optional<Pass> m_pass;
    std::chrono::milliseconds m_budget;
    DueRowFinder m_finder;
    // Held while the box is on, so that one runner runs each schedule.
    RunnerLock m_lock;
    bool m_heldElsewhere = false;
    // Said once that the schedule runs without the lock.
    bool m_saidNoLock = false;
    // The user has been told the schedule cannot be used (not one, cannot be
    // read); not again until it has been read once more or the box has been
    // switched off.
    bool m_toldUnusable = false;
    // Told that the schedule cannot be written, with one beep; not again
    // until a store has gone through.
    bool m_toldNotWritable = false;
    // Rows of the schedule at m_path the user has been told cannot be
    // launched: once each while the program runs.
    QSet<qint64> m_toldUnreadable;
    QSet<qint64> m_toldFailing;
    // The schedule of the pass under way, or of the last one.
    QString m_path;
    // Rows launched whose opener has not answered yet: their claim is no
    // sign of a stop.
    QSet<qint64> m_awaited;
    // When claims that may be another running copy's are looked at again.
    QDateTime m_settleAgainAt;
    // What starting one command took at the last batch, in nanoseconds; 0
    // before the first: how many more rows a pass's time left fits.
    qint64 m_startCost = 0;
    // What a pass has to tell waits here for the tick to end, and goes
    // untold with the runner, as with the window that owns it.
    QObject m_toldLater;
    // The rest of the pass under way waits here for the event loop, and ends
    // with the pass or with the runner.
    QObject m_passGoesOn;
};
