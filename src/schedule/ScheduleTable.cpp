/*
 * Describes Table1 as data (its columns, their kinds and declarations, and its one index) and
 * converts values between three forms: what the file stores, what the program holds, and what the
 * user reads. storable turns a held or typed value into the stored form and throws BadValue when
 * it cannot. typed turns a stored value back into a bool, a QDate, a QTime, a rule name or text,
 * and shownText renders a held value for display. dateOf and timeOf accept both the stored form
 * and user-typed text, while storable reads text only as the user types it. Column names are
 * matched without regard to case, and an unknown column is treated as text.
 */
#include "schedule/ScheduleTable.h"

#include "schedule/RepeatRule.h"
#include "schedule/ScheduleError.h"
#include "schedule/Schema.h"
#include "shared/TimeText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <array>
#include <utility>

namespace {
using namespace ScheduleTable;

// Table1 as the file holds it, its columns in the table's order.
constexpr std::array<Schema::Column, 9> table1Columns = {{
    {ID, Kind::Id, "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {RunYN, Kind::YesNo, "INTEGER NOT NULL DEFAULT 1 CHECK (%1 IN (0, 1))"},
    {cmdName, Kind::Text, "TEXT"},
    {cmdText, Kind::Text, "TEXT"},
    {cmdDesc, Kind::Text, "TEXT"},
    {cmdDate, Kind::Date, "TEXT CHECK (%1 IS NULL OR %1 GLOB '%2')"},
    {cmdTime, Kind::Time, "TEXT CHECK (%1 IS NULL OR %1 GLOB '%2')"},
    {Comments, Kind::Text, "TEXT"},
    // Version 2: commands could repeat.
    {.name = Repeat, .kind = Kind::Repeat, .declaration = "TEXT", .since = 2, .required = false},
}};
// The runner asks for pending rows every second: one index seek, however
// many rows have already run or wait.
constexpr std::array<QLatin1String, 3> dueColumns = {RunYN, cmdDate, cmdTime};
// Column order matters: the index sorts by RunYN first, so rows with one RunYN value lie together,
// ordered by date and then by time.
constexpr std::array<Schema::Index, 1> table1Indexes = {{{dueIndex, dueColumns}}};
// The table's since and required keep their defaults: version 1, and required.
constexpr Schema::Table table1 = {name, table1Columns, table1Indexes};

// Builds the BadValue error from the value's text, e.g. "\"abc\" is not a date for cmdDate."
ScheduleError badValue(const QString &column, const QVariant &value, const char *what)
{
    return {ScheduleError::BadValue, QStringLiteral("\"%1\" is not %2 for %3.")
                                         .arg(value.toString(), QLatin1String(what), column)};
}
} // namespace

namespace ScheduleTable {
const Schema::Table &table()
{
    return table1;
}

const QStringList &columns()
{
    // Built once, on the first call, from table1Columns, so its order is the table's.
    static const QStringList all = [] {
        QStringList names;
        for (const Schema::Column &column : table1Columns)
            names.push_back(column.name);
        return names;
    }();
    return all;
}

Kind kindOf(const QString &column)
{
    for (const Schema::Column &known : table1Columns) {
        // Case-insensitive, so "cmddate" finds cmdDate.
        if (column.compare(known.name, Qt::CaseInsensitive) == 0)
            return known.kind;
    }
    // Any column not in table1Columns, such as one a hand-made table adds, falls back to Text, so
    // its values are stored and shown as strings.
    return Kind::Text;
}

QLatin1String storedGlob(Kind kind)
{
    // Only Date and Time have a fixed stored shape; Schema's declarationOf puts this pattern where
    // a declaration has %2, and table1's other declarations have no %2.
    switch (kind) {
    case Kind::Date:
        // The pattern checks digit positions only: it admits 1234-19-39, so it bounds the shape,
        // not whether the date exists.
        return QLatin1String("[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]");
    case Kind::Time:
        return QLatin1String("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]");
    case Kind::Id:
    case Kind::YesNo:
    case Kind::Text:
    case Kind::Number:
    case Kind::Repeat:
        break;
    }
    // An empty pattern for every kind without a fixed stored text.
    return {};
}

QString headingOf(const QString &column)
{
    static const std::array<std::pair<QLatin1String, const char *>, 9> headings = {{
        {ID, "ID"},
        {RunYN, "Run"},
        {cmdName, "Name"},
        {cmdText, "Command"},
        {cmdDesc, "Description"},
        {cmdDate, "Date"},
        {cmdTime, "Time"},
        {Comments, "Comments"},
        {Repeat, "Repeat"},
    }};
    // The same case-insensitive match as kindOf; an unknown column is headed by its own name.
    for (const auto &[name, heading] : headings) {
        if (column.compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(heading);
    }
    return column;
}

bool isEmpty(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

bool isText(const QVariant &value)
{
    // QChar counts as text, so a single typed character takes storable's text paths.
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray ||
           value.typeId() == QMetaType::QChar;
}

std::optional<QDate> dateOf(const QVariant &value)
{
    // A QDate that is invalid gives nothing; it does not fall back to reading text.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().isValid() ? std::optional(value.toDate()) : std::nullopt;
    // Recurses with the date part, which the first branch then takes.
    if (value.typeId() == QMetaType::QDateTime)
        return dateOf(value.toDateTime().date());
    // Numbers and other non-text types are never read as dates.
    if (!isText(value))
        return std::nullopt;
    const QString text = value.toString();
    // The stored form is tried first; the user's typed form only when it fails.
    if (const QDate stored = QDate::fromString(text, Qt::ISODate); stored.isValid())
        return stored;
    return TimeText::readDate(text);
}

std::optional<QTime> timeOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QTime)
        return value.toTime().isValid() ? std::optional(value.toTime()) : std::nullopt;
    if (value.typeId() == QMetaType::QDateTime)
        return timeOf(value.toDateTime().time());
    if (!isText(value))
        return std::nullopt;
    const QString text = value.toString();
    // storedTimeFormat is HH:mm:ss, so "09:05:00" reads here, while "9:05" falls through to the
    // user's form.
    if (const QTime stored = QTime::fromString(text, storedTimeFormat); stored.isValid())
        return stored;
    return TimeText::readTime(text);
}

bool storedYes(const QVariant &stored)
{
    // Any nonzero integer reads as yes; text that does not convert to a number gives 0, and so no.
    return !isEmpty(stored) && stored.toLongLong() != 0;
}

QVariant typed(Kind kind, const QVariant &stored)
{
    // NULL stays NULL for every kind, before the kind is looked at.
    if (isEmpty(stored))
        return {};
    switch (kind) {
    case Kind::YesNo:
        // Any nonzero stored number, 2 or -1 as well as 1, becomes true.
        return storedYes(stored);
    case Kind::Date: {
        const QDate d = QDate::fromString(stored.toString(), Qt::ISODate);
        // Text that does not read as a stored date is kept as it stands, so nothing stored is
        // dropped.
        return d.isValid() ? QVariant(d) : QVariant(stored.toString());
    }
    case Kind::Time: {
        const QTime t = QTime::fromString(stored.toString(), storedTimeFormat);
        return t.isValid() ? QVariant(t) : QVariant(stored.toString());
    }
    case Kind::Repeat:
        return RepeatRule::nameOf(stored.toString());
    case Kind::Number: {
        bool whole = false;
        const qlonglong number = stored.toLongLong(&whole);
        // A stored value that is not a whole number, such as 2.5 or text, stays text.
        return whole ? QVariant(number) : QVariant(stored.toString());
    }
    case Kind::Id:
    case Kind::Text:
        break;
    }
    // Id and Text come back as a string whatever type was stored, e.g. an id of 5 as "5".
    return stored.toString();
}

QVariant storable(const QString &column, const QVariant &value)
{
    // An empty string from a field becomes NULL, so clearing a field clears the column.
    if (isEmpty(value) || (isText(value) && value.toString().isEmpty()))
        return {};
    switch (kindOf(column)) {
    case Kind::YesNo: {
        // A bool or a number is judged by QVariant::toBool: any nonzero number is yes.
        if (!isText(value))
            return value.toBool() ? 1 : 0;
        const QString t = value.toString().trimmed().toLower();
        // -1 is accepted as yes alongside 1; any other text, such as "maybe", throws.
        if (t == u"true" || t == u"yes" || t == u"1" || t == u"-1")
            return 1;
        if (t == u"false" || t == u"no" || t == u"0")
            return 0;
        throw badValue(column, value, "yes or no");
    }
    // Text to be stored is read as the user types it only: the stored form's
    // reading takes any punctuation and ignores what follows the date.
    case Kind::Date:
        // Whichever reading is used, the result is written yyyy-MM-dd, which is the form the
        // column's GLOB CHECK admits.
        if (const auto d = isText(value) ? TimeText::readDate(value.toString()) : dateOf(value))
            return d->toString(Qt::ISODate);
        throw badValue(column, value, "a date");
    case Kind::Time:
        if (const auto t = isText(value) ? TimeText::readTime(value.toString()) : timeOf(value))
            return t->toString(storedTimeFormat);
        throw badValue(column, value, "a time of day");
    case Kind::Repeat: {
        // The text becomes a rule first; an empty rule that passes isReadable is stored as NULL,
        // which means the row runs once.
        const QString rule = RepeatRule::ruleOf(value.toString());
        if (!RepeatRule::isReadable(rule))
            throw badValue(column, value, "a repeat rule");
        if (rule.isEmpty())
            return {};
        return rule;
    }
    case Kind::Number: {
        bool whole = false;
        // Text "12" converts; text "12.5" or "twelve" fails and throws.
        const qlonglong number = value.toLongLong(&whole);
        if (!whole)
            throw badValue(column, value, "a whole number");
        return number;
    }
    case Kind::Id:
    case Kind::Text:
        break;
    }
    // Id and Text, and any unknown column, are stored as strings.
    return value.toString();
}

QString shownText(const QVariant &value)
{
    if (isEmpty(value))
        return {};
    // Only dates, times and bools are formatted; numbers and strings are shown through toString.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return TimeText::systemDateText(value.toDate());
    case QMetaType::QTime:
        return TimeText::systemTimeText(value.toTime());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}
} // namespace ScheduleTable
