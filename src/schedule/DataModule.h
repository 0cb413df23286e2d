#pragma once

#include "schedule/Database.h"

#include <QString>
#include <QVariant>

#include <chrono>
#include <memory>
#include <optional>

class RecordSet;

// The query helper: opens a schedule, builds the statement for the rows of a
// table whose column equals a value, and answers by mode word. The values
// that persist between calls are this object's own, so each caller keeps its
// own.
class DataModule
{
public:
    // An argument "of any kind, may be absent": nullopt is absent.
    using Arg = std::optional<QVariant>;

    struct Arguments
    {
        QString path;
        Arg table;
        Arg field;
        Arg value;
        Arg returnField;
        Arg mode;
    };

    // Empty, a count, a text, a column value, or an open record set.
    struct Result
    {
        QVariant value;
        std::unique_ptr<RecordSet> records;
        [[nodiscard]] bool isEmpty() const { return !records && !value.isValid(); }
    };

    DataModule();
    ~DataModule();
    DataModule(const DataModule &) = delete;
    DataModule &operator=(const DataModule &) = delete;

    // The caller's field and mode are replaced in place when absent or empty.
    // A time-of-day value and opening the database may throw ScheduleError; a
    // failure after that ends the call quietly with the result as far as it got.
    // Its callers now are its tests and bench_dbquery alone: the runner finds
    // its rows with DueRowFinder, the editor and the terminal commands open
    // the table themselves.
    Result dbQuery(Arguments &args);
    Result dbQuery(const QString &path, Arg table = {}, Arg field = {}, Arg value = {},
                   Arg returnField = {}, Arg mode = {});

    // The last statement built.
    QString dbSql;
    // The condition of the current call.
    QString dbWhere;
    // The database opened by the last call that named a table.
    std::shared_ptr<Database> dbHandle;
    // The record set of the single-value modes.
    std::unique_ptr<RecordSet> dbRecords;
    // How long an open waits for another program's lock on the file.
    std::chrono::milliseconds busyTimeout = Database::defaultBusyTimeout;

private:
    // The "count" mode: the rows the statement gives, as far as it got.
    [[nodiscard]] Result count(const QString &table, const QString &field);
    // dbHandle, or ScheduleError when none is open.
    [[nodiscard]] std::shared_ptr<Database> handle() const;
};
