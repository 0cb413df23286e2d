#include "app/ScheduleCommands.h"

#include "app/CommandLine.h"
#include "desktop/DesktopLauncher.h"
#include "schedule/AlarmsTable.h"
#include "schedule/RecordSet.h"
#include "schedule/RepeatRule.h"
#include "schedule/ScheduleError.h"
#include "schedule/ScheduleTable.h"
#include "schedule/SqlRecordSet.h"
#include "shared/ClockModule.h"
#include "shared/TimeSource.h"
#include "shared/TimeText.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace {
const QString programName = QStringLiteral("chimewell");
// The run's notes in Comments, newest first.
const QString noteSeparator = QStringLiteral(";  ");

// A command line that cannot be done as written: status 2, nothing touched.
struct WrongUse
{
    QString why;
};

// A store that either is made whole or leaves the schedule as it was. The
// write lock is taken at the start, so a busy schedule is waited for (the
// busy timeout) before anything is written.
class WriteTransaction
{
public:
    explicit WriteTransaction(Database &db) : m_db(db)
    {
        QSqlQuery q(m_db.connection());
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            throw Database::failure(
                QStringLiteral("The schedule %1 cannot be changed").arg(m_db.path()),
                q.lastError());
    }
    ~WriteTransaction()
    {
        if (!m_done)
            m_db.rollback();
    }
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    // A COMMIT that fails is rolled back and thrown by the database.
    void commit()
    {
        m_done = true;
        m_db.commit();
    }

private:
    Database &m_db;
    bool m_done = false;
};

const QCommandLineOption helpOption{QStringList{QStringLiteral("h"), QStringLiteral("help")}};
const QCommandLineOption scheduleOption{QStringLiteral("schedule"), {}, QStringLiteral("FILE")};

// Reads the command's own options; a wrong one throws WrongUse.
void parse(QCommandLineParser &parser, const QStringList &arguments)
{
    parser.addOptions({helpOption, scheduleOption});
    if (parser.parse(arguments))
        return;
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty())
        throw WrongUse{parser.errorText()};
    const QString &name = unknown.first();
    throw WrongUse{QStringLiteral("unknown option '%1%2' for %3")
                       .arg(name.size() > 1 ? QStringLiteral("--") : QStringLiteral("-"), name,
                            arguments.first())};
}

// "2026-12-24 18:30[:ss]", "2026-12-24T18:30", or the user's own short date
// and time formats: the date and the time are split at a space, wherever the
// formats themselves hold spaces.
std::optional<QDateTime> readMoment(const QString &text)
{
    static const QRegularExpression isoJoint(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})T"));
    QString t = text.simplified();
    t.replace(isoJoint, QStringLiteral("\\1 "));
    for (qsizetype space = t.indexOf(u' '); space > 0; space = t.indexOf(u' ', space + 1)) {
        const std::optional<QDate> date = TimeText::readDate(t.left(space));
        const std::optional<QTime> time = TimeText::readTime(t.mid(space + 1));
        if (date && time)
            return QDateTime(*date, QTime(time->hour(), time->minute(), time->second()));
    }
    return std::nullopt;
}

// The newest "Ran <date> <time>" note in front of a row's comments; empty
// when it has none. A comment of the user's that begins with the word is no
// note of a run.
QString lastRanNote(const QString &comments)
{
    const QString word = QStringLiteral("Ran ");
    for (const QString &note : comments.split(noteSeparator)) {
        if (note.startsWith(word) && readMoment(note.mid(word.size())))
            return note;
    }
    return {};
}

// The runner compares wall-clock times, and where the clock goes back it reads
// an hour twice: a moment in the second reading would come due at the first,
// up to an hour early. It is stored as the end of the repeated hour instead,
// the first wall time read once: never early, at most the repeated hour late.
QDateTime notComingDueEarly(const QDateTime &when, const QDateTime &from)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QTimeZone::OffsetData change = zone.previousTransition(when.addSecs(1));
    if (!change.atUtc.isValid() || change.atUtc <= from)
        return when;
    const int repeat = zone.offsetFromUtc(change.atUtc.addSecs(-1)) - change.offsetFromUtc;
    const QDateTime repeatEnds = change.atUtc.addSecs(repeat);
    return when < repeatEnds ? repeatEnds.toLocalTime() : when;
}

