#include "schedule/DueCommandRunner.h"

#include "schedule/Database.h"
#include "schedule/Module1.h"
#include "schedule/RecordSet.h"
#include "schedule/RepeatRule.h"
#include "schedule/ScheduleError.h"
#include "schedule/ScheduleTable.h"
#include "shared/Beeper.h"
#include "shared/Launcher.h"
#include "shared/LineBreak.h"
#include "shared/Log.h"
#include "shared/TimeSource.h"
#include "shared/TimeText.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
// The row as it stands now: still pending, and its time has come.
bool stillDue(const RecordSet &row, const QDateTime &now)
{
    return row.value(ScheduleTable::RunYN).toBool() &&
           DueRowFinder::isDue(row.value(ScheduleTable::cmdDate), row.value(ScheduleTable::cmdTime),
                               now);
}

// The row's repeat rule; empty for a row that runs once, as every row of a
// table without the column does.
QString repeatOf(const RecordSet &row)
{
    if (!row.columnNames().contains(ScheduleTable::Repeat, Qt::CaseInsensitive))
        return {};
    return row.value(ScheduleTable::Repeat).toString().trimmed();
}

const QString startingWord = QStringLiteral("Starting");

QString noteAt(const QString &word, const QDateTime &at)
{
    return word + QLatin1Char(' ') + TimeText::systemDateText(at.date()) + QLatin1Char(' ') +
           TimeText::systemTimeText(at.time());
}

// The moment of a date text and a time text joined by a blank; either may
// hold blanks of its own (13 Dec 2026, 3:00:00 PM).
std::optional<QDateTime> dateAndTime(const QString &text)
{
    for (qsizetype blank = text.indexOf(QLatin1Char(' ')); blank > 0;
         blank = text.indexOf(QLatin1Char(' '), blank + 1)) {
        const auto date = TimeText::readDate(text.left(blank));
        const auto time = TimeText::readTime(text.mid(blank + 1));
        if (date && time)
            return QDateTime(*date, *time);
    }
    return std::nullopt;
}

// How long a claim may be another copy's, still waiting for the desktop's
// answer and then storing it.
constexpr qint64 claimLifeSeconds =
    std::chrono::duration_cast<std::chrono::seconds>(Launcher::answersWithin).count() + 5;

// A pass ends here and the rows stay pending for the next tick.
class PassEnded
{
};
} // namespace

const QString DueCommandRunner::notKnownNote =
    QStringLiteral("Not known whether it ran: Chimewell stopped while starting it");

DueCommandRunner::DueCommandRunner(TimeSource &time, Launcher &launcher, Beeper &beeper,
                                   SchedulePath schedulePath, QWidget *owner,
                                   std::function<bool()> runQueuedChecked, Tell tell,
                                   std::chrono::milliseconds budget)
    : m_time(time), m_launcher(launcher), m_beeper(beeper), m_schedulePath(std::move(schedulePath)),
      m_owner(owner), m_runQueuedChecked(std::move(runQueuedChecked)), m_tell(std::move(tell)),
      m_budget(budget),
      // The tick must not stall while another program holds the schedule
      // locked: a busy pass ends and the next tick tries again.
      m_finder(runnerBusyTimeout)
{}

DueCommandRunner::~DueCommandRunner() = default;

QString DueCommandRunner::startingNote(const QDateTime &at)
{
    return noteAt(startingWord, at);
}

QString DueCommandRunner::ranNoteAt(const QDateTime &at)
{
    return noteAt(QStringLiteral("Ran"), at);
}

QString DueCommandRunner::notRunNote(const QDateTime &at, const QString &reason)
{
    return noteAt(QStringLiteral("Not run"), at) + QStringLiteral(": ") + reason;
}

void DueCommandRunner::runCommands_()
{
    // Nothing holds the schedule while the box is off; while it is on, one
    // connection stays open between passes, holding no lock.
    if (!m_runQueuedChecked()) {
        letGo();
        return;
    }
    // The rest of a pass is still to come from the event loop: that is this
    // second's pass, with the rows it read in their order and its time, and
    // no other starts beside it.
    if (m_pass)
        return;
    if (!holdSchedule())
        return;
    try {
        startPass();
    } catch (const PassEnded &) {
        dropPass();
    } catch (...) {
        dropPass();
        throw;
    }
}

