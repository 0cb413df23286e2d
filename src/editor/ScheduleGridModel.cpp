/*
 * Presents a RecordSet read-only to a view, reading rows a page at a time when they are painted
 * and keeping a bounded number of pages, the least recently used dropped first. show resets the
 * model onto a set and reads its first page at once. A timer then drives fetchMore, which asks the
 * set to learn more rows and announces them through showRowsKnown until the set knows every row.
 * data serves cells through pageOf, which reads a missing page and may evict another.
 */
#include "ScheduleGridModel.h"

#include "RecordSet.h"
#include "ScheduleTable.h"

#include <exception>

ScheduleGridModel::ScheduleGridModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_moreRows.setInterval(stepPauseMs);
    // An empty index stands for the root, the only parent that has rows.
    connect(&m_moreRows, &QTimer::timeout, this, [this] { fetchMore({}); });
}

void ScheduleGridModel::show(const RecordSet *set)
{
    // The first page at once: a schedule that cannot be read says so now.
    QList<QVariantList> firstPage = set ? set->readRows(0, pageRows) : QList<QVariantList>();
    // Everything that can throw has already run, so a failed read leaves the old set shown.
    beginResetModel();
    m_set = set;
    m_columns = set ? set->columnNames() : QStringList();
    m_rows = set ? set->rowsKnown() : 0;
    m_pages.clear();
    m_recent.clear();
    if (set) {
        m_pages.insert(0, std::move(firstPage));
        m_recent.push_back(0);
    }
    endResetModel();
    // stop matters when the new set is null or already fully known.
    if (canFetchMore({}))
        m_moreRows.start();
    else
        m_moreRows.stop();
}

void ScheduleGridModel::showRowsKnown()
{
    const int known = m_set ? m_set->rowsKnown() : 0;
    // The count only grows here: e.g. with 64 rows shown and 16448 known, rows 64 to 16447 are
    // announced.
    if (known <= m_rows)
        return;
    beginInsertRows({}, m_rows, known - 1);
    m_rows = known;
    endInsertRows();
}

bool ScheduleGridModel::canFetchMore(const QModelIndex &parent) const
{
    // More can come while the set has not reached its end, or has learned rows not yet announced.
    return !parent.isValid() && m_set && (!m_set->everyRowKnown() || m_set->rowsKnown() > m_rows);
}

void ScheduleGridModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // The set is only asked for more once every known row is shown; otherwise this step just
    // announces the backlog.
    if (m_set->rowsKnown() == m_rows) {
        try {
            // On a failure, start(1000) also sets the timer's interval to a second; the next
            // successful step sets it back to stepPauseMs.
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

int ScheduleGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ScheduleGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant ScheduleGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // row % pageRows picks the row within its page; value() gives an invalid QVariant for a short
    // page or a missing column.
    const QList<QVariantList> *page = pageOf(index.row());
    if (!page)
        return {};
    // Shown when painted: only the cells on the screen are ever formatted.
    return ScheduleTable::shownText(page->value(index.row() % pageRows).value(index.column()));
}

const QList<QVariantList> *ScheduleGridModel::pageOf(int row) const
{
    if (!m_set || row < 0 || row >= m_rows)
        return nullptr;
    // E.g. row 130 is on page 2, whose rows start at 128.
    const int page = row / pageRows;
    const auto kept = m_pages.constFind(page);
    if (kept != m_pages.cend()) {
        // The page moves to the end of m_recent, so the front is always the page used longest ago.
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
    // At keptPages the front page is dropped before the new one joins, so at most 4096 rows stay
    // in memory.
    if (m_recent.size() >= keptPages)
        m_pages.remove(m_recent.takeFirst());
    m_recent.push_back(page);
    return &*m_pages.insert(page, std::move(rows));
}

QVariant ScheduleGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns.at(section);
    // Rows are numbered from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}
