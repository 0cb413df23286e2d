/*
 * Gives cursor-style, row-by-row access to one table of a schedule, or to the fixed result of a
 * query, on top of Qt's SQL layer. A table set holds a list of row ids, either read at opening
 * under one transaction or found in batches as positions are asked for, and reads each row's
 * values by rowid when they are needed. Edits go through a buffer: addNew or edit starts it,
 * setValue and putInFront fill it, update writes it with an INSERT or a guarded UPDATE, and any
 * move or cancelUpdate discards it. An UPDATE succeeds only while the columns it touches still
 * hold the bytes edit read, so a change another program made meanwhile raises RowChanged instead
 * of being lost. A set built from a query is fixed: its rows are copied when it is built and
 * cannot be changed.
 */
#include "schedule/SqlRecordSet.h"

#include "schedule/Database.h"
#include "schedule/ScheduleError.h"
#include "schedule/ScheduleStatement.h"
#include "schedule/ScheduleTable.h"
#include "shared/Log.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>

namespace {
// Holds one read lock over several statements instead of taking it for each.
class ReadTransaction
{
public:
    // transaction() returns false when none could begin; the destructor then does nothing, and
    // each statement runs on its own.
    explicit ReadTransaction(Database &db) : m_db(db) { m_open = m_db.connection().transaction(); }
    ~ReadTransaction()
    {
        if (!m_open)
            return;
        // Nothing was written: a COMMIT that fails is rolled back, and the
        // rows read stand.
        try {
            // Database::commit throws ScheduleError on failure; it must not escape a destructor,
            // so it is logged here.
            m_db.commit();
        } catch (const ScheduleError &e) {
            qCDebug(lcSchedule) << "Ending a read failed:" << e.description();
        }
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    Database &m_db;
    bool m_open = false;
};

// A column's stored form: its type and its bytes, as SQLite holds them. Text
// that is not valid UTF-8 and a blob compare as what they are, which their
// decoded values would not.
QString storedForm(const QString &quotedColumn)
{
    // E.g. the text 'ab' gives text:6162, and the integer 5 gives integer:35, so 5 and '5' differ.
    return QStringLiteral("typeof(%1) || ':' || hex(%1)").arg(quotedColumn);
}

QVariant typed(const QString &column, const QVariant &stored)
{
    return ScheduleTable::typed(ScheduleTable::kindOf(column), stored);
}

// Stored values as the program reads them, for many rows at once. Dates and
// times repeat a lot across a schedule: each distinct text is read once.
class TypedValues
{
public:
    QVariant of(ScheduleTable::Kind kind, const QVariant &stored)
    {
        // Only dates and times are cached; NULL and every other kind go straight to
        // ScheduleTable::typed.
        const bool date = kind == ScheduleTable::Kind::Date;
        if (ScheduleTable::isEmpty(stored) || (!date && kind != ScheduleTable::Kind::Time))
            return ScheduleTable::typed(kind, stored);
        // Separate caches, because the same text could read one way as a date and another as a
        // time.
        QHash<QString, QVariant> &known = date ? m_dates : m_times;
        const QString text = stored.toString();
        auto found = known.constFind(text);
        if (found == known.cend())
            found = known.insert(text, ScheduleTable::typed(kind, stored));
        return *found;
    }

