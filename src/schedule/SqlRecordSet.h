#pragma once

#include "RecordSet.h"

#include <QList>
#include <QSqlQuery>
#include <QVariantList>

#include <optional>

// A record set over SQLite. Rows of a table are held as a list of row ids
// taken at opening; each read fetches the current row afresh, so changes by
// other programs show at once and no statement stays open between calls (a
// writer elsewhere never waits on us). A store is conditional on the row as it
// was read, so a row changed or deleted meanwhile raises an error instead of
// being overwritten. A count's rows are held as read and cannot be changed.
class SqlRecordSet final : public RecordSet
{
public:
    // The rows of `table` whose ids `rowIdSql` yields with `values` bound.
    SqlRecordSet(std::shared_ptr<Database> db, QString table, const QString &rowIdSql,
                 const QVariantList &values);
    // Fixed rows, as read by `query`.
    SqlRecordSet(std::shared_ptr<Database> db, QSqlQuery &query);
    ~SqlRecordSet() override;

    [[nodiscard]] bool eof() const override;
    [[nodiscard]] bool bof() const override;
    [[nodiscard]] bool hasCurrent() const override;
    [[nodiscard]] int recordCount() const override;

    void moveFirst() override;
    void moveLast() override;
    void moveNext() override;
    void movePrevious() override;

    void addNew() override;
    void edit() override;
    void update() override;
    void cancelUpdate() override;
    [[nodiscard]] bool editing() const override;
    void deleteCurrent() override;

    [[nodiscard]] QVariant bookmark() const override;
    void setBookmark(const QVariant &bookmark) override;
    [[nodiscard]] QVariant lastModified() const override;

    [[nodiscard]] QVariant value(const QString &column) const override;
    void setValue(const QString &column, const QVariant &value) override;
    [[nodiscard]] QStringList columnNames() const override;

private:
    enum class Mode { None, Edit, Add };

    [[nodiscard]] int columnIndex(const QString &column) const;
    [[nodiscard]] int rowCount() const;
    // The current row's stored values, read now.
    [[nodiscard]] QVariantList currentRow() const;
    [[nodiscard]] QVariantList readRow(qint64 rowId) const;
    void requireCurrent() const;
    void requireUpdatable() const;
    void moveTo(qsizetype position);
    void storeEdit();
    void storeNew();
    [[nodiscard]] QSqlQuery prepared(const QString &sql) const;
    [[noreturn]] void storeFailed(const QSqlQuery &query) const;

    std::shared_ptr<Database> m_db;
    QString m_table;
    QStringList m_columns;
    QList<qint64> m_rowIds;
    QList<QVariantList> m_fixedRows;
    bool m_fixed = false;
    // -1 before the first row; rowCount() past the last.
    qsizetype m_position = 0;
    // The current row was deleted: m_position already names the row after it.
    bool m_currentDeleted = false;

    Mode m_mode = Mode::None;
    QVariantList m_original;
    QVariantList m_buffer;
    QList<bool> m_changed;
    std::optional<qint64> m_lastModified;
    mutable std::optional<QSqlQuery> m_rowQuery;
};
