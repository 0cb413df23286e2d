#include "schedule/DueRowFinder.h"

#include "schedule/Database.h"
#include "schedule/ScheduleError.h"
#include "schedule/ScheduleTable.h"
#include "schedule/SqlRecordSet.h"
#include "shared/TimeText.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cerrno>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

using ScheduleTable::Kind;

// Our form of a date and a time, which sorts as the moments do.
const QString inOurForm =
    QStringLiteral("%1 GLOB '%3' AND (%2 IS NULL OR %2 GLOB '%4')")
        .arg(ScheduleTable::cmdDate, ScheduleTable::cmdTime, ScheduleTable::storedGlob(Kind::Date),
             ScheduleTable::storedGlob(Kind::Time));
// Starts an index range past empty dates and numbers. No second upper bound
// beside the one a query gives: the index would be searched up to the wrong
// one, through every row waiting for a later day.
const QString datesInOurForm =
    QStringLiteral("%1 >= '0000-00-00' AND ").arg(ScheduleTable::cmdDate);
// The rows of one pending value, along the index for the runner's question.
const QString pendingRowIds = QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? AND ")
                                  .arg(ScheduleTable::name, ScheduleTable::RunYN);
// The same with what names a row and when it comes due.
const QString pendingRows =
    QStringLiteral("SELECT rowid, %1, %2, %3, %4 FROM %5 WHERE %6 = ? AND ")
        .arg(ScheduleTable::ID, ScheduleTable::cmdName, ScheduleTable::cmdDate,
             ScheduleTable::cmdTime, ScheduleTable::name, ScheduleTable::RunYN);
// Those of an earlier day, and those of today whose time has come.
const QString dueBeforeToday = pendingRowIds + datesInOurForm +
                               QStringLiteral("%1 < ? AND ").arg(ScheduleTable::cmdDate) +
                               inOurForm;
const QString dueToday =
    pendingRowIds +
    QStringLiteral("%1 = ? AND %2 <= ? AND ").arg(ScheduleTable::cmdDate, ScheduleTable::cmdTime) +
    inOurForm;

// Blanks that another program wrote for a date or a time say none, as NULL
// does.
bool saysNone(const QVariant &v)
{
    return ScheduleTable::isEmpty(v) ||
           (ScheduleTable::isText(v) && v.toString().trimmed().isEmpty());
}

QString idList(const QList<qint64> &ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (const qint64 id : ids)
        texts.push_back(QString::number(id));
    return texts.join(QLatin1Char(','));
}

} // namespace

DueRowFinder::DueRowFinder(std::chrono::milliseconds busyTimeout) : m_busyTimeout(busyTimeout) {}