void DueCommandRunner::goOn()
{
    // Switched off meanwhile: the pass ends there, as at a tick.
    if (!m_runQueuedChecked()) {
        letGo();
        return;
    }
    // Nothing is thrown into the event loop: a failure ends the pass, and
    // the next tick tries again, as a failing tick does.
    try {
        runBatch();
    } catch (...) {
        dropPass();
    }
}

void DueCommandRunner::dropPass()
{
    QCoreApplication::removePostedEvents(&m_passGoesOn, QEvent::MetaCall);
    m_pass.reset();
    runRecords.reset();
}

bool DueCommandRunner::holdSchedule()
{
    const RunnerLock::Take taken = m_lock.take(m_schedulePath());
    const bool elsewhere = taken == RunnerLock::Take::HeldElsewhere;
    if (elsewhere != m_heldElsewhere)
        qCInfo(lcSchedule) << (elsewhere ? "Another runner has the schedule: its queued commands "
                                           "are left to it"
                                         : "The schedule's queued commands are run here");
    m_heldElsewhere = elsewhere;
    if (taken == RunnerLock::Take::Unavailable && !m_saidNoLock) {
        // The stores still launch each command once; only two runners may
        // then share the work.
        qCWarning(lcSchedule) << "The runner's lock" << m_lock.failure()
                              << "; the schedule is run without it";
        m_saidNoLock = true;
    }
    return !elsewhere;
}

void DueCommandRunner::letGo()
{
    dropPass();
    m_lock.release();
    m_heldElsewhere = false;
    m_finder.close();
    m_toldUnusable = false;
    m_toldNotWritable = false;
}

void DueCommandRunner::startPass()
{
    const QString path = m_schedulePath();
    if (path != m_path) {
        m_path = path;
        m_toldUnreadable.clear();
        m_toldFailing.clear();
    }
    const QDateTime start = m_time.now();
    std::unique_ptr<RecordSet> due;
    try {
        due = m_finder.dueRows(m_path, start);
    } catch (const ScheduleError &e) {
        if (e.kind() == ScheduleError::NotASchedule)
            tellUnusable(e.description() + QStringLiteral(" No command will be launched from it."));
        else if (e.kind() == ScheduleError::CannotOpen)
            tellUnusable(e.description() +
                         QStringLiteral(" No command is launched until it can be read."));
        else if (e.kind() == ScheduleError::CannotWrite)
            tellNotWritable(e.description());
        throw;
    }
    m_toldUnusable = false;
    if (m_finder.takeOpened() || (m_settleAgainAt.isValid() && m_settleAgainAt <= start))
        settleInterrupted();
    tellUnreadable(m_finder.takeUnreadable());
    if (!due)
        return;
    if (due->recordCount() == 0) {
        m_finder.passEnded({}, start);
        return;
    }
    due->moveLast();
    (void)due->recordCount();
    due->moveFirst();
    runRecords = std::move(due);
    Pass pass;
    pass.start = start;
    pass.began = m_time.steady();
    m_pass = std::move(pass);
    runBatch();
}

qint64 DueCommandRunner::batchSize() const
{
    // The first few due rows, then as many as the time left is likely to
    // start; the rows not reached are still pending and due, and the next
    // tick starts with them, in the same order.
    if (runRecords->eof())
        return 0;
    const qint64 left = (m_budget - (m_time.steady() - m_pass->began)).count();
    if (m_pass->reached >= launchesEachPass && left <= 0)
        return 0;
    const qint64 most = std::max<qint64>(launchesEachPass - m_pass->reached,
                                         m_startCost > 0 && left > 0 ? left / m_startCost : 0);
    return most > 0 ? most : launchesEachPass;
}

