#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

class Database;

// A cursor over schedule rows, updatable. Right after opening it stands on its
// first row, if any. Values are typed: RunYN a bool, cmdDate a QDate, cmdTime
// a QTime, the others QString; NULL is an invalid QVariant. Column names are
// matched without regard to case. Where there is no current row, reading or
// changing a value, Edit, Delete and a move beyond the ends throw
// ScheduleError NoCurrentRecord.
class RecordSet
{
public:
    // All rows of `table` in the table's order.
    [[nodiscard]] static std::unique_ptr<RecordSet> openTable(std::shared_ptr<Database> db,
                                                              const QString &table);
    // The rows of a statement in the schedule's SQL dialect.
    [[nodiscard]] static std::unique_ptr<RecordSet> openQuery(std::shared_ptr<Database> db,
                                                              const QString &statement);

    virtual ~RecordSet() = default;

    // Past the last row / before the first.
    [[nodiscard]] virtual bool eof() const = 0;
    [[nodiscard]] virtual bool bof() const = 0;
    [[nodiscard]] virtual bool hasCurrent() const = 0;
    // Every row of the set; the rows not known yet are read first, which may
    // throw ScheduleError.
    [[nodiscard]] virtual int recordCount() const = 0;
    // A table's rows become known in order as the set is walked, so a large
    // schedule opens at once; a query's are all known at opening. Coming to
    // know rows may read the file and throw ScheduleError.
    [[nodiscard]] virtual int rowsKnown() const = 0;
    [[nodiscard]] virtual bool everyRowKnown() const = 0;
    // Comes to know up to `more` further rows.
    virtual void knowMoreRows(int more) const = 0;

    virtual void moveFirst() = 0;
    virtual void moveLast() = 0;
    virtual void moveNext() = 0;
    virtual void movePrevious() = 0;

    // A new, empty row; stored by update().
    virtual void addNew() = 0;
    virtual void edit() = 0;
    // While editing: the store is made only while these columns, besides the
    // ones it overwrites, still hold byte for byte what edit() read.
    virtual void dependOn(const QStringList &columns) = 0;
    // While editing: puts `text` in front of what the column holds when the
    // store is made, joined by `separator` when it holds something; when it
    // begins with the note `replacing`, `text` takes the note's place,
    // whatever was written after it. What it holds keeps its bytes, and a
    // change made to it meanwhile is kept too.
    virtual void putInFront(const QString &column, const QString &text, const QString &separator,
                            const QString &replacing = {}) = 0;
    // Stores the new or edited row.
    virtual void update() = 0;
    virtual void cancelUpdate() noexcept = 0;
    [[nodiscard]] virtual bool editing() const = 0;
    // Afterwards there is no current row until the next move.
    virtual void deleteCurrent() = 0;

    // The current row's place in the set, counting from 0; -1 where there
    // is none.
    [[nodiscard]] virtual int position() const = 0;
    // Stands on the row at `position`, counting from 0; throws ScheduleError
    // NoCurrentRecord where the set has none there.
    virtual void setPosition(int position) = 0;
    [[nodiscard]] virtual QVariant bookmark() const = 0;
    virtual void setBookmark(const QVariant &bookmark) = 0;
    // The bookmark of the row stored last.
    [[nodiscard]] virtual QVariant lastModified() const = 0;

    [[nodiscard]] virtual QVariant value(const QString &column) const = 0;
    // Only while adding or editing.
    virtual void setValue(const QString &column, const QVariant &value) = 0;
    [[nodiscard]] virtual QStringList columnNames() const = 0;
    // Every row of the set as stored now, each as its values in the order of
    // columnNames(), in one read; rows deleted since the opening are left out.
    [[nodiscard]] virtual QList<QVariantList> readAll() const = 0;
    // The set's rows from place `first` on, at most `count` of them, as
    // stored now, in one read: each as readAll() gives it, and a row deleted
    // since the opening as no values.
    [[nodiscard]] virtual QList<QVariantList> readRows(int first, int count) const = 0;
};
