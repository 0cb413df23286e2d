#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure of the schedule store: a number and a description for the user.
class ScheduleError : public std::exception
{
public:
    static constexpr int NoCurrentRecord = 3021;
    // The file is not a schedule (not an SQLite database, or no Table1).
    static constexpr int NotASchedule = 3400;
    static constexpr int CannotOpen = 3401;
    // A read or a store the database refused.
    static constexpr int StoreFailed = 3402;
    // The current row was deleted or changed by another program meanwhile.
    static constexpr int RowDeleted = 3403;
    static constexpr int RowChanged = 3404;
    // A value set while the row is neither added nor edited.
    static constexpr int NotEditing = 3405;
    static constexpr int UnknownColumn = 3406;
    static constexpr int BadValue = 3407;
    static constexpr int BadBookmark = 3408;
    // The rows of a count cannot be changed.
    static constexpr int ReadOnlyRows = 3409;
    static constexpr int BadStatement = 3410;
    static constexpr int NoCommandText = 3411;
    // Another program holds the schedule locked for longer than we wait.
    static constexpr int Busy = 3412;
    // The schedule can be read but not written: a read-only or full file
    // system, a file we may not change, a journal that cannot be used.
    static constexpr int CannotWrite = 3413;

    ScheduleError(int number, QString description);

    [[nodiscard]] int number() const noexcept { return m_number; }
    [[nodiscard]] const QString &description() const noexcept { return m_description; }
    [[nodiscard]] const char *what() const noexcept override { return m_what.constData(); }

    static ScheduleError noCurrentRecord();

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};
