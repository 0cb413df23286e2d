#pragma once

#include <QDate>
#include <QString>

#include <optional>

class Program;

// Steps a time or a date held as text in a field, and finds the schedule file.
namespace ClockModule {
inline constexpr char scheduleFileName[] = "Clock.mdb";

// The schedule file in `programDir`.
QString dbPathIn(const QString &programDir);
// Where the schedule file lives: beside the program when the user can write
// its folder, else in `dataDir` (created when missing), since a schedule in a
// folder the user cannot write fails every change and every launch. An
// installed program (in a folder the package manager owns) keeps each user's
// schedule in `dataDir`, root's too, so none is left in a system folder.
QString dbPathFor(const QString &programDir, bool programDirWritable, const QString &dataDir);
// The usual schedule file: from the program's own folder and the user's data folder.
QString usualDbPath();
// Sets the program's dbPath: the schedule asked for on the command line, else
// the usual one.
void setDbPath(Program &program);

// The day after / before; the argument takes the same value.
QDate dayAfter(QDate &date);
QDate dayBefore(QDate &date);

// One minute later, as padded system time text; the date is never touched.
// nullopt when the text cannot be read as a time.
std::optional<QString> minuteUp(const QString &timeText);

struct MinuteDown
{
    QString text;
    // The step went below midnight: the caller moves its own date back a day.
    bool wrappedBelowMidnight = false;
};
// One minute earlier; nullopt when the text cannot be read as a time.
std::optional<MinuteDown> minuteDown(const QString &timeText);

// 9:05:07 -> 09:05:07, 14:5:07 -> 14:05:07, 14:05:7 -> 14:05:07. A text of
// another shape (9.05.07, a marker in front) comes back as it is.
QString padTime(const QString &text);

// Field steps as the windows' arrows do them: the texts are rewritten only
// when the whole step succeeds; false leaves both as they were.
bool stepMinuteUp(QString &timeText);
bool stepMinuteDown(QString &timeText, QString &dateText);
bool stepDay(QString &dateText, int days);
} // namespace ClockModule
