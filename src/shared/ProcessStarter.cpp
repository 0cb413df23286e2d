/*
 * Hands process starts, PATH lookups and file checks to Qt. startDetached runs the program with
 * its argument list and no shell in between.
 */
#include "shared/ProcessStarter.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

bool SystemProcessStarter::start(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

QString SystemProcessStarter::findProgram(const QString &name) const
{
    return QStandardPaths::findExecutable(name);
}

bool SystemProcessStarter::fileExists(const QString &path) const
{
    return QFileInfo(path).isFile();
}