std::optional<DueRowFinder::FileState> DueRowFinder::fileState(const QString &path)
{
    // Windows keeps an open file from being replaced or removed.
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return FileState{};
#else
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileState{st.st_dev, st.st_ino, st.st_size,
                     qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
#endif
}

bool DueRowFinder::changedHands(const QString &path) const
{
    // Ours stays ours while its header says so; a file made by hand is
    // looked at in full again, as at its first opening.
    return m_ownId != Database::applicationId ||
           Database::applicationIdOfFile(path) != std::optional<qint64>(m_ownId);
}

DueRowFinder::~DueRowFinder()
{
    close();
}

DueRowFinder::DueTime DueRowFinder::dueTime(const QVariant &date, const QVariant &time)
{
    DueTime due;
    if (saysNone(date))
        return due;
    const auto day = ScheduleTable::dateOf(date);
    if (!day) {
        due.kind = DueTime::Kind::Unreadable;
        due.unreadable = QStringLiteral("date");
        due.value = date.toString();
        return due;
    }
    due.kind = DueTime::Kind::At;
    if (saysNone(time)) {
        // Without a time it is due once its day has passed.
        due.at = {day->addDays(1), QTime(0, 0)};
        return due;
    }
    const auto at = ScheduleTable::timeOf(time);
    if (!at) {
        due.kind = DueTime::Kind::Unreadable;
        due.unreadable = QStringLiteral("time");
        due.value = time.toString();
        return due;
    }
    due.at = {*day, *at};
    return due;
}

bool DueRowFinder::isDue(const QVariant &date, const QVariant &time, const QDateTime &now)
{
    const DueTime due = dueTime(date, time);
    return due.kind == DueTime::Kind::At && !(Moment{now.date(), now.time()} < due.at);
}

void DueRowFinder::close()
{
    m_dataVersionQuery.reset();
    m_db.reset();
    m_fileState.reset();
    m_known.invalidate();
}

ScheduleError DueRowFinder::unreadable(const QSqlQuery &q) const
{
    return Database::failure(QStringLiteral("The schedule %1 cannot be read").arg(m_path),
                             q.lastError());
}

QSqlQuery DueRowFinder::query(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q(m_db->connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw unreadable(q);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw unreadable(q);
    return q;
}

void DueRowFinder::open(const QString &path)
{
    close();
    m_path = path;
    try {
        // Read before the opening: what it found to be a schedule is what
        // stays one.
        const auto ownId = Database::applicationIdOfFile(path);
        m_db = Database::open(path, m_busyTimeout);
        m_fileState = fileState(path);
        m_ownId = Database::applicationIdOfFile(path).value_or(ownId.value_or(0));
        m_opened = true;
        m_hadPath = path;
        m_dataVersionQuery = std::make_unique<QSqlQuery>(m_db->connection());
        m_dataVersionQuery->setForwardOnly(true);
        m_dataVersionQuery->prepare(QStringLiteral("PRAGMA data_version"));
    } catch (...) {
        // Half open is not open: the next pass starts again.
        close();
        throw;
    }
}

qint64 DueRowFinder::dataVersion()
{
    QSqlQuery &q = *m_dataVersionQuery;
    if (!q.exec() || !q.next())
        throw unreadable(q);
    const qint64 version = q.value(0).toLongLong();
    // No statement stays open between passes: other programs write freely.
    q.finish();
    return version;
}

std::unique_ptr<RecordSet> DueRowFinder::dueRows(const QString &path, const QDateTime &now)
{
    const auto state = fileState(path);
    // A schedule that was there and is gone (deleted, moved away) is not made
    // again behind the user's back: the user is told, and it is waited for.
    if (!state && errno == ENOENT && path == m_hadPath && !QFileInfo(path).isSymLink()) {
        close();
        throw ScheduleError(ScheduleError::CannotOpen,
                            QStringLiteral("The schedule %1 was deleted or moved while Chimewell "
                                           "ran.")
                                .arg(path));
    }
    if (!m_db || path != m_path || !state || !m_fileState || state->device != m_fileState->device ||
        state->inode != m_fileState->inode) {
        open(path);
    } else if (*state != *m_fileState) {
        // Written since, by us or another program, or copied over in place:
        // whose file it is is asked again before anything is read from it.
        if (changedHands(path))
            open(path);
        else
            m_fileState = state;
    }
    try {
        qint64 version = dataVersion();
        if (version != m_known.version) {
            if (applicationIdNow() != m_ownId) {
                open(path);
                version = dataVersion();
            }
            refresh();
            m_known.version = version;
        }
        if (!m_known.next || Moment{now.date(), now.time()} < *m_known.next)
            return nullptr;

        // Rows in our form are found through the index, the others by the
        // ids read when the file last changed.
        const QString today = now.date().toString(Qt::ISODate);
        const QString timeNow = now.time().toString(ScheduleTable::storedTimeFormat);
        QStringList parts;
        QVariantList values;
        for (const QVariant &pending : std::as_const(m_known.pendingValues)) {
            parts.push_back(dueBeforeToday);
            values << pending << today;
            parts.push_back(dueToday);
            values << pending << today << timeNow;
        }
        QList<qint64> otherDue;
        for (const Waiting &row : std::as_const(m_known.otherRows)) {
            if (!(Moment{now.date(), now.time()} < row.at) && !m_known.skipped.contains(row.rowId))
                otherDue.push_back(row.rowId);
        }
        if (!otherDue.isEmpty())
            parts.push_back(
                QStringLiteral("SELECT rowid FROM %1 WHERE rowid IN (").arg(ScheduleTable::name) +
                idList(otherDue) + QLatin1Char(')'));
        if (parts.isEmpty())
            return nullptr;
        QString where = QStringLiteral(" WHERE rowid IN (") +
                        parts.join(QStringLiteral(" UNION ALL ")) + QLatin1Char(')');
        if (!m_known.skipped.isEmpty())
            where += QStringLiteral(" AND rowid NOT IN (") + idList(m_known.skipped.values()) +
                     QLatin1Char(')');
        return std::make_unique<SqlRecordSet>(m_db, ScheduleTable::name, where, values,
                                              SqlRecordSet::Reading::AtOpening);
    } catch (const ScheduleError &e) {
        // A lock held elsewhere passes; anything else may be a file gone
        // wrong under us, so the next pass opens it afresh.
        if (e.kind() != ScheduleError::Busy)
            close();
        throw;
    }
}

void DueRowFinder::passEnded(const QList<qint64> &skipped, const QDateTime &now)
{
    if (!m_db)
        return;
    for (const qint64 id : skipped)
        m_known.skipped.insert(id);
    try {
        // Rows of another form launched in this pass are no longer pending.
        QList<qint64> due;
        for (const Waiting &row : std::as_const(m_known.otherRows)) {
            if (!(Moment{now.date(), now.time()} < row.at))
                due.push_back(row.rowId);
        }
        if (!due.isEmpty()) {
            // A repeating row stays pending at its next occurrence, which
            // our store wrote in our form: the index finds it from now on.
            QSqlQuery q = query(
                QStringLiteral("SELECT rowid, %1, %2, %3, ")
                        .arg(ScheduleTable::RunYN, ScheduleTable::cmdDate, ScheduleTable::cmdTime) +
                    inOurForm +
                    QStringLiteral(" FROM %1 WHERE rowid IN (").arg(ScheduleTable::name) +
                    idList(due) + QLatin1Char(')'),
                {});
            QHash<qint64, std::optional<Moment>> stillPending;
            while (q.next()) {
                if (!ScheduleTable::storedYes(q.value(1)))
                    continue;
                const DueTime at = dueTime(q.value(2), q.value(3));
                stillPending.insert(q.value(0).toLongLong(),
                                    q.value(4).toBool() || at.kind != DueTime::Kind::At
                                        ? std::nullopt
                                        : std::optional<Moment>(at.at));
            }
            q.finish();
            m_known.otherRows.removeIf([&](const Waiting &row) {
                return !(Moment{now.date(), now.time()} < row.at) &&
                       !stillPending.value(row.rowId).has_value();
            });
            for (Waiting &row : m_known.otherRows) {
                if (const auto moved = stillPending.value(row.rowId))
                    row.at = *moved;
            }
        }
        findNext();
    } catch (const ScheduleError &) {
        // Looked at afresh at the next pass.
        m_known.invalidate();
    }
}

QList<DueRowFinder::UnreadableRow> DueRowFinder::takeUnreadable()
{
    return std::exchange(m_unreadable, {});
}

bool DueRowFinder::takeOpened()
{
    return std::exchange(m_opened, false);
}

QList<DueRowFinder::NotedRow> DueRowFinder::rowsNoted(const QString &prefix) const
{
    QList<NotedRow> rows;
    if (!m_db)
        return rows;
    QSqlQuery q =
        query(QStringLiteral("SELECT rowid, %1, %2, %3 FROM %4 WHERE substr(%3, 1, ?) = ?")
                  .arg(ScheduleTable::ID, ScheduleTable::cmdName, ScheduleTable::Comments,
                       ScheduleTable::name),
              {prefix.size(), prefix});
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString()});
    q.finish();
    return rows;
}

