#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

#include <exception>
#include <memory>
#include <optional>

class Database;
class RecordSet;
class ScheduleError;

// The rows of the schedule's table as of its opening, for the windows that
// show them. Values are read a page of rows at a time as they are shown, the
// pages shown last kept, so a schedule of any size opens at once and holds
// little; the rows join the model in steps between events. A cell shows its
// value as the editor's fields do; its edit role gives the value as the
// program holds it (a date a QDate, NULL an invalid QVariant).
//
// One row at a time is edited: read afresh, changed with setData() and stored
// by submit(), which writes only the columns changed and only while the row
// still holds what was read. A new row is inserted at the end.
class ScheduleModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Rows read at a time, and how many such pages are kept.
    static constexpr int pageRows = 64;
    static constexpr int keptPages = 64;
    // Rows that join the model in one step, and the pause between steps: a
    // view lays itself out and paints in it, so the first screen never waits
    // for the rest of the rows.
    static constexpr int rowsAtATime = 16384;
    static constexpr int stepPauseMs = 10;

    explicit ScheduleModel(QObject *parent = nullptr);
    ~ScheduleModel() override;

    // Opens `table` of the schedule at `path`. Throws ScheduleError when the
    // file is not a schedule or its first rows cannot be read; the model is
    // closed then.
    void open(const QString &path, const QString &table);
    // Shows no rows and lets the file go.
    void close();
    [[nodiscard]] bool isOpen() const noexcept { return m_set != nullptr; }

    // The row whose ID reads `key`, found by the table's own index; the rows
    // up to it join the model. -1 where no row of the opening has it.
    [[nodiscard]] int rowOfKey(const QString &key);
    // Whether the model has `row`, the rows up to it joining first. Throws
    // ScheduleError when they cannot be read.
    [[nodiscard]] bool hasRow(int row);
    // The last row, every row having joined the model first; -1 for none.
    [[nodiscard]] int lastRow();
    // The column of that name, matched without regard to case; -1 for none.
    [[nodiscard]] int columnOf(const QString &name) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    // A column's heading reads as the user calls it; its name, as the table
    // has it, is given in this role.
    static constexpr int ColumnNameRole = Qt::UserRole;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;
    [[nodiscard]] bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Reads `row` as stored now, to be edited; a change to another row not
    // yet stored is dropped. Throws ScheduleError: RowDeleted where another
    // program deleted it (its cells then read empty), or the failure to read.
    void readAfresh(int row);
    // The row read afresh (or new), -1 for none.
    [[nodiscard]] int editedRow() const noexcept { return m_edited; }
    // The edited row is a new one, not stored yet.
    [[nodiscard]] bool newRowEdited() const noexcept { return m_new; }
    // Only in the row read afresh: the value as the program holds it, kept
    // until submit().
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Stores what setData() changed in the row read afresh, or the new row.
    // Where another program changed one of those columns since the row was
    // read, or deleted the row, nothing is stored and the row reads afresh.
    // False then, failure() saying why.
    bool submit() override;
    // Drops the changes not stored.
    void revert() override;
    // One new row, at the end (every row joins first); it is stored by
    // submit(), and dropped by removeRows() or another readAfresh().
    bool insertRows(int row, int count, const QModelIndex &parent = {}) override;
    // Deletes one row from the schedule, or drops the new row. False, with
    // failure() saying why, where it cannot.
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;
    // Why the last submit() or removeRows() failed.
    [[nodiscard]] const ScheduleError *failure() const noexcept;

    // A failure in words for the user: a ScheduleError's description, or
    // what any other failure says.
    [[nodiscard]] static QString describe(const std::exception &error);

private:
    // Every row the set has come to know joins the model.
    void showRowsKnown();
    // The page that holds `row`, read unless it is kept; null when it cannot
    // be read now.
    [[nodiscard]] const QList<QVariantList> *pageOf(int row) const;
    // The values of the row read afresh, or of the new row, as they are to
    // be stored.
    [[nodiscard]] QVariant editedValue(int column) const;
    // Refuses a repeat rule that cannot run from the row's date and time,
    // when one of them changes.
    void checkRepeat() const;
    void store();
    void showEdited(QVariantList values);
    void dropNewRow();
    bool failed(const ScheduleError &error);

    std::shared_ptr<Database> m_db;
    QString m_table;
    std::unique_ptr<RecordSet> m_set;
    QStringList m_columns;
    int m_rows = 0;
    // The views are being told of a change.
    bool m_announcing = false;
    mutable QHash<int, QList<QVariantList>> m_pages;
    // The kept pages, the one used last at the end.
    mutable QList<int> m_recent;
    // Brings the rest of the rows in while the views are idle.
    QTimer m_moreRows;

    int m_edited = -1;
    bool m_new = false;
    // The edited row as read, and the changes to it by column.
    QVariantList m_read;
    QHash<int, QVariant> m_changes;
    std::unique_ptr<ScheduleError> m_failure;
};
