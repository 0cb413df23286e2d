/*
 * Decides from a read alarm date and time whether a tick is quiet, past or due, and builds alarm
 * texts some minutes ahead of now.
 */
#include "shared/AlarmRule.h"

#include "shared/TimeText.h"

namespace AlarmRule {
State state(bool beepOn, const QString &dateText, const QString &timeText, const QDateTime &now)
{
    if (!beepOn)
        return State::Quiet;
    return state(TimeText::readDate(dateText), TimeText::readTime(timeText), now);
}

State state(const std::optional<QDate> &date, const std::optional<QTime> &time,
            const QDateTime &now)
{
    if (!date)
        return State::Quiet;
    // Example: an alarm dated the 3rd, checked on the 5th, is Past whatever the time.
    if (*date < now.date())
        return State::Past;
    if (*date > now.date())
        return State::Quiet;
    // On the alarm's own day, an unreadable time stays Quiet. From the set time until midnight,
    // every tick is Due.
    if (time && now.time() >= *time)
        return State::Due;
    return State::Quiet;
}

Alarm minutesAhead(const QDateTime &now, int minutes)
{
    // Widened before multiplying so a large count cannot overflow int. Five minutes from 23:58
    // moves the date to the next day too.
    const QDateTime at = now.addSecs(60 * qint64(minutes));
    return {TimeText::systemDateText(at.date()), TimeText::clockText(at.time())};
}

Alarm oneMinuteAhead(const QDateTime &now)
{
    return minutesAhead(now, 1);
}
} // namespace AlarmRule
