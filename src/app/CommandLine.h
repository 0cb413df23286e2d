#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// What a start of Chimewell was asked on its command line. A plain start, or
// --run-queued, opens the clock window; --background runs the queued commands
// with no window; --help, --version, --autostart, the
// schedule's commands (add, list, remove) and a wrong option are answered on
// the terminal without any window.
class CommandLine
{
public:
    // `arguments` begins with the program's name, as argv does.
    explicit CommandLine(const QStringList &arguments);

    [[nodiscard]] bool startsProgram() const noexcept { return m_action == Action::Start; }
    // The clock window starts with "Run Queued Commands" ticked and Beep unticked.
    [[nodiscard]] bool runQueued() const noexcept { return m_runQueued; }
    // Runs the schedule's queued commands with no window.
    [[nodiscard]] bool background() const noexcept { return m_background; }
    // The schedule named by --schedule, as a full path; empty for the usual one.
    [[nodiscard]] const QString &schedule() const noexcept { return m_schedule; }

    // Prints the answer, does what was asked, and gives the exit status: 0
    // done, 1 the autostart entry or the schedule could not be changed (or a
    // command to remove was not there), 2 a wrong command line.
    int answer(QTextStream &out, QTextStream &err, const QString &programPath) const;

    [[nodiscard]] static QString usage();
    // What a wrong command line is answered with: what is wrong on one line,
    // and where the usage is, as terminal programs say it.
    [[nodiscard]] static QString wrongUse(const QString &why);

private:
    enum class Action {
        Start,
        Help,
        Version,
        AutostartOn,
        AutostartBackground,
        AutostartOff,
        Schedule,
        Wrong
    };
    Action m_action = Action::Start;
    bool m_runQueued = false;
    bool m_background = false;
    QString m_schedule;
    // The schedule's command and its own arguments, beginning with its name.
    QStringList m_scheduleCommand;
    QString m_wrong;
};
