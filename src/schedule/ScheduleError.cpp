#include "ScheduleError.h"

ScheduleError::ScheduleError(int number, QString description)
    : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8())
{}

ScheduleError ScheduleError::noCurrentRecord()
{
    return {NoCurrentRecord, QStringLiteral("No current record.")};
}
