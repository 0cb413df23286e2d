#include "TimeText.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <utility>
#include <vector>

namespace TimeText {
namespace {
constexpr char16_t NarrowNoBreakSpace = u'\u202F';
constexpr char16_t NoBreakSpace = u'\u00A0';

QString plainSpaces(QString s)
{
    s.replace(QChar(NarrowNoBreakSpace), QLatin1Char(' '));
    s.replace(QChar(NoBreakSpace), QLatin1Char(' '));
    return s;
}

// Drops the time zone field ("t") and the blanks around it.
QString withoutZone(QString format)
{
    format.remove(QLatin1Char('t'));
    return plainSpaces(format).simplified();
}

// A format that also reads one-digit days, months and hours.
QString lenient(QString format)
{
    // Only the two-letter fields: "MMM" (a month name) and "dddd" stay.
    // Built once: the clock reads its alarm texts every second.
    static const auto twoLetterFields = [] {
        std::vector<std::pair<QRegularExpression, QString>> fields;
        for (const char *field : {"d", "M", "H", "h"}) {
            const QString f = QLatin1String(field);
            fields.emplace_back(QRegularExpression(QStringLiteral("(?<!%1)%1%1(?!%1)").arg(f)), f);
        }
        return fields;
    }();
    for (const auto &[pattern, single] : twoLetterFields)
        format.replace(pattern, single);
    return format;
}

QString shortDateFourDigitYear()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

std::optional<QTime> tryTime(const QLocale &locale, const QString &text, const QString &format)
{
    const QTime t = locale.toTime(text, format);
    if (t.isValid())
        return t;
    return std::nullopt;
}

std::optional<QDate> tryDate(const QLocale &locale, const QString &text, const QString &format)
{
    const QDate d = locale.toDate(text, format);
    if (d.isValid())
        return d;
    return std::nullopt;
}
} // namespace

QString clockText(QTime time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString systemTimeFormat()
{
    // The short format with seconds added reads like a desktop's long time
    // format; some locales' long format spells the units out, which a time
    // field should not.
    QString format = withoutZone(QLocale().timeFormat(QLocale::ShortFormat));
    if (format.contains(QLatin1Char('s')))
        return format;
    const int minutes = format.indexOf(QLatin1String("mm"));
    if (minutes < 0)
        return withoutZone(QLocale().timeFormat(QLocale::LongFormat));
    int hoursEnd = minutes;
    while (hoursEnd > 0 && format.at(hoursEnd - 1) != QLatin1Char('h') &&
           format.at(hoursEnd - 1) != QLatin1Char('H'))
        --hoursEnd;
    QString separator = format.mid(hoursEnd, minutes - hoursEnd);
    if (separator.isEmpty())
        separator = QStringLiteral(":");
    format.insert(minutes + 2, separator + QStringLiteral("ss"));
    return format;
}

QString systemTimeText(QTime time)
{
    return QLocale().toString(time, systemTimeFormat());
}

QString systemDateText(QDate date)
{
    return QLocale().toString(date, shortDateFourDigitYear());
}

QString fixedDateText(QDate date)
{
    return date.toString(QStringLiteral("MM-dd-yyyy"));
}

std::optional<QTime> readTime(const QString &rawText)
{
    const QString text = plainSpaces(rawText).simplified();
    if (text.isEmpty())
        return std::nullopt;
    const QLocale user;
    const QStringList userFormats = {
        systemTimeFormat(),
        withoutZone(user.timeFormat(QLocale::LongFormat)),
        withoutZone(user.timeFormat(QLocale::ShortFormat)),
    };
    for (const QString &format : userFormats) {
        if (auto t = tryTime(user, text, lenient(format)))
            return t;
    }
    const QLocale c = QLocale::c();
    for (const char *format : {"H:mm:ss", "H:mm", "h:mm:ss AP", "h:mm AP", "h:mm:ssAP", "h:mmAP"}) {
        if (auto t = tryTime(c, text, QLatin1String(format)))
            return t;
    }
    return std::nullopt;
}

std::optional<QDate> readDate(const QString &rawText)
{
    const QString text = plainSpaces(rawText).simplified();
    if (text.isEmpty())
        return std::nullopt;
    const QLocale locale;
    const QLocale c = QLocale::c();
    QString user = lenient(shortDateFourDigitYear());
    QString twoDigit = user;
    twoDigit.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    // A two-digit year in the user's format means this century: a schedule
    // never lies in the 1900s.
    if (auto d = tryDate(locale, text, twoDigit))
        return d->year() < 2000 ? d->addYears(100) : *d;
    for (const auto &[loc, format] : {std::pair{locale, user},
                                      {c, QStringLiteral("yyyy-M-d")},
                                      {c, QStringLiteral("M-d-yyyy")}}) {
        if (auto d = tryDate(loc, text, format); d && d->year() >= 1000)
            return d;
    }
    return std::nullopt;
}
} // namespace TimeText
