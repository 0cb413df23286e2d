#include "shared/TimeText.h"

#include <QLocale>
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

// A locale's own digits (some lie beyond the first Unicode plane) as 0-9:
// the toolkit writes them but cannot read all of them back.
QString asciiDigits(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const int digit = QChar::digitValue(c);
        if (digit >= 0 && QChar::category(c) == QChar::Number_DecimalDigit)
            out += QLatin1Char(char('0' + digit));
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

// Each run of blanks of any kind (tabs, line breaks, thin and wide spaces) as
// one plain space. Looked at by hand: the clock reads its time format at
// start, and a pattern would load the pattern engine for it.
QString oneSpaceForBlanks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool inBlanks = false;
    for (const QChar c : text) {
        const bool blank = c.isSpace();
        if (!blank || !inBlanks)
            out += blank ? QChar(u' ') : c;
        inBlanks = blank;
    }
    return out;
}

// One piece of a date or time format: a field ("HH", "mm", "AP") or literal text.
struct Piece
{
    QString text;
    bool field = false;
    [[nodiscard]] QChar letter() const { return field ? text.at(0) : QChar(); }
};

bool isFieldLetter(QChar c)
{
    return QStringLiteral("dMyhHmsztaAB").contains(c);
}

// The format cut into fields and literals; quoted literals stay one literal,
// so a letter inside them is never taken for a field.
std::vector<Piece> piecesOf(const QString &format)
{
    std::vector<Piece> pieces;
    const auto addLiteral = [&pieces](const QString &text) {
        if (!pieces.empty() && !pieces.back().field)
            pieces.back().text += text;
        else
            pieces.push_back({text, false});
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            QString literal;
            qsizetype j = i + 1;
            for (; j < format.size(); ++j) {
                if (format.at(j) != QLatin1Char('\''))
                    literal += format.at(j);
                else if (j + 1 < format.size() && format.at(j + 1) == QLatin1Char('\''))
                    literal += format.at(++j);
                else
                    break;
            }
            // Two quotes side by side are one quote character.
            addLiteral(j == i + 1 ? QStringLiteral("'") : literal);
            i = j + 1;
        } else if (isFieldLetter(c)) {
            qsizetype j = i + 1;
            if (c.toLower() == QLatin1Char('a')) {
                if (j < format.size() && format.at(j).toLower() == QLatin1Char('p'))
                    ++j;
            } else {
                while (j < format.size() && format.at(j) == c)
                    ++j;
            }
            pieces.push_back({format.mid(i, j - i), true});
            i = j;
        } else {
            addLiteral(QString(c));
            ++i;
        }
    }
    return pieces;
}

QString formatOf(const std::vector<Piece> &pieces)
{
    QString format;
    for (const Piece &piece : pieces) {
        if (piece.field) {
            format += piece.text;
            continue;
        }
        bool needsQuotes = false;
        for (const QChar c : piece.text)
            needsQuotes = needsQuotes || c.isLetter() || c == QLatin1Char('\'');
        if (needsQuotes)
            format += QLatin1Char('\'') +
                      QString(piece.text).replace(QLatin1String("'"), QLatin1String("''")) +
                      QLatin1Char('\'');
        else
            format += piece.text;
    }
    return format;
}

// Drops the time zone field ("t") and the blanks and brackets around it;
// literal blanks become plain single spaces, as read texts do. The toolkit
// writes the flexible day period ("B", in the morning, at night) as a literal
// letter and its hours as 24-hour ones: the locale's AM/PM text stands in.
QString withoutZone(const QString &format)
{
    std::vector<Piece> kept;
    for (Piece piece : piecesOf(format)) {
        if (piece.field && piece.letter() == QLatin1Char('t'))
            continue;
        if (piece.field && piece.letter() == QLatin1Char('B'))
            piece.text = QStringLiteral("AP");
        if (!piece.field) {
            piece.text = plainSpaces(piece.text);
            if (!kept.empty() && !kept.back().field) {
                kept.back().text += piece.text;
                continue;
            }
        }
        kept.push_back(piece);
    }
    for (Piece &piece : kept) {
        if (!piece.field)
            piece.text = oneSpaceForBlanks(piece.text);
    }
    const auto bare = [](const Piece &piece) {
        if (piece.field)
            return false;
        for (const QChar c : piece.text) {
            if (!c.isSpace() && !QStringLiteral("[]()").contains(c))
                return false;
        }
        return true;
    };
    while (!kept.empty() && bare(kept.back()))
        kept.pop_back();
    while (!kept.empty() && bare(kept.front()))
        kept.erase(kept.begin());
    if (!kept.empty() && !kept.front().field && kept.front().text.startsWith(QLatin1Char(' ')))
        kept.front().text.remove(0, 1);
    if (!kept.empty() && !kept.back().field && kept.back().text.endsWith(QLatin1Char(' ')))
        kept.back().text.chop(1);
    return formatOf(kept);
}

// A format that also reads one-digit days, months and hours.
QString lenient(const QString &format)
{
    auto pieces = piecesOf(format);
    for (Piece &piece : pieces) {
        if (piece.field && piece.text.size() == 2 &&
            QStringLiteral("dMHh").contains(piece.letter()))
            piece.text.truncate(1);
    }
    return formatOf(pieces);
}

