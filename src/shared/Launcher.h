#pragma once

#include <QString>

class QWidget;

// Opens a command text through the desktop: a program, a document, a folder
// or an address. Never through a command interpreter.
class Launcher
{
public:
    virtual ~Launcher() = default;
    virtual void open(QWidget *owner, const QString &commandText) = 0;
};