    // The row `rows` stands on, whose first value is its row id, as the
    // program reads its values.
    QVariantList row(const QSqlQuery &rows, const QList<ScheduleTable::Kind> &kinds)
    {
        QVariantList values;
        values.reserve(kinds.size());
        for (qsizetype i = 0; i < kinds.size(); ++i)
            values.push_back(of(kinds.at(i), rows.value(static_cast<int>(i + 1))));
        return values;
    }

private:
    QHash<QString, QVariant> m_dates;
    QHash<QString, QVariant> m_times;
};

QList<ScheduleTable::Kind> kindsOf(const QStringList &columns)
{
    QList<ScheduleTable::Kind> kinds;
    for (const QString &column : columns)
        kinds.push_back(ScheduleTable::kindOf(column));
    return kinds;
}
} // namespace

// Reading::AtOpening reads the values of every matching row now, keeping at most
// maxRowsReadAtOpening of them; otherwise only ids are read, or, for a whole table with no
// condition, only the last row id.
SqlRecordSet::SqlRecordSet(std::shared_ptr<Database> db, QString table, const QString &whereSql,
                           const QVariantList &values, Reading reading)
    : m_db(std::move(db)), m_table(std::move(table))
{
    const QString quotedTable = ScheduleStatement::quoted(m_table);
    const bool readRows = reading == Reading::AtOpening;
    // The rows of a whole table become known as the set is walked: a large
    // schedule opens at once. Rows added after this moment are not the set's.
    const bool walked = !readRows && whereSql.isEmpty();
    // One short read: the ids, the column names and the rows agree.
    ReadTransaction read(*m_db);
    if (!walked) {
        // AtOpening reads ids and values together; otherwise only ids are read, and values come
        // later by rowid through m_rowQuery.
        QSqlQuery rows = prepared((readRows ? QStringLiteral("SELECT rowid, * FROM ")
                                            : QStringLiteral("SELECT rowid FROM ")) +
                                  quotedTable + whereSql + QStringLiteral(" ORDER BY rowid"));
        // The statement's values bind by position, in the order of whereSql's parameters.
        for (const QVariant &v : values)
            rows.addBindValue(v);
        if (!rows.exec())
            storeFailed(rows);
        const QSqlRecord record = rows.record();
        const int fields = record.count();
        // Field 0 is rowid, so column names start at 1; when only ids were read, the names come
        // from the LIMIT 0 query below instead.
        for (int i = 1; readRows && i < fields; ++i)
            m_columns.push_back(record.fieldName(i));
        while (rows.next()) {
            const qint64 rowId = rows.value(0).toLongLong();
            m_rowIds.push_back(rowId);
            // Ids beyond the cap are still listed; their values are read by rowid when the set
            // reaches them.
            if (readRows && m_rowIds.size() <= maxRowsReadAtOpening) {
                QVariantList row;
                for (int i = 1; i < fields; ++i)
                    row.push_back(rows.value(i));
                m_readAtOpening.insert(rowId, row);
            }
        }
    }
    if (walked) {
        QSqlQuery last = prepared(QStringLiteral("SELECT max(rowid) FROM ") + quotedTable);
        if (!last.exec() || !last.next())
            storeFailed(last);
        // max(rowid) of an empty table is NULL: there is nothing to walk, and every row is known
        // at once.
        m_everyRowKnown = last.isNull(0);
        // knowMoreRows never reads past this id.
        m_lastRowIdAtOpening = last.value(0).toLongLong();
        // finish tells the driver that no more rows are wanted from this statement.
        last.finish();
    }
    if (!readRows) {
        // LIMIT 0 returns no rows but still gives the record of column names.
        QSqlQuery shape =
            prepared(QStringLiteral("SELECT * FROM ") + quotedTable + QStringLiteral(" LIMIT 0"));
        if (!shape.exec())
            storeFailed(shape);
        const QSqlRecord record = shape.record();
        for (int i = 0; i < record.count(); ++i)
            m_columns.push_back(record.fieldName(i));
    }
    // Prepared once and reused by readRow for every row read by id, with one rowid bound each
    // time.
    m_rowQuery = prepared(QStringLiteral("SELECT * FROM ") + quotedTable +
                          QStringLiteral(" WHERE rowid = ?"));
}

// Expects an executed query and reads it to its end; m_fixed makes the set read-only.
SqlRecordSet::SqlRecordSet(std::shared_ptr<Database> db, QSqlQuery &query)
    : m_db(std::move(db)), m_fixed(true)
{
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        m_columns.push_back(record.fieldName(i));
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row.push_back(query.value(i));
        m_fixedRows.push_back(row);
    }
}

SqlRecordSet::~SqlRecordSet() = default;

int SqlRecordSet::rowCount() const
{
    if (m_fixed)
        return static_cast<int>(m_fixedRows.size());
    // A count needs every id, so this walks the rest of a table at once.
    knowMoreRows(std::numeric_limits<int>::max());
    return static_cast<int>(m_rowIds.size());
}

