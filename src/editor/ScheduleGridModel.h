#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

class RecordSet;

// The rows of a record set for a grid, read as the grid shows them: a page
// of rows at a time, the pages shown last kept, so a schedule of any size
// opens at once and holds little. The set's rows join the grid as the set
// comes to know them, in steps between the grid's events. Each value reads
// as the editor's fields show it. Nothing typed in the grid is stored.
class ScheduleGridModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Rows read at a time, and how many such pages are kept.
    static constexpr int pageRows = 64;
    static constexpr int keptPages = 64;
    // Rows that join the grid in one step, and the pause between steps: the
    // grid lays itself out and paints in it, so the first screen never waits
    // for the rest of the rows.
    static constexpr int rowsAtATime = 16384;
    static constexpr int stepPauseMs = 10;

    explicit ScheduleGridModel(QObject *parent = nullptr);

    // Shows the rows `set` has, in its order, each column under its name;
    // null shows none. The set must stay open while it is shown. Throws
    // ScheduleError when its first rows cannot be read; nothing changes then.
    void show(const RecordSet *set);
    // Shows every row the set has come to know meanwhile.
    void showRowsKnown();

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;
    [[nodiscard]] bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    // The page that holds `row`, read unless it is kept; null when it cannot
    // be read now.
    [[nodiscard]] const QList<QVariantList> *pageOf(int row) const;

    const RecordSet *m_set = nullptr;
    QStringList m_columns;
    int m_rows = 0;
    mutable QHash<int, QList<QVariantList>> m_pages;
    // The kept pages, the one used last at the end.
    mutable QList<int> m_recent;
    // Brings the rest of the rows in while the grid is idle.
    QTimer m_moreRows;
};
