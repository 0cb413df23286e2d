#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class Database;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class RecordSet;

// The record navigator of a window: it opens a table of the schedule, shows
// the current row in the fields bound to its columns, and stores a change made
// in them when the row is saved, when the set moves to another row, and when
// it closes. Its own buttons move first, previous, next and last.
class DataControl : public QWidget
{
    Q_OBJECT
public:
    // How a bound text box's text is stored.
    enum class Kind {
        Text,
        // Read back in the user's formats; an unreadable text is never stored.
        Date,
        Time,
        // Assigned by the store: shown, never written.
        Key,
    };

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

    // A bound field is disabled while no row is shown: typing would have
    // nowhere to go.
    void bind(QLineEdit *field, const QString &column, Kind kind = Kind::Text);
    void bind(QPlainTextEdit *field, const QString &column);
    void bind(QCheckBox *field, const QString &column);

    // Each move stores a pending change first. A failure (ScheduleError)
    // leaves the set on the row the fields show; a row another program
    // deleted shows as none, so the next move goes past it.
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // Stores a pending change, then opens the table afresh, so rows other
    // programs added since are reached too; shows its first row.
    void reopen();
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

    // How a stored value reads in a field or a grid cell: dates and times in
    // the user's formats, yes/no as True/False, NULL as nothing.
    [[nodiscard]] static QString displayText(const QVariant &value);
    // A failure in words for the user: a ScheduleError's description, or what
    // any other failure says.
    [[nodiscard]] static QString describe(const std::exception &error);

signals:
    // The fields show another row (or none).
    void currentChanged();
    // One of the navigator's own buttons moved the set.
    void navigated();
    // One of the navigator's own buttons failed (a ScheduleError's number
    // and description).
    void failed(int number, const QString &description);

private:
    struct Binding
    {
        QString column;
        std::function<void(const QVariant &)> show;
        // Null for a column that is never written.
        std::function<QVariant()> read;
        // The field's content as it stands, and putting it back.
        std::function<QString()> content;
        std::function<void(const QString &)> restore;
        std::function<void(bool)> setEditable;
    };

    void requireOpen() const;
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
    void showChangedElsewhere(const std::vector<std::size_t> &changed);
    // A new row in which the user typed nothing.
    [[nodiscard]] bool untouchedNewRow() const;
    void move(const std::function<void()> &step);
    void navigate(const std::function<void()> &move);

    std::shared_ptr<Database> m_db;
    std::unique_ptr<RecordSet> m_set;
    QString m_table;
    std::vector<Binding> m_bindings;
    // What the fields showed at the last refresh or store, by binding.
    std::vector<QVariant> m_shownValues;
    std::vector<QString> m_shownContents;
    // What a new row's fields read once filled in, before any typing.
    std::vector<QString> m_filledInContents;
    bool m_rowShown = false;
    QToolButton *m_first = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
};
