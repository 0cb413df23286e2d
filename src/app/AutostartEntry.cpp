#include "app/AutostartEntry.h"

#include "shared/AppInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// A path as one argument of a desktop entry's Exec line: quoted when it holds
// anything but plain characters, and with % doubled.
QString execArgument(const QString &argument)
{
    static const QString plain =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+,:@=");
    QString text = argument;
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    bool quote = text.isEmpty();
    for (const QChar c : text)
        quote = quote || !plain.contains(c);
    if (!quote)
        return text;
    QString quoted;
    for (const QChar c : text) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // Inside a desktop entry a backslash is itself written twice.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
} // namespace

namespace AutostartEntry {
QString path()
{
    return AppInfo::configHome() + QStringLiteral("/autostart/chimewell.desktop");
}

QString text(const QString &programPath, Start start)
{
    const bool background = start == Start::Background;
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Comment=%2\n"
                          "Exec=%3 %4\n"
                          "Icon=chimewell\n"
                          "Terminal=false\n")
        .arg(AppInfo::title(),
             (background ? QStringLiteral("Runs %1's queued commands in the background from login")
                         : QStringLiteral("Starts %1 at login with queued commands running"))
                 .arg(AppInfo::title()),
             execArgument(programPath),
             background ? QStringLiteral("--background") : QStringLiteral("--run-queued"));
}

QString write(const QString &programPath, Start start)
{
    const QString file = path();
    if (!QDir().mkpath(QFileInfo(file).path()))
        return QStringLiteral("the folder %1 cannot be made").arg(QFileInfo(file).path());
    // A link at the entry's place is replaced, never written through: the
    // file it points to is not ours.
    if (QFileInfo(file).isSymLink() && !QFile::remove(file))
        return QStringLiteral("the link %1 cannot be replaced").arg(file);
    QSaveFile entry(file);
    if (!entry.open(QIODevice::WriteOnly) || entry.write(text(programPath, start).toUtf8()) < 0 ||
        !entry.commit())
        return entry.errorString();
    return {};
}

bool remove(QString &failure)
{
    QFile entry(path());
    // A link is removed itself, also one that leads nowhere.
    if (!entry.exists() && !QFileInfo(entry).isSymLink())
        return false;
    if (!entry.remove())
        failure = entry.errorString();
    return true;
}
} // namespace AutostartEntry
