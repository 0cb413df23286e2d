#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure of the schedule store: its kind and a description for the user.
class ScheduleError : public std::exception
{
public:
    // Each kind carries the error number the user is shown for it: these
    // numbers must keep their values.
    enum class Kind : int {
        NoCurrentRecord = 3021,
        // The file is not a schedule (not an SQLite database, or no Table1).
        NotASchedule = 3400,
        CannotOpen = 3401,
        // A read or a store the database refused.
        StoreFailed = 3402,
        // The current row was deleted or changed by another program meanwhile.
        RowDeleted = 3403,
        RowChanged = 3404,
        // A value set while the row is neither added nor edited.
        NotEditing = 3405,
        UnknownColumn = 3406,
        BadValue = 3407,
        BadBookmark = 3408,
        // The rows of a count cannot be changed.
        ReadOnlyRows = 3409,
        BadStatement = 3410,
        NoCommandText = 3411,
        // Another program holds the schedule locked for longer than we wait.
        Busy = 3412,
        // The schedule can be read but not written: a read-only or full file
        // system, a file we may not change, a journal that cannot be used.
        CannotWrite = 3413,
    };
    // Read as ScheduleError::Busy at the places that throw or tell kinds apart.
    using enum Kind;

    ScheduleError(Kind kind, QString description);

    [[nodiscard]] Kind kind() const noexcept { return m_kind; }
    // The number shown to the user for this kind.
    [[nodiscard]] int number() const noexcept { return static_cast<int>(m_kind); }
    [[nodiscard]] const QString &description() const noexcept { return m_description; }
    [[nodiscard]] const char *what() const noexcept override { return m_what.constData(); }

    static ScheduleError noCurrentRecord();

private:
    Kind m_kind;
    QString m_description;
    QByteArray m_what;
};
