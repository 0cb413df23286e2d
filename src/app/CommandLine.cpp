#include "CommandLine.h"

#include "AppInfo.h"
#include "AutostartEntry.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QTextStream>

namespace {
const QString programName = QStringLiteral("chimewell");

// The toolkit's own options (-style fusion, -platform xcb, ...) are taken by
// the toolkit itself when the windows start; they are no wrong options here.
QList<QCommandLineOption> toolkitOptions()
{
    QList<QCommandLineOption> options;
    const auto add = [&options](const char *name, bool takesValue) {
        QCommandLineOption option{QString::fromLatin1(name)};
        if (takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        options.push_back(option);
    };
    for (const char *name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
          "qwindowicon", "qwindowtitle", "display", "geometry", "style", "stylesheet", "session",
          "name", "title", "visual", "ncols", "im", "inputstyle"})
        add(name, true);
    for (const char *name : {"reverse", "nograb", "dograb", "sync", "widgetcount", "cmap"})
        add(name, false);
    return options;
}

// An option as the user typed it, with its dashes and without its value.
QString typed(const QStringList &arguments, const QString &name)
{
    for (const QString &argument : arguments.sliced(1)) {
        const QString option = argument.section(QLatin1Char('='), 0, 0);
        if (option.startsWith(QLatin1Char('-')) &&
            option.mid(option.startsWith(u"--") ? 2 : 1) == name)
            return option;
    }
    return QStringLiteral("--") + name;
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
    const QCommandLineOption autostart(QStringLiteral("autostart"), {}, QStringLiteral("on|off"));
    parser.addOptions({help, version, runQueued, autostart});
    parser.addOptions(toolkitOptions());

    if (!parser.parse(arguments)) {
        m_action = Action::Wrong;
        const QStringList unknown = parser.unknownOptionNames();
        m_wrong =
            unknown.isEmpty()
                ? parser.errorText()
                : QStringLiteral("unknown option '%1'").arg(typed(arguments, unknown.first()));
        return;
    }
    if (!parser.positionalArguments().isEmpty()) {
        m_action = Action::Wrong;
        m_wrong =
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first());
        return;
    }
    m_runQueued = parser.isSet(runQueued);
    if (parser.isSet(help)) {
        m_action = Action::Help;
    } else if (parser.isSet(version)) {
        m_action = Action::Version;
    } else if (parser.isSet(autostart)) {
        const QString value = parser.value(autostart);
        if (value == u"on") {
            m_action = Action::AutostartOn;
        } else if (value == u"off") {
            m_action = Action::AutostartOff;
        } else {
            m_action = Action::Wrong;
            m_wrong = QStringLiteral("--autostart takes on or off, not '%1'").arg(value);
        }
    }
}

QString CommandLine::usage()
{
    return QStringLiteral(
               "Usage: chimewell [--run-queued]\n"
               "       chimewell --autostart on|off\n"
               "       chimewell --help | --version\n"
               "\n"
               "A desktop alarm clock and launcher of scheduled commands. Without options the\n"
               "clock starts with \"Run Queued Commands\" unticked.\n"
               "\n"
               "  --run-queued      start with \"Run Queued Commands\" ticked, so commands\n"
               "                    whose time has come are opened, and \"Beep On/Off\"\n"
               "                    unticked, so no alarm rings a minute later\n"
               "  --autostart on    start at every login with queued commands running, by\n"
               "                    your own entry %1\n"
               "  --autostart off   remove that entry\n"
               "  -h, --help        show this help\n"
               "  -v, --version     show the version\n")
        .arg(AutostartEntry::path());
}

int CommandLine::answer(QTextStream &out, QTextStream &err, const QString &programPath) const
{
    switch (m_action) {
    case Action::Start:
        break;
    case Action::Help:
        out << usage();
        return 0;
    case Action::Version:
        out << AppInfo::title() << ' ' << AppInfo::versionText() << '\n';
        return 0;
    case Action::AutostartOn: {
        const QString failure = AutostartEntry::write(programPath);
        if (!failure.isEmpty()) {
            err << programName << ": the autostart entry " << AutostartEntry::path()
                << " cannot be written: " << failure << '\n';
            return 1;
        }
        out << AppInfo::title() << " now starts at login with queued commands running: wrote "
            << AutostartEntry::path() << '\n';
        return 0;
    }
    case Action::AutostartOff: {
        QString failure;
        if (!AutostartEntry::remove(failure)) {
            out << AppInfo::title() << " was not set to start at login: there is no "
                << AutostartEntry::path() << '\n';
            return 0;
        }
        if (!failure.isEmpty()) {
            err << programName << ": the autostart entry " << AutostartEntry::path()
                << " cannot be removed: " << failure << '\n';
            return 1;
        }
        out << AppInfo::title() << " no longer starts at login: removed " << AutostartEntry::path()
            << '\n';
        return 0;
    }
    case Action::Wrong:
        err << programName << ": " << m_wrong << "\n\n" << usage();
        return 2;
    }
    return 0;
}
