#pragma once

#include "Launcher.h"

#include <QString>
#include <QUrl>

#include <functional>

// Opens a command text the way the desktop does: an address with its
// handler, a folder or document with its application, an executable file or a
// program on the PATH started directly, detached, without arguments. Never
// through a command interpreter, so shell syntax in a command is only a name.
class DesktopLauncher final : public Launcher
{
public:
    using OpenUrl = std::function<bool(const QUrl &)>;
    using StartProgram = std::function<bool(const QString &)>;

    // The desktop's own ways unless others are given.
    explicit DesktopLauncher(OpenUrl openUrl = {}, StartProgram startProgram = {});

    void open(QWidget *owner, const QString &commandText) override;

private:
    OpenUrl m_openUrl;
    StartProgram m_startProgram;
};
