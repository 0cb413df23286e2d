/*
 * Turns the program's arguments into one action and, through answer(), carries out each action
 * that needs no window, printing to the given streams and giving the exit status: 0 done, 1
 * failed, 2 a wrong command line. A schedule command is split off first: scheduleCommandAt finds
 * its first word, QCommandLineParser reads only the words before it, and the words from it on are
 * kept whole for ScheduleCommands. The toolkit's own options are declared too, so the parser
 * accepts them instead of calling them unknown. The constructor only decides, and nothing is
 * written or run until answer() is called.
 */
#include "app/CommandLine.h"

#include "app/AutostartEntry.h"
#include "app/ScheduleCommands.h"
#include "shared/AppInfo.h"
#include "shared/TimeSource.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

namespace {
// The name shown in error messages and in the "Try" hint, fixed rather than taken from the first
// argument.
const QString programName = QStringLiteral("chimewell");

// The toolkit's own options (-style fusion, -platform xcb, ...) are taken by
// the toolkit itself when the windows start; they are no wrong options here.
QList<QCommandLineOption> toolkitOptions()
{
    // Each option is hidden from the help text; a value name makes the parser expect a value after
    // it, and scheduleCommandAt skips that value as well.
    QList<QCommandLineOption> options;
    const auto add = [&options](const char *name, bool takesValue) {
        QCommandLineOption option{QString::fromLatin1(name)};
        if (takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        options.push_back(option);
    };
    // These take a value, as in -style fusion or -style=fusion.
    for (const char *name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
          "qwindowicon", "qwindowtitle", "display", "geometry", "style", "stylesheet", "session",
          "name", "title", "visual", "ncols", "im", "inputstyle"})
        add(name, true);
    // These stand alone and take no value.
    for (const char *name : {"reverse", "nograb", "dograb", "sync", "widgetcount", "cmap"})
        add(name, false);
    return options;
}

// An option as the user typed it, with its dashes and without its value.
QString typed(const QStringList &arguments, const QString &name)
{
    // The first argument is the program itself and is skipped, so `arguments` must hold at least
    // one word. For -foo=1 with `name` foo, the section before '=' is -foo, its single dash comes
    // off, and -foo is returned.
    for (const QString &argument : arguments.sliced(1)) {
        const QString option = argument.section(QLatin1Char('='), 0, 0);
        if (option.startsWith(QLatin1Char('-')) &&
            option.mid(option.startsWith(u"--") ? 2 : 1) == name)
            return option;
    }
    // A name the user's words do not show is given back in its long form.
    return QStringLiteral("--") + name;
}

// Where a schedule command (add, list, remove, alarm) begins: the first word that is
// neither an option nor an option's value; -1 when there is none. What
// follows it is the command's own.
qsizetype scheduleCommandAt(const QStringList &arguments, const QList<QCommandLineOption> &options)
{
    // A word after "--" is never an option, so no schedule command is looked for past it.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &word = arguments.at(i);
        if (word == u"--")
            return -1;
        // A lone "-" is a plain word, not an option.
        if (word.startsWith(u'-') && word.size() > 1) {
            const QString name = word.mid(word.startsWith(u"--") ? 2 : 1);
            for (const QCommandLineOption &option : options) {
                // An option that takes a value, written without '=', uses up the next word as
                // well. For "chimewell --schedule add list", "add" is the file name, and the
                // command starts at "list", index 3.
                if (!name.contains(u'=') && !option.valueName().isEmpty() &&
                    option.names().contains(name))
                    ++i;
            }
            continue;
        }
        // The first plain word decides: when it is no schedule command, -1 is returned, and the
        // parser later reports it as an unexpected argument.
        return ScheduleCommands::isCommand(word) ? i : -1;
    }
    return -1;
}
} // namespace

