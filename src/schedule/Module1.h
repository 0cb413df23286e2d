#pragma once

#include "shared/Launcher.h"

#include <QString>

class Program;
class QWidget;

// The launcher of commands.
namespace Module1 {
// Opens `commandText` through the desktop for `owner`, and tells whether it
// started and why not.
LaunchResult runCmd(Program &program, QWidget *owner, const QString &commandText);
// The same through `launcher`, for a caller that has no program object.
LaunchResult runCmd(Launcher &launcher, QWidget *owner, const QString &commandText);
} // namespace Module1
