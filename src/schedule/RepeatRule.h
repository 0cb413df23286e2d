#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

// A command's repeat rule: a recurrence rule as calendar programs write it
// ("FREQ=DAILY", "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR", with UNTIL or COUNT).
// The row's date and time are its start; occurrences are local wall-clock
// times, so one in an hour a clock change skips comes due at the first
// second after the jump, and one in a repeated hour comes due once.
namespace RepeatRule {

// The rules the editor offers by name; an empty rule is "Once".
struct Named
{
    QString name;
    QString rule;
};
[[nodiscard]] const QList<Named> &named();
// The rule a name or a rule's text stands for: the name's rule, or the text
// itself with its outer blanks gone.
[[nodiscard]] QString ruleOf(const QString &nameOrRule);
// The rule's name where it has one, else its text.
[[nodiscard]] QString nameOf(const QString &rule);

// A rule that gives at least one occurrence from some start. Names count.
[[nodiscard]] bool isReadable(const QString &nameOrRule);

// The earliest start a rule is walked from: before it the recurrence library
// counts leap years as the old calendar did, and stops at a 29 February
// (1700, 1500, ...) that the dates of the schedule do not have.
[[nodiscard]] inline QDate earliestStart()
{
    return QDate(1753, 1, 1);
}

// Why a command cannot repeat by this rule from this date and time, in the
// user's words; empty when it can. A rule that cannot be read at all is not
// asked about here.
[[nodiscard]] QString whyNotFrom(const QString &nameOrRule, const QDate &date, const QTime &time);

// What a due row's rule says at `now`.
struct Step
{
    enum class Kind {
        // Never launched: the rule cannot be read, or gives no occurrence.
        Unreadable,
        // The start is not one of the rule's occurrences and the first one
        // has not come: the row moves to `date` and `time` unlaunched.
        NotYet,
        // An occurrence has come: launched once, however many passed, and
        // moved to `date` and `time`, the first occurrence after now; when
        // none is left (`ended`) the row is run, as a one-shot row is.
        Due,
        // So many occurrences were missed that walking them all would hold
        // up the clock: the row moves, unlaunched, to `date` and `time`, the
        // last one walked (not after now), and goes on from there.
        Behind,
        // The rule is read, but gives no occurrence from this start (it ends
        // before it, or the start lies before the calendar it is counted
        // in): never launched, and the row is over, for `why`.
        Never,
    };
    Kind kind = Kind::Unreadable;
    bool ended = false;
    QDate date;
    QTime time;
    // The rule to store with the new start: a COUNT less the occurrences
    // before it, else the rule as it was.
    QString rule;
    // Why nothing more will come of it, in the user's words: for Never, and
    // for an end the rule itself does not set (its next time lies past the
    // last year counted).
    QString why;
};
[[nodiscard]] Step step(const QString &nameOrRule, const QDate &startDate, const QTime &startTime,
                        const QDateTime &now);

} // namespace RepeatRule
