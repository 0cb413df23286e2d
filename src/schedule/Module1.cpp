#include "Module1.h"

#include "Program.h"

namespace Module1 {
LaunchResult runCmd(Program &program, QWidget *owner, const QString &commandText)
{
    return program.launcher().open(owner, commandText);
}
} // namespace Module1