QString shortDateFourDigitYear()
{
    auto pieces = piecesOf(QLocale().dateFormat(QLocale::ShortFormat));
    for (Piece &piece : pieces) {
        if (piece.field && piece.letter() == QLatin1Char('y'))
            piece.text = QStringLiteral("yyyy");
    }
    return formatOf(pieces);
}

// The time text as the C locale reads it: plain spaces, digits 0-9, and the
// user's AM/PM texts (no-break spaces and all) as AM and PM.
QString neutralTime(const QLocale &locale, const QString &rawText)
{
    QString text = asciiDigits(plainSpaces(rawText)).simplified();
    const QString am = asciiDigits(plainSpaces(locale.amText())).simplified();
    const QString pm = asciiDigits(plainSpaces(locale.pmText())).simplified();
    if (am.isEmpty() || pm.isEmpty() || am.compare(pm, Qt::CaseInsensitive) == 0)
        return text;
    std::pair<QString, QString> markers[] = {{am, QStringLiteral("AM")},
                                             {pm, QStringLiteral("PM")}};
    // The longer first, should one hold the other.
    if (pm.size() > am.size())
        std::swap(markers[0], markers[1]);
    for (const auto &[marker, neutral] : markers) {
        const qsizetype at = text.indexOf(marker, 0, Qt::CaseInsensitive);
        if (at >= 0)
            return text.replace(at, marker.size(), neutral);
    }
    return text;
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

// The user's format first, then with the locale's digits as 0-9.
std::optional<QDate> tryUserDate(const QLocale &locale, const QString &text, const QString &format)
{
    if (auto d = tryDate(locale, text, format))
        return d;
    return tryDate(QLocale::c(), asciiDigits(text), format);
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
    const QLocale user;
    auto pieces = piecesOf(withoutZone(user.timeFormat(QLocale::ShortFormat)));
    const auto isField = [](const Piece &piece, char letter) {
        return piece.field && piece.letter() == QLatin1Char(letter);
    };
    // The hours-to-minutes literal of a format: in 10:03 the ":", in 10 h 03 the " h ".
    const auto hoursToMinutes = [&isField](const std::vector<Piece> &format) -> const Piece * {
        for (std::size_t i = 0; i + 2 < format.size(); ++i) {
            if ((isField(format[i], 'h') || isField(format[i], 'H')) && !format[i + 1].field &&
                isField(format[i + 2], 'm'))
                return &format[i + 1];
        }
        return nullptr;
    };
    qsizetype minutes = -1;
    for (qsizetype i = 0; i < qsizetype(pieces.size()); ++i) {
        if (isField(pieces[i], 's'))
            return formatOf(pieces);
        if (isField(pieces[i], 'm'))
            minutes = i;
    }
    if (minutes < 0)
        return withoutZone(user.timeFormat(QLocale::LongFormat));
    // Between minutes and seconds goes what the locale's long format puts
    // there, when that format joins hours and minutes as the short one does;
    // else the short format's own hours-to-minutes literal.
    Piece separator{QStringLiteral(":"), false};
    const Piece *shortJoin = hoursToMinutes(pieces);
    if (shortJoin)
        separator = *shortJoin;
    const auto full = piecesOf(withoutZone(user.timeFormat(QLocale::LongFormat)));
    const Piece *longJoin = hoursToMinutes(full);
    if (shortJoin && longJoin && longJoin->text == shortJoin->text) {
        for (std::size_t i = 0; i + 2 < full.size(); ++i) {
            if (isField(full[i], 'm') && !full[i + 1].field && isField(full[i + 2], 's')) {
                separator = full[i + 1];
                break;
            }
        }
    }
    const auto at = pieces.begin() + minutes + 1;
    pieces.insert(at, {separator, Piece{QStringLiteral("ss"), true}});
    return formatOf(pieces);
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
    const QLocale user;
    const QString text = neutralTime(user, rawText);
    if (text.isEmpty())
        return std::nullopt;
    const QLocale c = QLocale::c();
    const QStringList userFormats = {
        systemTimeFormat(),
        withoutZone(user.timeFormat(QLocale::LongFormat)),
        withoutZone(user.timeFormat(QLocale::ShortFormat)),
    };
    for (const QString &format : userFormats) {
        if (auto t = tryTime(c, text, lenient(format)))
            return t;
    }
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
    const QString user = lenient(shortDateFourDigitYear());
    auto twoDigitPieces = piecesOf(user);
    for (Piece &piece : twoDigitPieces) {
        if (piece.field && piece.letter() == QLatin1Char('y'))
            piece.text = QStringLiteral("yy");
    }
    // A two-digit year in the user's format means this century: a schedule
    // never lies in the 1900s.
    if (auto d = tryUserDate(locale, text, formatOf(twoDigitPieces)))
        return d->year() < 2000 ? d->addYears(100) : *d;
    if (auto d = tryUserDate(locale, text, user); d && d->year() >= 1000)
        return d;
    for (const char *format : {"yyyy-M-d", "M-d-yyyy"}) {
        if (auto d = tryDate(c, text, QLatin1String(format)); d && d->year() >= 1000)
            return d;
    }
    return std::nullopt;
}
} // namespace TimeText
