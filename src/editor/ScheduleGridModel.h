#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariantList>

// A picture of schedule rows for a grid: each column under its name, each
// value as the editor's fields show it. Nothing typed in the grid is stored.
class ScheduleGridModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ScheduleGridModel(QObject *parent = nullptr);

    // Replaces the picture with `rows`, each holding its values in the order
    // of `columns`.
    void setRows(QStringList columns, QList<QVariantList> rows);
    // The first row whose `column` reads `text`, or -1.
    [[nodiscard]] int rowWhere(int column, const QString &text) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
};