std::unique_ptr<RecordSet> DueRowFinder::row(const QString &path, qint64 rowId) const
{
    std::shared_ptr<Database> db =
        m_db && path == m_path ? m_db : Database::open(path, m_busyTimeout);
    return std::make_unique<SqlRecordSet>(db, ScheduleTable::name,
                                          QStringLiteral(" WHERE rowid = ?"), QVariantList{rowId},
                                          SqlRecordSet::Reading::AtOpening);
}

qint64 DueRowFinder::applicationIdNow() const
{
    QSqlQuery id = query(QStringLiteral("PRAGMA application_id"), {});
    const qint64 value = id.next() ? id.value(0).toLongLong() : 0;
    id.finish();
    return value;
}

void DueRowFinder::refresh()
{
    m_known.invalidate();
    m_known.ourForm = m_ownId == Database::applicationId;
    readPendingValues();
    readOtherRows();
    findNext();
}

void DueRowFinder::readPendingValues()
{
    // The distinct values of RunYN, one index seek each: our schedules hold
    // 0 and 1, others may hold -1 or any number for yes.
    const QString lowest =
        QStringLiteral("SELECT min(%1) FROM %2").arg(ScheduleTable::RunYN, ScheduleTable::name);
    QSqlQuery first = query(lowest, {});
    QVariant value = first.next() ? first.value(0) : QVariant();
    first.finish();
    while (!value.isNull() && value.isValid()) {
        if (ScheduleTable::storedYes(value))
            m_known.pendingValues.push_back(value);
        QSqlQuery next =
            query(lowest + QStringLiteral(" WHERE %1 > ?").arg(ScheduleTable::RunYN), {value});
        value = next.next() ? next.value(0) : QVariant();
        next.finish();
    }
}

