#pragma once

#include "schedule/RecordSet.h"
#include "schedule/RowIdList.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QVariantList>

#include <limits>
#include <optional>
#include <utility>

// A record set over SQLite. The rows of a table are held as a list of row ids
// of the rows there at opening, read as the set is walked, and no statement
// stays open between calls, so a writer elsewhere never waits on us. edit()
// reads the row afresh and the store is made only while the row still holds
// what edit() read: a row changed or deleted meanwhile raises an error
// instead of being overwritten. A count's rows are held as read and cannot be
// changed.
class SqlRecordSet final : public RecordSet
{
public:
    enum class Reading {
        // Each read fetches the current row afresh: changes by other programs
        // show at once (the editor).
        EachVisit,
        // The rows' values are read with their ids, in one statement (the
        // runner's pending rows, read every second).
        AtOpening,
    };
    static constexpr int maxRowsReadAtOpening = 1000;
    // A table's rows become known this many at a time as the set is walked.
    static constexpr int moreRowsAtATime = 4096;

    // The rows of `table` that `whereSql` selects with `values` bound, in the
    // table's order.
    SqlRecordSet(std::shared_ptr<Database> db, QString table, const QString &whereSql,
                 const QVariantList &values, Reading reading);
    // Fixed rows, as read by `query`.
    SqlRecordSet(std::shared_ptr<Database> db, QSqlQuery &query);
    ~SqlRecordSet() override;

    [[nodiscard]] bool eof() const override;
    [[nodiscard]] bool bof() const override;
    [[nodiscard]] bool hasCurrent() const override;
    [[nodiscard]] int recordCount() const override;
    [[nodiscard]] int rowsKnown() const override;
    [[nodiscard]] bool everyRowKnown() const override;
    void knowMoreRows(int more) const override;

    void moveFirst() override;
    void moveLast() override;
    void moveNext() override;
    void movePrevious() override;

    void addNew() override;
    void edit() override;
    void dependOn(const QStringList &columns) override;
    void putInFront(const QString &column, const QString &text, const QString &separator,
                    const QString &replacing = {}) override;
    void update() override;
    void cancelUpdate() noexcept override;
    [[nodiscard]] bool editing() const override;
    void deleteCurrent() override;

    [[nodiscard]] int position() const override;
    void setPosition(int position) override;
    [[nodiscard]] QVariant bookmark() const override;
    void setBookmark(const QVariant &bookmark) override;
    [[nodiscard]] QVariant lastModified() const override;

    [[nodiscard]] QVariant value(const QString &column) const override;
    void setValue(const QString &column, const QVariant &value) override;
    [[nodiscard]] QStringList columnNames() const override;
    [[nodiscard]] QList<QVariantList> readAll() const override;
    [[nodiscard]] QList<QVariantList> readRows(int first, int count) const override;

private:
    enum class Mode { None, Edit, Add };
    struct InFront
    {
        QString text;
        QString separator;
        QString replacing;
    };

    [[nodiscard]] int columnIndex(const QString &column) const;
    // Every row of the set, all of them known first.
    [[nodiscard]] int rowCount() const;
    // Whether the set has a row at `position`, rows up to it known first.
    [[nodiscard]] bool hasRowAt(qsizetype position) const;
    // The place of the row with `rowId`, rows up to it known first; -1 for none.
    [[nodiscard]] qsizetype knownPositionOf(qint64 rowId) const;
    // The current row's stored values, read now.
    [[nodiscard]] QVariantList currentRow() const;
    [[nodiscard]] QVariantList readRow(qint64 rowId) const;
    // The row's values, and each column's stored form (its type and bytes)
    // into m_storedForms.
    [[nodiscard]] QVariantList readRowForEdit(qint64 rowId);
    void requireCurrent() const;
    void requireUpdatable() const;
    void moveTo(qsizetype position);
    void storeEdit();
    void storeNew();
    [[nodiscard]] QSqlQuery prepared(const QString &sql) const;
    [[noreturn]] void storeFailed(const QSqlQuery &query) const;
    [[noreturn]] void readFailed(const QSqlQuery &query) const;

    std::shared_ptr<Database> m_db;
    QString m_table;
    QStringList m_columns;
    // The set's rows known so far, in order.
    mutable RowIdList m_rowIds;
    mutable bool m_everyRowKnown = true;
    mutable qint64 m_lastRowIdKnown = std::numeric_limits<qint64>::min();
    // Rows added later are not the set's.
    qint64 m_lastRowIdAtOpening = 0;
    QList<QVariantList> m_fixedRows;
    // Rows as read at opening, by row id.
    QHash<qint64, QVariantList> m_readAtOpening;
    bool m_fixed = false;
    // -1 before the first row; rowCount() past the last.
    qsizetype m_position = 0;
    // The current row was deleted: m_position already names the row after it.
    bool m_currentDeleted = false;

    Mode m_mode = Mode::None;
    QVariantList m_original;
    QVariantList m_buffer;
    QList<bool> m_changed;
    // By column, while editing: the stored form edit() read, whether the
    // store depends on it, and text to put in front of what is stored.
    QStringList m_storedForms;
    QList<bool> m_dependsOn;
    QList<std::optional<InFront>> m_inFront;
    std::optional<qint64> m_lastModified;
    mutable std::optional<QSqlQuery> m_rowQuery;
    std::optional<QSqlQuery> m_editQuery;
};
