#include "Database.h"

#include "ScheduleError.h"
#include "ScheduleStatement.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {
const QString driver = QStringLiteral("QSQLITE");
QString busyTimeoutOption(std::chrono::milliseconds timeout)
{
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(timeout.count());
}
constexpr qint64 applicationId = 0x43484D57; // 'CHMW'

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("chimewell-schedule-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

ScheduleError notASchedule(const QString &path, const QString &why)
{
    return {
        ScheduleError::NotASchedule,
        QStringLiteral("The file %1 is not a schedule: %2. It was left as it is.").arg(path, why)};
}

// Read straight from the file, before any driver touches it.
bool hasDatabaseHeader(const QString &path)
{
    static const QByteArray header("SQLite format 3\0", 16);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ScheduleError(
            ScheduleError::CannotOpen,
            QStringLiteral("The schedule %1 cannot be read: %2.").arg(path, file.errorString()));
    return file.read(header.size()) == header;
}

void run(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw ScheduleError(ScheduleError::StoreFailed, query.lastError().text());
}
} // namespace

Database::Database(QString path, QString connectionName)
    : m_path(std::move(path)), m_connectionName(std::move(connectionName))
{}

Database::~Database()
{
    {
        QSqlDatabase c = QSqlDatabase::database(m_connectionName, false);
        c.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::shared_ptr<Database> Database::open(const QString &path, std::chrono::milliseconds busyTimeout)
{
    // The driver would make an empty name a private, temporary database.
    if (path.isEmpty())
        throw ScheduleError(ScheduleError::CannotOpen,
                            QStringLiteral("No schedule file is named."));
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw notASchedule(path, QStringLiteral("it is a folder, not a file"));
    // An empty file counts as missing: it becomes a new schedule.
    const bool create = !info.exists() || info.size() == 0;
    if (!create && !hasDatabaseHeader(path))
        throw notASchedule(path, QStringLiteral("it is not an SQLite database"));

    std::shared_ptr<Database> db(new Database(path, nextConnectionName()));
    QSqlDatabase c = QSqlDatabase::addDatabase(driver, db->m_connectionName);
    c.setDatabaseName(path);
    if (!create) {
        // Look for the table without the right to write, so a stranger's
        // database is never changed, not even by a journal rollback.
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;") +
                            busyTimeoutOption(busyTimeout));
        if (!c.open())
            throw notASchedule(
                path,
                QStringLiteral("it cannot be opened as a database (%1)").arg(c.lastError().text()));
        bool hasTable = false;
        {
            QSqlQuery q(c);
            if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                       "AND name = 'Table1' COLLATE NOCASE")) ||
                !q.next())
                throw notASchedule(path, QStringLiteral("it is damaged or not a database (%1)")
                                             .arg(q.lastError().text()));
            hasTable = q.value(0).toInt() > 0;
        }
        c.close();
        if (!hasTable)
            throw notASchedule(path, QStringLiteral("it has no table Table1"));
    }
    c.setConnectOptions(busyTimeoutOption(busyTimeout));
    if (!c.open())
        throw ScheduleError(ScheduleError::CannotOpen,
                            QStringLiteral("The schedule %1 cannot be opened: %2.")
                                .arg(path, c.lastError().text()));
    if (create)
        db->createSchedule();
    return db;
}

void Database::createSchedule()
{
    QSqlQuery q(connection());
    try {
        run(q, QStringLiteral("BEGIN IMMEDIATE"));
        run(q, QStringLiteral("PRAGMA application_id = %1").arg(applicationId));
        run(q, QStringLiteral("PRAGMA user_version = 1"));
        run(q, QStringLiteral("CREATE TABLE IF NOT EXISTS Table1 (\n"
                              "  ID       INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                              "  RunYN    INTEGER NOT NULL DEFAULT 1 CHECK (RunYN IN (0, 1)),\n"
                              "  cmdName  TEXT,\n"
                              "  cmdText  TEXT,\n"
                              "  cmdDesc  TEXT,\n"
                              "  cmdDate  TEXT CHECK (cmdDate IS NULL OR cmdDate GLOB "
                              "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]'),\n"
                              "  cmdTime  TEXT CHECK (cmdTime IS NULL OR cmdTime GLOB "
                              "'[0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),\n"
                              "  Comments TEXT\n"
                              ")"));
        // The runner asks for pending rows every second: one index seek, however
        // many rows have already run.
        run(q, QStringLiteral("CREATE INDEX IF NOT EXISTS Table1_RunYN ON Table1 (RunYN)"));
        run(q, QStringLiteral("COMMIT"));
    } catch (const ScheduleError &e) {
        q.exec(QStringLiteral("ROLLBACK"));
        throw ScheduleError(
            ScheduleError::CannotOpen,
            QStringLiteral("The schedule %1 cannot be created: %2.").arg(m_path, e.description()));
    }
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

int Database::execute(const QString &statement)
{
    const ScheduleStatement st = ScheduleStatement::parse(statement);
    QSqlQuery q(connection());
    if (!q.prepare(st.sql()))
        throw ScheduleError(ScheduleError::StoreFailed,
                            QStringLiteral("The schedule cannot run \"%1\": %2.")
                                .arg(statement, q.lastError().text()));
    for (const QVariant &v : st.values())
        q.addBindValue(v);
    if (!q.exec())
        throw ScheduleError(ScheduleError::StoreFailed,
                            QStringLiteral("The schedule cannot run \"%1\": %2.")
                                .arg(statement, q.lastError().text()));
    return q.numRowsAffected();
}