// "10m", "2h", "1d", "1h30m", "45s" from now; a day is the same time on the
// next day, whatever the clock change between, and the hours, minutes and
// seconds count real time from there.
std::optional<QDateTime> readDuration(const QString &text, const QDateTime &now)
{
    static const QRegularExpression form(
        QStringLiteral("^(?:(\\d{1,5})d)?(?:(\\d{1,6})h)?(?:(\\d{1,8})m)?(?:(\\d{1,9})s)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString t = text.simplified().remove(u' ');
    const QRegularExpressionMatch match = form.match(t);
    if (t.isEmpty() || !match.hasMatch())
        return std::nullopt;
    const auto part = [&match](int n) { return match.captured(n).toLongLong(); };
    const QDateTime day = now.addMSecs(-now.time().msec()).addDays(part(1));
    const QDateTime when =
        notComingDueEarly(day.addSecs(part(2) * 3600 + part(3) * 60 + part(4)), day);
    if (!when.isValid() || when.date().year() > 9999)
        return std::nullopt;
    return when;
}

// A repeat as add reads it: the words terminal users type (daily, weekly,
// ...) for the editor's names' rules and for hourly, which the editor does
// not offer; else a name the editor offers or a rule, as the editor reads them.
QString repeatRuleOf(const QString &typed)
{
    static const std::array<std::pair<const char *, const char *>, 6> words = {{
        {"hourly", "FREQ=HOURLY"},
        {"daily", "Every day"},
        {"weekdays", "Every weekday"},
        {"weekly", "Every week"},
        {"monthly", "Every month"},
        {"yearly", "Every year"},
    }};
    const QString word = typed.trimmed();
    for (const auto &[terminalWord, nameOrRule] : words) {
        if (word.compare(QLatin1String(terminalWord), Qt::CaseInsensitive) == 0)
            return RepeatRule::ruleOf(QLatin1String(nameOrRule));
    }
    return RepeatRule::ruleOf(typed);
}

// --in's moment from now; refused when it cannot be read.
QDateTime momentIn(const QString &typed, const QDateTime &now)
{
    const std::optional<QDateTime> when = readDuration(typed, now);
    if (!when)
        throw WrongUse{
            QStringLiteral("--in takes a duration such as 10m, 2h, 1d or 1h30m, not '%1'")
                .arg(typed)};
    return *when;
}

// --repeat's rule, refused when it cannot be read or cannot start at `when`,
// which the message calls `shownWhen`.
QString repeatStartingAt(const QString &typed, const QDateTime &when, const QString &shownWhen)
{
    const QString rule = repeatRuleOf(typed);
    if (!RepeatRule::isReadable(rule))
        throw WrongUse{QStringLiteral("--repeat takes a recurrence rule such as FREQ=DAILY or "
                                      "FREQ=WEEKLY;BYDAY=MO,FR, not '%1'")
                           .arg(typed)};
    if (const QString why = RepeatRule::whyNotFrom(rule, when.date(), when.time()); !why.isEmpty())
        throw WrongUse{
            QStringLiteral("--repeat '%1' cannot start at %2: %3").arg(typed, shownWhen, why)};
    return rule;
}

// A path such as ./backup.sh is the terminal's current folder, which the
// clock does not share: it is stored as the full path it names now.
QString commandText(const QString &typed)
{
    const QFileInfo file(typed);
    if (typed.contains(u'/') && file.isRelative() && file.exists())
        return QDir::cleanPath(file.absoluteFilePath());
    return typed;
}

QString schedulePathFrom(const QCommandLineParser &parser)
{
    const QString file = parser.value(scheduleOption);
    if (file.isEmpty())
        throw WrongUse{QStringLiteral("--schedule needs a file name")};
    return QFileInfo(file).absoluteFilePath();
}

// A schedule that is not there, or empty, holds no rows: looking at it never
// makes one.
bool holdsNothing(const QString &path)
{
    const QFileInfo info(path);
    return (!info.exists() && !info.isSymLink()) || (info.isFile() && info.size() == 0);
}

// A command or an alarm as read for a list.
struct Listed
{
    // By the listed columns.
    QVariantList values;
    qint64 id = 0;
    bool pending = false;
    std::optional<QDateTime> when;
};

// When a row is due, from its stored date and time; none without a date.
std::optional<QDateTime> momentOf(const QVariant &date, const QVariant &time)
{
    const auto day = ScheduleTable::dateOf(date);
    if (!day)
        return std::nullopt;
    return QDateTime(*day, ScheduleTable::timeOf(time).value_or(QTime(0, 0)));
}

// Soonest first; a row without a date, never due, last.
void soonestFirst(QList<Listed> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const Listed &a, const Listed &b) {
        if (a.when.has_value() != b.when.has_value())
            return a.when.has_value();
        if (a.when && *a.when != *b.when)
            return *a.when < *b.when;
        return a.id < b.id;
    });
}

// A value as scripts read it: numbers as numbers, dates and times in their
// stored ISO form, text as it stands, NULL as null.
QJsonValue jsonValue(ScheduleTable::Kind kind, const QVariant &value)
{
    using Kind = ScheduleTable::Kind;
    if (!value.isValid() || value.isNull())
        return QJsonValue::Null;
    if (kind == Kind::Id || kind == Kind::Number) {
        bool ok = false;
        const qint64 id = value.toLongLong(&ok);
        return ok ? QJsonValue(id) : QJsonValue(value.toString());
    }
    if (kind == Kind::YesNo)
        return value.toBool() ? 1 : 0;
    if (kind == Kind::Date) {
        if (const auto date = ScheduleTable::dateOf(value))
            return date->toString(Qt::ISODate);
    }
    if (kind == Kind::Time) {
        if (const auto time = ScheduleTable::timeOf(value))
            return time->toString(ScheduleTable::storedTimeFormat);
    }
    // Scripts get the rule, not the name the editor shows for it.
    if (kind == Kind::Repeat)
        return RepeatRule::ruleOf(value.toString());
    return value.toString();
}

