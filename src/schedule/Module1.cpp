#include "Module1.h"

#include "Launcher.h"
#include "Program.h"

namespace Module1 {
void runCmd(Program &program, QWidget *owner, const QString &commandText)
{
    program.launcher().open(owner, commandText);
}
} // namespace Module1
