#pragma once

#include "RecordNavigator.h"

#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class BoundField;
class Database;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class RecordSet;

// The record navigator of a window: it opens a table of the schedule, shows
// the current row in the fields bound to its columns, and stores a change made
// in them when the row is saved, when the set moves to another row, and when
// it closes. Its own buttons move first, previous, next and last.
class DataControl : public RecordNavigator
{
    Q_OBJECT
public:
    explicit DataControl(QWidget *parent = nullptr);
    ~DataControl() override;

    // Opens `table` of the schedule at `path` and shows its first row. Throws
    // ScheduleError when the file is not a schedule; nothing is open then.
    void open(const QString &path, const QString &table);
    // Stores a pending change, then releases the set and the file. When the
    // change cannot be stored the failure is thrown and the set stays open,
    // so the typing is not lost.
    void close();
    // Releases the set and the file without storing the pending change.
    void closeWithoutStoring();
    [[nodiscard]] bool isOpen() const noexcept { return m_set != nullptr; }
    // The open set, or null. Moving it directly leaves the fields behind.
    [[nodiscard]] RecordSet *recordset() const noexcept { return m_set.get(); }

    // A field shows and stores its column's values as the schedule's table
    // gives them (a date's field reads the user's date format, the key's is
    // never written). A bound field is disabled while no row is shown:
    // typing would have nowhere to go.
    void bind(QLineEdit *field, const QString &column);
    void bind(QPlainTextEdit *field, const QString &column);
    void bind(QCheckBox *field, const QString &column);
    // A column a table may lack (one made by hand): its field then shows
    // nothing and takes no typing.
    void bind(QComboBox *field, const QString &column);

    // Each move stores a pending change first. A failure (ScheduleError)
    // leaves the set on the row the fields show; a row another program
    // deleted shows as none, so the next move goes past it.
    void moveFirst();
    void moveLast();
    // False, with nothing moved, when the set stands past its last (first)
    // row already; from the last row the set moves past it and shows none.
    bool moveNext();
    bool movePrevious();
    // Shows the row whose `keyColumn` reads `key`; rows other programs added
    // since the opening are looked for too. False when there is none: the set
    // then stands past its last row and the fields show nothing.
    [[nodiscard]] bool moveToKey(const QString &keyColumn, const QString &key);
    // Starts a new row with the bound fields empty, then filled in by
    // `fillIn`. A new row whose fields still read what it was filled in with
    // is dropped, not stored, when the set moves or closes.
    void addNew(const std::function<void()> &fillIn = {});
    // Writes the fields changed since the row was shown into the current or
    // new row, stores it, and shows the row stored last. Where another
    // program changed one of those columns meanwhile, nothing is stored: the
    // row is shown afresh with the changed fields laid over it, and
    // ScheduleError RowChanged is thrown.
    void updateRecord();
    // Deletes the current row; a new row not yet stored is dropped instead,
    // and the row shown before it comes back. True when a stored row went.
    bool deleteCurrent();
    // True while the fields show a row (stored or new) that a change can go to.
    [[nodiscard]] bool rowShown() const noexcept { return m_rowShown; }

    // A failure in words for the user: a ScheduleError's description, or what
    // any other failure says.
    [[nodiscard]] static QString describe(const std::exception &error);
    // The same for a failure's number and description, as `failed` carries them.
    [[nodiscard]] static QString describe(int number, const QString &description);

signals:
    // The fields show another row (or none).
    void currentChanged();
    // One of the navigator's own buttons moved the set.
    void navigated();
    // One of the navigator's own buttons failed (a ScheduleError's number
    // and its description for the user).
    void failed(int number, const QString &description);

private:
    void requireOpen() const;
    [[nodiscard]] bool tableHas(const QString &column) const;
    // Shows the current row (empty fields where there is none). A failed
    // read throws and leaves the fields as they were.
    void refresh();
    void showValues(const std::vector<QVariant> &values, bool hasRow);
    void showNothing();
    // Stores what was changed in the bound fields since the row was shown.
    void storePending();
    // The bindings whose field differs from what was shown.
    [[nodiscard]] std::vector<std::size_t> changedFields() const;
    void writeFields(const std::vector<std::size_t> &changed);
    // Refuses a repeat rule that cannot run from the row's date and time,
    // when the user changed one of them.
    void checkRepeat(const std::vector<std::size_t> &changed,
                     const std::vector<QVariant> &values) const;
    void storeValues(const std::vector<std::size_t> &changed, const std::vector<QVariant> &values);
    void showChangedElsewhere(const std::vector<std::size_t> &changed);
    // A new row in which the user typed nothing.
    [[nodiscard]] bool untouchedNewRow() const;
    struct Found
    {
        // Invalid where no row has the key.
        QVariant bookmark;
        // A row deleted by another program was met on the way.
        bool passedDeletedRow = false;
    };
    // Walks the set for the row whose `keyColumn` reads `key`.
    [[nodiscard]] Found findKey(const QString &keyColumn, const QString &key);
    void move(const std::function<void()> &step);
    // The current row's bookmark, or an invalid one.
    [[nodiscard]] QVariant shownBookmark() const;
    // Shows the row the set moved to from `before`; a failed read puts the
    // set back there, or shows nothing.
    void showMoved(const QVariant &before);
    // After a failed move: back to `before` while the fields show it.
    void putBack(const QVariant &before);
    // The navigator's own buttons: Previous and Next answer false where the
    // set stands past that end already.
    bool firstStep();
    bool previousStep();
    bool nextStep();
    bool lastStep();
    void navigate(bool (DataControl::*step)());

    std::shared_ptr<Database> m_db;
    std::unique_ptr<RecordSet> m_set;
    QString m_table;
    std::vector<std::unique_ptr<BoundField>> m_bindings;
    // What the fields showed at the last refresh or store, by binding.
    std::vector<QVariant> m_shownValues;
    std::vector<QString> m_shownContents;
    // What a new row's fields read once filled in, before any typing.
    std::vector<QString> m_filledInContents;
    bool m_rowShown = false;
};
