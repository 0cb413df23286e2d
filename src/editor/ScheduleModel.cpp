/*
 * An editable table model over a schedule table. It owns the database and the record set, serves
 * cells from kept pages, and keeps at most one row under edit. That row, m_edited, shows m_read
 * (the values last read for it) overlaid by m_changes (the cells setData took since then). submit
 * checks the repeat rule and stores only those changes, and it refuses when the stored row no
 * longer matches m_read. insertRows appends one new row, which dropNewRow removes again until it
 * is stored; m_announcing keeps fetchMore from adding rows while a begin/end pair is open.
 */
#include "editor/ScheduleModel.h"

#include "schedule/Database.h"
#include "schedule/RecordSet.h"
#include "schedule/RepeatRule.h"
#include "schedule/ScheduleError.h"
#include "schedule/ScheduleStatement.h"
#include "schedule/ScheduleTable.h"

#include <QSqlError>
#include <QSqlQuery>

#include <exception>

ScheduleModel::ScheduleModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_moreRows.setInterval(stepPauseMs);
    connect(&m_moreRows, &QTimer::timeout, this, [this] { fetchMore({}); });
}

ScheduleModel::~ScheduleModel() = default;

void ScheduleModel::open(const QString &path, const QString &table)
{
    // Closing first means a failed open below leaves the model empty rather than on the previous
    // table.
    close();
    auto db = Database::open(path);
    std::unique_ptr<RecordSet> set = RecordSet::openTable(db, table);
    // The first page at once: a schedule that cannot be read says so now.
    QList<QVariantList> firstPage = set->readRows(0, pageRows);
    // Held across the reset, so a fetchMore that a view calls during endResetModel adds no rows
    // mid-reset.
    m_announcing = true;
    beginResetModel();
    m_db = std::move(db);
    m_table = table;
    m_set = std::move(set);
    m_columns = m_set->columnNames();
    m_rows = m_set->rowsKnown();
    m_pages.insert(0, std::move(firstPage));
    m_recent.push_back(0);
    endResetModel();
    m_announcing = false;
    if (canFetchMore({}))
        m_moreRows.start();
}

void ScheduleModel::close()
{
    // The timer stops first, so no step runs against a set being released.
    m_moreRows.stop();
    beginResetModel();
    m_set.reset();
    m_db.reset();
    m_columns.clear();
    m_rows = 0;
    m_pages.clear();
    m_recent.clear();
    // -1 means no row is under edit.
    m_edited = -1;
    m_new = false;
    m_read.clear();
    m_changes.clear();
    endResetModel();
}

void ScheduleModel::showRowsKnown()
{
    const int known = m_set ? m_set->rowsKnown() : 0;
    if (known <= m_rows)
        return;
    m_announcing = true;
    beginInsertRows({}, m_rows, known - 1);
    m_rows = known;
    endInsertRows();
    m_announcing = false;
}

int ScheduleModel::rowOfKey(const QString &key)
{
    const int idColumn = columnOf(ScheduleTable::ID);
    // -1 when there is no set, the key is empty or the table has no ID column.
    if (!m_set || key.isEmpty() || idColumn < 0)
        return -1;
    // The key's row id by the table's index, then its place among the rows
    // of the opening: no row is read on the way.
    QSqlQuery q(m_db->connection());
    q.setForwardOnly(true);
    // Table and column names are quoted by ScheduleStatement and only the key is bound; ORDER BY
    // rowid LIMIT 1 picks the earliest row when a key repeats.
    bool ok = q.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1")
                            .arg(ScheduleStatement::quoted(m_table),
                                 ScheduleStatement::quoted(m_columns.at(idColumn))));
    q.addBindValue(key);
    if (!ok || !q.exec())
        throw Database::failure(QStringLiteral("The schedule %1 cannot be read").arg(m_db->path()),
                                q.lastError());
    if (!q.next())
        return -1;
    const qint64 rowId = q.value(0).toLongLong();
    q.finish();
    try {
        // The set's position after this move is the row's place in the model.
        m_set->setBookmark(rowId);
    } catch (const ScheduleError &error) {
        // A row added since the opening is not one of the model's.
        if (error.kind() == ScheduleError::BadBookmark)
            return -1;
        throw;
    }
    // Rows the set learned while moving are announced first, so the returned row lies within
    // rowCount.
    showRowsKnown();
    return m_set->position();
}

