#include "DueCommandRunner.h"

#include "Beeper.h"
#include "Dialogs.h"
#include "Module1.h"
#include "Program.h"
#include "RecordSet.h"
#include "RepeatRule.h"
#include "ScheduleError.h"
#include "ScheduleTable.h"
#include "TimeSource.h"
#include "TimeText.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

namespace {
const QString crlf = QStringLiteral("\r\n");

// The row as it stands now: still pending, and its time has come.
bool stillDue(const RecordSet &row, const QDateTime &now)
{
    return row.value(QStringLiteral("RunYN")).toBool() &&
           DueRowFinder::isDue(row.value(QStringLiteral("cmdDate")),
                               row.value(QStringLiteral("cmdTime")), now);
}

// The row's repeat rule; empty for a row that runs once, as every row of a
// table without the column does.
QString repeatOf(const RecordSet &row)
{
    if (!row.columnNames().contains(ScheduleTable::repeatColumn, Qt::CaseInsensitive))
        return {};
    return row.value(ScheduleTable::repeatColumn).toString().trimmed();
}

QDate dateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    return DueRowFinder::dueTime(value, QTime(0, 0)).at.date;
}

QTime timeOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QTime)
        return value.toTime();
    return DueRowFinder::dueTime(QDate(2000, 1, 1), value).at.time;
}

// A pass ends here and the rows stay pending for the next tick.
class PassEnded
{
};
} // namespace

DueCommandRunner::DueCommandRunner(Program &program, QWidget *owner,
                                   std::function<bool()> runQueuedChecked, RunValues values)
    : m_program(program), m_owner(owner), m_runQueuedChecked(std::move(runQueuedChecked)),
      m_values(values),
      // The tick must not stall while another program holds the schedule
      // locked: a busy pass ends and the next tick tries again.
      m_finder(runnerBusyTimeout)
{}

void DueCommandRunner::runCommands_()
{
    // Nothing holds the schedule while the box is off; while it is on, one
    // connection stays open between passes, holding no lock.
    if (!m_runQueuedChecked()) {
        m_values.runRecords.reset();
        m_finder.close();
        m_toldNotASchedule = false;
        return;
    }
    try {
        runPass();
    } catch (const PassEnded &) {
        m_values.runRecords.reset();
        return;
    } catch (...) {
        m_values.runRecords.reset();
        throw;
    }
    m_values.runRecords.reset();
}

void DueCommandRunner::runPass()
{
    if (m_program.dbPath != m_toldPath) {
        m_toldPath = m_program.dbPath;
        m_toldUnreadable.clear();
    }
    const QDateTime start = m_program.time().now();
    std::unique_ptr<RecordSet> due;
    try {
        due = m_finder.dueRows(m_program.dbPath, start);
    } catch (const ScheduleError &e) {
        if (e.number() == ScheduleError::NotASchedule)
            tellNotASchedule(e.description());
        throw;
    }
    m_toldNotASchedule = false;
    tellUnreadable(m_finder.takeUnreadable());
    if (!due)
        return;
    m_values.runRecords = std::move(due);
    RecordSet &rows = *m_values.runRecords;
    if (rows.recordCount() == 0) {
        m_finder.passEnded({}, start);
        return;
    }
    rows.moveLast();
    (void)rows.recordCount();
    rows.moveFirst();
    QList<qint64> skipped;
    QList<DueRowFinder::UnreadableRow> unreadable;
    while (!rows.eof()) {
        const QVariant date = rows.value(QStringLiteral("cmdDate"));
        const QVariant time = rows.value(QStringLiteral("cmdTime"));
        const QString repeat = repeatOf(rows);
        const bool unreadableRule = !repeat.isEmpty() && !RepeatRule::isReadable(repeat);
        if (!unreadableRule && DueRowFinder::isDue(date, time, m_program.time().now())) {
            run_and_update_CmdRan();
        } else if (unreadableRule) {
            // Never launched; left alone until the file changes.
            const qint64 rowId = rows.bookmark().toLongLong();
            skipped.push_back(rowId);
            unreadable.push_back({rowId, rows.value(QStringLiteral("ID")).toString(),
                                  rows.value(QStringLiteral("cmdName")).toString(),
                                  QStringLiteral("repeat rule"), repeat});
        } else {
            // Due as stored, not as read: left alone until the file changes.
            const qint64 rowId = rows.bookmark().toLongLong();
            skipped.push_back(rowId);
            const auto dueTime = DueRowFinder::dueTime(date, time);
            if (dueTime.kind == DueRowFinder::DueTime::Kind::Unreadable)
                unreadable.push_back({rowId, rows.value(QStringLiteral("ID")).toString(),
                                      rows.value(QStringLiteral("cmdName")).toString(),
                                      dueTime.unreadable, dueTime.value});
        }
        rows.moveNext();
    }
    m_finder.passEnded(skipped, start);
    tellUnreadable(unreadable + m_finder.takeUnreadable());
}

