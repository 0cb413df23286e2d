#include "DueCommandRunner.h"

#include "Beeper.h"
#include "Dialogs.h"
#include "Module1.h"
#include "Program.h"
#include "RecordSet.h"
#include "ScheduleError.h"
#include "TimeSource.h"
#include "TimeText.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
const QString crlf = QStringLiteral("\r\n");

// A pass ends here and the rows stay pending for the next tick.
class PassEnded
{
};
} // namespace

DueCommandRunner::DueCommandRunner(Program &program, QWidget *owner,
                                   std::function<bool()> runQueuedChecked, RunValues values)
    : m_program(program), m_owner(owner), m_runQueuedChecked(std::move(runQueuedChecked)),
      m_values(values)
{
    // The tick must not stall while another program holds the schedule
    // locked: a busy pass ends and the next tick tries again.
    m_data.busyTimeout = runnerBusyTimeout;
}

void DueCommandRunner::runCommands_()
{
    // Nothing holds the schedule file between passes, nor while the box is off.
    const auto release = [this] {
        m_values.runRecords.reset();
        m_data.dbRecords.reset();
        m_data.dbHandle.reset();
    };
    if (!m_runQueuedChecked()) {
        release();
        m_toldNotASchedule = false;
        return;
    }
    try {
        runPass();
    } catch (const PassEnded &) {
        release();
        return;
    } catch (...) {
        release();
        throw;
    }
    release();
}

void DueCommandRunner::runPass()
{
    DataModule::Result result;
    try {
        result = m_data.dbQuery(m_program.dbPath, QStringLiteral("table1"), QStringLiteral("runyn"),
                                QVariant(true), std::nullopt, QStringLiteral("rec"));
    } catch (const ScheduleError &e) {
        if (e.number() == ScheduleError::NotASchedule)
            tellNotASchedule(e.description());
        throw;
    }
    m_values.runRecords = std::move(result.records);
    if (!m_values.runRecords)
        throw ScheduleError(ScheduleError::StoreFailed,
                            QStringLiteral("The pending commands could not be read."));
    m_toldNotASchedule = false;
    RecordSet &rows = *m_values.runRecords;
    rows.moveLast();
    (void)rows.recordCount();
    rows.moveFirst();
    while (!rows.eof()) {
        if (isDue(rows.value(QStringLiteral("cmdDate")), rows.value(QStringLiteral("cmdTime")),
                  m_program.time().now()))
            run_and_update_CmdRan();
        rows.moveNext();
    }
}

void DueCommandRunner::tellNotASchedule(const QString &description)
{
    if (m_toldNotASchedule)
        return;
    m_toldNotASchedule = true;
    // Out of the tick, so the clock keeps going while the box is open.
    Program *program = &m_program;
    const QPointer<QWidget> owner = m_owner;
    QObject *context = m_owner ? static_cast<QObject *>(m_owner) : QCoreApplication::instance();
    const QString text = description + QStringLiteral(" No command will be launched from it.");
    QTimer::singleShot(0, context, [program, owner, text] {
        program->dialogs().message(owner, text, program->msgTitle, Dialogs::Icon::Warning);
    });
}

bool DueCommandRunner::isDue(const QVariant &date, const QVariant &time, const QDateTime &now)
{
    if (date.typeId() != QMetaType::QDate)
        return false;
    if (date.toDate() != now.date())
        return date.toDate() < now.date();
    return time.typeId() == QMetaType::QTime && now.time() >= time.toTime();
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
    row.dependOn({QStringLiteral("RunYN"), QStringLiteral("cmdDate"), QStringLiteral("cmdTime"),
                  QStringLiteral("cmdText")});
    if (!row.value(QStringLiteral("RunYN")).toBool() ||
        !isDue(row.value(QStringLiteral("cmdDate")), row.value(QStringLiteral("cmdTime")), now)) {
        row.cancelUpdate();
        return std::nullopt;
    }
    const QString cmdText = row.value(QStringLiteral("cmdText")).toString();
    if (cmdText.isEmpty())
        throw ScheduleError(ScheduleError::NoCommandText,
                            QStringLiteral("The command has no text to open."));
    row.setValue(QStringLiteral("RunYN"), false);
    row.putInFront(QStringLiteral("Comments"), ranNote, QStringLiteral(";  "));
    return cmdText;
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
        if (!row.value(QStringLiteral("RunYN")).toBool() ||
            !isDue(row.value(QStringLiteral("cmdDate")), row.value(QStringLiteral("cmdTime")), now))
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
    Module1::runCmd(m_program, m_owner, *cmdText);
    m_values.runLog += crlf + crlf + *cmdText + crlf + m_values.ranNote;
}

void DueCommandRunner::errHandler()
{
    m_program.beeper().beep();
}