// One line of JSON for a value, escaped as the toolkit escapes it. It leaves
// DEL and the C1 controls as they are, and a script that prints a name would
// hand them to the terminal: they are escaped as the other controls are.
QString jsonText(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    QString text;
    for (const QChar c : QString::fromUtf8(array.sliced(1, array.size() - 2))) {
        if (c.unicode() >= 0x7f && c.unicode() <= 0x9f)
            text += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text;
}

// The rows as a JSON array of objects keyed by the column names.
void printJson(QTextStream &out, const QStringList &columns,
               const QList<ScheduleTable::Kind> &kinds, const QList<Listed> &rows)
{
    out << '[';
    for (qsizetype r = 0; r < rows.size(); ++r) {
        out << (r == 0 ? "\n  {" : ",\n  {");
        for (qsizetype i = 0; i < columns.size(); ++i) {
            out << (i == 0 ? "" : ", ") << jsonText(columns.at(i)) << ": "
                << jsonText(jsonValue(kinds.at(i), rows.at(r).values.at(i)));
        }
        out << '}';
    }
    out << (rows.isEmpty() ? "]\n" : "\n]\n");
}

// A table cell keeps to its line, and text another program stored cannot
// steer the terminal, reorder the table or hide part of it: controls, line
// and paragraph separators and the invisible format characters (direction
// overrides and isolates, zero-width characters) show as spaces.
QString cell(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        switch (QChar::category(pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                     : char32_t(text.at(i).unicode()))) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            shown += u' ';
            break;
        default:
            shown += QStringView(text).sliced(i, length);
        }
        i += length;
    }
    return shown;
}

void printTable(QTextStream &out, const QList<QStringList> &lines)
{
    QList<qsizetype> widths(lines.first().size(), 0);
    for (const QStringList &line : lines) {
        for (qsizetype i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths.at(i), line.at(i).size());
    }
    for (const QStringList &line : lines) {
        QString text;
        for (qsizetype i = 0; i < line.size(); ++i)
            text += i + 1 < line.size() ? line.at(i).leftJustified(widths.at(i) + 2) : line.at(i);
        out << text.trimmed() << '\n';
    }
}

// Each new command's ID is above every one given before, up to the largest
// number the database keeps; after that every store fails in the words it
// has for a full disk. A table made by hand without that rule has no
// sqlite_sequence row and finds a free ID of its own.
bool idsUsedUp(const Database &db, QLatin1String table)
{
    QSqlQuery q(db.connection());
    if (!q.prepare(QStringLiteral("SELECT 1 FROM sqlite_sequence WHERE name = ? COLLATE NOCASE "
                                  "AND seq = ?")))
        return false;
    q.addBindValue(table);
    q.addBindValue(std::numeric_limits<qint64>::max());
    return q.exec() && q.next();
}

// The IDs a command line names, each once. A number past the largest ID
// there can be names nothing, as one not there does: it is kept as typed.
struct NamedIds
{
    QList<qint64> ids;
    QStringList beyond;
};

NamedIds namedIds(const QStringList &words, const QString &command, const QString &noun)
{
    const QString one =
        noun.startsWith(u'a') ? QStringLiteral("an ") + noun : QStringLiteral("a ") + noun;
    NamedIds named;
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    for (const QString &word : words) {
        bool ok = false;
        const qint64 id = word.toLongLong(&ok);
        if (!ok && number.match(word).hasMatch()) {
            if (!named.beyond.contains(word))
                named.beyond.push_back(word);
            continue;
        }
        if (!ok || id <= 0)
            throw WrongUse{QStringLiteral("'%1' is not the ID of %2").arg(word, one)};
        if (!named.ids.contains(id))
            named.ids.push_back(id);
    }
    if (named.ids.isEmpty() && named.beyond.isEmpty())
        throw WrongUse{QStringLiteral("%1 needs the ID of at least one %2").arg(command, noun)};
    return named;
}

void exec(QSqlQuery &q, const Database &db)
{
    if (!q.exec())
        throw Database::failure(
            QStringLiteral("The schedule %1 cannot be read or changed").arg(db.path()),
            q.lastError());
}

// A schedule made by hand is never altered: one without the alarms' table
// keeps no alarms.
bool hasAlarms(const Database &db)
{
    QSqlQuery q(db.connection());
    q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                             "name = ? COLLATE NOCASE"));
    q.addBindValue(AlarmsTable::name);
    exec(q, db);
    return q.next() && q.value(0).toInt() > 0;
}

// The next time the clock shows `time`: today while it is ahead, else
// tomorrow.
QDateTime nextAt(QTime time, const QDateTime &now)
{
    const QTime shown(time.hour(), time.minute(), time.second());
    const QDateTime today(now.date(), shown);
    return today > now.addMSecs(-now.time().msec()) ? today
                                                    : QDateTime(now.date().addDays(1), shown);
}

// Snoozes and rings are counted in minutes up to a day, which every timer
// can hold.
constexpr int mostMinutes = 24 * 60;

int minutesFrom(const QString &option, const QString &typed, int least, const char *leastMeans)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    const int minutes = digits.match(typed).hasMatch() ? typed.toInt() : -1;
    if (minutes < least || minutes > mostMinutes)
        throw WrongUse{QStringLiteral("--%1 takes a number of minutes from %2%3 to %4, not '%5'")
                           .arg(option)
                           .arg(least)
                           .arg(QLatin1String(leastMeans))
                           .arg(mostMinutes)
                           .arg(typed)};
    return minutes;
}

