#pragma once

#include <QString>

// The line break of the schedule's many-line texts, as stored for every
// program that shares the file, and of the run log and the messages made
// from it.
inline const QString crlf = QStringLiteral("\r\n");
