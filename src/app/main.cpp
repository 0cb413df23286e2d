#include "AppInfo.h"
#include "ChimewellProgram.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppInfo::title());
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(AppInfo::versionMajor())
                                            .arg(AppInfo::versionMinor())
                                            .arg(AppInfo::versionRevision()));
    // The desktop matches the windows to the menu entry and its icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("chimewell"));
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 256})
        icon.addFile(QStringLiteral(":/chimewell/chimewell-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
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
