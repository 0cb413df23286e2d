#include "DesktopLauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace {
#ifdef Q_OS_WIN
// What the shell's answer to an open means, for the run record.
QString shellRefusal(INT_PTR code)
{
    switch (code) {
    case 0:
    case SE_ERR_OOM:
        return QStringLiteral("the system is out of memory or resources");
    case SE_ERR_FNF:
        return QStringLiteral("there is no such file");
    case SE_ERR_PNF:
        return QStringLiteral("there is no such folder");
    case ERROR_BAD_FORMAT:
        return QStringLiteral("it is not a program Windows can run");
    case SE_ERR_ACCESSDENIED:
        return QStringLiteral("access to it was denied");
    case SE_ERR_SHARE:
        return QStringLiteral("it is in use by another program");
    case SE_ERR_ASSOCINCOMPLETE:
    case SE_ERR_NOASSOC:
        return QStringLiteral("no application is set to open it");
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY:
        return QStringLiteral("the application that opens it did not answer");
    case SE_ERR_DLLNOTFOUND:
        return QStringLiteral("a library it needs was not found");
    default:
        return QStringLiteral("the shell refused to open it (%1)").arg(code);
    }
}
#else
// scheme://... or mailto:...; a one-letter scheme would be a drive letter.
bool isAddress(const QString &text)
{
    static const QRegularExpression address(
        QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://\\S|^mailto:\\S"),
        QRegularExpression::CaseInsensitiveOption);
    return address.match(text).hasMatch();
}

// The PATH's folders that name a place of their own: an empty or relative
// entry would mean the current folder.
QStringList absolutePathFolders()
{
    QStringList folders;
    const QStringList entries =
        qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        if (QDir::isAbsolutePath(entry))
            folders.push_back(entry);
    }
    return folders;
}
#endif
} // namespace

DesktopLauncher::DesktopLauncher(OpenUrl openUrl, StartProgram startProgram)
    : m_openUrl(openUrl ? std::move(openUrl) : OpenUrl(&QDesktopServices::openUrl)),
      m_startProgram(startProgram ? std::move(startProgram) : StartProgram([](const QString &p) {
          return QProcess::startDetached(p, {});
      }))
{}

LaunchResult DesktopLauncher::start(const QString &program) const
{
    if (!m_startProgram(program))
        return LaunchResult::notStarted(QStringLiteral("the program could not be started"));
    return {};
}

LaunchResult DesktopLauncher::open([[maybe_unused]] QWidget *owner, const QString &commandText)
{
    if (commandText.isEmpty())
        return LaunchResult::notStarted(QStringLiteral("there is no command text"));
#ifdef Q_OS_WIN
    // The shell's own open verb, with the window as the parent of anything it
    // has to say; an answer above 32 means it took the open.
    const HWND parent = owner ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
    const auto answer = reinterpret_cast<INT_PTR>(
        ShellExecuteW(parent, L"open", reinterpret_cast<const wchar_t *>(commandText.utf16()),
                      nullptr, nullptr, SW_SHOWNORMAL));
    if (answer > 32)
        return {};
    return LaunchResult::notStarted(shellRefusal(answer));
#else
    if (isAddress(commandText)) {
        // Typed by hand: a blank or other stray character is mended, not refused.
        const QUrl url(commandText, QUrl::TolerantMode);
        if (!url.isValid())
            return LaunchResult::notStarted(QStringLiteral("it is not a valid address"));
        if (!m_openUrl(url))
            return LaunchResult::notStarted(
                QStringLiteral("the desktop has no application for this address"));
        return {};
    }
    if (!commandText.contains(QLatin1Char('/'))) {
        const QStringList folders = absolutePathFolders();
        const QString program =
            folders.isEmpty() ? QString() : QStandardPaths::findExecutable(commandText, folders);
        if (program.isEmpty())
            return LaunchResult::notStarted(
                QStringLiteral("no program of that name was found on the PATH"));
        return start(program);
    }
    const QFileInfo file(commandText);
    if (!file.exists())
        return LaunchResult::notStarted(QStringLiteral("there is no such file or folder"));
    if (file.isFile() && file.isExecutable())
        return start(file.absoluteFilePath());
    if (!m_openUrl(QUrl::fromLocalFile(file.absoluteFilePath())))
        return LaunchResult::notStarted(
            QStringLiteral("the desktop has no application to open it"));
    return {};
#endif
}
