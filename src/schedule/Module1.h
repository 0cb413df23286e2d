#pragma once

#include <QString>

class Program;
class QWidget;

// The launcher of commands.
namespace Module1 {
// Opens `commandText` through the desktop for `owner`; what the desktop makes
// of it is not examined.
void runCmd(Program &program, QWidget *owner, const QString &commandText);
} // namespace Module1
