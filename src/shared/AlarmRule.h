#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Whether the alarm sounds at a tick, from the alarm date and time texts.
namespace AlarmRule {
enum class State {
    Quiet,
    // The alarm's day has passed: it sounds every tick until acknowledged.
    Past,
    // Today, and its time of day has come.
    Due,
};

// Times are compared as times of day, never as texts; a date or time that
// cannot be read never sounds.
State state(bool beepOn, const QString &dateText, const QString &timeText, const QDateTime &now);
// The same for an alarm that is on, its texts read already (nullopt: cannot
// be read).
State state(const std::optional<QDate> &date, const std::optional<QTime> &time,
            const QDateTime &now);

// An alarm some minutes from now, as date text and HH:mm:ss: one minute at
// start, five for a snooze.
struct Alarm
{
    QString date;
    QString time;
};
Alarm minutesAhead(const QDateTime &now, int minutes);
Alarm oneMinuteAhead(const QDateTime &now);
} // namespace AlarmRule
