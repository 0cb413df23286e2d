#include "DesktopLauncher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

#ifndef Q_OS_WIN
namespace {
// scheme://... or mailto:...; a one-letter scheme would be a drive letter.
bool isAddress(const QString &text)
{
    static const QRegularExpression address(
        QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://\\S|^mailto:\\S"),
        QRegularExpression::CaseInsensitiveOption);
    return address.match(text).hasMatch();
}
} // namespace
#endif

DesktopLauncher::DesktopLauncher(OpenUrl openUrl, StartProgram startProgram)
    : m_openUrl(openUrl ? std::move(openUrl) : OpenUrl(&QDesktopServices::openUrl)),
      m_startProgram(startProgram ? std::move(startProgram) : StartProgram([](const QString &p) {
          return QProcess::startDetached(p, {});
      }))
{}

void DesktopLauncher::open([[maybe_unused]] QWidget *owner, const QString &commandText)
{
    if (commandText.isEmpty())
        return;
#ifdef Q_OS_WIN
    // The shell's own open verb, with the window as the parent of anything it
    // has to say; its answer is not needed: the launch is recorded already.
    const HWND parent = owner ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
    ShellExecuteW(parent, L"open", reinterpret_cast<const wchar_t *>(commandText.utf16()),
                  nullptr, nullptr, SW_SHOWNORMAL);
#else
    if (isAddress(commandText)) {
        // Typed by hand: a blank or other stray character is mended, not refused.
        const QUrl url(commandText, QUrl::TolerantMode);
        if (url.isValid())
            m_openUrl(url);
        return;
    }
    const QFileInfo file(commandText);
    if (file.exists()) {
        if (file.isFile() && file.isExecutable())
            m_startProgram(file.absoluteFilePath());
        else
            m_openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
        return;
    }
    // A bare name is looked up on the PATH; a path that does not exist opens nothing.
    if (!commandText.contains(QLatin1Char('/'))) {
        const QString program = QStandardPaths::findExecutable(commandText);
        if (!program.isEmpty())
            m_startProgram(program);
    }
#endif
}