CommandLine::CommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Single-dash words are the toolkit's options, not runs of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption runQueued(QStringLiteral("run-queued"));
    const QCommandLineOption background(QStringLiteral("background"));
    const QCommandLineOption autostart(QStringLiteral("autostart"), {},
                                       QStringLiteral("on|background|off"));
    const QCommandLineOption schedule(QStringLiteral("schedule"), {}, QStringLiteral("FILE"));
    const QList<QCommandLineOption> options =
        QList<QCommandLineOption>{help, version, runQueued, background, autostart, schedule} +
        toolkitOptions();
    parser.addOptions(options);

    // Index 0 is the program, so any command found is at 1 or later.
    const qsizetype commandAt = scheduleCommandAt(arguments, options);
    if (commandAt > 0)
        m_scheduleCommand = arguments.sliced(commandAt);
    // For "chimewell --schedule f.json list --all", the parser sees the first three words and the
    // command keeps "list --all", so the command's own options never reach the parser.
    if (!parser.parse(commandAt > 0 ? arguments.first(commandAt) : arguments)) {
        m_action = Action::Wrong;
        // The parser gives names without their dashes; typed() restores the spelling the user
        // used, such as -foo or --foo.
        const QStringList unknown = parser.unknownOptionNames();
        m_wrong =
            unknown.isEmpty()
                ? parser.errorText()
                : QStringLiteral("unknown option '%1'").arg(typed(arguments, unknown.first()));
        return;
    }
    // Left after parsing only when the first plain word was no schedule command.
    if (!parser.positionalArguments().isEmpty()) {
        m_action = Action::Wrong;
        m_wrong =
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first());
        return;
    }
    m_runQueued = parser.isSet(runQueued);
    m_background = parser.isSet(background);
    // An empty value, as in --schedule=, is refused rather than turned into the current folder.
    if (parser.isSet(schedule)) {
        if (parser.value(schedule).isEmpty()) {
            m_action = Action::Wrong;
            m_wrong = QStringLiteral("--schedule needs a file name");
            return;
        }
        // A relative file name is made absolute against the current folder.
        m_schedule = QFileInfo(parser.value(schedule)).absoluteFilePath();
    }
    // Help comes before version, version before a schedule command, and both are given even when
    // other options would clash; when no branch below matches, m_action is left as it was.
    if (parser.isSet(help)) {
        m_action = Action::Help;
    } else if (parser.isSet(version)) {
        m_action = Action::Version;
    } else if (!m_scheduleCommand.isEmpty()) {
        m_action = Action::Schedule;
        // Every start option is checked; when several are set, the message names the last of them
        // in the order run-queued, background, autostart.
        for (const QCommandLineOption *start : {&runQueued, &background, &autostart}) {
            if (parser.isSet(*start)) {
                m_action = Action::Wrong;
                m_wrong = QStringLiteral("--%1 does not go with %2")
                              .arg(start->names().first(), m_scheduleCommand.first());
            }
        }
    } else if (m_background && (m_runQueued || parser.isSet(autostart))) {
        // The runner with no window has no box to tick, and is no login entry.
        m_action = Action::Wrong;
        // When both --run-queued and --autostart are given with --background, the message names
        // --run-queued.
        m_wrong =
            QStringLiteral("--%1 does not go with --background")
                .arg(m_runQueued ? QStringLiteral("run-queued") : QStringLiteral("autostart"));
    } else if (parser.isSet(autostart) && !m_schedule.isEmpty()) {
        // The login entry starts the usual schedule.
        m_action = Action::Wrong;
        // The entry's Exec line carries no --schedule, so a chosen schedule could not be kept.
        m_wrong = QStringLiteral("--schedule does not go with --autostart");
    } else if (parser.isSet(autostart)) {
        const QString value = parser.value(autostart);
        // The value must match exactly; "On" or "yes" is a wrong command line.
        if (value == u"on") {
            m_action = Action::AutostartOn;
        } else if (value == u"background") {
            m_action = Action::AutostartBackground;
        } else if (value == u"off") {
            m_action = Action::AutostartOff;
        } else {
            m_action = Action::Wrong;
            m_wrong =
                QStringLiteral("--autostart takes on, background or off, not '%1'").arg(value);
        }
    }
}

