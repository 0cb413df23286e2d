#include "desktop/DesktopLauncher.h"

#include "shared/ProcessStarter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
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

const QString notOnPath = QStringLiteral("no program of that name was found on the PATH");
const QString noSuchFile = QStringLiteral("there is no such file or folder");

// A program name's full path on the PATH, never in the current folder; empty
// when it is not there.
QString programOnPath(const QString &name)
{
    const QStringList folders = absolutePathFolders();
    return folders.isEmpty() ? QString() : QStandardPaths::findExecutable(name, folders);
}

// What the opener's exit status means (its manual's numbers), or its own
// last words when it gave a reason of its own.
QString openerRefusal(int status, const QByteArray &said)
{
    constexpr int noSuchFile = 2;
    constexpr int noTool = 3;
    if (status == noSuchFile)
        return QStringLiteral("there is no such file or folder");
    if (status == noTool)
        return QStringLiteral("no application opens it");
    const QStringList lines =
        QString::fromLocal8Bit(said).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString last = lines.isEmpty() ? QString() : lines.last().trimmed();
    return last.isEmpty() ? QStringLiteral("no application opens it") : last.left(200);
}
#endif
} // namespace

DesktopLauncher::DesktopLauncher(OpenUrl openUrl, StartProgram startProgram,
                                 std::chrono::milliseconds openerBound)
    : m_openUrl(std::move(openUrl)),
      m_startProgram(startProgram ? std::move(startProgram) : StartProgram([](const QString &p) {
          return SystemProcessStarter().start(p, {});
      })),
      m_openerBound(openerBound)
{}

LaunchResult DesktopLauncher::openWithOpener([[maybe_unused]] const QUrl &url)
{
#ifdef Q_OS_WIN
    return LaunchResult::notStarted(QStringLiteral("no desktop opener is installed"));
#else
    // xdg-open hands the open to whatever the user's desktop uses, and says
    // by its exit status whether anything opened it.
    const QStringList folders = absolutePathFolders();
    const QString opener =
        folders.isEmpty() ? QString()
                          : QStandardPaths::findExecutable(QStringLiteral("xdg-open"), folders);
    if (opener.isEmpty())
        return LaunchResult::notStarted(QStringLiteral("no desktop opener is installed"));
    const QString handed = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    // The system hands a program no single argument longer than this.
    constexpr qsizetype longestArgument = 128 * 1024 - 1;
    if (QFile::encodeName(handed).size() > longestArgument)
        return LaunchResult::notStarted(
            QStringLiteral("it is %1 characters long, more than the desktop's opener can be handed")
                .arg(handed.size()));
    auto answer = std::make_shared<LaunchAnswer>();
    auto *process = new QProcess(&m_openers);
    process->setProgram(opener);
    process->setArguments({handed});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // Still at work when the bound comes: it has the command and is opening
    // it, as an opener that waits for the application does.
    auto *bound = new QTimer(process);
    bound->setSingleShot(true);
    QObject::connect(bound, &QTimer::timeout, process, [answer] { answer->give({}); });
    QObject::connect(process, &QProcess::finished, process,
                     [process, answer](int status, QProcess::ExitStatus how) {
                         if (how == QProcess::NormalExit && status == 0)
                             answer->give({});
                         else
                             answer->give(LaunchResult::notStarted(
                                 openerRefusal(status, process->readAllStandardError())));
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, answer](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         answer->give(LaunchResult::notStarted(
                             QStringLiteral("the desktop opener could not be started")));
                         process->deleteLater();
                     });
    process->start();
    bound->start(m_openerBound);
    LaunchResult result;
    result.later = answer;
    return result;
#endif
}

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
        return m_openUrl ? m_openUrl(url) : openWithOpener(url);
    }
    if (!commandText.contains(QLatin1Char('/'))) {
        const QString program = programOnPath(commandText);
        if (program.isEmpty())
            return LaunchResult::notStarted(notOnPath);
        return start(program);
    }
    const QFileInfo file(commandText);
    if (!file.exists())
        return LaunchResult::notStarted(noSuchFile);
    if (file.isFile() && file.isExecutable())
        return start(file.absoluteFilePath());
    const QUrl document = QUrl::fromLocalFile(file.absoluteFilePath());
    return m_openUrl ? m_openUrl(document) : openWithOpener(document);
#endif
}

QString DesktopLauncher::whyNotFound([[maybe_unused]] const QString &commandText)
{
#ifdef Q_OS_WIN
    // The shell's open verb alone knows what it finds.
    return {};
#else
    if (isAddress(commandText))
        return {};
    if (!commandText.contains(QLatin1Char('/')))
        return programOnPath(commandText).isEmpty() ? notOnPath : QString();
    return QFileInfo::exists(commandText) ? QString() : noSuchFile;
#endif
}
