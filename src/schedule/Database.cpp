#include "schedule/Database.h"

#include "schedule/ScheduleError.h"
#include "schedule/ScheduleStatement.h"
#include "schedule/ScheduleTable.h"
#include "schedule/Schema.h"
#include "shared/Log.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

#ifndef Q_OS_WIN
#include <sys/statvfs.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

namespace {
// The journal SQLite keeps beside the file it opens, which is the end of
// any link the schedule's name is.
QString journalOf(const QString &path)
{
    const QString opened = QFileInfo(path).canonicalFilePath();
    return (opened.isEmpty() ? path : opened) + QStringLiteral("-journal");
}

const QString driver = QStringLiteral("QSQLITE");

// SQLite's primary result codes that tell a refused statement's kind.
constexpr int sqlitePerm = 3;
constexpr int sqliteBusy = 5;
constexpr int sqliteLocked = 6;
constexpr int sqliteReadOnly = 8;
constexpr int sqliteIoError = 10;
constexpr int sqliteFull = 13;
constexpr int sqliteCantOpen = 14;

// The driver gives SQLite's result code; the low byte is its kind.
int primaryResultCode(const QSqlError &error)
{
    bool ok = false;
    const int kind = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok ? kind : 0;
}
QString busyTimeoutOption(std::chrono::milliseconds timeout)
{
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(timeout.count());
}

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

// The application id SQLite keeps at offset 68 of the header, big-endian.
qint64 applicationIdOf(const QByteArray &header)
{
    constexpr int offset = 68;
    if (header.size() < offset + 4)
        return 0;
    qint64 id = 0;
    for (int i = 0; i < 4; ++i)
        id = (id << 8) | static_cast<unsigned char>(header.at(offset + i));
    return id;
}

// The columns `table` has in the database; none when it is not there.
std::optional<QStringList> columnsOf(QSqlQuery &q, const Schema::Table &table)
{
    if (!q.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table.name)))
        return std::nullopt;
    QStringList present;
    while (q.next())
        present.push_back(q.value(0).toString());
    q.finish();
    return present;
}

// What a database holds, as far as deciding whether it is a schedule goes.
struct Look
{
    std::optional<QSqlError> failure;
    bool busy = false;
    // No table at all: a new schedule whose making was cut short.
    bool empty = false;
    // The version the file says it is at.
    int version = 0;
    // The columns each of the layout's tables has, in the layout's order.
    QList<QStringList> present;
};

Look lookAt(const QSqlDatabase &c, std::span<const Schema::Table> tables)
{
    Look look;
    QSqlQuery q(c);
    const auto failed = [&look, &q] {
        look.failure = q.lastError();
        look.busy = Database::failureKind(q.lastError()) == ScheduleError::Busy;
        return look;
    };
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next())
        return failed();
    look.empty = q.value(0).toInt() == 0;
    q.finish();
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return failed();
    look.version = q.value(0).toInt();
    q.finish();
    for (const Schema::Table &table : tables) {
        const auto present = columnsOf(q, table);
        if (!present)
            return failed();
        look.present.push_back(*present);
    }
    return look;
}

// A look through a connection of its own, closed again before it returns.
Look lookThrough(const QString &databaseName, const QString &options,
                 std::span<const Schema::Table> tables)
{
    const QString name = nextConnectionName();
    Look look;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(driver, name);
        c.setDatabaseName(databaseName);
        c.setConnectOptions(options);
        if (c.open())
            look = lookAt(c, tables);
        else
            look.failure = c.lastError();
        c.close();
    }
    QSqlDatabase::removeDatabase(name);
    return look;
}

// A writer that crashed left a journal that only a connection with the right
// to write can roll back: the decision is made on a copy rolled back instead,
// so the file itself stays as it is until it is known to be a schedule.
Look lookAtRecoveredCopy(const QString &path, const QString &options,
                         std::span<const Schema::Table> tables)
{
    const QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("Clock.mdb"));
    Look look;
    if (!dir.isValid() || !QFile::copy(path, copy) ||
        !QFile::copy(journalOf(path), copy + QStringLiteral("-journal"))) {
        look.failure = QSqlError(QStringLiteral("its journal cannot be looked at"));
        return look;
    }
    return lookThrough(copy, options, tables);
}