void DueCommandRunner::runBatch()
{
    if (const qint64 most = batchSize(); most > 0) {
        const QList<Launch> claimed =
            claimDue(*runRecords, most, m_pass->reached, m_pass->skipped, m_pass->unreadable);
        startClaimed(claimed);
        // The rest waits for the event loop: the windows, the user's clicks
        // and keys and the clock go on between batches.
        if (batchSize() > 0) {
            QMetaObject::invokeMethod(
                &m_passGoesOn, [this] { goOn(); }, Qt::QueuedConnection);
            return;
        }
    }
    m_finder.passEnded(m_pass->skipped, m_pass->start);
    tellUnreadable(m_pass->unreadable + m_finder.takeUnreadable());
    dropPass();
}

QList<DueCommandRunner::Launch>
DueCommandRunner::claimDue(RecordSet &rows, qint64 most, int &reached, QList<qint64> &skipped,
                           QList<DueRowFinder::UnreadableRow> &unreadable)
{
    // The claims of a batch are one durable write: none is started before
    // all of them are stored, and a stop after leaves each its note.
    Database *db = m_finder.database();
    if (!db)
        throw PassEnded();
    QList<Launch> claimed;
    // Begun at the first row to be claimed: a batch of rows that are not to
    // be launched writes nothing and holds no lock.
    bool writing = false;
    try {
        for (qint64 due = 0; !rows.eof() && due < most; rows.moveNext()) {
            const QVariant date = rows.value(ScheduleTable::cmdDate);
            const QVariant time = rows.value(ScheduleTable::cmdTime);
            const QString repeat = repeatOf(rows);
            const bool unreadableRule = !repeat.isEmpty() && !RepeatRule::isReadable(repeat);
            const qint64 rowId = rows.bookmark().toLongLong();
            if (!unreadableRule && DueRowFinder::isDue(date, time, m_time.now())) {
                ++due;
                ++reached;
                if (!writing) {
                    db->beginWrite();
                    writing = true;
                }
                if (auto launch = claimCurrent())
                    claimed.push_back(*launch);
            } else if (unreadableRule) {
                // Never launched; left alone until the file changes. Working
                // that out counts toward the pass, as a launch does.
                ++due;
                ++reached;
                skipped.push_back(rowId);
                unreadable.push_back({rowId, rows.value(ScheduleTable::ID).toString(),
                                      rows.value(ScheduleTable::cmdName).toString(),
                                      QStringLiteral("repeat rule"), repeat});
            } else {
                // Due as stored, not as read: left alone until the file changes.
                skipped.push_back(rowId);
                const auto dueTime = DueRowFinder::dueTime(date, time);
                if (dueTime.kind == DueRowFinder::DueTime::Kind::Unreadable)
                    unreadable.push_back({rowId, rows.value(ScheduleTable::ID).toString(),
                                          rows.value(ScheduleTable::cmdName).toString(),
                                          dueTime.unreadable, dueTime.value});
            }
        }
        if (writing)
            db->commit();
    } catch (const ScheduleError &e) {
        rows.cancelUpdate();
        if (writing)
            db->rollback();
        // Another program holds the schedule: every row would wait and fail
        // alike, so the pass ends quietly and the next tick tries again.
        if (e.kind() == ScheduleError::Busy)
            throw PassEnded();
        // So would they where the schedule cannot be written. A connection
        // once refused keeps refusing after the cause has gone (a file made
        // writable again): the next pass opens the file afresh.
        tellNotWritable(e.description());
        m_finder.close();
        throw PassEnded();
    }
    if (!claimed.isEmpty())
        m_toldNotWritable = false;
    return claimed;
}

std::optional<DueCommandRunner::Launch> DueCommandRunner::claimCurrent()
{
    RecordSet &row = *runRecords;
    const QDateTime now = m_time.now();
    try {
        // The claim says the launch is under way until what became of it is
        // known: a stop in between leaves a row that says so.
        QString endedWhy;
        const auto cmdText = markLaunched(row, now, startingNote(now), &endedWhy);
        if (!cmdText) {
            if (!endedWhy.isEmpty())
                tellEnded(row, endedWhy, false);
            return std::nullopt;
        }
        // Stored first: a launch that cannot be recorded is not made, or it
        // would be made again every second.
        if (!storeLaunch(row, now))
            return std::nullopt;
        if (!endedWhy.isEmpty())
            tellEnded(row, endedWhy, true);
        return Launch{m_path, row.bookmark().toLongLong(), *cmdText, now};
    } catch (const ScheduleError &e) {
        row.cancelUpdate();
        if (e.kind() == ScheduleError::Busy || e.kind() == ScheduleError::CannotWrite)
            throw;
        rowFailed(e);
    }
    return std::nullopt;
}

