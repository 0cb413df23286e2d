#include "ScheduleTable.h"

#include "RepeatRule.h"
#include "ScheduleError.h"
#include "TimeText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <array>

namespace {
using ScheduleTable::Kind;

struct Column
{
    const char *name;
    Kind kind;
};

// Table1's columns in the table's order, each with its kind.
constexpr std::array<Column, 8> table = {{{"ID", Kind::Id},
                                          {"RunYN", Kind::YesNo},
                                          {"cmdName", Kind::Text},
                                          {"cmdText", Kind::Text},
                                          {"cmdDesc", Kind::Text},
                                          {"cmdDate", Kind::Date},
                                          {"cmdTime", Kind::Time},
                                          {"Comments", Kind::Text}}};

bool isEmpty(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

ScheduleError badValue(const QString &column, const QVariant &value, const char *what)
{
    return {ScheduleError::BadValue, QStringLiteral("\"%1\" is not %2 for %3.")
                                         .arg(value.toString(), QLatin1String(what), column)};
}
} // namespace

namespace ScheduleTable {
const QStringList &columns()
{
    static const QStringList all = [] {
        QStringList names;
        for (const Column &column : table)
            names.push_back(QLatin1String(column.name));
        return names;
    }();
    return all;
}

Kind kindOf(const QString &column)
{
    if (column.compare(repeatColumn, Qt::CaseInsensitive) == 0)
        return Kind::Repeat;
    for (const Column &known : table) {
        if (column.compare(QLatin1String(known.name), Qt::CaseInsensitive) == 0)
            return known.kind;
    }
    return Kind::Text;
}

bool storedYes(const QVariant &stored)
{
    return !isEmpty(stored) && stored.toLongLong() != 0;
}

QVariant typed(Kind kind, const QVariant &stored)
{
    if (isEmpty(stored))
        return {};
    switch (kind) {
    case Kind::YesNo:
        return storedYes(stored);
    case Kind::Date: {
        const QDate d = QDate::fromString(stored.toString(), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant(stored.toString());
    }
    case Kind::Time: {
        const QTime t = QTime::fromString(stored.toString(), storedTimeFormat);
        return t.isValid() ? QVariant(t) : QVariant(stored.toString());
    }
    case Kind::Repeat:
        return RepeatRule::nameOf(stored.toString());
    case Kind::Id:
    case Kind::Text:
        break;
    }
    return stored.toString();
}

QVariant storable(const QString &column, const QVariant &value)
{
    if (isEmpty(value) || (isText(value) && value.toString().isEmpty()))
        return {};
    switch (kindOf(column)) {
    case Kind::YesNo: {
        if (!isText(value))
            return value.toBool() ? 1 : 0;
        const QString t = value.toString().trimmed().toLower();
        if (t == u"true" || t == u"yes" || t == u"1" || t == u"-1")
            return 1;
        if (t == u"false" || t == u"no" || t == u"0")
            return 0;
        throw badValue(column, value, "yes or no");
    }
    case Kind::Date: {
        QDate d;
        if (value.typeId() == QMetaType::QDate)
            d = value.toDate();
        else if (value.typeId() == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else if (isText(value))
            d = TimeText::readDate(value.toString()).value_or(QDate());
        if (!d.isValid())
            throw badValue(column, value, "a date");
        return d.toString(Qt::ISODate);
    }
    case Kind::Time: {
        QTime t;
        if (value.typeId() == QMetaType::QTime)
            t = value.toTime();
        else if (value.typeId() == QMetaType::QDateTime)
            t = value.toDateTime().time();
        else if (isText(value))
            t = TimeText::readTime(value.toString()).value_or(QTime());
        if (!t.isValid())
            throw badValue(column, value, "a time of day");
        return t.toString(storedTimeFormat);
    }
    case Kind::Repeat: {
        const QString rule = RepeatRule::ruleOf(value.toString());
        if (!RepeatRule::isReadable(rule))
            throw badValue(column, value, "a repeat rule");
        if (rule.isEmpty())
            return {};
        return rule;
    }
    case Kind::Id:
    case Kind::Text:
        break;
    }
    return value.toString();
}

QString shownText(const QVariant &value)
{
    if (isEmpty(value))
        return {};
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
