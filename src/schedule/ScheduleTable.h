#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The schedule's table and its columns: for each column, the kind of value it
// holds, how the file stores it and how the program shows it. The record
// store, the fields, the list and the runner ask here; the file's own CHECKs
// and the runner's index ranges state the same stored forms in SQL.
namespace ScheduleTable {
inline const QString name = QStringLiteral("Table1");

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
    // A repeat rule (see RepeatRule): stored as its text, NULL for once;
    // shown by its name where the editor offers it by one.
    Repeat,
};

// Every column a schedule has, in the table's order.
[[nodiscard]] const QStringList &columns();
// The column our schedules gained later: a table made by hand may lack it,
// and then every row of it runs once.
inline const QString repeatColumn = QStringLiteral("Repeat");
// Matched without regard to case; a column we do not know holds text.
[[nodiscard]] Kind kindOf(const QString &column);

// The stored form of a time of day.
inline const QString storedTimeFormat = QStringLiteral("HH:mm:ss");
// What a stored 0/1 says; NULL and empty text say no.
[[nodiscard]] bool storedYes(const QVariant &stored);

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
