#include "ScheduleGridModel.h"

#include "ScheduleTable.h"

ScheduleGridModel::ScheduleGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void ScheduleGridModel::setRows(QStringList columns, QList<QVariantList> rows)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    endResetModel();
}

int ScheduleGridModel::rowWhere(int column, const QString &text) const
{
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (ScheduleTable::shownText(m_rows.at(row).value(column)) == text)
            return static_cast<int>(row);
    }
    return -1;
}

int ScheduleGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ScheduleGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant ScheduleGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Shown when painted: a large schedule opens without formatting every cell.
    return ScheduleTable::shownText(m_rows.at(index.row()).value(index.column()));
}

QVariant ScheduleGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns.at(section);
    // Rows are numbered from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}