bool ScheduleModel::hasRow(int row)
{
    if (!m_set || row < 0)
        return false;
    showRowsKnown();
    // Learns 16384 rows at a time until `row` is known or the set ends, so a far row can read the
    // whole table; a read failure throws out of here.
    while (row >= m_rows && !m_set->everyRowKnown()) {
        m_set->knowMoreRows(rowsAtATime);
        showRowsKnown();
    }
    return row < m_rows;
}

int ScheduleModel::lastRow()
{
    if (!m_set)
        return -1;
    (void)m_set->recordCount();
    showRowsKnown();
    return m_rows - 1;
}

int ScheduleModel::columnOf(const QString &name) const
{
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        // Case-insensitive; the first match wins.
        if (m_columns.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(c);
    }
    return -1;
}

bool ScheduleModel::canFetchMore(const QModelIndex &parent) const
{
    // Not while the views take in a change: rows join once they are done.
    return !parent.isValid() && m_set && !m_announcing &&
           (!m_set->everyRowKnown() || m_set->rowsKnown() > m_rows);
}

void ScheduleModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    if (m_set->rowsKnown() == m_rows) {
        try {
            m_set->knowMoreRows(rowsAtATime);
        } catch (const std::exception &) {
            // Busy: asked again in a while.
            m_moreRows.start(1000);
            return;
        }
    }
    showRowsKnown();
    if (canFetchMore(parent))
        m_moreRows.start(stepPauseMs);
    else
        m_moreRows.stop();
}

int ScheduleModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ScheduleModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant ScheduleModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    QVariant value;
    // The edited row comes from m_read and m_changes, not from a page, so unsaved typing and a new
    // row are shown.
    if (index.row() == m_edited) {
        value = editedValue(index.column());
    } else {
        const QList<QVariantList> *page = pageOf(index.row());
        if (!page)
            return {};
        value = page->value(index.row() % pageRows).value(index.column());
    }
    // EditRole gets the raw value, which the delegate formats itself.
    if (role != Qt::DisplayRole)
        return value;
    // Shown when painted: only the cells on the screen are ever formatted.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    return ScheduleTable::shownText(value);
}

const QList<QVariantList> *ScheduleModel::pageOf(int row) const
{
    if (!m_set || row < 0 || row >= m_rows)
        return nullptr;
    // Same paging and eviction as the grid model: e.g. row 130 is row 2 of page 2.
    const int page = row / pageRows;
    const auto kept = m_pages.constFind(page);
    if (kept != m_pages.cend()) {
        if (m_recent.constLast() != page) {
            m_recent.removeOne(page);
            m_recent.push_back(page);
        }
        return &*kept;
    }
    QList<QVariantList> rows;
    try {
        rows = m_set->readRows(page * pageRows, pageRows);
    } catch (const std::exception &) {
        // Busy or unreadable: the cells stay empty and the next paint asks again.
        return nullptr;
    }
    if (m_recent.size() >= keptPages)
        m_pages.remove(m_recent.takeFirst());
    m_recent.push_back(page);
    return &*m_pages.insert(page, std::move(rows));
}

QVariant ScheduleModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        // ColumnNameRole gives the raw name the delegate reads by; DisplayRole gives the heading
        // made from it.
        if (role == ColumnNameRole)
            return m_columns.at(section);
        if (role == Qt::DisplayRole)
            return ScheduleTable::headingOf(m_columns.at(section));
    }
    // Rows are numbered from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ScheduleModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The key is the store's.
    if (index.isValid() &&
        ScheduleTable::kindOf(m_columns.value(index.column())) != ScheduleTable::Kind::Id)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant ScheduleModel::editedValue(int column) const
{
    const auto changed = m_changes.constFind(column);
    // A change wins over the read value; a column with neither reads as an invalid QVariant.
    return changed != m_changes.cend() ? *changed : m_read.value(column);
}

