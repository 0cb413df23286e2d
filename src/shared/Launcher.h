#pragma once

#include <QString>

#include <utility>

class QWidget;

// Whether a command was taken: the desktop accepted the open, or the program
// started. Anything else is a launch that did not happen, with the reason.
struct LaunchResult
{
    bool started = true;
    // Why it did not start, in the user's terms; empty when it started.
    QString reason;

    [[nodiscard]] static LaunchResult notStarted(QString why) { return {false, std::move(why)}; }
};

// Opens a command text through the desktop: a program, a document, a folder
// or an address. Never through a command interpreter.
class Launcher
{
public:
    virtual ~Launcher() = default;
    [[nodiscard]] virtual LaunchResult open(QWidget *owner, const QString &commandText) = 0;
};