// A file is a schedule when it has the tables and columns required of one at
// its version: what a later version added, ours gain when opened. A file made
// by hand is never altered, so everything required counts for it.
void refuseUnlessSchedule(const QString &path, const Look &look,
                          std::span<const Schema::Table> tables, bool ours)
{
    const int version = ours ? look.version : Schema::versionOf(tables);
    for (qsizetype t = 0; t < qsizetype(tables.size()); ++t) {
        const Schema::Table &table = tables[t];
        if (!table.required || !Schema::shouldHave(version, table.since))
            continue;
        const QStringList &present = look.present.at(t);
        if (present.isEmpty())
            throw notASchedule(path, QStringLiteral("it has no table %1").arg(table.name));
        QStringList missing;
        for (const Schema::Column &column : table.columns) {
            if (column.required && Schema::shouldHave(version, column.since) &&
                !present.contains(column.name, Qt::CaseInsensitive))
                missing.push_back(column.name);
        }
        if (!missing.isEmpty())
            throw notASchedule(path, QStringLiteral("its table %1 has no column %2")
                                         .arg(table.name, missing.join(QStringLiteral(", "))));
    }
}

void run(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw Database::failure({}, query.lastError());
}

ScheduleError busy(const QString &path)
{
    return {ScheduleError::Busy,
            QStringLiteral("The schedule %1 is in use by another program.").arg(path)};
}

ScheduleError damaged(const QString &path, const QSqlError &error)
{
    return notASchedule(path,
                        QStringLiteral("it is damaged or not a database (%1)").arg(error.text()));
}

// A file without our application id is a schedule only when it holds a
// Table1 with all our columns, made by hand. It is looked at without the
// right to write, so a stranger's database is never changed and gains no
// files beside it; only this look may take the file as unchanging.
void requireHandMade(const QString &path, const QByteArray &header,
                     std::chrono::milliseconds busyTimeout, std::span<const Schema::Table> tables)
{
    const QString readOnly =
        QStringLiteral("QSQLITE_OPEN_READONLY;") + busyTimeoutOption(busyTimeout);
    Look look = needsImmutableLook(path, header)
                    ? lookThrough(immutableUri(path),
                                  readOnly + QStringLiteral(";QSQLITE_OPEN_URI"), tables)
                    : lookThrough(path, readOnly, tables);
    if (look.failure && QFileInfo(journalOf(path)).size() > 0)
        look = lookAtRecoveredCopy(path, busyTimeoutOption(busyTimeout), tables);
    if (look.failure)
        throw look.busy ? busy(path) : damaged(path, *look.failure);
    refuseUnlessSchedule(path, look, tables, false);
}
} // namespace

Database::Database(QString path, QString connectionName, std::span<const Schema::Table> tables)
    : m_path(std::move(path)), m_connectionName(std::move(connectionName)), m_tables(tables)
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
    return open(path, Schema::tables(), busyTimeout);
}

std::shared_ptr<Database> Database::open(const QString &path, std::span<const Schema::Table> tables,
                                         std::chrono::milliseconds busyTimeout)
{
    // The driver would make an empty name a private, temporary database.
    if (path.isEmpty())
        throw ScheduleError(ScheduleError::CannotOpen,
                            QStringLiteral("No schedule file is named."));
    const QFileInfo info(path);
    const bool existed = info.exists() || info.isSymLink();
    // The journal is written through whatever sits at its name: a link there
    // would have a stranger's file written or made.
    const QFileInfo journal(journalOf(path));
    if (journal.isSymLink() || (journal.exists() && !journal.isFile()))
        throw ScheduleError(ScheduleError::CannotWrite,
                            QStringLiteral("The schedule %1 cannot be written: %2.")
                                .arg(path, whyNotWritable(path)));
    // A new schedule is made where the name is, never at the end of a link.
    if (info.isSymLink() && !info.exists())
        throw notASchedule(path, QStringLiteral("it is a link to %1, which does not exist, and "
                                                "no schedule is made there")
                                     .arg(info.symLinkTarget()));
    if (info.exists() && info.isDir())
        throw notASchedule(path, QStringLiteral("it is a folder, not a file"));
    // Reading a pipe or a device would wait for ever or take what is not ours.
    if (info.exists() && !info.isFile())
        throw notASchedule(path, QStringLiteral("it is not an ordinary file (a pipe, a device or a "
                                                "socket)"));
    // An empty file counts as missing: it becomes a new schedule.
    bool create = !info.exists() || info.size() == 0;
    qint64 id = 0;
    if (!create) {
        const QByteArray header = fileHeader(path);
        if (!isDatabaseHeader(header))
            throw notASchedule(path, QStringLiteral("it is not an SQLite database"));
        id = applicationIdOf(header);
        if (id != applicationId && id != 0)
            throw notASchedule(path, QStringLiteral("it belongs to another program (its "
                                                    "application id is 0x%1)")
                                         .arg(id, 8, 16, QLatin1Char('0')));
        // Ours is recovered after a crash by the connection below. A file
        // made by hand is looked at first without the right to write, so a
        // stranger's database is never changed.
        if (id == 0)
            requireHandMade(path, header, busyTimeout, tables);
    }

    // Made where the name is, never at the end of a link.
    if (create && info.isSymLink())
        throw notASchedule(path, QStringLiteral("it is a link to %1, and no schedule is made at "
                                                "the end of a link")
                                     .arg(info.symLinkTarget()));

    std::shared_ptr<Database> db(new Database(path, nextConnectionName(), tables));
    QSqlDatabase c = QSqlDatabase::addDatabase(driver, db->m_connectionName);
    c.setDatabaseName(path);
    c.setConnectOptions(busyTimeoutOption(busyTimeout));
    if (!c.open())
        throw ScheduleError(ScheduleError::CannotOpen,
                            QStringLiteral("The schedule %1 cannot be opened: %2.")
                                .arg(path, c.lastError().text()));
    if (!create) {
        // The first read rolls back what a writer that crashed left half
        // done; what is left decides.
        const Look look = lookAt(c, tables);
        if (look.failure)
            throw look.busy ? busy(path) : damaged(path, *look.failure);
        create = look.empty;
        if (!create)
            refuseUnlessSchedule(path, look, tables, id == applicationId);
    }
    if (!create) {
        // A table made by hand is never altered: its rows all run once.
        if (id == applicationId)
            db->upgradeSchedule();
        db->ensureIndexes();
        return db;
    }
    try {
        db->createSchedule();
    } catch (const ScheduleError &) {
        // A schedule that could not be made (a full disk) leaves no empty
        // file of ours behind.
        if (!existed) {
            db.reset();
            if (QFileInfo(path).size() == 0 && !QFileInfo(path).isSymLink())
                QFile::remove(path);
        }
        throw;
    }
    return db;
}

