#pragma once

#include <QString>

// The program's own version information, set once in the build, and where
// the user's own settings live.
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
// The user's settings folder: $XDG_CONFIG_HOME, else ~/.config, on Linux; a
// relative XDG_CONFIG_HOME is no setting at all, so nothing lands in the
// folder a program happens to start in.
QString configHome();
} // namespace AppInfo
