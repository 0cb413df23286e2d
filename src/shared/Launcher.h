#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QWidget;
class LaunchAnswer;

// Whether a command was taken: the desktop accepted the open, or the program
// started. Anything else is a launch that did not happen, with the reason.
struct LaunchResult
{
    bool started = true;
    // Why it did not start, in the user's terms; empty when it started.
    QString reason;
    // Set when the desktop's opener has the command and answers later; until
    // then whether it opened is not known.
    std::shared_ptr<LaunchAnswer> later;

    [[nodiscard]] static LaunchResult notStarted(QString why)
    {
        return {false, std::move(why), {}};
    }
};

// The answer to a launch that is given after the launch returned, from the
// event loop. Given once.
class LaunchAnswer
{
public:
    using Handler = std::function<void(const LaunchResult &)>;

    // `handler` hears the answer once: at once when it is in already.
    void whenGiven(Handler handler)
    {
        if (m_given) {
            handler(*m_given);
            return;
        }
        m_handler = std::move(handler);
    }
    void give(const LaunchResult &result)
    {
        if (m_given)
            return;
        m_given = result;
        if (m_handler)
            std::exchange(m_handler, {})(result);
    }
    [[nodiscard]] bool given() const { return m_given.has_value(); }

private:
    std::optional<LaunchResult> m_given;
    Handler m_handler;
};

// Opens a command text through the desktop: a program, a document, a folder
// or an address. Never through a command interpreter.
class Launcher
{
public:
    // A launch answered later is answered within this: a claim of another
    // copy still unanswered well after it was left by a stop.
    static constexpr std::chrono::milliseconds answersWithin{10000};

    virtual ~Launcher() = default;
    [[nodiscard]] virtual LaunchResult open(QWidget *owner, const QString &commandText) = 0;
};
