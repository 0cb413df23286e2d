#include "ScheduleModel.h"

#include "Database.h"
#include "RecordSet.h"
#include "ScheduleError.h"
#include "ScheduleStatement.h"
#include "ScheduleTable.h"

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
    close();
    auto db = Database::open(path);
    std::unique_ptr<RecordSet> set = RecordSet::openTable(db, table);
    // The first page at once: a schedule that cannot be read says so now.
    QList<QVariantList> firstPage = set->readRows(0, pageRows);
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
    m_moreRows.stop();
    beginResetModel();
    m_set.reset();
    m_db.reset();
    m_columns.clear();
    m_rows = 0;
    m_pages.clear();
    m_recent.clear();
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
    const int idColumn = columnOf(QStringLiteral("ID"));
    if (!m_set || key.isEmpty() || idColumn < 0)
        return -1;
    // The key's row id by the table's index, then its place among the rows
    // of the opening: no row is read on the way.
    QSqlQuery q(m_db->connection());
    q.setForwardOnly(true);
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
        m_set->setBookmark(rowId);
    } catch (const ScheduleError &error) {
        // A row added since the opening is not one of the model's.
        if (error.number() == ScheduleError::BadBookmark)
            return -1;
        throw;
    }
    showRowsKnown();
    return m_set->position();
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
    const QList<QVariantList> *page = pageOf(index.row());
    if (!page)
        return {};
    const QVariant value = page->value(index.row() % pageRows).value(index.column());
    // Shown when painted: only the cells on the screen are ever formatted.
    return role == Qt::DisplayRole ? QVariant(ScheduleTable::shownText(value)) : value;
}

const QList<QVariantList> *ScheduleModel::pageOf(int row) const
{
    if (!m_set || row < 0 || row >= m_rows)
        return nullptr;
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
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns.at(section);
    // Rows are numbered from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}