void DueRowFinder::readOtherRows()
{
    if (m_known.ourForm)
        return;
    for (const QVariant &pending : std::as_const(m_known.pendingValues)) {
        QSqlQuery q = query(
            pendingRows + QStringLiteral("%1 IS NOT NULL AND NOT (").arg(ScheduleTable::cmdDate) +
                inOurForm + QLatin1Char(')'),
            {pending});
        while (q.next()) {
            const qint64 rowId = q.value(0).toLongLong();
            const DueTime due = dueTime(q.value(3), q.value(4));
            if (due.kind == DueTime::Kind::At)
                m_known.otherRows.push_back({rowId, due.at});
            else if (due.kind == DueTime::Kind::Unreadable)
                m_unreadable.push_back({rowId, q.value(1).toString(), q.value(2).toString(),
                                        due.unreadable, due.value});
        }
        q.finish();
    }
}

std::optional<DueRowFinder::Moment> DueRowFinder::nextInOurForm(const QVariant &pending)
{
    // In the index's order; a row without a time comes due a day after its
    // date, so the search goes on until no later row can come due earlier.
    QSqlQuery q = query(
        pendingRows + datesInOurForm + inOurForm +
            QStringLiteral(" ORDER BY %1, %2").arg(ScheduleTable::cmdDate, ScheduleTable::cmdTime),
        {pending});
    std::optional<Moment> next;
    while (q.next()) {
        const qint64 rowId = q.value(0).toLongLong();
        if (m_known.skipped.contains(rowId))
            continue;
        const DueTime due = dueTime(q.value(3), q.value(4));
        if (due.kind == DueTime::Kind::Unreadable) {
            // Shaped like ours but no such day or time (a 30 February).
            m_unreadable.push_back(
                {rowId, q.value(1).toString(), q.value(2).toString(), due.unreadable, due.value});
            m_known.skipped.insert(rowId);
            continue;
        }
        if (next && !(due.at.date < next->date))
            break;
        if (!next || due.at < *next)
            next = due.at;
        if (!ScheduleTable::isEmpty(q.value(4)))
            break;
    }
    q.finish();
    return next;
}

void DueRowFinder::findNext()
{
    m_known.next.reset();
    for (const QVariant &pending : std::as_const(m_known.pendingValues)) {
        const auto next = nextInOurForm(pending);
        if (next && (!m_known.next || *next < *m_known.next))
            m_known.next = next;
    }
    for (const Waiting &row : std::as_const(m_known.otherRows)) {
        if (!m_known.skipped.contains(row.rowId) && (!m_known.next || row.at < *m_known.next))
            m_known.next = row.at;
    }
}
