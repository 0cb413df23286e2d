#pragma once

#include "schedule/ScheduleTable.h"

#include <QString>

#include <span>

// How a schedule file is laid out: its tables, each with its columns in the
// table's order and its indexes, and the version of the file that added each.
// A new file is made from it, an older one of ours is brought up to it, and a
// file is a schedule when it has what it requires. A new column or table is
// one more entry in its description and nothing else.
namespace Schema {
// The version of the first schedules, which wrote every column of it.
constexpr int firstVersion = 1;

struct Column
{
    QLatin1String name;
    ScheduleTable::Kind kind;
    // Its type and rules as CREATE TABLE gives them: %1 stands for its name,
    // %2 for its kind's stored form as a GLOB pattern.
    const char *declaration;
    // The version that added it: a file of ours made before gains it when
    // opened.
    int since = firstVersion;
    // Whether a file must have it to be a schedule. Ours made before the
    // column are judged without it, as they gain it when opened; a table made
    // by hand is never altered, so a column it may lack is not required.
    bool required = true;
};

struct Index
{
    QLatin1String name;
    std::span<const QLatin1String> columns;
};

struct Table
{
    QLatin1String name;
    std::span<const Column> columns;
    std::span<const Index> indexes = {};
    int since = firstVersion;
    bool required = true;
};

// The schedule's tables, in the order they are made.
[[nodiscard]] std::span<const Table> tables();
// The version a file laid out as `tables` is at: the last that added to it.
[[nodiscard]] int versionOf(std::span<const Table> tables);
// Whether a file at `version` has what version `since` added, before any
// upgrade. What the first version wrote every file has.
[[nodiscard]] bool shouldHave(int version, int since);

[[nodiscard]] QString createTable(const Table &table);
[[nodiscard]] QString createIndex(const Table &table, const Index &index);
[[nodiscard]] QString addColumn(const Table &table, const Column &column);
} // namespace Schema
