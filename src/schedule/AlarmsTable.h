#pragma once

#include "schedule/ScheduleTable.h"

#include <QLatin1String>
#include <QStringList>

namespace Schema {
struct Table;
}

// The stored alarms: each rings at its date and time, again by its repeat
// rule, with its own sound, snooze and ringing length. Its date, time, repeat
// and on/off are stored as the commands' are (see ScheduleTable).
// AlarmsTable.cpp describes the table as the file holds it (see Schema),
// with the defaults a new alarm takes for what it is not told.
namespace AlarmsTable {
inline constexpr QLatin1String name("Alarms");

inline constexpr QLatin1String ID("ID");
inline constexpr QLatin1String Name("Name");
inline constexpr QLatin1String AlarmDate("AlarmDate");
inline constexpr QLatin1String AlarmTime("AlarmTime");
inline constexpr QLatin1String Repeat("Repeat");
// A sound theme's event name (alarm-clock-elapsed, bell, complete) or the
// path of a sound file.
inline constexpr QLatin1String Sound("Sound");
inline constexpr QLatin1String SnoozeMinutes("SnoozeMinutes");
// How long it rings unanswered; 0 rings until it is answered.
inline constexpr QLatin1String RingMinutes("RingMinutes");
inline constexpr QLatin1String IsOn("IsOn");

// The table as the file holds it.
[[nodiscard]] const Schema::Table &table();
// Its columns, in the table's order.
[[nodiscard]] const QStringList &columns();
// Matched without regard to case; a column we do not know holds text.
[[nodiscard]] ScheduleTable::Kind kindOf(const QString &column);
} // namespace AlarmsTable