ScheduleError Database::failure(const QString &what, const QSqlError &error)
{
    return {failureKind(error),
            what.isEmpty() ? error.text() : what + QStringLiteral(": ") + error.text() + u'.'};
}

ScheduleError::Kind Database::failureKind(const QSqlError &error)
{
    switch (primaryResultCode(error)) {
    case sqlitePerm:
    case sqliteReadOnly:
    case sqliteIoError:
    case sqliteFull:
    case sqliteCantOpen:
        return ScheduleError::CannotWrite;
    case sqliteBusy:
    case sqliteLocked:
        return ScheduleError::Busy;
    default:
        return ScheduleError::StoreFailed;
    }
}

QString Database::whyNotWritable(const QString &path, const QString &failure)
{
    const QFileInfo journal(journalOf(path));
    if (journal.isSymLink())
        return QStringLiteral("its journal %1 is a link, which Chimewell never writes through")
            .arg(journal.filePath());
    if (journal.exists() && !journal.isFile())
        return QStringLiteral("its journal %1 is not an ordinary file").arg(journal.filePath());
    // SQLite's own words for a full disk and a read-only file.
    if (failure.contains(QLatin1String("disk is full")))
        return QStringLiteral("the disk is full");
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
#ifndef Q_OS_WIN
    struct statvfs fs
    {
    };
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) == 0) {
        if (fs.f_flag & ST_RDONLY)
            return QStringLiteral("the file system it is on is read-only");
        if (fs.f_bavail == 0)
            return QStringLiteral("the disk is full");
    }
#endif
#ifdef Q_OS_LINUX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        int flags = 0;
        const bool immutable =
            ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) != 0;
        ::close(fd);
        if (immutable)
            return QStringLiteral("it is marked unchangeable (immutable)");
    }
#endif
    if (file.exists() && !file.isWritable()) {
#ifndef Q_OS_WIN
        if (file.ownerId() != ::geteuid())
            return QStringLiteral("it belongs to another user (%1)")
                .arg(file.owner().isEmpty() ? QString::number(file.ownerId()) : file.owner());
#endif
        return QStringLiteral("it is read-only");
    }
    if (!QFileInfo(folder).isWritable())
        return QStringLiteral("you may not write its folder %1, where its journal is kept")
            .arg(folder);
    if (failure.contains(QLatin1String("readonly")) || failure.contains(QLatin1String("read-only")))
        return QStringLiteral("it is read-only");
    return QStringLiteral("the system refused the change");
}

std::optional<qint64> Database::applicationIdOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = file.read(100);
    if (!isDatabaseHeader(header))
        return std::nullopt;
    return applicationIdOf(header);
}

