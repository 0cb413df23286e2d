#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <optional>

namespace Schema {
struct Table;
}

// The schedule's table and its columns: for each column, the kind of value it
// holds, how the file stores it and how the program shows it. The record
// store, the fields, the list and the runner ask here; ScheduleTable.cpp
// describes the table as the file holds it (see Schema).
namespace ScheduleTable {
inline constexpr QLatin1String name("Table1");

// The columns, by the names the file knows them by.
inline constexpr QLatin1String ID("ID");
inline constexpr QLatin1String RunYN("RunYN");
inline constexpr QLatin1String cmdName("cmdName");
inline constexpr QLatin1String cmdText("cmdText");
inline constexpr QLatin1String cmdDesc("cmdDesc");
inline constexpr QLatin1String cmdDate("cmdDate");
inline constexpr QLatin1String cmdTime("cmdTime");
inline constexpr QLatin1String Comments("Comments");
// The column our schedules gained later: a table made by hand may lack it,
// and then every row of it runs once.
inline constexpr QLatin1String Repeat("Repeat");

// The runner's question, the pending rows in the order they come due, is an
// index seek.
inline constexpr QLatin1String dueIndex("Table1_Due");

enum class Kind {
    // Assigned by the store: shown, never written.
    Id,
    // Stored 0/1 (anything but 0 reads as yes), shown True/False.
    YesNo,
    // Stored yyyy-MM-dd, shown in the user's short date format.
    Date,
    // Stored HH:mm:ss, shown in the user's time format with seconds.
    Time,
    Text,
    // A whole number, stored as an integer and shown in digits.
    Number,
    // A repeat rule (see RepeatRule): stored as its text, NULL for once;
    // shown by its name where the editor offers it by one.
    Repeat,
};

// The table as the file holds it.
[[nodiscard]] const Schema::Table &table();
// Every column a schedule made now has, in the table's order.
[[nodiscard]] const QStringList &columns();
// Matched without regard to case; a column we do not know holds text.
[[nodiscard]] Kind kindOf(const QString &column);
// What a column is called where the user reads it (a grid's heading): a
// word for ours, the name itself for a column we do not know.
[[nodiscard]] QString headingOf(const QString &column);

// The stored form of a time of day.
inline const QString storedTimeFormat = QStringLiteral("HH:mm:ss");
// The stored forms of a date and a time as GLOB patterns, which the file's
// CHECKs hold them to and the runner's index ranges count on; empty for the
// other kinds.
[[nodiscard]] QLatin1String storedGlob(Kind kind);
// What a stored 0/1 says; NULL and empty text say no.
[[nodiscard]] bool storedYes(const QVariant &stored);

// Nothing stored: NULL, which the program holds as an invalid or null
// QVariant. Text, even empty, is something.
[[nodiscard]] bool isEmpty(const QVariant &value);
// A value that is text of some kind: a string, bytes or one character.
[[nodiscard]] bool isText(const QVariant &value);
// A date or a time as the program holds it, or as text in our stored form or
// as the user types it (other programs write either); nothing when neither
// reads it.
[[nodiscard]] std::optional<QDate> dateOf(const QVariant &value);
[[nodiscard]] std::optional<QTime> timeOf(const QVariant &value);

// A stored value as the program holds it: a bool, a QDate, a QTime or text;
// NULL is an invalid QVariant. A date or time not in its stored form stays
// text, as it stands.
[[nodiscard]] QVariant typed(Kind kind, const QVariant &stored);
// A value as the schedule stores it; an empty text is NULL. A value that
// cannot be stored in `column` throws ScheduleError BadValue.
[[nodiscard]] QVariant storable(const QString &column, const QVariant &value);
// How a value reads in a field, a grid cell or a statement: dates and times
// in the user's formats, yes/no as True/False, NULL as nothing.
[[nodiscard]] QString shownText(const QVariant &value);
} // namespace ScheduleTable