// A sound theme's event name (alarm-clock-elapsed, bell), or a sound file,
// stored by its full path: the terminal's current folder is not the clock's.
// A file in the current folder with such a name is given as ./bell.
QString soundOf(const QString &typed)
{
    static const QRegularExpression eventName(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    if (eventName.match(typed).hasMatch())
        return typed;
    if (typed.contains(u'/') || QFileInfo(typed).isFile())
        return QDir::cleanPath(QFileInfo(typed).absoluteFilePath());
    throw WrongUse{QStringLiteral("--sound takes a sound name such as bell or the path of a sound "
                                  "file, not '%1'")
                       .arg(typed)};
}

QString seconds(std::chrono::milliseconds timeout)
{
    return QString::number(static_cast<double>(timeout.count()) / 1000.0);
}
} // namespace

ScheduleCommands::ScheduleCommands(const TimeSource &time, QString schedule)
    : m_time(time), m_schedule(std::move(schedule))
{}

bool ScheduleCommands::isCommand(const QString &word)
{
    return word == u"add" || word == u"list" || word == u"remove" || word == u"alarm";
}

QString ScheduleCommands::schedule() const
{
    return m_schedule.isEmpty() ? ClockModule::usualDbPath() : m_schedule;
}

int ScheduleCommands::run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const QString command = arguments.value(0);
    try {
        if (command == u"add")
            return add(arguments, out, err);
        if (command == u"list")
            return list(arguments, out, err);
        if (command == u"remove")
            return remove(arguments, out, err);
        if (command == u"alarm")
            return alarm(arguments, out, err);
        throw WrongUse{QStringLiteral("unknown command '%1'").arg(command)};
    } catch (const WrongUse &wrong) {
        err << CommandLine::wrongUse(wrong.why);
        return 2;
    } catch (const ScheduleError &e) {
        if (e.kind() == ScheduleError::Busy)
            err << programName << ": the schedule " << schedule()
                << " is in use by another program, which did not let go of it within "
                << seconds(busyTimeout) << " s; nothing was changed. Try again in a moment.\n";
        else if (e.kind() == ScheduleError::CannotWrite)
            // The database's own words speak of its driver, not of the file.
            err << programName << ": cannot write the schedule " << schedule() << ": "
                << Database::whyNotWritable(schedule(), e.description())
                << "; nothing was changed.\n";
        else
            err << programName << ": " << e.description() << '\n';
        return 1;
    }
}

bool ScheduleCommands::parseSubcommand(QCommandLineParser &parser, const QStringList &arguments,
                                       QTextStream &out)
{
    parse(parser, arguments);
    if (parser.isSet(helpOption)) {
        out << CommandLine::usage();
        return false;
    }
    if (parser.isSet(scheduleOption))
        m_schedule = schedulePathFrom(parser);
    return true;
}