void Database::ensureIndexes()
{
    // A Table1 made by hand, or a schedule made before the index held the
    // dates, has no index for the runner's question, which would then read
    // every pending row. Adding one is a read when it is there; when it cannot
    // be added (a read-only file, a lock) the schedule is still used as it is,
    // and the next opening tries again.
    QSqlQuery q(connection());
    const auto has = [&q](const char *type, QLatin1String name) {
        q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = ? AND name = ? "
                                 "COLLATE NOCASE"));
        q.addBindValue(QLatin1String(type));
        q.addBindValue(name);
        const bool found = q.exec() && q.next() && q.value(0).toInt() > 0;
        q.finish();
        return found;
    };
    for (const Schema::Table &table : m_tables) {
        for (const Schema::Index &index : table.indexes) {
            if (has("index", index.name) || !has("table", table.name))
                continue;
            if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
                return;
            if (!q.exec(Schema::createIndex(table, index))) {
                rollback();
                continue;
            }
            try {
                commit();
            } catch (const ScheduleError &) {
                return;
            }
        }
    }
}

void Database::upgradeSchedule()
{
    // A schedule made by an earlier version gains what later ones added,
    // once, in a transaction of its own that waits for another program's
    // write. When it cannot be done now (a read-only file, a lock held long)
    // the schedule is used as it is and the next opening tries again.
    const int currentVersion = Schema::versionOf(m_tables);
    QSqlQuery q(connection());
    const auto version = [&q]() -> std::optional<int> {
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
            return std::nullopt;
        const int v = q.value(0).toInt();
        q.finish();
        return v;
    };
    const auto before = version();
    if (!before || *before >= currentVersion)
        return;
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return;
    try {
        // Asked again inside the transaction: another copy may have been first.
        const auto now = version();
        if (!now)
            throw failure({}, q.lastError());
        if (*now < currentVersion) {
            for (const Schema::Table &table : m_tables) {
                const auto present = columnsOf(q, table);
                if (!present)
                    throw failure({}, q.lastError());
                if (present->isEmpty()) {
                    if (!Schema::shouldHave(*now, table.since)) {
                        run(q, Schema::createTable(table));
                        for (const Schema::Index &index : table.indexes)
                            run(q, Schema::createIndex(table, index));
                    }
                    continue;
                }
                // A column may be there already, added by hand.
                for (const Schema::Column &column : table.columns) {
                    if (!Schema::shouldHave(*now, column.since) &&
                        !present->contains(column.name, Qt::CaseInsensitive))
                        run(q, Schema::addColumn(table, column));
                }
            }
            run(q, QStringLiteral("PRAGMA user_version = %1").arg(currentVersion));
        }
    } catch (const ScheduleError &) {
        rollback();
        return;
    }
    try {
        commit();
    } catch (const ScheduleError &e) {
        qCDebug(lcSchedule) << "Finishing the schedule's upgrade failed:" << e.description();
    }
}

void Database::createSchedule()
{
    QSqlQuery q(connection());
    try {
        run(q, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            run(q, QStringLiteral("PRAGMA application_id = %1").arg(applicationId));
            run(q, QStringLiteral("PRAGMA user_version = %1").arg(Schema::versionOf(m_tables)));
            for (const Schema::Table &table : m_tables) {
                run(q, Schema::createTable(table));
                for (const Schema::Index &index : table.indexes)
                    run(q, Schema::createIndex(table, index));
            }
        } catch (const ScheduleError &) {
            rollback();
            throw;
        }
        commit();
    } catch (const ScheduleError &e) {
        throw ScheduleError(
            e.kind() == ScheduleError::Busy || e.kind() == ScheduleError::CannotWrite
                ? e.kind()
                : ScheduleError::CannotOpen,
            QStringLiteral("The schedule %1 cannot be created: %2.").arg(m_path, e.description()));
    }
}

void Database::beginWrite()
{
    // The toolkit's transaction() is a plain BEGIN, which takes the write
    // lock only at the first store and may then fail half way.
    QSqlQuery q(connection());
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        throw failure(QStringLiteral("The schedule %1 cannot be written now").arg(m_path),
                      q.lastError());
}

void Database::commit()
{
    // As text: the toolkit's commit() reports a refusal without the
    // database's error number, and a COMMIT held up by another program's
    // read must still read as busy.
    QSqlQuery q(connection());
    if (q.exec(QStringLiteral("COMMIT")))
        return;
    // A COMMIT that could not be made (another program reading, say) leaves
    // the transaction open; every later store would join it and be lost.
    const QSqlError error = q.lastError();
    rollback();
    throw failure(QStringLiteral("The schedule %1 could not store the change").arg(m_path), error);
}

void Database::rollback() noexcept
{
    // Fails only where no transaction is open any more.
    (void)connection().rollback();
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
        throw failure(QStringLiteral("The schedule cannot run \"%1\"").arg(statement),
                      q.lastError());
    return q.numRowsAffected();
}