bool SqlRecordSet::hasRowAt(qsizetype position) const
{
    if (m_fixed)
        return position >= 0 && position < m_fixedRows.size();
    // Each round asks for whichever is larger, the ids still missing up to position or
    // moreRowsAtATime, until position is reached or the walk ends; e.g. position 250 with 100 ids
    // known and a smaller batch size asks for 151.
    while (position >= m_rowIds.size() && !m_everyRowKnown)
        knowMoreRows(
            static_cast<int>(std::max<qsizetype>(position + 1 - m_rowIds.size(), moreRowsAtATime)));
    return position >= 0 && position < m_rowIds.size();
}

int SqlRecordSet::rowsKnown() const
{
    return static_cast<int>(m_fixed ? m_fixedRows.size() : m_rowIds.size());
}

bool SqlRecordSet::everyRowKnown() const
{
    return m_fixed || m_everyRowKnown;
}

void SqlRecordSet::knowMoreRows(int more) const
{
    // A fixed set, a finished walk, or a request for zero or fewer rows reads nothing.
    if (m_fixed || m_everyRowKnown || more <= 0)
        return;
    // By the table's own key, from the last row known on: each read costs
    // the rows it gives, wherever it starts.
    QSqlQuery rows =
        prepared(QStringLiteral("SELECT rowid FROM ") + ScheduleStatement::quoted(m_table) +
                 QStringLiteral(" WHERE rowid > ? AND rowid <= ? ORDER BY rowid LIMIT ?"));
    // The bounds: after the last id known, up to the last id at opening.
    rows.addBindValue(m_lastRowIdKnown);
    rows.addBindValue(m_lastRowIdAtOpening);
    rows.addBindValue(more);
    if (!rows.exec())
        readFailed(rows);
    int read = 0;
    while (rows.next()) {
        m_lastRowIdKnown = rows.value(0).toLongLong();
        m_rowIds.push_back(m_lastRowIdKnown);
        ++read;
    }
    // Fewer rows than were asked for means the range is exhausted; a batch that comes back exactly
    // full takes one more read, which returns nothing, to find that out.
    if (read < more)
        m_everyRowKnown = true;
}

bool SqlRecordSet::eof() const
{
    // Right after a delete the set is on no row, yet it is at neither end, so moveNext still
    // works.
    if (m_currentDeleted)
        return false;
    // An empty set is at both ends; otherwise eof is a position past the last row, found by
    // walking as far as it.
    return !hasRowAt(0) || (m_position >= 0 && !hasRowAt(m_position));
}

bool SqlRecordSet::bof() const
{
    if (m_currentDeleted)
        return false;
    // Position -1 is before the first row.
    return !hasRowAt(0) || m_position < 0;
}

bool SqlRecordSet::hasCurrent() const
{
    return !m_currentDeleted && hasRowAt(m_position);
}

int SqlRecordSet::recordCount() const
{
    return rowCount();
}

void SqlRecordSet::moveTo(qsizetype position)
{
    // A move drops an edit that was not stored.
    cancelUpdate();
    // The new position names a row again.
    m_currentDeleted = false;
    m_position = position;
}

void SqlRecordSet::moveFirst()
{
    if (!hasRowAt(0))
        throw ScheduleError::noCurrentRecord();
    moveTo(0);
}

void SqlRecordSet::moveLast()
{
    if (rowCount() == 0)
        throw ScheduleError::noCurrentRecord();
    // rowCount walks the whole table first, so this reaches the true last row.
    moveTo(rowCount() - 1);
}

void SqlRecordSet::moveNext()
{
    if (eof())
        throw ScheduleError::noCurrentRecord();
    // After a delete the next row has already slid into the deleted one's place.
    moveTo(m_currentDeleted ? m_position : m_position + 1);
}

void SqlRecordSet::movePrevious()
{
    if (bof())
        throw ScheduleError::noCurrentRecord();
    // From position 0 this goes to -1, before the first row, where bof becomes true.
    moveTo(m_position - 1);
}

void SqlRecordSet::requireCurrent() const
{
    if (!hasCurrent())
        throw ScheduleError::noCurrentRecord();
}