int ScheduleCommands::add(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption name(QStringLiteral("name"), {}, QStringLiteral("NAME"));
    const QCommandLineOption description(QStringLiteral("description"), {}, QStringLiteral("TEXT"));
    const QCommandLineOption at(QStringLiteral("at"), {}, QStringLiteral("DATE TIME"));
    const QCommandLineOption in(QStringLiteral("in"), {}, QStringLiteral("DURATION"));
    const QCommandLineOption repeat(QStringLiteral("repeat"), {}, QStringLiteral("RULE"));
    parser.addOptions({name, description, at, in, repeat});
    if (!parseSubcommand(parser, arguments, out))
        return 0;

    if (parser.isSet(at) == parser.isSet(in))
        throw WrongUse{QStringLiteral("add needs either --at \"DATE TIME\" or --in DURATION")};
    std::optional<QDateTime> when;
    if (parser.isSet(at)) {
        when = readMoment(parser.value(at));
        if (!when)
            throw WrongUse{QStringLiteral("--at takes a date and a time such as \"%1\", not "
                                          "'%2'")
                               .arg(QStringLiteral("2026-12-24 18:30"), parser.value(at))};
    } else {
        when = momentIn(parser.value(in), m_time.now());
    }
    const QString rule = repeatStartingAt(
        parser.value(repeat), *when,
        parser.isSet(at) ? parser.value(at) : when->toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    const QStringList command = parser.positionalArguments();
    if (command.isEmpty() || command.first().isEmpty())
        throw WrongUse{QStringLiteral("add needs the command: a program, document, folder or "
                                      "address")};
    if (command.size() > 1)
        throw WrongUse{QStringLiteral("a command takes no arguments: '%1' was given after '%2'. "
                                      "Put a command with arguments in a script and give the "
                                      "script")
                           .arg(command.sliced(1).join(u' '), command.first())};
    // A command that runs once at a moment gone would be launched at once,
    // which is not what was asked; a repeating one moves on to its next time.
    const QDateTime now = m_time.now();
    if (parser.isSet(at) && rule.isEmpty() && *when < now.addMSecs(-now.time().msec())) {
        err << programName << ": --at " << TimeText::systemDateText(when->date()) << ' '
            << TimeText::systemTimeText(when->time()) << " has passed; nothing was added.\n";
        return 1;
    }

    const std::shared_ptr<Database> db = Database::open(schedule(), busyTimeout);
    WriteTransaction write(*db);
    if (idsUsedUp(*db, ScheduleTable::name))
        throw ScheduleError(ScheduleError::StoreFailed,
                            QStringLiteral("The schedule %1 has given out the last ID there can "
                                           "be, %2, and takes no new command; nothing was added.")
                                .arg(schedule())
                                .arg(std::numeric_limits<qint64>::max()));
    // No rows: a set to add to.
    SqlRecordSet rows(db, ScheduleTable::name, QStringLiteral(" WHERE 0"), {},
                      SqlRecordSet::Reading::AtOpening);
    rows.addNew();
    rows.setValue(ScheduleTable::RunYN, true);
    rows.setValue(ScheduleTable::cmdName, parser.value(name));
    const QString text = commandText(command.first());
    rows.setValue(ScheduleTable::cmdText, text);
    rows.setValue(ScheduleTable::cmdDesc, parser.value(description));
    rows.setValue(ScheduleTable::cmdDate, when->date());
    rows.setValue(ScheduleTable::cmdTime, when->time());
    if (!rule.isEmpty()) {
        // A table made by hand without the column keeps its commands once.
        if (!rows.columnNames().contains(ScheduleTable::Repeat, Qt::CaseInsensitive))
            throw ScheduleError(ScheduleError::UnknownColumn,
                                QStringLiteral("The schedule %1 has no Repeat column, so its "
                                               "commands run once; nothing was added.")
                                    .arg(schedule()));
        rows.setValue(ScheduleTable::Repeat, rule);
    }
    rows.update();
    rows.setBookmark(rows.lastModified());
    const QString id = rows.value(ScheduleTable::ID).toString();
    write.commit();
    // Kept all the same: a drive may be mounted, or a program installed,
    // before its time comes.
    if (const QString why = DesktopLauncher::whyNotFound(text); !why.isEmpty())
        err << programName << ": warning: '" << text << "' cannot be found now: " << why
            << ". It is added all the same, and opened if it is there when its time comes.\n";
    out << id << '\n';
    return 0;
}

int ScheduleCommands::list(const QStringList &arguments, QTextStream &out, QTextStream &)
{
    QCommandLineParser parser;
    const QCommandLineOption all(QStringLiteral("all"));
    const QCommandLineOption json(QStringLiteral("json"));
    parser.addOptions({all, json});
    if (!parseSubcommand(parser, arguments, out))
        return 0;
    if (!parser.positionalArguments().isEmpty())
        throw WrongUse{QStringLiteral("unexpected argument '%1' for list")
                           .arg(parser.positionalArguments().first())};

    const QString path = schedule();
    // The columns listed: the table's own, and Repeat where the schedule has it.
    QStringList columns = ScheduleTable::columns();
    columns.removeIf([](const QString &c) {
        return c.compare(ScheduleTable::Repeat, Qt::CaseInsensitive) == 0;
    });
    bool hasRepeat = false;
    const auto column = [&columns](const QString &name) { return columns.indexOf(name); };
    QList<Listed> rows;
    if (!holdsNothing(path)) {
        const std::unique_ptr<RecordSet> set =
            RecordSet::openTable(Database::open(path, busyTimeout), ScheduleTable::name);
        const QStringList present = set->columnNames();
        hasRepeat = present.contains(ScheduleTable::Repeat, Qt::CaseInsensitive);
        if (hasRepeat)
            columns.push_back(ScheduleTable::Repeat);
        QList<qsizetype> at;
        for (const QString &name : std::as_const(columns)) {
            const auto found =
                std::find_if(present.cbegin(), present.cend(), [&name](const QString &p) {
                    return p.compare(name, Qt::CaseInsensitive) == 0;
                });
            at.push_back(found - present.cbegin());
        }
        for (const QVariantList &stored : set->readAll()) {
            Listed row;
            for (const qsizetype i : std::as_const(at))
                row.values.push_back(stored.value(i));
            row.id = row.values.at(column(ScheduleTable::ID)).toLongLong();
            row.pending = row.values.at(column(ScheduleTable::RunYN)).toBool();
            if (!row.pending && !parser.isSet(all))
                continue;
            row.when = momentOf(row.values.at(column(ScheduleTable::cmdDate)),
                                row.values.at(column(ScheduleTable::cmdTime)));
            rows.push_back(std::move(row));
        }
    }
    soonestFirst(rows);

    if (parser.isSet(json)) {
        QList<ScheduleTable::Kind> kinds;
        for (const QString &name : std::as_const(columns))
            kinds.push_back(ScheduleTable::kindOf(name));
        printJson(out, columns, kinds, rows);
        return 0;
    }

    if (rows.isEmpty())
        return 0;
    QStringList header = {QStringLiteral("ID"), QStringLiteral("When")};
    if (hasRepeat)
        header.push_back(QStringLiteral("Repeat"));
    header << QStringLiteral("Name") << QStringLiteral("Command");
    if (parser.isSet(all))
        header.push_back(QStringLiteral("Note"));
    QList<QStringList> lines = {header};
    for (const Listed &row : std::as_const(rows)) {
        const auto shown = [&row, &column](const QString &name) {
            return cell(ScheduleTable::shownText(row.values.at(column(name))));
        };
        // In the user's formats, also where the schedule holds them otherwise.
        const QVariant date = row.values.at(column(ScheduleTable::cmdDate));
        const QVariant time = row.values.at(column(ScheduleTable::cmdTime));
        const QString when =
            (ScheduleTable::dateOf(date) ? TimeText::systemDateText(*ScheduleTable::dateOf(date))
                                         : shown(ScheduleTable::cmdDate)) +
            QLatin1Char(' ') +
            (ScheduleTable::timeOf(time) ? TimeText::systemTimeText(*ScheduleTable::timeOf(time))
                                         : shown(ScheduleTable::cmdTime));
        // Stored text in it is already a cell's; the user's own formats may
        // hold direction marks, which stay.
        QStringList line = {QString::number(row.id), when.trimmed()};
        if (hasRepeat)
            line.push_back(shown(ScheduleTable::Repeat));
        line << shown(ScheduleTable::cmdName) << shown(ScheduleTable::cmdText);
        if (parser.isSet(all)) {
            const QString comments = row.values.at(column(ScheduleTable::Comments)).toString();
            const QString note = comments.section(noteSeparator, 0, 0);
            QString shownNote = row.pending ? QStringLiteral("pending")
                                            : cell(note.isEmpty() ? QStringLiteral("run") : note);
            // A repeating command stays pending when it has run: when it
            // last ran is what the user looks for.
            const bool repeats =
                hasRepeat &&
                !RepeatRule::ruleOf(row.values.at(column(ScheduleTable::Repeat)).toString())
                     .isEmpty();
            if (const QString ran = lastRanNote(comments); row.pending && repeats && !ran.isEmpty())
                shownNote += QStringLiteral(", ") + cell(ran);
            line.push_back(shownNote);
        }
        lines.push_back(line);
    }
    printTable(out, lines);
    return 0;
}

int ScheduleCommands::remove(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    if (!parseSubcommand(parser, arguments, out))
        return 0;
    const NamedIds named =
        namedIds(parser.positionalArguments(), QStringLiteral("remove"), QStringLiteral("command"));
    const QList<qint64> &ids = named.ids;
    const QStringList &beyond = named.beyond;
    const QString path = schedule();
    QStringList removed;
    QList<qint64> missing;
    if (holdsNothing(path)) {
        missing = ids;
    } else {
        const std::shared_ptr<Database> db = Database::open(path, busyTimeout);
        WriteTransaction write(*db);
        for (const qint64 id : std::as_const(ids)) {
            SqlRecordSet rows(db, ScheduleTable::name, QStringLiteral(" WHERE ID = ?"), {id},
                              SqlRecordSet::Reading::AtOpening);
            if (!rows.hasCurrent())
                missing.push_back(id);
            while (rows.hasCurrent()) {
                QString what = rows.value(ScheduleTable::cmdName).toString();
                if (what.isEmpty())
                    what = rows.value(ScheduleTable::cmdText).toString();
                removed.push_back(what.isEmpty()
                                      ? QStringLiteral("Removed %1").arg(id)
                                      : QStringLiteral("Removed %1: %2").arg(id).arg(cell(what)));
                rows.deleteCurrent();
                rows.moveNext();
            }
        }
        write.commit();
    }
    for (const QString &line : std::as_const(removed))
        out << line << '\n';
    for (const qint64 id : std::as_const(missing))
        err << programName << ": there is no command " << id << " in " << path << '\n';
    for (const QString &word : std::as_const(beyond))
        err << programName << ": there is no command " << word << " in " << path << '\n';
    return missing.isEmpty() && beyond.isEmpty() ? 0 : 1;
}

int ScheduleCommands::alarm(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const QString what = arguments.value(1);
    // Its own name is both words, as the usage and every message say it.
    const QStringList own = QStringList{QStringLiteral("alarm ") + what} + arguments.mid(2);
    if (what == u"add")
        return addAlarm(own, out, err);
    if (what == u"list")
        return listAlarms(own, out);
    if (what == u"remove" || what == u"on" || what == u"off")
        return changeAlarms(own, out, err);
    if (what == u"-h" || what == u"--help") {
        out << CommandLine::usage();
        return 0;
    }
    if (what.isEmpty())
        throw WrongUse{QStringLiteral("alarm needs add, list, remove, on or off")};
    throw WrongUse{QStringLiteral("unknown command 'alarm %1'").arg(what)};
}

int ScheduleCommands::addAlarm(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption name(QStringLiteral("name"), {}, QStringLiteral("NAME"));
    const QCommandLineOption at(QStringLiteral("at"), {}, QStringLiteral("DATE TIME"));
    const QCommandLineOption in(QStringLiteral("in"), {}, QStringLiteral("DURATION"));
    const QCommandLineOption repeat(QStringLiteral("repeat"), {}, QStringLiteral("RULE"));
    const QCommandLineOption sound(QStringLiteral("sound"), {}, QStringLiteral("NAME|FILE"));
    const QCommandLineOption snooze(QStringLiteral("snooze"), {}, QStringLiteral("MINUTES"));
    const QCommandLineOption ring(QStringLiteral("ring"), {}, QStringLiteral("MINUTES"));
    parser.addOptions({name, at, in, repeat, sound, snooze, ring});
    if (!parseSubcommand(parser, arguments, out))
        return 0;
    if (!parser.positionalArguments().isEmpty())
        throw WrongUse{QStringLiteral("unexpected argument '%1' for alarm add")
                           .arg(parser.positionalArguments().first())};
    if (parser.value(name).isEmpty())
        throw WrongUse{QStringLiteral("alarm add needs --name NAME")};
    if (parser.isSet(at) == parser.isSet(in))
        throw WrongUse{QStringLiteral("alarm add needs either --at \"DATE TIME\", --at TIME or "
                                      "--in DURATION")};

    const QDateTime now = m_time.now();
    std::optional<QDateTime> when;
    bool timeOnly = false;
    if (parser.isSet(at)) {
        when = readMoment(parser.value(at));
        if (!when) {
            if (const auto time = TimeText::readTime(parser.value(at).simplified())) {
                when = nextAt(*time, now);
                timeOnly = true;
            }
        }
        if (!when)
            throw WrongUse{QStringLiteral("--at takes a date and a time such as \"%1\", or a "
                                          "time such as %2, not '%3'")
                               .arg(QStringLiteral("2026-12-24 07:30"), QStringLiteral("07:30"),
                                    parser.value(at))};
    } else {
        when = momentIn(parser.value(in), now);
    }
    const QString rule = repeatStartingAt(parser.value(repeat), *when,
                                          when->toString(QStringLiteral("yyyy-MM-dd HH:mm")));

    // The columns told; the file gives the others their defaults.
    QList<std::pair<QLatin1String, QVariant>> values = {
        {AlarmsTable::Name, parser.value(name)},
        {AlarmsTable::AlarmDate, when->date().toString(Qt::ISODate)},
        {AlarmsTable::AlarmTime, when->time().toString(ScheduleTable::storedTimeFormat)},
    };
    if (!rule.isEmpty())
        values.push_back({AlarmsTable::Repeat, rule});
    QString soundFile;
    if (parser.isSet(sound)) {
        const QString stored = soundOf(parser.value(sound));
        values.push_back({AlarmsTable::Sound, stored});
        if (stored.contains(u'/'))
            soundFile = stored;
    }
    if (parser.isSet(snooze))
        values.push_back({AlarmsTable::SnoozeMinutes,
                          minutesFrom(QStringLiteral("snooze"), parser.value(snooze), 1, "")});
    if (parser.isSet(ring))
        values.push_back(
            {AlarmsTable::RingMinutes, minutesFrom(QStringLiteral("ring"), parser.value(ring), 0,
                                                   " (until it is answered)")});

    // An alarm once at a moment gone would ring at once, which is not what
    // was asked; a repeating one moves on to its next time.
    if (!timeOnly && parser.isSet(at) && rule.isEmpty() &&
        *when < now.addMSecs(-now.time().msec())) {
        err << programName << ": --at " << TimeText::systemDateText(when->date()) << ' '
            << TimeText::systemTimeText(when->time()) << " has passed; nothing was added.\n";
        return 1;
    }

    const std::shared_ptr<Database> db = Database::open(schedule(), busyTimeout);
    WriteTransaction write(*db);
    if (!hasAlarms(*db))
        throw ScheduleError(ScheduleError::UnknownColumn,
                            QStringLiteral("The schedule %1 was made by hand and has no table "
                                           "%2, so it keeps no alarms; nothing was added.")
                                .arg(schedule(), AlarmsTable::name));
    if (idsUsedUp(*db, AlarmsTable::name))
        throw ScheduleError(ScheduleError::StoreFailed,
                            QStringLiteral("The schedule %1 has given out the last alarm ID there "
                                           "can be, %2, and takes no new alarm; nothing was "
                                           "added.")
                                .arg(schedule())
                                .arg(std::numeric_limits<qint64>::max()));
    QStringList columns;
    QStringList places;
    for (const auto &[column, value] : std::as_const(values)) {
        columns.push_back(column);
        places.push_back(QStringLiteral("?"));
    }
    QSqlQuery q(db->connection());
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(AlarmsTable::name, columns.join(QStringLiteral(", ")),
                       places.join(QStringLiteral(", "))));
    for (const auto &[column, value] : std::as_const(values))
        q.addBindValue(value);
    exec(q, *db);
    const qint64 id = q.lastInsertId().toLongLong();
    write.commit();
    if (!soundFile.isEmpty() && !QFileInfo(soundFile).isReadable())
        err << programName << ": warning: the sound file '" << soundFile
            << "' cannot be read now. The alarm is added all the same, and rings with it if it "
               "is there when its time comes.\n";
    out << id << '\n';
    return 0;
}