QString CommandLine::usage()
{
    // The one argument filled in is the path of the autostart entry.
    return QStringLiteral(
               "Usage: chimewell [--schedule FILE] [--run-queued]\n"
               "       chimewell [--schedule FILE] --background\n"
               "       chimewell [--schedule FILE] add [--name NAME] [--description TEXT]\n"
               "                 [--repeat RULE] (--at \"DATE TIME\" | --in DURATION)\n"
               "                 [--] COMMAND\n"
               "       chimewell [--schedule FILE] list [--all] [--json]\n"
               "       chimewell [--schedule FILE] remove ID...\n"
               "       chimewell [--schedule FILE] alarm add --name NAME\n"
               "                 (--at \"DATE TIME\" | --at TIME | --in DURATION) [--repeat RULE]\n"
               "                 [--sound NAME|FILE] [--snooze MINUTES] [--ring MINUTES]\n"
               "       chimewell [--schedule FILE] alarm list [--all] [--json]\n"
               "       chimewell [--schedule FILE] alarm remove|on|off ID...\n"
               "       chimewell --autostart on|background|off\n"
               "       chimewell --help | --version\n"
               "\n"
               "A desktop alarm clock and launcher of scheduled commands. Without options the\n"
               "clock starts with \"Run Queued Commands\" unticked.\n"
               "\n"
               "  --run-queued      start with \"Run Queued Commands\" ticked, so commands\n"
               "                    whose time has come are opened, and \"Beep On/Off\"\n"
               "                    unticked, so no alarm rings a minute later\n"
               "  --background      run the queued commands with no window until stopped\n"
               "                    (SIGTERM or Ctrl+C), telling what goes wrong in desktop\n"
               "                    notifications and on standard error; one runs on a\n"
               "                    schedule at a time: another exits with status 1. While\n"
               "                    a clock window runs the schedule's queued commands, it\n"
               "                    waits for the clock to let them go\n"
               "  --schedule FILE   use the schedule FILE instead of the usual one, in the\n"
               "                    windows, in the background and for add, list and remove\n"
               "  --autostart on    start the clock at every login with queued commands\n"
               "                    running, by your own entry %1\n"
               "  --autostart background\n"
               "                    run the queued commands in the background from every\n"
               "                    login instead, by the same entry\n"
               "  --autostart off   remove that entry\n"
               "  -h, --help        show this help\n"
               "  -v, --version     show the version\n"
               "\n"
               "Commands, answered on the terminal without a window:\n"
               "  add               schedule COMMAND (one program, document, folder or\n"
               "                    address, without arguments) and print its ID\n"
               "    --at \"DATE TIME\"  when: 2026-12-24 18:30, or your own date and time\n"
               "                    formats\n"
               "    --in DURATION   when, from now: 10m, 2h, 1d, 1h30m\n"
               "    --name NAME, --description TEXT   what the editor shows\n"
               "    --repeat RULE   run it again: hourly, daily, weekdays, weekly, monthly,\n"
               "                    yearly, a recurrence rule (FREQ=DAILY,\n"
               "                    FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR) or a name the editor\n"
               "                    offers (\"Every day\"); the date and time are its start\n"
               "  list              the pending commands, soonest first\n"
               "    --all           the commands already run too, with their note\n"
               "    --json          as a JSON array of rows, for scripts\n"
               "  remove ID...      delete those commands from the schedule\n"
               "\n"
               "Stored alarms, answered the same way:\n"
               "  alarm add         store an alarm, on, and print its ID\n"
               "    --name NAME     what it is called (required)\n"
               "    --at, --in, --repeat   as for add; --at TIME alone is the next time the\n"
               "                    clock shows it, today or tomorrow\n"
               "    --sound NAME|FILE   a sound theme's event name (alarm-clock-elapsed, the\n"
               "                    default; bell; complete) or a sound file\n"
               "    --snooze MINUTES  1 to 1440, 10 by default\n"
               "    --ring MINUTES  how long it rings unanswered, 0 to 1440 (0: until\n"
               "                    answered), 10 by default\n"
               "  alarm list        the alarms that are on, soonest first; --all the ones off\n"
               "                    too; --json as a JSON array of rows\n"
               "  alarm remove ID...  delete those alarms\n"
               "  alarm on ID..., alarm off ID...  turn those alarms on or off\n"
               "\n"
               "Exit status: 0 done, 1 failed, 2 a wrong command line.\n")
        .arg(AutostartEntry::path());
}

QString CommandLine::wrongUse(const QString &why)
{
    // For why "unknown option '-foo'" this gives "chimewell: unknown option '-foo'", then the line
    // "Try 'chimewell --help'.".
    return QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(programName, why);
}

int CommandLine::answer(QTextStream &out, QTextStream &err, const QString &programPath) const
{
    // Each case either returns its status or, for Start, leaves the starting of windows to the
    // caller with status 0.
    switch (m_action) {
    // Nothing is printed: the windows or the background runner start elsewhere.
    case Action::Start:
        break;
    case Action::Help:
        out << usage();
        return 0;
    case Action::Version:
        out << AppInfo::title() << ' ' << AppInfo::versionText() << '\n';
        return 0;
    case Action::AutostartOn:
    case Action::AutostartBackground: {
        const bool background = m_action == Action::AutostartBackground;
        // write() gives an empty text on success and otherwise why it failed.
        const QString failure =
            AutostartEntry::write(programPath, background ? AutostartEntry::Start::Background
                                                          : AutostartEntry::Start::Clock);
        if (!failure.isEmpty()) {
            err << programName << ": the autostart entry " << AutostartEntry::path()
                << " cannot be written: " << failure << '\n';
            return 1;
        }
        out << AppInfo::title()
            << (background ? " now runs queued commands in the background from login: wrote "
                           : " now starts at login with queued commands running: wrote ")
            << AutostartEntry::path() << '\n';
        return 0;
    }
    case Action::AutostartOff: {
        QString failure;
        // False means there was no entry, which is no failure: status 0.
        if (!AutostartEntry::remove(failure)) {
            out << AppInfo::title() << " was not set to start at login: there is no "
                << AutostartEntry::path() << '\n';
            return 0;
        }
        // An entry existed but could not be removed.
        if (!failure.isEmpty()) {
            err << programName << ": the autostart entry " << AutostartEntry::path()
                << " cannot be removed: " << failure << '\n';
            return 1;
        }
        out << AppInfo::title() << " no longer starts at login: removed " << AutostartEntry::path()
            << '\n';
        return 0;
    }
    case Action::Schedule: {
        // The commands get the system clock, and m_schedule as it was set: an absolute path, or
        // empty when --schedule was not given.
        const SystemTimeSource time;
        ScheduleCommands commands(time, m_schedule);
        // The status is the one ScheduleCommands gives for the command.
        return commands.run(m_scheduleCommand, out, err);
    }
    case Action::Wrong:
        // Status 2 marks a wrong command line, apart from 1 for a failure while doing the work.
        err << wrongUse(m_wrong);
        return 2;
    }
    // Reached only after the Start case's break.
    return 0;
}