void DueCommandRunner::startClaimed(const QList<Launch> &claimed)
{
    if (claimed.isEmpty())
        return;
    QList<std::pair<Launch, LaunchResult>> answered;
    const std::chrono::nanoseconds starting = m_time.steady();
    for (const Launch &launch : claimed) {
        LaunchResult result = Module1::runCmd(m_launcher, m_owner, launch.cmdText);
        if (!result.later) {
            answered.push_back({launch, std::move(result)});
            continue;
        }
        // The desktop's opener answers later; the row stays claimed meanwhile.
        m_awaited.insert(launch.rowId);
        const QPointer<QObject> alive(&m_toldLater);
        result.later->whenGiven([this, alive, launch](const LaunchResult &answer) {
            if (alive)
                recordOutcome(launch, answer);
        });
    }
    m_startCost = std::max<qint64>(1, (m_time.steady() - starting).count() / claimed.size());
    // What became of them, again in one durable write where the schedule
    // lets us; else each on its own.
    Database *db = m_finder.database();
    bool together = false;
    if (db && !answered.isEmpty()) {
        try {
            db->beginWrite();
            together = true;
        } catch (const ScheduleError &e) {
            qCDebug(lcSchedule) << "Outcomes stored one by one:" << e.description();
        }
    }
    for (const auto &[launch, result] : answered)
        recordOutcome(launch, result);
    if (together) {
        try {
            db->commit();
        } catch (const ScheduleError &e) {
            // The claims stay, and the next start says it is not known
            // whether the commands ran.
            qCWarning(lcSchedule) << "Storing what became of launches failed:" << e.description();
        }
    }
}

void DueCommandRunner::tellLater(const QString &text)
{
    // Out of the tick: the window may say it in a box, and the pass goes on.
    if (!m_tell)
        return;
    QTimer::singleShot(0, &m_toldLater, [tell = m_tell, text] { tell(text); });
}

void DueCommandRunner::tellUnreadable(const QList<DueRowFinder::UnreadableRow> &rows)
{
    QStringList lines;
    for (const auto &row : rows) {
        if (m_toldUnreadable.contains(row.rowId))
            continue;
        m_toldUnreadable.insert(row.rowId);
        lines.push_back(QStringLiteral("The command %1 \"%2\" will not be launched: its %3 \"%4\" "
                                       "cannot be read as a %3.")
                            .arg(row.id, row.name, row.what, row.value));
    }
    if (!lines.isEmpty())
        tellLater(lines.join(crlf));
}

void DueCommandRunner::tellEnded(const RecordSet &row, const QString &why, bool launchedNow)
{
    tellLater(
        QStringLiteral("The command %1 \"%2\" will not be launched%3: %4 (\"%5\"). It is marked "
                       "as run.")
            .arg(row.value(ScheduleTable::ID).toString(),
                 row.value(ScheduleTable::cmdName).toString(),
                 launchedNow ? QStringLiteral(" again") : QString(), why, repeatOf(row)));
}

void DueCommandRunner::tellUnusable(const QString &text)
{
    if (m_toldUnusable)
        return;
    m_toldUnusable = true;
    tellLater(text);
}

void DueCommandRunner::tellNotWritable(const QString &failure)
{
    if (m_toldNotWritable)
        return;
    m_toldNotWritable = true;
    errHandler();
    tellLater(QStringLiteral("The schedule cannot be written: ") +
              Database::whyNotWritable(m_path, failure) +
              QStringLiteral(". Commands wait until it can."));
}