int ScheduleCommands::listAlarms(const QStringList &arguments, QTextStream &out)
{
    QCommandLineParser parser;
    const QCommandLineOption all(QStringLiteral("all"));
    const QCommandLineOption json(QStringLiteral("json"));
    parser.addOptions({all, json});
    if (!parseSubcommand(parser, arguments, out))
        return 0;
    if (!parser.positionalArguments().isEmpty())
        throw WrongUse{QStringLiteral("unexpected argument '%1' for alarm list")
                           .arg(parser.positionalArguments().first())};

    const QStringList &columns = AlarmsTable::columns();
    QList<ScheduleTable::Kind> kinds;
    for (const QString &name : columns)
        kinds.push_back(AlarmsTable::kindOf(name));
    const auto at = [&columns](QLatin1String name) { return columns.indexOf(name); };
    QList<Listed> alarms;
    const QString path = schedule();
    if (!holdsNothing(path)) {
        const std::shared_ptr<Database> db = Database::open(path, busyTimeout);
        if (hasAlarms(*db)) {
            QSqlQuery q(db->connection());
            q.prepare(QStringLiteral("SELECT %1 FROM %2")
                          .arg(columns.join(QStringLiteral(", ")), AlarmsTable::name));
            exec(q, *db);
            while (q.next()) {
                Listed alarm;
                for (qsizetype i = 0; i < columns.size(); ++i)
                    alarm.values.push_back(ScheduleTable::typed(kinds.at(i), q.value(int(i))));
                alarm.id = alarm.values.at(at(AlarmsTable::ID)).toLongLong();
                if (!parser.isSet(all) && !alarm.values.at(at(AlarmsTable::IsOn)).toBool())
                    continue;
                alarm.when = momentOf(alarm.values.at(at(AlarmsTable::AlarmDate)),
                                      alarm.values.at(at(AlarmsTable::AlarmTime)));
                alarms.push_back(std::move(alarm));
            }
        }
    }
    // Soonest first, as the commands are listed.
    soonestFirst(alarms);

    if (parser.isSet(json)) {
        printJson(out, columns, kinds, alarms);
        return 0;
    }

    if (alarms.isEmpty())
        return 0;
    QStringList header = {QStringLiteral("ID"),     QStringLiteral("When"),
                          QStringLiteral("Repeat"), QStringLiteral("Snooze"),
                          QStringLiteral("Ring"),   QStringLiteral("Sound"),
                          QStringLiteral("Name")};
    if (parser.isSet(all))
        header.push_back(QStringLiteral("On"));
    QList<QStringList> lines = {header};
    for (const Listed &alarm : std::as_const(alarms)) {
        const auto value = [&alarm, &at](QLatin1String name) { return alarm.values.at(at(name)); };
        const auto shown = [&value](QLatin1String name) {
            return cell(ScheduleTable::shownText(value(name)));
        };
        const QString minutes = QStringLiteral("%1 min");
        const qlonglong ringFor = value(AlarmsTable::RingMinutes).toLongLong();
        QStringList line = {
            QString::number(alarm.id),
            (shown(AlarmsTable::AlarmDate) + u' ' + shown(AlarmsTable::AlarmTime)).trimmed(),
            shown(AlarmsTable::Repeat),
            minutes.arg(shown(AlarmsTable::SnoozeMinutes)),
            ringFor == 0 ? QStringLiteral("until answered")
                         : minutes.arg(shown(AlarmsTable::RingMinutes)),
            shown(AlarmsTable::Sound),
            shown(AlarmsTable::Name),
        };
        if (parser.isSet(all))
            line.push_back(value(AlarmsTable::IsOn).toBool() ? QStringLiteral("on")
                                                             : QStringLiteral("off"));
        lines.push_back(line);
    }
    printTable(out, lines);
    return 0;
}

