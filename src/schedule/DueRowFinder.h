#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVariantList>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

class Database;
class QSqlQuery;
class RecordSet;
class ScheduleError;

// Finds the schedule's pending rows whose time has come, for the runner's
// pass every second. It keeps one connection between passes and remembers
// when the next pending row comes due: while nobody has changed the file and
// that time has not come, a pass reads nothing but the file's change counter.
// Dates and times that other programs wrote in another form than ours are
// read as the user's typing is, once each time the file changes.
class DueRowFinder
{
public:
    // The moment a row comes due, in local date and time of day.
    struct Moment
    {
        QDate date;
        QTime time;
        friend bool operator<(const Moment &a, const Moment &b)
        {
            return a.date != b.date ? a.date < b.date : a.time < b.time;
        }
    };
    struct DueTime
    {
        enum class Kind {
            At,
            // No date: never due.
            Never,
            // A date or a time that cannot be read: never due, and the user
            // is told.
            Unreadable,
        };
        Kind kind = Kind::Never;
        Moment at;
        // "date" or "time", and the value as stored, when unreadable.
        QString unreadable;
        QString value;
    };
    // A pending row that will not be launched because its date or time
    // cannot be read.
    struct UnreadableRow
    {
        qint64 rowId = 0;
        QString id;
        QString name;
        QString what;
        QString value;
    };

    explicit DueRowFinder(std::chrono::milliseconds busyTimeout);
    ~DueRowFinder();
    DueRowFinder(const DueRowFinder &) = delete;
    DueRowFinder &operator=(const DueRowFinder &) = delete;

    // When a row dated `date` at `time` comes due: its day has passed, or it
    // is that day and its time has come. Values are taken as a record set
    // gives them or as stored; text not in our form is read as the user
    // types it. A date without a time comes due when its day has passed.
    [[nodiscard]] static DueTime dueTime(const QVariant &date, const QVariant &time);
    [[nodiscard]] static bool isDue(const QVariant &date, const QVariant &time,
                                    const QDateTime &now);

    // The pending rows of the schedule at `path` that are due at `now`, read
    // in one statement, in the table's order; nullptr when none is. Opens the
    // schedule when it is not open, another path is asked for, or the file
    // was replaced or removed. Throws ScheduleError.
    [[nodiscard]] std::unique_ptr<RecordSet> dueRows(const QString &path, const QDateTime &now);
    // The pass over the rows dueRows gave has ended; `skipped` are those of
    // them that were not due after all, which are left alone until the file
    // changes.
    void passEnded(const QList<qint64> &skipped, const QDateTime &now);
    // Rows found unreadable since the last call.
    [[nodiscard]] QList<UnreadableRow> takeUnreadable();
    // Whether the schedule was opened afresh since the last call: by the
    // first pass, or because the file was replaced or changed hands.
    [[nodiscard]] bool takeOpened();

    // A row whose comments begin with a given note.
    struct NotedRow
    {
        qint64 rowId = 0;
        QString id;
        QString name;
        QString comments;
    };
    // Every row of the open schedule whose comments begin with `prefix`,
    // whether pending or not; reads the whole table.
    [[nodiscard]] QList<NotedRow> rowsNoted(const QString &prefix) const;
    // The row `rowId` of the schedule at `path`, alone, for a store: on the
    // kept connection when it is open there.
    [[nodiscard]] std::unique_ptr<RecordSet> row(const QString &path, qint64 rowId) const;
    // The schedule open on the kept connection, or none.
    [[nodiscard]] Database *database() const { return m_db.get(); }
    // Lets the schedule go.
    void close();

private:
    struct Waiting
    {
        qint64 rowId;
        Moment at;
    };

    void open(const QString &path);
    [[nodiscard]] bool changedHands(const QString &path) const;
    [[nodiscard]] qint64 applicationIdNow() const;
    [[nodiscard]] qint64 dataVersion();
    void refresh();
    void readPendingValues();
    void readOtherRows();
    void findNext();
    [[nodiscard]] std::optional<Moment> nextInOurForm(const QVariant &pending);
    [[nodiscard]] QSqlQuery query(const QString &sql, const QVariantList &values) const;
    [[nodiscard]] ScheduleError unreadable(const QSqlQuery &q) const;

    std::chrono::milliseconds m_busyTimeout;
    // The schedule last opened: it is not made again when it goes.
    QString m_hadPath;
    QString m_path;
    std::shared_ptr<Database> m_db;
    std::unique_ptr<QSqlQuery> m_dataVersionQuery;
    // The file the connection is on (device, inode): one put in its place is
    // another schedule. Its size and time of change tell a write, or a copy
    // over it, before the database reads it.
    struct FileState
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 changedNs = 0;
        friend bool operator==(const FileState &, const FileState &) = default;
    };
    [[nodiscard]] static std::optional<FileState> fileState(const QString &path);
    std::optional<FileState> m_fileState;
    // The application id the file had when it was found to be a schedule.
    qint64 m_ownId = 0;
    bool m_opened = false;
    // What is known of the rows, read when the file last changed. All of it
    // holds only while the file's change counter is `version`: a change, a
    // reopening or a failed read drops all of it at once (invalidate), and
    // the next pass reads it afresh. Between changes only the runner's own
    // stores move rows, and passEnded() brings it up to date with them.
    struct Known
    {
        // The change counter when the rows were read; none: read afresh.
        std::optional<qint64> version;
        // Our own schedules keep dates and times in our form: the table
        // says so.
        bool ourForm = false;
        // The stored RunYN values that mean pending (any but 0 and NULL).
        QVariantList pendingValues;
        // Pending rows whose date or time is in another form, readable.
        QList<Waiting> otherRows;
        // Rows read as due that were not, left alone until the file changes.
        QSet<qint64> skipped;
        // When the first pending row not skipped comes due; none: no row will.
        std::optional<Moment> next;

        void invalidate() { *this = {}; }
    };
    Known m_known;
    QList<UnreadableRow> m_unreadable;
};
