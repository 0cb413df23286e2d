#pragma once

#include <QString>

#include <functional>

class QWidget;

// How a ringing alarm is noticed besides its sound, also where no sound is
// heard: the window asks the desktop for attention, and a desktop
// notification says what rings.
class Attention
{
public:
    // What the user chose on the notification, where the desktop offers a choice.
    enum class Answer {
        Snooze,
        Stop,
        // A click on the notification itself.
        Show,
    };
    using Answered = std::function<void(Answer)>;

    virtual ~Attention() = default;
    // The window asks for attention until the user turns to it.
    virtual void alert(QWidget *window) = 0;
    // Shows a notification, in place of the one shown before. `answered` hears
    // the user's choice on it, and nothing once it is taken down or replaced.
    virtual void notify(const QString &summary, const QString &body, Answered answered) = 0;
    // Takes the notification down, if one is shown.
    virtual void withdraw() = 0;
    // Says something to the user where no window is: a notification of its
    // own that offers no choice, beside any alarm's.
    virtual void tell(const QString &summary, const QString &body) = 0;
};
