#pragma once

#include "shared/Launcher.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

// Opens a command text the way the desktop does: an address with its
// handler, a folder or document with its application, an executable file or a
// program on the PATH started directly, detached, without arguments. Never
// through a command interpreter, so shell syntax in a command is only a name.
// A text without a slash is a program name, looked up on the PATH alone and
// never in the current folder; only a text with a slash is a path.
class DesktopLauncher final : public Launcher
{
public:
    // Addresses, documents and folders go to the desktop's opener, whose
    // answer is waited for so long; an opener still busy then has opened it.
    static constexpr std::chrono::milliseconds openerAnswersWithin = answersWithin;

    // Each tells whether the desktop took the address or the program started.
    using OpenUrl = std::function<LaunchResult(const QUrl &)>;
    using StartProgram = std::function<bool(const QString &)>;

    // The desktop's own ways unless others are given.
    explicit DesktopLauncher(OpenUrl openUrl = {}, StartProgram startProgram = {},
                             std::chrono::milliseconds openerBound = openerAnswersWithin);

    [[nodiscard]] LaunchResult open(QWidget *owner, const QString &commandText) override;

    // Why a launch now would find nothing to open (a program name not on the
    // PATH, a path to nothing); empty when it finds it, and for an address,
    // which only its handler can judge.
    [[nodiscard]] static QString whyNotFound(const QString &commandText);

private:
    [[nodiscard]] LaunchResult start(const QString &program) const;
    [[nodiscard]] LaunchResult openWithOpener(const QUrl &url);

    OpenUrl m_openUrl;
    StartProgram m_startProgram;
    std::chrono::milliseconds m_openerBound;
    // The openers still running.
    QObject m_openers;
};
