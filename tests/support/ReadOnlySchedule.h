#pragma once

#include <QFile>
#include <QString>

// A file format write version above 2 makes every connection read-only, also
// one with the rights to write (the tests may run as root).
inline void makeReadOnly(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        qFatal("cannot change %s", qPrintable(path));
    f.seek(18);
    f.write("\x03", 1);
}
