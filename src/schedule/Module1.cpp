/*
 * Forwards a command's opening to the launcher, taking it from the program object when the caller
 * has one.
 */
#include "schedule/Module1.h"

#include "shared/Program.h"

namespace Module1 {
LaunchResult runCmd(Program &program, QWidget *owner, const QString &commandText)
{
    return runCmd(program.launcher(), owner, commandText);
}

LaunchResult runCmd(Launcher &launcher, QWidget *owner, const QString &commandText)
{
    return launcher.open(owner, commandText);
}
} // namespace Module1
