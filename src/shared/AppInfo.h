#pragma once

#include <QString>

// The program's own version information, set once in the build.
namespace AppInfo {
QString title();
int versionMajor();
int versionMinor();
int versionRevision();
// The three numbers joined by dots, as --version and the About window show them.
QString versionText();
QString description();
QString copyright();
QString contact();
} // namespace AppInfo
