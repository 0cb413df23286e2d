/*
 * Builds schedule errors, keeping the description's UTF-8 bytes for what() to point into.
 */
#include "schedule/ScheduleError.h"

ScheduleError::ScheduleError(Kind kind, QString description)
    : m_kind(kind), m_description(std::move(description)), m_what(m_description.toUtf8())
{}

ScheduleError ScheduleError::noCurrentRecord()
{
    return {NoCurrentRecord, QStringLiteral("No current record.")};
}
