/*
 * Builds a statement from a table, a column and a value, opens the schedule and answers by the
 * mode word; the "count" mode goes to count(), which tries each step on its own. dbSql, dbWhere,
 * dbHandle and dbRecords are kept between calls, so a call without a table reuses the handle and
 * condition an earlier call left. Opening can throw, but a failure inside the mode's work is only
 * logged.
 */
#include "schedule/DataModule.h"

#include "schedule/Database.h"
#include "schedule/RecordSet.h"
#include "schedule/ScheduleError.h"
#include "schedule/ScheduleTable.h"
#include "shared/Log.h"

namespace {
// Only a QDate gets the date form; dbQuery refuses a QDateTime or QTime before it gets here.
bool isDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate;
}

bool isPresent(const DataModule::Arg &a)
{
    // An absent, invalid or null value, or one that shows as blank text, counts as not given: the
    // field becomes "*" and no condition is built.
    return a && a->isValid() && !a->isNull() && !ScheduleTable::shownText(*a).isEmpty();
}
// The condition of a call that gives a value: the value is written into the
// statement as the user reads it.
QString whereClause(const QString &table, const QString &field, const QVariant &v)
{
    // For example, table Table1, field Name and the text O'Neil give " Where  ([Table1]![Name] =
    // 'O''Neil') ;". A date is set between # signs, and any other value is written bare.
    QString text = ScheduleTable::shownText(v);
    QString op = QStringLiteral("] = ");
    QString close = QStringLiteral(") ;");
    if (ScheduleTable::isText(v)) {
        // Doubled quotes keep the value a value, whatever it holds.
        text.replace(QLatin1Char('\''), QLatin1String("''"));
        op = QStringLiteral("] = '");
        close = QStringLiteral("') ;");
    } else if (isDate(v)) {
        op = QStringLiteral("] = #");
        close = QStringLiteral("#) ;");
    }
    return QStringLiteral(" Where  ([") + table + QStringLiteral("]![") + field + op + text + close;
}
} // namespace

DataModule::DataModule() = default;
DataModule::~DataModule() = default;

DataModule::Result DataModule::dbQuery(const QString &path, Arg table, Arg field, Arg value,
                                       Arg returnField, Arg mode)
{
    Arguments args{path,
                   std::move(table),
                   std::move(field),
                   std::move(value),
                   std::move(returnField),
                   std::move(mode)};
    // The defaults written into the copy here are not seen by this overload's caller.
    return dbQuery(args);
}

std::shared_ptr<Database> DataModule::handle() const
{
    // This is the only place that reports a missing handle, so a mode that needs the database
    // fails here and is caught by dbQuery or count.
    if (!dbHandle)
        throw ScheduleError(ScheduleError::CannotOpen, QStringLiteral("No schedule is open."));
    return dbHandle;
}

DataModule::Result DataModule::dbQuery(Arguments &args)
{
    // The statements have a form for dates but none for a time of day: such
    // a value would make a statement that finds nothing or is not understood.
    if (args.value &&
        (args.value->typeId() == QMetaType::QTime || args.value->typeId() == QMetaType::QDateTime))
        throw ScheduleError(ScheduleError::BadValue,
                            QStringLiteral("A time of day (%1) cannot be looked up in the "
                                           "schedule; give a date or a text.")
                                .arg(args.value->toString()));
    if (!args.mode)
        args.mode = QString();
    if (!isPresent(args.field))
        args.field = QStringLiteral("*");
    const QString mode = args.mode->toString();
    const QString field = args.field->toString();
    const QString table = args.table ? args.table->toString() : QString();

    // With no table, dbHandle and dbWhere stay as the last call left them; only the statement is
    // emptied.
    if (!args.table) {
        dbSql.clear();
    } else {
        dbHandle = Database::open(args.path, busyTimeout);
        dbWhere = isPresent(args.value) ? whereClause(table, field, *args.value) : QString();
        dbSql = QStringLiteral("Select  *  From [") + table + QStringLiteral("] ") + dbWhere;
    }

    // This runs outside the try below because count() catches its own failures step by step.
    if (mode == u"count")
        return count(table, field);
    Result result;
    try {
        if (mode == u"get" || mode == u"return" || mode == u"one") {
            dbRecords = RecordSet::openQuery(handle(), dbSql);
            // Going to the end and back leaves the set on its first row, whose returnField value
            // is the answer; an absent returnField asks for a column with an empty name.
            dbRecords->moveLast();
            dbRecords->moveFirst();
            result.value = dbRecords->value(args.returnField.value_or(QVariant()).toString());
        } else if (mode == u"recordset" || mode == u"rec") {
            // What the call gives when the set cannot be opened.
            result.value = dbSql;
            result.records = RecordSet::openQuery(handle(), dbSql);
            // The statement given as the value on failure is cleared once the set is open.
            result.value = QVariant();
            result.records->moveLast();
            result.records->moveFirst();
        } else if (mode == u"source" || mode == u"filter" || mode == u"fltr") {
            result.value = dbSql;
        } else if (mode == u"delete") {
            // This reuses the condition built above, but the table name is written without
            // brackets here.
            dbSql = QStringLiteral("Delete  *  From ") + table + dbWhere;
            handle()->execute(dbSql);
        } else if (mode != u"dbp") {
            dbHandle.reset();
            dbSql.clear();
        }
    } catch (const ScheduleError &e) {
        // Ends the call quietly; the result is what it holds by now.
        qCDebug(lcSchedule) << "dbQuery" << dbSql << "failed:" << e.description();
    }
    return result;
}

DataModule::Result DataModule::count(const QString &table, const QString &field)
{
    // Each step may fail on its own; the count is what got through.
    if (field == u"*")
        dbSql = QStringLiteral("Select  *  From [") + table + QStringLiteral("]  ") + dbWhere;
    else
        dbSql = QStringLiteral("Select  Count([") + table + QStringLiteral("]!") + field +
                QStringLiteral(")   From ") + table + dbWhere;
    // A statement with a condition already ends in ";"; without one, "Select  *  From [T]  " gains
    // it here.
    if (!dbSql.endsWith(QLatin1Char(';')))
        dbSql += QLatin1Char(';');
    Result result;
    std::unique_ptr<RecordSet> counted;
    try {
        counted = RecordSet::openQuery(handle(), dbSql);
    } catch (const ScheduleError &e) {
        qCDebug(lcSchedule) << "Counting" << dbSql << "failed:" << e.description();
    }
    if (!counted)
        return result;
    try {
        counted->moveLast();
    } catch (const ScheduleError &e) {
        qCDebug(lcSchedule) << "Counting" << dbSql << "to its end failed:" << e.description();
    }
    try {
        counted->moveFirst();
    } catch (const ScheduleError &e) {
        qCDebug(lcSchedule) << "Counting" << dbSql << "from its start failed:" << e.description();
    }
    // The count is read after going to the end, so it covers the rows reached even if going back
    // to the start failed.
    result.value = counted->recordCount();
    return result;
}