void SqlRecordSet::requireUpdatable() const
{
    if (m_fixed)
        throw ScheduleError(ScheduleError::ReadOnlyRows,
                            QStringLiteral("The rows of a count cannot be changed."));
}

void SqlRecordSet::addNew()
{
    requireUpdatable();
    cancelUpdate();
    m_mode = Mode::Add;
    m_original.clear();
    // A blank row, every column NULL and unchanged, so storeNew writes only the columns that were
    // set.
    m_buffer = QVariantList(m_columns.size());
    m_changed = QList<bool>(m_columns.size(), false);
}

void SqlRecordSet::edit()
{
    requireUpdatable();
    requireCurrent();
    cancelUpdate();
    // requireCurrent has already walked far enough for m_position to name a listed id.
    const qint64 rowId = m_rowIds.at(m_position);
    // What is stored now, whatever was read before: the store depends on it.
    m_readAtOpening.remove(rowId);
    // readRowForEdit also records each column's stored form, which storeEdit's guard compares
    // against.
    m_original = readRowForEdit(rowId);
    m_buffer = m_original;
    m_changed = QList<bool>(m_columns.size(), false);
    m_dependsOn = QList<bool>(m_columns.size(), false);
    // No column starts with a pending putInFront.
    m_inFront = decltype(m_inFront)(m_columns.size());
    m_mode = Mode::Edit;
}

void SqlRecordSet::dependOn(const QStringList &columns)
{
    if (m_mode == Mode::None)
        throw ScheduleError(ScheduleError::NotEditing,
                            QStringLiteral("The row must be edited before a store can depend on "
                                           "its columns."));
    // A new row depends on nothing stored.
    if (m_mode == Mode::Add)
        return;
    // columnIndex throws UnknownColumn for a name the set lacks.
    for (const QString &column : columns)
        m_dependsOn[columnIndex(column)] = true;
}

namespace {
// Whether `text` begins with the note `note`: ended there, not a longer word
// or number that starts alike.
bool notedFirst(const QString &text, const QString &note)
{
    if (!text.startsWith(note))
        return false;
    if (text.size() == note.size())
        return true;
    const QChar next = text.at(note.size());
    // Only ASCII letters and digits continue a note, as in the GLOB [0-9A-Za-z] of storeEdit; e.g.
    // note "A1" comes first in "A1 x" and in "A1, x", but not in "A12".
    return !(next.unicode() < 128 && next.isLetterOrNumber());
}
} // namespace

void SqlRecordSet::putInFront(const QString &column, const QString &text, const QString &separator,
                              const QString &replacing)
{
    if (m_mode != Mode::Edit) {
        // With no stored value to build on, the text is simply set through setValue's checks,
        // which throw NotEditing when nothing is being edited.
        setValue(column, text);
        return;
    }
    const int index = columnIndex(column);
    const QString stored = typed(column, m_original.at(index)).toString();
    // Previews in the buffer what the database will write: with replacing "A1", stored "A1 old"
    // and text "B2", the result is "B2 old"; otherwise text, separator and the stored value are
    // joined, or the text alone when nothing is stored.
    if (!replacing.isEmpty() && notedFirst(stored, replacing))
        m_buffer[index] = text + stored.mid(replacing.size());
    else
        m_buffer[index] = stored.isEmpty() ? text : text + separator + stored;
    m_changed[index] = true;
    // Kept so storeEdit can redo this against what is stored at the moment of the store, not what
    // was read.
    m_inFront[index] = InFront{text, separator, replacing};
}

void SqlRecordSet::update()
{
    switch (m_mode) {
    case Mode::None:
        throw ScheduleError(ScheduleError::NotEditing,
                            QStringLiteral("There is no new or edited row to store."));
    case Mode::Edit:
        storeEdit();
        break;
    case Mode::Add:
        storeNew();
        break;
    }
    // Reached only when the store did not throw; a failed store keeps the buffer, so the caller
    // can retry or cancel.
    cancelUpdate();
}

