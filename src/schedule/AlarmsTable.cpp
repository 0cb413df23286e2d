#include "schedule/AlarmsTable.h"

#include "schedule/Schema.h"

#include <array>

namespace {
using namespace AlarmsTable;
using ScheduleTable::Kind;

// The numbers are held to whole numbers: SQLite's integer affinity keeps a
// text it cannot convert, and a text compares above every number.
constexpr std::array<Schema::Column, 9> alarmColumns = {{
    {ID, Kind::Id, "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {Name, Kind::Text, "TEXT NOT NULL"},
    {AlarmDate, Kind::Date, "TEXT NOT NULL CHECK (%1 GLOB '%2')"},
    {AlarmTime, Kind::Time, "TEXT NOT NULL CHECK (%1 GLOB '%2')"},
    {Repeat, Kind::Repeat, "TEXT"},
    {Sound, Kind::Text, "TEXT NOT NULL DEFAULT 'alarm-clock-elapsed'"},
    {SnoozeMinutes, Kind::Number,
     "INTEGER NOT NULL DEFAULT 10 CHECK (typeof(%1) = 'integer' AND %1 > 0)"},
    {RingMinutes, Kind::Number,
     "INTEGER NOT NULL DEFAULT 10 CHECK (typeof(%1) = 'integer' AND %1 >= 0)"},
    {IsOn, Kind::YesNo, "INTEGER NOT NULL DEFAULT 1 CHECK (%1 IN (0, 1))"},
}};
// Version 3: alarms could be stored. A file without the table, ours before
// or one made by hand, is a schedule all the same, with no stored alarms.
constexpr Schema::Table alarms = {
    .name = name, .columns = alarmColumns, .since = 3, .required = false};
} // namespace

namespace AlarmsTable {
const Schema::Table &table()
{
    return alarms;
}

const QStringList &columns()
{
    static const QStringList all = [] {
        QStringList names;
        for (const Schema::Column &column : alarmColumns)
            names.push_back(column.name);
        return names;
    }();
    return all;
}

Kind kindOf(const QString &column)
{
    for (const Schema::Column &known : alarmColumns) {
        if (column.compare(known.name, Qt::CaseInsensitive) == 0)
            return known.kind;
    }
    return Kind::Text;
}
} // namespace AlarmsTable
