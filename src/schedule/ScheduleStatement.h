#pragma once

#include <QString>
#include <QVariantList>

// A statement of the schedule's SQL dialect ([table]![column], 'text' with ''
// for a quote, #date# in the user's date format, True and False), read into
// the statement SQLite runs. Every value becomes a bound parameter, so no
// value can change what the statement does.
class ScheduleStatement
{
public:
    enum class Kind { SelectRows, SelectCount, Delete };
    // The deepest nesting of parentheses a condition may have.
    static constexpr int MaxNesting = 64;

    // Throws ScheduleError when the text is not a statement of the dialect.
    [[nodiscard]] static ScheduleStatement parse(const QString &text);

    [[nodiscard]] Kind kind() const noexcept { return m_kind; }
    // The table as written, without brackets.
    [[nodiscard]] const QString &table() const noexcept { return m_table; }
    // The values, in the order of the statement's parameters.
    [[nodiscard]] const QVariantList &values() const noexcept { return m_values; }

    // The whole statement for SQLite.
    [[nodiscard]] QString sql() const;
    // " WHERE ..." for SQLite, or empty when there is no condition.
    [[nodiscard]] QString whereSql() const;

    // "name" for SQLite, quotes doubled.
    [[nodiscard]] static QString quoted(const QString &identifier);

private:
    Kind m_kind = Kind::SelectRows;
    QString m_table;
    QString m_countOf;
    QString m_where;
    QVariantList m_values;

    friend class StatementParser;
};
