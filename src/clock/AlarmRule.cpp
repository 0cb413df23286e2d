/*
 * Decides from the Beep box, the alarm's date and time texts and the current time whether the
 * alarm is quiet, past or due, and makes an alarm set one minute ahead of now.
 */
#include "AlarmRule.h"

#include "TimeText.h"

namespace AlarmRule {
State state(bool beepOn, const QString &dateText, const QString &timeText, const QDateTime &now)
{
    if (!beepOn)
        return State::Quiet;
    const auto date = TimeText::readDate(dateText);
    if (!date)
        return State::Quiet;
    if (*date < now.date())
        return State::Past;
    if (*date > now.date())
        return State::Quiet;
    // On today's date an unreadable time stays Quiet and never becomes Due.
    const auto time = TimeText::readTime(timeText);
    if (time && now.time() >= *time)
        return State::Due;
    return State::Quiet;
}

Alarm oneMinuteAhead(const QDateTime &now)
{
    const QDateTime at = now.addSecs(60);
    return {TimeText::systemDateText(at.date()), TimeText::clockText(at.time())};
}
} // namespace AlarmRule
