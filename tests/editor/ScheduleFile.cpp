/*
 * Writes and reads a schedule file as another program would, each call on a connection of its own.
 * The constructor has Database::open create the file and its table in a fresh folder. insert, rows
 * and exec each open, use and remove a uniquely named SQLite connection. A Lock instead keeps its
 * connection open inside an exclusive transaction until it is destroyed.
 */
#include "ScheduleFile.h"

#include "Database.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QUuid>

#include <functional>

namespace {
void withConnection(const QString &path, const std::function<void(QSqlDatabase &)> &work)
{
    // A fresh UUID name keeps this connection apart from every other one in the process.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open())
            work(db);
        // db must leave scope before removeDatabase, or Qt reports the connection as still in use.
        // A failed open skips work, leaving callers with -1, no rows or false.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
} // namespace

// m_path is built from m_dir, which the header declares first, so the folder exists when the path
// is made.
ScheduleFile::ScheduleFile() : m_path(m_dir.filePath(QStringLiteral("Clock.mdb")))
{
    // The program's own opening creates the file and its table.
    (void)Database::open(m_path);
}

qint64 ScheduleFile::insert(const QVariantMap &row) const
{
    qint64 id = -1;
    withConnection(m_path, [&](QSqlDatabase &db) {
        QStringList marks;
        for (qsizetype i = 0; i < row.size(); ++i)
            marks.push_back(QStringLiteral("?"));
        QSqlQuery q(db);
        // A QVariantMap gives keys and values in the same sorted key order, so each bound value
        // meets its column: {cmdName, RunYN} gives (RunYN, cmdName).
        q.prepare(
            QStringLiteral("INSERT INTO Table1 (%1) VALUES (%2)")
                .arg(row.keys().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        for (const QVariant &value : row)
            q.addBindValue(value);
        if (q.exec())
            id = q.lastInsertId().toLongLong();
    });
    return id;
}

QList<QVariantMap> ScheduleFile::rows() const
{
    QList<QVariantMap> result;
    withConnection(m_path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT * FROM Table1 ORDER BY ID"));
        while (q.next()) {
            QVariantMap row;
            const QSqlRecord record = q.record();
            for (int i = 0; i < record.count(); ++i)
                row.insert(record.fieldName(i), q.value(i));
            result.push_back(row);
        }
    });
    return result;
}

bool ScheduleFile::exec(const QString &sql, const QVariantList &values) const
{
    bool ok = false;
    withConnection(m_path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant &value : values)
            q.addBindValue(value);
        ok = q.exec();
    });
    return ok;
}

ScheduleFile::Lock::Lock(const QString &path) : m_name(QUuid::createUuid().toString())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    // The write lock holds while this connection stays open; if opening or locking fails, qFatal
    // stops the run.
    if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE")))
        qFatal("the schedule %s cannot be locked", qPrintable(path));
}

ScheduleFile::Lock::~Lock()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        // ROLLBACK lets the lock go without writing anything.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

std::unique_ptr<ScheduleFile::Lock> ScheduleFile::lockExclusively() const
{
    return std::make_unique<Lock>(m_path);
}