void DueCommandRunner::rowFailed(const ScheduleError &e)
{
    // Tried again at every tick, quietly: one beep and one message for the row.
    if (!runRecords || !runRecords->hasCurrent()) {
        errHandler();
        return;
    }
    const RecordSet &row = *runRecords;
    const qint64 rowId = row.bookmark().toLongLong();
    if (m_toldFailing.contains(rowId))
        return;
    m_toldFailing.insert(rowId);
    errHandler();
    QString why = e.kind() == ScheduleError::NoCommandText
                      ? QStringLiteral("it has no command text")
                      : e.description();
    if (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    tellLater(QStringLiteral("The command %1 \"%2\" cannot be launched: %3. It waits, pending, "
                             "and is launched once it can be.")
                  .arg(row.value(ScheduleTable::ID).toString(),
                       row.value(ScheduleTable::cmdName).toString(), why));
}

std::optional<QString> DueCommandRunner::markLaunched(RecordSet &row, const QDateTime &now,
                                                      const QString &ranNote, QString *endedWhy)
{
    // The row as it is now: the store below succeeds only while it still is,
    // and what was read at the start of the pass may be out of date.
    row.edit();
    // The claim is made on these; the rest of the row may change meanwhile.
    const QString repeat = repeatOf(row);
    QStringList claimedOn{ScheduleTable::RunYN, ScheduleTable::cmdDate, ScheduleTable::cmdTime,
                          ScheduleTable::cmdText};
    if (!repeat.isEmpty())
        claimedOn.push_back(ScheduleTable::Repeat);
    row.dependOn(claimedOn);
    if (!stillDue(row, now)) {
        row.cancelUpdate();
        return std::nullopt;
    }
    const QString cmdText = row.value(ScheduleTable::cmdText).toString();
    if (cmdText.isEmpty())
        throw ScheduleError(ScheduleError::NoCommandText,
                            QStringLiteral("The command has no text to open."));
    if (repeat.isEmpty()) {
        row.setValue(ScheduleTable::RunYN, false);
    } else if (!moveToNextOccurrence(row, repeat, now, endedWhy)) {
        return std::nullopt;
    }
    row.putInFront(ScheduleTable::Comments, ranNote, QStringLiteral(";  "));
    return cmdText;
}

bool DueCommandRunner::moveToNextOccurrence(RecordSet &row, const QString &repeat,
                                            const QDateTime &now, QString *endedWhy)
{
    const RepeatRule::Step step = RepeatRule::step(
        repeat, ScheduleTable::dateOf(row.value(ScheduleTable::cmdDate)).value_or(QDate()),
        ScheduleTable::timeOf(row.value(ScheduleTable::cmdTime)).value_or(QTime()), now);
    using Kind = RepeatRule::Step::Kind;
    if (step.kind == Kind::Unreadable) {
        row.cancelUpdate();
        return false;
    }
    if (step.kind == Kind::Due && step.ended) {
        // Its occurrences are over: run, as a one-shot row; told when the
        // rule itself did not say so.
        row.setValue(ScheduleTable::RunYN, false);
        if (endedWhy)
            *endedWhy = step.why;
        return true;
    }
    if (step.kind == Kind::Never) {
        // Nothing will ever come of it: over, unlaunched, and it says why,
        // rather than pending for ever.
        row.setValue(ScheduleTable::RunYN, false);
        row.putInFront(ScheduleTable::Comments, notRunNote(now, step.why), QStringLiteral(";  "));
    } else {
        // Stays pending, at its next occurrence. A start that is not one of
        // the rule's occurrences moves to the first one unlaunched.
        row.setValue(ScheduleTable::cmdDate, step.date);
        row.setValue(ScheduleTable::cmdTime, step.time);
        if (step.rule != RepeatRule::ruleOf(repeat))
            row.setValue(ScheduleTable::Repeat, step.rule);
        if (step.kind == Kind::Due)
            return true;
    }
    try {
        row.update();
    } catch (const ScheduleError &e) {
        // Changed meanwhile by another program: it is taken as it is then.
        row.cancelUpdate();
        if (e.kind() != ScheduleError::RowChanged && e.kind() != ScheduleError::RowDeleted)
            throw;
        return false;
    }
    if (step.kind == Kind::Never && endedWhy)
        *endedWhy = step.why;
    return false;
}

bool DueCommandRunner::storeLaunch(RecordSet &row, const QDateTime &now)
{
    try {
        row.update();
        return true;
    } catch (const ScheduleError &e) {
        if (e.kind() != ScheduleError::RowChanged)
            throw;
        // Changed since markLaunched read it: most likely another copy of the
        // program launched it first.
        row.cancelUpdate();
        if (!stillDue(row, now))
            return false;
        throw;
    }
}

void DueCommandRunner::recordOutcome(const Launch &launch, const LaunchResult &result)
{
    m_awaited.remove(launch.rowId);
    // Not retried when it did not start: the row stays claimed, and says it
    // did not run and why.
    const QString note =
        result.started ? ranNoteAt(launch.at) : notRunNote(launch.at, result.reason);
    m_runLog += crlf + crlf + launch.cmdText + crlf + note;
    std::unique_ptr<RecordSet> row;
    try {
        row = m_finder.row(launch.path, launch.rowId);
        if (row->hasCurrent())
            storeOutcome(*row, startingNote(launch.at), note);
    } catch (const ScheduleError &) {
        // The claim stays, and the next start says it is not known whether
        // the command ran.
        if (row)
            row->cancelUpdate();
    }
    if (!result.started)
        errHandler();
}

void DueCommandRunner::storeOutcome(RecordSet &row, const QString &claimNote,
                                    const QString &outcomeNote)
{
    row.edit();
    // The claim's note gives way; the comments behind it keep their bytes.
    row.putInFront(ScheduleTable::Comments, outcomeNote, QStringLiteral(";  "), claimNote);
    row.update();
}

void DueCommandRunner::settleInterrupted()
{
    // Claims left by a copy of the program that stopped before it knew
    // whether the command started: said once, and never launched again.
    const QString prefix = startingWord + QLatin1Char(' ');
    const QDateTime now = m_time.now();
    // Should the schedule refuse the look now, it is tried at the next tick.
    m_settleAgainAt = now;
    QDateTime settleAgainAt;
    const auto lookAgainAt = [&settleAgainAt](const QDateTime &at) {
        if (!settleAgainAt.isValid() || at < settleAgainAt)
            settleAgainAt = at;
    };
    QStringList lines;
    for (const auto &noted : m_finder.rowsNoted(prefix)) {
        if (m_awaited.contains(noted.rowId))
            continue;
        // A note of ours: the word, a date and a time; a comment of the
        // user's that happens to begin so is left alone.
        const QString claim = noted.comments.section(QStringLiteral(";  "), 0, 0);
        const auto claimedAt = dateAndTime(claim.mid(prefix.size()));
        if (!claimedAt)
            continue;
        // Another copy running now may still be waiting for the desktop's
        // answer: its claim is no stop until that wait is over. One dated
        // ahead (the clock was put back) is taken as young too.
        if (claimedAt->secsTo(now) <= claimLifeSeconds) {
            lookAgainAt(std::max(*claimedAt, now).addSecs(claimLifeSeconds + 1));
            continue;
        }
        try {
            auto row = m_finder.row(m_path, noted.rowId);
            if (!row->hasCurrent())
                continue;
            row->edit();
            row->dependOn({ScheduleTable::Comments});
            row->putInFront(ScheduleTable::Comments, notKnownNote, QStringLiteral(";  "));
            row->update();
        } catch (const ScheduleError &) {
            // Busy or refused now: looked at again shortly.
            lookAgainAt(now.addSecs(claimLifeSeconds));
            continue;
        }
        lines.push_back(QStringLiteral("The command %1 \"%2\" was being started (%3) when "
                                       "Chimewell stopped: it is not known whether it ran, and "
                                       "it is not launched again.")
                            .arg(noted.id, noted.name, claim));
    }
    m_settleAgainAt = settleAgainAt;
    if (!lines.isEmpty())
        tellLater(lines.join(crlf));
}

void DueCommandRunner::errHandler()
{
    m_beeper.beep();
}