int ScheduleCommands::changeAlarms(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    if (!parseSubcommand(parser, arguments, out))
        return 0;
    const QString &command = arguments.first();
    const NamedIds named = namedIds(parser.positionalArguments(), command, QStringLiteral("alarm"));
    const bool removing = command.endsWith(u"remove");
    const bool on = command.endsWith(u"on");

    const QString path = schedule();
    QStringList done;
    QList<qint64> missing;
    if (holdsNothing(path)) {
        missing = named.ids;
    } else {
        const std::shared_ptr<Database> db = Database::open(path, busyTimeout);
        WriteTransaction write(*db);
        const bool has = hasAlarms(*db);
        for (const qint64 id : named.ids) {
            QSqlQuery q(db->connection());
            if (has) {
                q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                              .arg(AlarmsTable::Name, AlarmsTable::name, AlarmsTable::ID));
                q.addBindValue(id);
                exec(q, *db);
            }
            if (!has || !q.next()) {
                missing.push_back(id);
                continue;
            }
            const QString alarmName = q.value(0).toString();
            q.finish();
            if (removing) {
                q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                              .arg(AlarmsTable::name, AlarmsTable::ID));
            } else {
                q.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                              .arg(AlarmsTable::name, AlarmsTable::IsOn, AlarmsTable::ID));
                q.addBindValue(on ? 1 : 0);
            }
            q.addBindValue(id);
            exec(q, *db);
            done.push_back(QStringLiteral("%1 %2: %3")
                               .arg(removing ? QStringLiteral("Removed")
                                    : on     ? QStringLiteral("On")
                                             : QStringLiteral("Off"))
                               .arg(id)
                               .arg(cell(alarmName)));
        }
        write.commit();
    }
    for (const QString &line : std::as_const(done))
        out << line << '\n';
    for (const qint64 id : std::as_const(missing))
        err << programName << ": there is no alarm " << id << " in " << path << '\n';
    for (const QString &word : named.beyond)
        err << programName << ": there is no alarm " << word << " in " << path << '\n';
    return missing.isEmpty() && named.beyond.isEmpty() ? 0 : 1;
}
