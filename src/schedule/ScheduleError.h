#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure of the schedule store: a number and a description for the user.
class ScheduleError : public std::exception
{
public:
    static constexpr int NoCurrentRecord = 3021;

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