void ScheduleModel::showEdited(QVariantList values)
{
    // The changes are forgotten too. An empty list stands for a row that is gone.
    m_read = std::move(values);
    m_changes.clear();
    // The kept page shows the row as read now too.
    if (const auto kept = m_pages.find(m_edited / pageRows); kept != m_pages.end()) {
        // A new row past its page's last row has no slot in the page to patch.
        if (m_edited % pageRows < kept->size())
            (*kept)[m_edited % pageRows] = m_read;
    }
    emit dataChanged(index(m_edited, 0), index(m_edited, columnCount() - 1));
}

void ScheduleModel::readAfresh(int row)
{
    if (!m_set || row < 0 || row >= m_rows)
        throw ScheduleError::noCurrentRecord();
    // A new row has nothing stored to read, so it is left as it is.
    if (m_new && row == m_edited)
        return;
    // Read before anything changes: a failed read leaves the model as it was.
    const QVariantList values = m_set->readRows(row, 1).value(0);
    // Switching rows drops an unsaved new row, and showEdited drops any changes.
    dropNewRow();
    m_edited = row;
    showEdited(values);
    // A deleted row still becomes the edited one and shows empty before the error goes out.
    if (values.isEmpty())
        throw ScheduleError(ScheduleError::RowDeleted,
                            QStringLiteral("The command here was deleted by another program."));
}

bool ScheduleModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the edited row takes values, so readAfresh must choose it first; the value waits in
    // m_changes until submit.
    if (role != Qt::EditRole || !index.isValid() || index.row() != m_edited ||
        !(flags(index) & Qt::ItemIsEditable))
        return false;
    m_changes.insert(index.column(), value);
    emit dataChanged(index, index);
    return true;
}

void ScheduleModel::revert()
{
    if (m_edited < 0 || m_changes.isEmpty())
        return;
    // A pending new row stays; only its typed values go.
    m_changes.clear();
    emit dataChanged(index(m_edited, 0), index(m_edited, columnCount() - 1));
}

const ScheduleError *ScheduleModel::failure() const noexcept
{
    return m_failure.get();
}

bool ScheduleModel::failed(const ScheduleError &error)
{
    // A copy is kept for failure() and false is returned, so the bool-returning overrides can
    // report an error that Qt's interfaces cannot carry.
    m_failure = std::make_unique<ScheduleError>(error);
    return false;
}

void ScheduleModel::checkRepeat() const
{
    // A missing date or time column gives -1, which m_changes never holds.
    const int repeat = columnOf(ScheduleTable::Repeat);
    const int date = columnOf(ScheduleTable::cmdDate);
    const int time = columnOf(ScheduleTable::cmdTime);
    // A row another program wrote so is left to the runner unless the user
    // changes when or how it repeats.
    if (repeat < 0 ||
        !(m_changes.contains(repeat) || m_changes.contains(date) || m_changes.contains(time)))
        return;
    const QString rule = editedValue(repeat).toString();
    const auto from = ScheduleTable::dateOf(editedValue(date));
    // No rule, or a date that cannot be read, skips the check; a missing time is checked as a null
    // QTime.
    if (rule.isEmpty() || !from)
        return;
    const QString why = RepeatRule::whyNotFrom(
        rule, *from, ScheduleTable::timeOf(editedValue(time)).value_or(QTime()));
    if (!why.isEmpty())
        throw ScheduleError(ScheduleError::BadValue,
                            QStringLiteral("\"%1\" cannot repeat from this date and time: %2. "
                                           "The change was not saved.")
                                .arg(RepeatRule::nameOf(rule), why));
}

bool ScheduleModel::submit()
{
    // Cleared at each submit, so failure() speaks only of this one.
    m_failure.reset();
    // A new row is stored even when nothing was typed into it.
    if (m_edited < 0 || (m_changes.isEmpty() && !m_new))
        return true;
    try {
        checkRepeat();
        store();
    } catch (const ScheduleError &error) {
        return failed(error);
    }
    return true;
}