void SqlRecordSet::cancelUpdate() noexcept
{
    m_mode = Mode::None;
    m_original.clear();
    m_buffer.clear();
    m_changed.clear();
    m_storedForms.clear();
    m_dependsOn.clear();
    m_inFront.clear();
}

bool SqlRecordSet::editing() const
{
    return m_mode != Mode::None;
}

void SqlRecordSet::storeEdit()
{
    // m_position still names the edited row: edit checked it, and any move would have cancelled
    // the edit.
    const qint64 rowId = m_rowIds.at(m_position);
    QStringList assignments;
    QVariantMap values;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (!m_changed.at(i))
            continue;
        const QString column = ScheduleStatement::quoted(m_columns.at(i));
        // Parameter names carry the column's index, so each column's values stay apart.
        const QString n = QString::number(i);
        if (const auto &inFront = m_inFront.at(i)) {
            // Written by the database onto what it holds at the moment of the
            // store, so those bytes and any change made meanwhile stay: the
            // note it replaces gives way to the text, whatever another
            // program wrote after it; otherwise the text goes in front.
            assignments.push_back(
                QStringLiteral("%1 = CASE WHEN :replacing%2 <> '' "
                               "AND substr(%1, 1, length(:replacing%2)) = :replacing%2 "
                               "AND substr(%1, length(:replacing%2) + 1, 1) "
                               "NOT GLOB '[0-9A-Za-z]' "
                               "THEN :text%2 || substr(%1, length(:replacing%2) + 1) "
                               "WHEN length(%1) > 0 THEN :joined%2 || %1 ELSE :text%2 END")
                    .arg(column, n));
            // The three values the CASE reads; :joined, the text followed by the separator, goes
            // before a non-empty value.
            values.insert(QStringLiteral(":replacing") + n, inFront->replacing);
            values.insert(QStringLiteral(":text") + n, inFront->text);
            values.insert(QStringLiteral(":joined") + n, inFront->text + inFront->separator);
        } else {
            // Plain columns are written from the buffer, which setValue already put in stored
            // form.
            assignments.push_back(column + QStringLiteral(" = :new") + n);
            values.insert(QStringLiteral(":new") + n, m_buffer.at(i));
        }
    }
    // When nothing changed no statement runs, yet the row still becomes lastModified.
    if (!assignments.isEmpty()) {
        // Only while the columns this store overwrites or depends on still
        // hold, byte for byte, what edit() read: a change another program
        // made to them meanwhile is never overwritten. Columns nobody writes
        // may change freely.
        QStringList unchanged = {QStringLiteral("rowid = :rowid")};
        values.insert(QStringLiteral(":rowid"), rowId);
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            const bool overwritten = m_changed.at(i) && !m_inFront.at(i);
            // A putInFront column is not compared unless dependOn named it, since its CASE builds
            // on whatever is stored.
            if (!overwritten && !m_dependsOn.at(i))
                continue;
            const QString name = QStringLiteral(":was") + QString::number(i);
            unchanged.push_back(storedForm(ScheduleStatement::quoted(m_columns.at(i))) +
                                QStringLiteral(" = ") + name);
            // m_storedForms came from readRowForEdit, in the same typeof:hex shape that storedForm
            // computes here.
            values.insert(name, m_storedForms.at(i));
        }
        QSqlQuery q = prepared(QStringLiteral("UPDATE ") + ScheduleStatement::quoted(m_table) +
                               QStringLiteral(" SET ") + assignments.join(QStringLiteral(", ")) +
                               QStringLiteral(" WHERE ") + unchanged.join(QStringLiteral(" AND ")));
        // Bound by name, so the map's order does not matter.
        for (auto v = values.cbegin(); v != values.cend(); ++v)
            q.bindValue(v.key(), v.value());
        if (!q.exec())
            storeFailed(q);
        // No row matched: either the row is gone, which readRow reports as RowDeleted, or a
        // guarded column changed.
        if (q.numRowsAffected() == 0) {
            (void)readRow(rowId); // throws when the row is gone
            throw ScheduleError(ScheduleError::RowChanged,
                                QStringLiteral("The row was changed by another program since it "
                                               "was read; it was not stored."));
        }
    }
    m_lastModified = rowId;
}

