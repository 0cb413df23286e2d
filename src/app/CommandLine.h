#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// What a start of Chimewell was asked on its command line. A plain start, or
// --run-queued, opens the clock window; --help, --version, --autostart and a
// wrong option are answered on the terminal without any window.
class CommandLine
{
public:
    // `arguments` begins with the program's name, as argv does.
    explicit CommandLine(const QStringList &arguments);

    [[nodiscard]] bool startsProgram() const noexcept { return m_action == Action::Start; }
    // The clock window starts with "Run Queued Commands" ticked and Beep unticked.
    [[nodiscard]] bool runQueued() const noexcept { return m_runQueued; }

    // Prints the answer, does what was asked, and gives the exit status: 0
    // done, 1 the autostart entry could not be changed, 2 a wrong command line.
    int answer(QTextStream &out, QTextStream &err, const QString &programPath) const;

    [[nodiscard]] static QString usage();

private:
    enum class Action { Start, Help, Version, AutostartOn, AutostartOff, Wrong };
    Action m_action = Action::Start;
    bool m_runQueued = false;
    QString m_wrong;
};