void ScheduleModel::store()
{
    // Runs on every way out, each throw below included, and cancels only while the set is still
    // editing.
    struct CancelOnFailure
    {
        RecordSet &set;
        ~CancelOnFailure()
        {
            if (set.editing())
                set.cancelUpdate();
        }
    } cancel{*m_set};
    if (m_new) {
        m_set->addNew();
    } else {
        // The model row is the set's position.
        m_set->setPosition(m_edited);
        try {
            m_set->edit();
        } catch (const ScheduleError &error) {
            if (error.kind() != ScheduleError::RowDeleted)
                throw;
            // The row is gone: the change has nowhere to go, so it is dropped
            // and the user can move on.
            showEdited({});
            throw ScheduleError(ScheduleError::RowDeleted,
                                QStringLiteral("This command was deleted by another program; the "
                                               "changes to it were dropped."));
        }
        // Only what the user changed is written, and only over what they
        // saw: a launch by the runner meanwhile must not be undone.
        for (auto change = m_changes.cbegin(); change != m_changes.cend(); ++change) {
            // Only changed columns are compared: e.g. if the user changed Repeat while the runner
            // rewrote Date, Date is not checked and the store goes ahead.
            if (m_set->value(m_columns.at(change.key())) != m_read.value(change.key())) {
                m_set->cancelUpdate();
                // readAfresh reloads the row, which also clears m_changes, before the error goes
                // out.
                readAfresh(m_edited);
                throw ScheduleError(
                    ScheduleError::RowChanged,
                    QStringLiteral("This command was changed by another program (it may have "
                                   "run) since it was shown, so nothing was saved; check it "
                                   "and press Save again."));
            }
        }
    }
    for (auto change = m_changes.cbegin(); change != m_changes.cend(); ++change)
        m_set->setValue(m_columns.at(change.key()), change.value());
    m_set->update();
    // A new row is the set's last from now on.
    m_new = false;
    // Read back, so m_read holds what the set stored rather than what was typed.
    showEdited(m_set->readRows(m_edited, 1).value(0));
}

bool ScheduleModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // Takes only a single row appended at m_rows, and only while no new row is pending.
    if (!m_set || parent.isValid() || count != 1 || row != m_rows || m_new)
        return false;
    try {
        // Joins every row first: the new one is stored after the last.
        row = lastRow() + 1;
    } catch (const ScheduleError &error) {
        return failed(error);
    }
    m_announcing = true;
    beginInsertRows({}, row, row);
    m_rows = row + 1;
    m_edited = row;
    m_new = true;
    // One invalid value per column, so the new row shows empty cells.
    m_read = QVariantList(m_columns.size());
    m_changes.clear();
    endInsertRows();
    m_announcing = false;
    return true;
}

void ScheduleModel::dropNewRow()
{
    if (!m_new)
        return;
    // Removes only the pending row; the kept pages stay as they are.
    m_announcing = true;
    beginRemoveRows({}, m_edited, m_edited);
    m_new = false;
    m_edited = -1;
    m_read.clear();
    m_changes.clear();
    --m_rows;
    endRemoveRows();
    m_announcing = false;
}

bool ScheduleModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (!m_set || parent.isValid() || count != 1 || row < 0 || row >= m_rows)
        return false;
    if (m_new && row == m_edited) {
        dropNewRow();
        return true;
    }
    m_failure.reset();
    try {
        // The set is moved to the model row and deletes there; a failure leaves the model
        // unchanged.
        m_set->setPosition(row);
        m_set->deleteCurrent();
    } catch (const ScheduleError &error) {
        return failed(error);
    }
    m_announcing = true;
    beginRemoveRows({}, row, row);
    --m_rows;
    // The rows after it move up a place.
    m_pages.clear();
    m_recent.clear();
    // A deleted edited row loses its changes; an edited row after it moves up with the rest.
    if (m_edited == row) {
        m_edited = -1;
        m_read.clear();
        m_changes.clear();
    } else if (m_edited > row) {
        --m_edited;
    }
    endRemoveRows();
    m_announcing = false;
    return true;
}

QString ScheduleModel::describe(const std::exception &error)
{
    const auto *scheduleError = dynamic_cast<const ScheduleError *>(&error);
    // Any other failure is shown as its what() text, read in the local 8-bit encoding.
    if (!scheduleError)
        return QString::fromLocal8Bit(error.what());
    // The driver's words about a lock mean nothing to the user.
    if (scheduleError->kind() == ScheduleError::Busy)
        return QStringLiteral("The schedule is in use by another program; try again in a moment.");
    return scheduleError->description();
}
