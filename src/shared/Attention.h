#pragma once

#include <QString>

class QWidget;

// How a ringing alarm is noticed besides its sound, also where no sound is
// heard: the window asks the desktop for attention, and a desktop
// notification says what rings.
class Attention
{
public:
    virtual ~Attention() = default;
    // The window asks for attention until the user turns to it.
    virtual void alert(QWidget *window) = 0;
    // Shows a notification, in place of the one shown before.
    virtual void notify(const QString &summary, const QString &body) = 0;
    // Takes the notification down, if one is shown.
    virtual void withdraw() = 0;
};