void DueCommandRunner::tellLater(const QString &text)
{
    // Out of the tick, so the clock keeps going while the box is open.
    Program *program = &m_program;
    QWidget *owner = m_owner;
    QTimer::singleShot(0, &m_toldLater, [program, owner, text] {
        program->dialogs().message(owner, text, program->msgTitle, Dialogs::Icon::Warning);
    });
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

void DueCommandRunner::tellNotASchedule(const QString &description)
{
    if (m_toldNotASchedule)
        return;
    m_toldNotASchedule = true;
    tellLater(description + QStringLiteral(" No command will be launched from it."));
}

void DueCommandRunner::run_and_update_CmdRan()
{
    const QDateTime now = m_program.time().now();
    m_values.runDate = now.date();
    m_values.runTime = now.time();
    m_values.ranNote = QStringLiteral("Ran ") + TimeText::systemDateText(m_values.runDate) +
                       QLatin1Char(' ') + TimeText::systemTimeText(m_values.runTime);
    QCoreApplication::processEvents();
    try {
        launchCurrent();
    } catch (const ScheduleError &e) {
        if (m_values.runRecords)
            m_values.runRecords->cancelUpdate();
        // Another program holds the schedule: every row would wait and fail
        // alike, so the pass ends quietly and the next tick tries again.
        if (e.number() == ScheduleError::Busy)
            throw PassEnded();
        errHandler();
    }
}

std::optional<QString> DueCommandRunner::markLaunched(RecordSet &row, const QDateTime &now,
                                                      const QString &ranNote)
{
    // The row as it is now: the store below succeeds only while it still is,
    // and what was read at the start of the pass may be out of date.
    row.edit();
    // The claim is made on these; the rest of the row may change meanwhile.
    const QString repeat = repeatOf(row);
    QStringList claimedOn{QStringLiteral("RunYN"), QStringLiteral("cmdDate"),
                          QStringLiteral("cmdTime"), QStringLiteral("cmdText")};
    if (!repeat.isEmpty())
        claimedOn.push_back(ScheduleTable::repeatColumn);
    row.dependOn(claimedOn);
    if (!stillDue(row, now)) {
        row.cancelUpdate();
        return std::nullopt;
    }
    const QString cmdText = row.value(QStringLiteral("cmdText")).toString();
    if (cmdText.isEmpty())
        throw ScheduleError(ScheduleError::NoCommandText,
                            QStringLiteral("The command has no text to open."));
    if (repeat.isEmpty()) {
        row.setValue(QStringLiteral("RunYN"), false);
    } else if (!moveToNextOccurrence(row, repeat, now)) {
        return std::nullopt;
    }
    row.putInFront(QStringLiteral("Comments"), ranNote, QStringLiteral(";  "));
    return cmdText;
}

bool DueCommandRunner::moveToNextOccurrence(RecordSet &row, const QString &repeat,
                                            const QDateTime &now)
{
    const RepeatRule::Step step =
        RepeatRule::step(repeat, dateOf(row.value(QStringLiteral("cmdDate"))),
                         timeOf(row.value(QStringLiteral("cmdTime"))), now);
    using Kind = RepeatRule::Step::Kind;
    if (step.kind == Kind::Unreadable) {
        row.cancelUpdate();
        return false;
    }
    if (step.kind == Kind::Due && step.ended) {
        // Its occurrences are over: run, as a one-shot row.
        row.setValue(QStringLiteral("RunYN"), false);
        return true;
    }
    // Stays pending, at its next occurrence. A start that is not one of the
    // rule's occurrences moves to the first one unlaunched.
    row.setValue(QStringLiteral("cmdDate"), step.date);
    row.setValue(QStringLiteral("cmdTime"), step.time);
    if (step.rule != RepeatRule::ruleOf(repeat))
        row.setValue(ScheduleTable::repeatColumn, step.rule);
    if (step.kind == Kind::Due)
        return true;
    try {
        row.update();
    } catch (const ScheduleError &e) {
        // Changed meanwhile by another program: it is taken as it is then.
        row.cancelUpdate();
        if (e.number() != ScheduleError::RowChanged && e.number() != ScheduleError::RowDeleted)
            throw;
    }
    return false;
}

bool DueCommandRunner::storeLaunch(RecordSet &row, const QDateTime &now)
{
    try {
        row.update();
        return true;
    } catch (const ScheduleError &e) {
        if (e.number() != ScheduleError::RowChanged)
            throw;
        // Changed since markLaunched read it: most likely another copy of the
        // program launched it first.
        row.cancelUpdate();
        if (!stillDue(row, now))
            return false;
        throw;
    }
}

void DueCommandRunner::launchCurrent()
{
    if (!m_values.runRecords)
        throw ScheduleError::noCurrentRecord();
    RecordSet &row = *m_values.runRecords;
    const QDateTime now = QDateTime(m_values.runDate, m_values.runTime);
    const auto cmdText = markLaunched(row, now, m_values.ranNote);
    // Stored first: a launch that cannot be recorded is not made, or it would
    // be made again every second.
    if (!cmdText || !storeLaunch(row, now))
        return;
    const LaunchResult launch = Module1::runCmd(m_program, m_owner, *cmdText);
    if (launch.started) {
        m_values.runLog += crlf + crlf + *cmdText + crlf + m_values.ranNote;
        return;
    }
    // Not retried: the row stays claimed, and says it did not run and why.
    const QString notRunNote =
        QStringLiteral("Not run ") + TimeText::systemDateText(m_values.runDate) + QLatin1Char(' ') +
        TimeText::systemTimeText(m_values.runTime) + QStringLiteral(": ") + launch.reason;
    m_values.runLog += crlf + crlf + *cmdText + crlf + notRunNote;
    try {
        storeNotRun(row, m_values.ranNote, notRunNote);
    } catch (const ScheduleError &) {
        row.cancelUpdate();
    }
    errHandler();
}

void DueCommandRunner::storeNotRun(RecordSet &row, const QString &ranNote,
                                   const QString &notRunNote)
{
    row.edit();
    // The claim's note gives way; the comments behind it keep their bytes.
    row.putInFront(QStringLiteral("Comments"), notRunNote, QStringLiteral(";  "), ranNote);
    row.update();
}

void DueCommandRunner::errHandler()
{
    m_program.beeper().beep();
}
