/*
 * Caches the read alarm date and time and passes them to AlarmRule::state. The texts are read
 * again only when a text or the locale changed, or on the first call.
 */
#include "shared/AlarmReader.h"

#include "shared/TimeText.h"

AlarmRule::State AlarmReader::state(bool beepOn, const QString &dateText, const QString &timeText,
                                    const QDateTime &now)
{
    if (!beepOn)
        return AlarmRule::State::Quiet;
    const QLocale locale;
    // The locale is part of the check because the same text may read differently under other user
    // formats.
    if (!m_read || dateText != m_dateText || timeText != m_timeText || locale != m_locale) {
        m_date = TimeText::readDate(dateText);
        m_time = TimeText::readTime(timeText);
        m_dateText = dateText;
        m_timeText = timeText;
        m_locale = locale;
        m_read = true;
    }
    return AlarmRule::state(m_date, m_time, now);
}
