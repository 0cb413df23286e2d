/*
 * Turns the table descriptions of ScheduleTable and AlarmsTable into the SQL that makes or extends
 * a schedule file, and works out which version a layout is at. createTable, createIndex and
 * addColumn each return one statement, while declarationOf fills a column's declaration template
 * with its name and its stored pattern so that each CHECK names the right column. versionOf and
 * shouldHave compare the since numbers that tables and columns carry.
 */
#include "schedule/Schema.h"

#include "schedule/AlarmsTable.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace {
QString declarationOf(const Schema::Column &column)
{
    // Every %1 and %2 is replaced, e.g. cmdDate's "TEXT CHECK (%1 IS NULL OR %1 GLOB '%2')"
    // becomes a CHECK of cmdDate against the date pattern.
    return QString::fromLatin1(column.declaration)
        .replace(QLatin1String("%1"), column.name)
        .replace(QLatin1String("%2"), ScheduleTable::storedGlob(column.kind));
}
} // namespace

namespace Schema {
std::span<const Table> tables()
{
    // Holds copies of the two Table values; their spans still point at the static column arrays.
    static const std::array<Table, 2> all = {ScheduleTable::table(), AlarmsTable::table()};
    return all;
}

int versionOf(std::span<const Table> tables)
{
    int version = firstVersion;
    for (const Table &table : tables) {
        // The highest since of any table or column wins; for Table1 alone, the Repeat column's 2
        // makes the version 2.
        version = std::max(version, table.since);
        for (const Column &column : table.columns)
            version = std::max(version, column.since);
    }
    return version;
}

bool shouldHave(int version, int since)
{
    // A version below the first, such as 0, is treated as 1, so the file is held to have
    // everything version 1 wrote.
    return since <= std::max(version, firstVersion);
}

QString createTable(const Table &table)
{
    // One column a line, the declarations lined up: the file keeps this text
    // as its table's description, the same in every schedule made.
    qsizetype width = 0;
    // Takes the width of the longest name, and pads one space beyond it below, so every
    // declaration starts in the same column.
    for (const Column &column : table.columns)
        width = std::max(width, column.name.size());
    QStringList lines;
    for (const Column &column : table.columns)
        lines.push_back(QStringLiteral("  ") + QString(column.name).leftJustified(width + 1) +
                        declarationOf(column));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\n%2\n)")
        .arg(table.name, lines.join(QStringLiteral(",\n")));
}

QString createIndex(const Table &table, const Index &index)
{
    QStringList columns;
    for (const QLatin1String column : index.columns)
        columns.push_back(column);
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(index.name, table.name, columns.join(QStringLiteral(", ")));
}

QString addColumn(const Table &table, const Column &column)
{
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
        .arg(table.name, column.name, declarationOf(column));
}
} // namespace Schema
