#include "DueCommandRunner.h"

#include "Beeper.h"
#include "Module1.h"
#include "Program.h"
#include "RecordSet.h"
#include "ScheduleError.h"
#include "TimeSource.h"
#include "TimeText.h"

#include <QCoreApplication>
#include <QScopedValueRollback>

namespace {
const QString crlf = QStringLiteral("\r\n");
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
    // Events processed during a launch may come back here; the pass under way
    // still holds the rows.
    if (m_running)
        return;
    if (!m_runQueuedChecked()) {
        m_values.runRecords.reset();
        return;
    }
    const QScopedValueRollback running(m_running, true);

    auto result =
        m_data.dbQuery(m_program.dbPath, QStringLiteral("table1"), QStringLiteral("runyn"),
                       QVariant(true), std::nullopt, QStringLiteral("rec"));
    m_values.runRecords = std::move(result.records);
    if (!m_values.runRecords)
        throw ScheduleError(ScheduleError::StoreFailed,
                            QStringLiteral("The pending commands could not be read."));
    RecordSet &rows = *m_values.runRecords;
    rows.moveLast();
    (void)rows.recordCount();
    rows.moveFirst();
    while (!rows.eof()) {
        const QDateTime now = m_program.time().now();
        // An empty or unreadable date is never due.
        const QVariant date = rows.value(QStringLiteral("cmdDate"));
        if (date.typeId() == QMetaType::QDate) {
            if (date.toDate() < now.date()) {
                run_and_update_CmdRan();
            } else if (date.toDate() == now.date()) {
                const QVariant time = rows.value(QStringLiteral("cmdTime"));
                if (time.typeId() == QMetaType::QTime && now.time() >= time.toTime())
                    run_and_update_CmdRan();
            }
        }
        rows.moveNext();
    }
    m_values.runRecords.reset();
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
    } catch (const ScheduleError &) {
        if (m_values.runRecords)
            m_values.runRecords->cancelUpdate();
        errHandler();
    }
}

void DueCommandRunner::launchCurrent()
{
    if (!m_values.runRecords)
        throw ScheduleError::noCurrentRecord();
    RecordSet &row = *m_values.runRecords;
    // The row as it is now: the store below succeeds only while it still is.
    row.edit();
    if (!row.value(QStringLiteral("RunYN")).toBool()) {
        // Launched meanwhile by another copy of the program.
        row.cancelUpdate();
        return;
    }
    const QString cmdText = row.value(QStringLiteral("cmdText")).toString();
    if (cmdText.isEmpty())
        throw ScheduleError(ScheduleError::NoCommandText,
                            QStringLiteral("The command has no text to open."));
    const QString comments = row.value(QStringLiteral("Comments")).toString();
    row.setValue(QStringLiteral("RunYN"), false);
    row.setValue(QStringLiteral("Comments"),
                 comments > QString() ? m_values.ranNote + QStringLiteral(";  ") + comments
                                      : m_values.ranNote);
    // Stored first: a launch that cannot be recorded is not made, or it would
    // be made again every second.
    row.update();
    Module1::runCmd(m_program, m_owner, cmdText);
    m_values.runLog += crlf + crlf + cmdText + crlf + m_values.ranNote;
}

void DueCommandRunner::errHandler()
{
    m_program.beeper().beep();
}
