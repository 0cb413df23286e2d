/*
 * Finds where the schedule file lives and steps alarm time and date texts by a minute or a day.
 * Each step reads the text through TimeText, changes the read value and writes it back as system
 * text. Times also pass through padTime, so hours, minutes and seconds come back two digits wide
 * where the text has that colon shape. The step functions rewrite their texts only after every
 * part has succeeded.
 */
#include "shared/ClockModule.h"

#include "shared/Program.h"
#include "shared/TimeText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTime>

namespace ClockModule {
QString dbPathIn(const QString &programDir)
{
    return QDir::toNativeSeparators(QDir(programDir).filePath(QLatin1String(scheduleFileName)));
}

namespace {
// A folder the package manager owns (/usr, /usr/local, /opt, /bin, /sbin and
// what lies below): an installed program, not a copy run from its own folder.
bool isSystemFolder(const QString &programDir)
{
    // The path is cleaned and given forward slashes, so "/usr/" or "/opt/./x" compare like the
    // plain form. The slash required after the prefix keeps a folder such as "/usrlocal" from
    // matching.
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(programDir));
    for (const char *system : {"/usr", "/opt", "/bin", "/sbin"}) {
        const QLatin1String top(system);
        if (folder == top || folder.startsWith(top + QLatin1Char('/')))
            return true;
    }
    return false;
}
} // namespace

QString dbPathFor(const QString &programDir, bool programDirWritable, const QString &dataDir)
{
    // Beside the program only when its folder is writable and not a system folder. An empty
    // dataDir also falls back to the program folder, since there is nowhere else to go.
    if ((programDirWritable && !isSystemFolder(programDir)) || dataDir.isEmpty())
        return dbPathIn(programDir);
    // A folder that cannot be made shows up as the schedule's own open error.
    QDir().mkpath(dataDir);
    return dbPathIn(dataDir);
}

QString usualDbPath()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    // writableLocation may return an empty text, which sends dbPathFor back to the program folder.
    return dbPathFor(programDir, QFileInfo(programDir).isWritable(),
                     QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

void setDbPath(Program &program)
{
    program.setDbPath(program.scheduleAsked.isEmpty() ? usualDbPath() : program.scheduleAsked);
}

QDate dayAfter(QDate &date)
{
    date = date.addDays(1);
    return date;
}

QDate dayBefore(QDate &date)
{
    date = date.addDays(-1);
    return date;
}

namespace {
QString stepped(int hour, int minute, int second)
{
    // Formats the time as system text, then pads it, so a locale that writes 9:05:07 yields
    // 09:05:07.
    return padTime(TimeText::systemTimeText(QTime(hour, minute, second)));
}
} // namespace

std::optional<QString> minuteUp(const QString &timeText)
{
    const auto t = TimeText::readTime(timeText);
    if (!t)
        return std::nullopt;
    int hour = t->hour();
    // Seconds are kept. Example: 23:59:30 becomes 00:00:30, and the date is left alone.
    int minute = t->minute() + 1;
    if (minute > 59) {
        minute = 0;
        hour = hour + 1 > 23 ? 0 : hour + 1;
    }
    return stepped(hour, minute, t->second());
}

std::optional<MinuteDown> minuteDown(const QString &timeText)
{
    const auto t = TimeText::readTime(timeText);
    if (!t)
        return std::nullopt;
    int hour = t->hour();
    int minute = t->minute() - 1;
    bool wrapped = false;
    // Example: 00:00:15 becomes 23:59:15 with wrapped set, so the caller moves its date back.
    // 10:00:15 becomes 09:59:15 with wrapped unset.
    if (minute < 0) {
        minute = 59;
        hour -= 1;
        if (hour < 0) {
            hour = 23;
            wrapped = true;
        }
    }
    return MinuteDown{stepped(hour, minute, t->second()), wrapped};
}

QString padTime(const QString &text)
{
    // The padding rules count characters of hours, minutes and seconds
    // joined by ":"; any other shape is the user's own, padded as they chose.
    static const QRegularExpression colonShape(
        QStringLiteral("^[0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}(?![0-9])"));
    // A text that does not begin with three colon-separated numbers of one or two digits, such as
    // a dotted time, is returned unchanged.
    if (!colonShape.match(text).hasMatch())
        return text;
    QString s = text;
    // Trace for 9:5:7: a zero before the hour gives 09:5:7. Index 4 is then a colon, so a zero
    // goes before the minute, giving 09:05:7. The length is seven, so a zero goes before the last
    // character, giving 09:05:07.
    if (s.size() >= 2 && s.at(1) == QLatin1Char(':'))
        s.prepend(QLatin1Char('0'));
    if (s.size() >= 5 && s.at(4) == QLatin1Char(':'))
        s = s.left(3) + QLatin1Char('0') + s.mid(3, 10);
    // Over seven characters is taken as seconds already two digits wide, so the text is returned
    // as it is.
    if (s.size() > 7)
        return s;
    return s.left(6) + QLatin1Char('0') + s.right(1);
}

bool stepMinuteUp(QString &timeText)
{
    const auto next = minuteUp(timeText);
    if (!next)
        return false;
    timeText = *next;
    return true;
}

bool stepMinuteDown(QString &timeText, QString &dateText)
{
    const auto next = minuteDown(timeText);
    if (!next)
        return false;
    // The date is read only when the time wrapped. An unreadable date then fails the whole step,
    // and the time text stays unchanged too.
    if (next->wrappedBelowMidnight) {
        auto date = TimeText::readDate(dateText);
        if (!date)
            return false;
        dateText = TimeText::systemDateText(dayBefore(*date));
    }
    timeText = next->text;
    return true;
}

bool stepDay(QString &dateText, int days)
{
    auto date = TimeText::readDate(dateText);
    if (!date)
        return false;
    // At most one loop runs: positive days step forward and negative days step back. Zero still
    // rewrites the date in system format.
    for (int i = 0; i < days; ++i)
        dayAfter(*date);
    for (int i = 0; i > days; --i)
        dayBefore(*date);
    dateText = TimeText::systemDateText(*date);
    return true;
}
} // namespace ClockModule
