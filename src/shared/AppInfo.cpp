/*
 * Returns the program's fixed name, version numbers and texts, taken from build-time macros, and
 * finds the user's configuration folder for each platform.
 */
#include "shared/AppInfo.h"

#include <QDir>
#include <QStandardPaths>

namespace AppInfo {
QString title()
{
    return QStringLiteral("Chimewell");
}
int versionMajor()
{
    return CHIMEWELL_VERSION_MAJOR;
}
int versionMinor()
{
    return CHIMEWELL_VERSION_MINOR;
}
int versionRevision()
{
    return CHIMEWELL_VERSION_PATCH;
}
QString versionText()
{
    // Example: major 2, minor 0 and revision 13 read "2.0.13".
    return QStringLiteral("%1.%2.%3")
        .arg(versionMajor())
        .arg(versionMinor())
        .arg(versionRevision());
}
QString description()
{
    return QStringLiteral(CHIMEWELL_DESCRIPTION);
}
QString copyright()
{
    return QStringLiteral("Copyright \u00A9 2026 The Chimewell developers");
}
QString contact()
{
    return QStringLiteral("chimewell@example.org");
}
QString configHome()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // On Unix other than macOS, XDG_CONFIG_HOME counts only when it is set to an absolute path.
    // cleanPath drops doubled and trailing slashes from either choice.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config);
#else
    // Elsewhere Qt's generic configuration location is used as it stands.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
}
} // namespace AppInfo
