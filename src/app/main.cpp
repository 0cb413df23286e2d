#include "app/BackgroundRunner.h"
#include "app/ChimewellProgram.h"
#include "app/CommandLine.h"
#include "app/OneClock.h"
#include "app/StopSignals.h"
#include "desktop/DesktopAttention.h"
#include "desktop/DesktopLauncher.h"
#include "desktop/DesktopSound.h"
#include "desktop/PlainFocusStyle.h"
#include "shared/AppInfo.h"
#include "shared/ClockModule.h"
#include "shared/Log.h"
#include "shared/PacedBeeper.h"
#include "shared/SoundSystem.h"
#include "shared/TimeSource.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QTextStream>

namespace {
// The queued commands with no window, so no display: the launcher starts
// programs itself and hands the rest to the desktop's opener, and the
// notifications go over the session bus.
int runInBackground(int argc, char *argv[], const CommandLine &commandLine)
{
    const QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(AppInfo::title());
    QCoreApplication::setApplicationVersion(AppInfo::versionText());
    const QString schedule =
        commandLine.schedule().isEmpty() ? ClockModule::usualDbPath() : commandLine.schedule();
    DesktopLauncher launcher;
    // The desktop's sound where it answers; the toolkit's beep needs a screen.
    PacedBeeper beeper(alarmSound(desktopSoundSystem(), [] {}));
    DesktopAttention attention;
    SystemTimeSource time;
    BackgroundRunner runner(time, launcher, beeper, attention, schedule);
    // Heard before the first pass, which start() runs: a stop between a
    // row's claim and its launch would leave a command never run.
    const StopSignals stop;
    QObject::connect(&stop, &StopSignals::stopAsked, &runner,
                     [&runner] { runner.stop([] { QCoreApplication::quit(); }); });
    if (!runner.start()) {
        QTextStream(stderr) << "chimewell: another background runner has the schedule " << schedule
                            << '\n';
        return 1;
    }
    const int status = QCoreApplication::exec();
    qCInfo(lcBackground).noquote() << "Stopped running the queued commands of" << schedule;
    return status;
}
} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(QString::fromLocal8Bit(argv[i]));
    const CommandLine commandLine(arguments);
    if (!commandLine.startsProgram()) {
        // Answered on the terminal: no window, so no display is needed.
        const QCoreApplication core(argc, argv);
        // The usual schedule's data folder is named after the program.
        QCoreApplication::setApplicationName(AppInfo::title());
        QTextStream out(stdout);
        QTextStream err(stderr);
        return commandLine.answer(out, err, QCoreApplication::applicationFilePath());
    }
    if (commandLine.background())
        return runInBackground(argc, argv, commandLine);

    QApplication app(argc, argv);
    QApplication::setApplicationName(AppInfo::title());
    QApplication::setApplicationVersion(AppInfo::versionText());
    // The desktop matches the windows to the menu entry and its icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("chimewell"));
    // The sizes title bars, taskbars and switchers draw: every window sends
    // each of them to the desktop as it opens. Larger views (menus, docks)
    // take the installed theme icon the desktop file name points them to.
    QIcon icon;
    for (const int size : {16, 32, 48, 64}) {
        // Read as the PNGs they are: a reader left to guess would first load
        // every image format plugin to ask each of them.
        QImageReader png(QStringLiteral(":/chimewell/chimewell-%1.png").arg(size), "png");
        png.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(png.read()));
    }
    QApplication::setWindowIcon(icon);
    // The program ends when its last window closes, hidden ones included.
    QApplication::setQuitOnLastWindowClosed(false);
    PlainFocusStyle::install();
    // The windows name the classic fonts; desktops without them use these.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});

    // A clock already running on this schedule comes to the front instead.
    OneClock running(commandLine.schedule().isEmpty() ? ClockModule::usualDbPath()
                                                      : commandLine.schedule());
    if (running.start() == OneClock::Start::Shown)
        return 0;

    ChimewellProgram program(ChimewellProgram::systemServices(), [] { QApplication::quit(); });
    program.runQueuedAtStart = commandLine.runQueued();
    program.scheduleAsked = commandLine.schedule();
    program.settingsPath = AppInfo::configHome() + QLatin1Char('/') + AppInfo::title() +
                           QStringLiteral("/windows.conf");
    QObject::connect(&running, &OneClock::showAsked, &running, [&program] { program.showClock(); });
    program.showClock();
    return QApplication::exec();
}
