#include "Database.h"

#include "ScheduleError.h"
#include "ScheduleStatement.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUrl>

namespace {
const QString driver = QStringLiteral("QSQLITE");
QString busyTimeoutOption(std::chrono::milliseconds timeout)
{
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(timeout.count());
}
constexpr qint64 applicationId = 0x43484D57; // 'CHMW'

// The runner's question: the pending rows in the order they come due, so the
// next one and the ones due now are a seek away, however many rows there are.
const QString createDueIndex =
    QStringLiteral("CREATE INDEX IF NOT EXISTS Table1_Due ON Table1 (RunYN, cmdDate, cmdTime)");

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

// The first bytes of the file, read before any driver touches it.
QByteArray fileHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ScheduleError(
            ScheduleError::CannotOpen,
            QStringLiteral("The schedule %1 cannot be read: %2.").arg(path, file.errorString()));
    return file.read(100);
}

bool isDatabaseHeader(const QByteArray &header)
{
    return header.startsWith(QByteArray("SQLite format 3\0", 16));
}

// A database in write-ahead mode whose log is not there: everything is in the
// file itself, and even a read-only connection would create the log and its
// index beside it unless told the file cannot change while it looks.
bool needsImmutableLook(const QString &path, const QByteArray &header)
{
    constexpr int writeVersion = 18;
    constexpr int readVersion = 19;
    const bool writeAhead = header.size() > readVersion &&
                            (header.at(writeVersion) == 2 || header.at(readVersion) == 2);
    return writeAhead && !QFileInfo::exists(path + QStringLiteral("-wal"));
}

QString immutableUri(const QString &path)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=ro&immutable=1"));
    return url.toString(QUrl::FullyEncoded);
}

void run(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw ScheduleError(Database::failureNumber(query.lastError()), query.lastError().text());
}

ScheduleError busy(const QString &path)
{
    return {ScheduleError::Busy,
            QStringLiteral("The schedule %1 is in use by another program.").arg(path)};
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
    const QByteArray header = create ? QByteArray() : fileHeader(path);
    if (!create && !isDatabaseHeader(header))
        throw notASchedule(path, QStringLiteral("it is not an SQLite database"));

    std::shared_ptr<Database> db(new Database(path, nextConnectionName()));
    QSqlDatabase c = QSqlDatabase::addDatabase(driver, db->m_connectionName);
    c.setDatabaseName(path);
    if (!create) {
        // Look for the table without the right to write, so a stranger's
        // database is never changed, not even by a journal rollback, and
        // gains no files beside it. The real connection below is an ordinary
        // one: only this look may take the file as unchanging.
        QString options = QStringLiteral("QSQLITE_OPEN_READONLY;") + busyTimeoutOption(busyTimeout);
        if (needsImmutableLook(path, header)) {
            c.setDatabaseName(immutableUri(path));
            options += QStringLiteral(";QSQLITE_OPEN_URI");
        }
        c.setConnectOptions(options);
        if (!c.open())
            throw notASchedule(
                path,
                QStringLiteral("it cannot be opened as a database (%1)").arg(c.lastError().text()));
        bool hasTable = false;
        {
            QSqlQuery q(c);
            if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                       "AND name = 'Table1' COLLATE NOCASE")) ||
                !q.next()) {
                if (failureNumber(q.lastError()) == ScheduleError::Busy)
                    throw busy(path);
                throw notASchedule(path, QStringLiteral("it is damaged or not a database (%1)")
                                             .arg(q.lastError().text()));
            }
            hasTable = q.value(0).toInt() > 0;
        }
        c.close();
        if (!hasTable)
            throw notASchedule(path, QStringLiteral("it has no table Table1"));
    }
    c.setDatabaseName(path);
    c.setConnectOptions(busyTimeoutOption(busyTimeout));
    if (!c.open())
        throw ScheduleError(ScheduleError::CannotOpen,
                            QStringLiteral("The schedule %1 cannot be opened: %2.")
                                .arg(path, c.lastError().text()));
    if (create)
        db->createSchedule();
    else
        db->ensurePendingIndex();
    return db;
}

int Database::failureNumber(const QSqlError &error)
{
    // The driver gives SQLite's result code; the low byte is its kind.
    constexpr int sqliteBusy = 5;
    constexpr int sqliteLocked = 6;
    bool ok = false;
    const int kind = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (kind == sqliteBusy || kind == sqliteLocked) ? ScheduleError::Busy
                                                              : ScheduleError::StoreFailed;
}

void Database::ensurePendingIndex()
{
    // A Table1 made by hand, or a schedule made before the index held the
    // dates, has no index for the runner's question, which would then read
    // every pending row. Adding it is a read when it is there; when it cannot
    // be added (a read-only file, a lock, a table without RunYN) the schedule
    // is still used as it is.
    QSqlQuery q(connection());
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                               "name = 'Table1_Due' COLLATE NOCASE")) ||
        !q.next() || q.value(0).toInt() > 0)
        return;
    q.finish();
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return;
    if (q.exec(createDueIndex))
        q.exec(QStringLiteral("COMMIT"));
    else
        q.exec(QStringLiteral("ROLLBACK"));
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
        // many rows have already run or wait.
        run(q, createDueIndex);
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
        throw ScheduleError(failureNumber(q.lastError()),
                            QStringLiteral("The schedule cannot run \"%1\": %2.")
                                .arg(statement, q.lastError().text()));
    return q.numRowsAffected();
}