void SqlRecordSet::storeNew()
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (!m_changed.at(i))
            continue;
        names.push_back(ScheduleStatement::quoted(m_columns.at(i)));
        marks.push_back(QStringLiteral("?"));
        values.push_back(m_buffer.at(i));
    }
    const QString table = ScheduleStatement::quoted(m_table);
    // When no column was set, DEFAULT VALUES lets the table's defaults fill the row, such as
    // RunYN's 1.
    QSqlQuery q = prepared(
        names.isEmpty()
            ? QStringLiteral("INSERT INTO ") + table + QStringLiteral(" DEFAULT VALUES")
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        storeFailed(q);
    // lastInsertId gives the new row's rowid.
    const qint64 rowId = q.lastInsertId().toLongLong();
    // A new row joins the set at its end, after every row of the opening.
    (void)rowCount();
    // The position does not move; the new row is reached by moving to the end or by its bookmark.
    m_rowIds.push_back(rowId);
    m_lastModified = rowId;
}

void SqlRecordSet::deleteCurrent()
{
    requireUpdatable();
    requireCurrent();
    cancelUpdate();
    const qint64 rowId = m_rowIds.at(m_position);
    QSqlQuery q = prepared(QStringLiteral("DELETE FROM ") + ScheduleStatement::quoted(m_table) +
                           QStringLiteral(" WHERE rowid = ?"));
    q.addBindValue(rowId);
    if (!q.exec())
        storeFailed(q);
    // Zero rows deleted means the row was already gone; it stays listed, because the throw comes
    // before removeAt.
    if (q.numRowsAffected() == 0)
        throw ScheduleError(ScheduleError::RowDeleted,
                            QStringLiteral("The row was deleted by another program."));
    // The next row slides into this position, and m_currentDeleted makes moveNext stay on it.
    m_rowIds.removeAt(m_position);
    m_readAtOpening.remove(rowId);
    m_currentDeleted = true;
}

int SqlRecordSet::position() const
{
    return hasCurrent() ? static_cast<int>(m_position) : -1;
}

void SqlRecordSet::setPosition(int position)
{
    if (!hasRowAt(position))
        throw ScheduleError::noCurrentRecord();
    moveTo(position);
}

QVariant SqlRecordSet::bookmark() const
{
    requireCurrent();
    // A fixed set's bookmark is its position; a table set's is the rowid, which still names the
    // row after other rows are deleted.
    return m_fixed ? QVariant(qlonglong(m_position)) : QVariant(qlonglong(m_rowIds.at(m_position)));
}

void SqlRecordSet::setBookmark(const QVariant &bookmark)
{
    bool ok = false;
    const qint64 mark = bookmark.toLongLong(&ok);
    // A negative mark also fails, because its position is below 0.
    const qsizetype position = !ok       ? -1
                               : m_fixed ? (mark < rowCount() ? mark : -1)
                                         : knownPositionOf(mark);
    if (position < 0)
        throw ScheduleError(ScheduleError::BadBookmark,
                            QStringLiteral("The bookmark names no row of this set."));
    moveTo(position);
}

qsizetype SqlRecordSet::knownPositionOf(qint64 rowId) const
{
    // Searches only ids not searched yet, then fetches a batch and repeats; it stops when the id
    // is found, when the walk is done, or when the id lies outside what is left to walk (already
    // passed, or added after opening).
    qsizetype from = 0;
    for (;;) {
        const qsizetype found = m_rowIds.indexOf(rowId, from);
        if (found >= 0 || m_everyRowKnown || rowId <= m_lastRowIdKnown ||
            rowId > m_lastRowIdAtOpening)
            return found;
        from = m_rowIds.size();
        knowMoreRows(moreRowsAtATime);
    }
}

QVariant SqlRecordSet::lastModified() const
{
    return m_lastModified ? QVariant(qlonglong(*m_lastModified)) : QVariant();
}

QVariant SqlRecordSet::value(const QString &column) const
{
    // While editing, the buffer is read, so a value reads back, in typed form, as it was set.
    if (m_mode != Mode::None)
        return typed(column, m_buffer.at(columnIndex(column)));
    requireCurrent();
    const int index = columnIndex(column);
    const QVariant stored = currentRow().at(index);
    // A fixed set's values come unconverted, since its columns need not be schedule columns.
    return m_fixed ? stored : typed(column, stored);
}

