#pragma once

#include "schedule/ScheduleError.h"
#include "schedule/Schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <span>

// An open schedule file. Shared, writable, with a busy timeout so another
// program writing at the same time never makes a read or a store fail.
class Database
{
public:
    // Ample for another program's short write; short enough that a lock held
    // for long shows as a failure the window can report instead of a freeze.
    static constexpr std::chrono::milliseconds defaultBusyTimeout{1000};
    // Written in the header of every schedule this program makes.
    static constexpr qint64 applicationId = 0x43484D57; // 'CHMW'

    // Opens the schedule at `path`, creating the file and its tables when the
    // file is missing or empty; one of ours that an earlier version made
    // gains what later versions added. A file that is not a schedule is never
    // written: throws ScheduleError naming the file and what is wrong.
    [[nodiscard]] static std::shared_ptr<Database>
    open(const QString &path, std::chrono::milliseconds busyTimeout = defaultBusyTimeout);
    // As open(), for a file laid out as `tables` rather than as the schedule
    // is; `tables` must outlive the Database.
    [[nodiscard]] static std::shared_ptr<Database> open(const QString &path,
                                                        std::span<const Schema::Table> tables,
                                                        std::chrono::milliseconds busyTimeout);

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    [[nodiscard]] const QString &path() const noexcept { return m_path; }
    [[nodiscard]] QSqlDatabase connection() const;

    // Runs a statement that returns no rows (written in the schedule's SQL
    // dialect, as DataModule builds it). Throws ScheduleError on failure;
    // gives the number of rows changed.
    int execute(const QString &statement);

    // Starts a transaction that holds the right to write until commit() or
    // rollback(): its stores become one durable write. Throws ScheduleError
    // (Busy while another program writes, CannotWrite) when it cannot start.
    void beginWrite();
    // Ends the connection's transaction. A COMMIT that fails is rolled back
    // and thrown (Busy or StoreFailed): no call leaves the connection inside
    // a transaction.
    void commit();
    void rollback() noexcept;

    // The failure's kind for a statement the database refused: Busy while
    // another program holds the file locked, CannotWrite when the file or its
    // file system refuses the write, else StoreFailed.
    [[nodiscard]] static ScheduleError::Kind failureKind(const QSqlError &error);
    // A statement the database refused, for the user: "<what>: <the
    // database's words>.", or its words alone when `what` is empty.
    [[nodiscard]] static ScheduleError failure(const QString &what, const QSqlError &error);
    // Why the schedule at `path` cannot be written, in words the user can act
    // on, after a store refused with `failure` (the database's own words).
    [[nodiscard]] static QString whyNotWritable(const QString &path, const QString &failure = {});
    // The application id in the header of the file at `path`; nothing when it
    // is no SQLite database or cannot be read. Reads the file itself, not
    // through the database, which would change a stranger's file.
    [[nodiscard]] static std::optional<qint64> applicationIdOfFile(const QString &path);

private:
    Database(QString path, QString connectionName, std::span<const Schema::Table> tables);
    void createSchedule();
    void upgradeSchedule();
    void ensureIndexes();

    QString m_path;
    QString m_connectionName;
    std::span<const Schema::Table> m_tables;
};
