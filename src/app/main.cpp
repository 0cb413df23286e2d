#include "AppInfo.h"
#include "ChimewellProgram.h"

#include <QApplication>
#include <QFont>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppInfo::title());
    QApplication::setApplicationDisplayName(AppInfo::title());
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(AppInfo::versionMajor())
                                            .arg(AppInfo::versionMinor())
                                            .arg(AppInfo::versionRevision()));
    // The program ends when its last window closes, hidden ones included.
    QApplication::setQuitOnLastWindowClosed(false);
    // The windows name the classic fonts; desktops without them use these.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});

    ChimewellProgram program(ChimewellProgram::systemServices(), [] { QApplication::quit(); });
    program.showClock();
    return QApplication::exec();
}