void SqlRecordSet::setValue(const QString &column, const QVariant &value)
{
    if (m_mode == Mode::None) {
        requireCurrent();
        throw ScheduleError(
            ScheduleError::NotEditing,
            QStringLiteral("The row must be edited before %1 can be changed.").arg(column));
    }
    const int index = columnIndex(column);
    // Matched by kind: writing a different id throws, while an empty value or the same id text is
    // ignored.
    if (ScheduleTable::kindOf(column) == ScheduleTable::Kind::Id) {
        // The store numbers the rows; writing back the same number is harmless.
        if (ScheduleTable::isEmpty(value) || value.toString() == m_buffer.at(index).toString())
            return;
        throw ScheduleError(
            ScheduleError::BadValue,
            QStringLiteral("%1 is given by the schedule and cannot be changed.").arg(column));
    }
    // storable may throw BadValue, which leaves the buffer and the changed flags as they were.
    m_buffer[index] = ScheduleTable::storable(column, value);
    m_changed[index] = true;
    // A plain set overrides an earlier putInFront on the same column.
    if (m_mode == Mode::Edit)
        m_inFront[index].reset();
}

QStringList SqlRecordSet::columnNames() const
{
    return m_columns;
}

QList<QVariantList> SqlRecordSet::readAll() const
{
    if (m_fixed)
        return m_fixedRows;
    // One statement for the lot, not one per row, so a large schedule reads
    // quickly; the set's own rows are the ones it keeps.
    QSqlQuery rows =
        prepared(QStringLiteral("SELECT rowid, * FROM ") + ScheduleStatement::quoted(m_table) +
                 QStringLiteral(" ORDER BY rowid"));
    if (!rows.exec())
        readFailed(rows);
    const QList<ScheduleTable::Kind> kinds = kindsOf(m_columns);
    TypedValues typedValues;
    (void)rowCount();
    // Both in row id order: the set's rows are met in one walk.
    QList<qint64> wanted = m_rowIds.mid(0, m_rowIds.size());
    // Sorted because the merge below needs ascending ids.
    std::sort(wanted.begin(), wanted.end());
    auto next = wanted.cbegin();
    QList<QVariantList> all;
    all.reserve(wanted.size());
    // Merges the table's rows with the wanted ids: rows outside the set are skipped, and the loop
    // stops once every wanted id is passed.
    while (rows.next() && next != wanted.cend()) {
        const qint64 rowId = rows.value(0).toLongLong();
        while (next != wanted.cend() && *next < rowId)
            ++next;
        if (next == wanted.cend() || *next != rowId)
            continue;
        all.push_back(typedValues.row(rows, kinds));
    }
    return all;
}

QList<QVariantList> SqlRecordSet::readRows(int first, int count) const
{
    (void)hasRowAt(qsizetype(first) + count - 1);
    // The hasRowAt above has walked far enough to cover the last row asked for, if the set has it.
    const qsizetype known = rowsKnown();
    // The range is clipped to the known rows: e.g. first 90 and count 20 with 100 rows known give
    // rows 90 to 100.
    const qsizetype from = std::clamp<qsizetype>(first, 0, known);
    const qsizetype to = std::clamp<qsizetype>(qsizetype(first) + count, from, known);
    if (m_fixed)
        return m_fixedRows.mid(from, to - from);
    if (from == to)
        return {};
    const QList<qint64> ids = m_rowIds.mid(from, to - from);
    // The ids need not be in order; the lowest and highest bound the read.
    const auto [lowest, highest] = std::minmax_element(ids.cbegin(), ids.cend());
    // The rows between the first and the last row id: for a table's rows,
    // those wanted and the few added meanwhile, found by the table's own key.
    QSqlQuery rows =
        prepared(QStringLiteral("SELECT rowid, * FROM ") + ScheduleStatement::quoted(m_table) +
                 QStringLiteral(" WHERE rowid BETWEEN ? AND ?"));
    rows.addBindValue(*lowest);
    rows.addBindValue(*highest);
    if (!rows.exec())
        readFailed(rows);
    const QList<ScheduleTable::Kind> kinds = kindsOf(m_columns);
    TypedValues typedValues;
    QHash<qint64, QVariantList> read;
    while (rows.next())
        read.insert(rows.value(0).toLongLong(), typedValues.row(rows, kinds));
    QList<QVariantList> wanted;
    wanted.reserve(ids.size());
    for (const qint64 id : ids)
        wanted.push_back(read.value(id));
    return wanted;
}

int SqlRecordSet::columnIndex(const QString &column) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    // The first case-insensitive match wins.
    throw ScheduleError(ScheduleError::UnknownColumn,
                        QStringLiteral("The schedule has no column \"%1\".").arg(column));
}

QVariantList SqlRecordSet::currentRow() const
{
    requireCurrent();
    if (m_fixed)
        return m_fixedRows.at(m_position);
    const qint64 rowId = m_rowIds.at(m_position);
    const auto early = m_readAtOpening.constFind(rowId);
    // Rows read at opening are used until edit or deleteCurrent drops them; the others are read
    // fresh each time.
    return early != m_readAtOpening.cend() ? *early : readRow(rowId);
}

QVariantList SqlRecordSet::readRow(qint64 rowId) const
{
    // Reuses the statement prepared in the constructor, binding the rowid at position 0.
    m_rowQuery->bindValue(0, rowId);
    if (!m_rowQuery->exec())
        storeFailed(*m_rowQuery);
    if (!m_rowQuery->next()) {
        m_rowQuery->finish();
        throw ScheduleError(ScheduleError::RowDeleted,
                            QStringLiteral("The row was deleted by another program."));
    }
    QVariantList row;
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        row.push_back(m_rowQuery->value(static_cast<int>(i)));
    // Releases the read lock at once, so other programs can write.
    m_rowQuery->finish();
    return row;
}

QVariantList SqlRecordSet::readRowForEdit(qint64 rowId)
{
    if (!m_editQuery) {
        QStringList forms;
        for (const QString &column : std::as_const(m_columns))
            forms.push_back(storedForm(ScheduleStatement::quoted(column)));
        // Prepared on the first edit: the row's values come first, then each column's stored form,
        // so field count + i holds column i's form.
        m_editQuery = prepared(QStringLiteral("SELECT *, ") + forms.join(QStringLiteral(", ")) +
                               QStringLiteral(" FROM ") + ScheduleStatement::quoted(m_table) +
                               QStringLiteral(" WHERE rowid = ?"));
    }
    m_editQuery->bindValue(0, rowId);
    if (!m_editQuery->exec())
        storeFailed(*m_editQuery);
    if (!m_editQuery->next()) {
        m_editQuery->finish();
        throw ScheduleError(ScheduleError::RowDeleted,
                            QStringLiteral("The row was deleted by another program."));
    }
    const int count = static_cast<int>(m_columns.size());
    QVariantList row;
    m_storedForms.clear();
    for (int i = 0; i < count; ++i) {
        row.push_back(m_editQuery->value(i));
        m_storedForms.push_back(m_editQuery->value(count + i).toString());
    }
    m_editQuery->finish();
    return row;
}

QSqlQuery SqlRecordSet::prepared(const QString &sql) const
{
    QSqlQuery q(m_db->connection());
    // Forward-only, since every reader here walks its results once.
    q.setForwardOnly(true);
    // A statement that fails to prepare is reported as a store failure, even for a read.
    if (!q.prepare(sql))
        storeFailed(q);
    return q;
}

void SqlRecordSet::storeFailed(const QSqlQuery &query) const
{
    // Throws and never returns, like readFailed, so callers need no code after it.
    throw Database::failure(
        QStringLiteral("The schedule %1 refused the change or read").arg(m_db->path()),
        query.lastError());
}

void SqlRecordSet::readFailed(const QSqlQuery &query) const
{
    throw Database::failure(QStringLiteral("The schedule %1 cannot be read").arg(m_db->path()),
                            query.lastError());
}
