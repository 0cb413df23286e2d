#include "schedule/RepeatRule.h"

#include "schedule/DueRowFinder.h"
#include "shared/LibraryCall.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <functional>
#include <libical/ical.h>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <span>
#include <string>

namespace {

// Occurrences walked at most in one tick (a fraction of a second): a rule
// of every second left for weeks catches up over a few ticks instead.
constexpr int maxSteps = 100'000;
// Steps the library may take to find one occurrence of a rule of hours,
// minutes or seconds (about a tenth of a second), and to walk the ones
// missed in one tick.
constexpr qint64 maxSearchSteps = 50'000;

// The last year the recurrence library gives occurrences in.
constexpr int lastYear = 2582;

QString beyondLastYear()
{
    return QStringLiteral("its next time lies beyond the year %1, further than times are counted")
        .arg(lastYear);
}

// A local wall-clock moment, as the runner compares them.
using Wall = DueRowFinder::Moment;

// The recurrence library's calls, found when the first rule is read, not at
// start: the clock window needs none of it, and most runs read no rule.
struct Ical
{
    decltype(&icalerror_set_errors_are_fatal) setErrorsAreFatal = nullptr;
    decltype(&icalerrno_return) errorNumber = nullptr;
    decltype(&icalrecurrencetype_from_string) ruleFromString = nullptr;
    decltype(&icaltime_null_time) nullTime = nullptr;
    decltype(&icaltime_is_null_time) isNullTime = nullptr;
    decltype(&icalrecur_iterator_new) iteratorNew = nullptr;
    decltype(&icalrecur_iterator_next) iteratorNext = nullptr;
    decltype(&icalrecur_iterator_free) iteratorFree = nullptr;
    decltype(&icalmemory_free_buffer) freeBuffer = nullptr;
};

// Null when the library cannot be loaded: then no rule can be read.
const Ical *ical()
{
    static const std::optional<Ical> loaded = []() -> std::optional<Ical> {
        // Never unloaded: iterators and the error number live in it.
        static QLibrary library(QStringLiteral("ical"), CHIMEWELL_ICAL_MAJOR);
        Ical calls;
        bool complete = true;
        const auto find = [&complete](auto &call, const char *name) {
            complete = findCall(library, call, name) && complete;
        };
        find(calls.setErrorsAreFatal, "icalerror_set_errors_are_fatal");
        find(calls.errorNumber, "icalerrno_return");
        find(calls.ruleFromString, "icalrecurrencetype_from_string");
        find(calls.nullTime, "icaltime_null_time");
        find(calls.isNullTime, "icaltime_is_null_time");
        find(calls.iteratorNew, "icalrecur_iterator_new");
        find(calls.iteratorNext, "icalrecur_iterator_next");
        find(calls.iteratorFree, "icalrecur_iterator_free");
        find(calls.freeBuffer, "icalmemory_free_buffer");
        if (!complete) {
            qWarning("Repeat rules cannot be read: %s", qPrintable(library.errorString()));
            return std::nullopt;
        }
        // The library reports what it cannot read through its error number;
        // it must not end the program over a stranger's text.
        calls.setErrorsAreFatal(0);
        return calls;
    }();
    return loaded ? &*loaded : nullptr;
}

// The library's error number, kept for each thread.
icalerrorenum &icalError(const Ical &calls)
{
    return *calls.errorNumber();
}

struct IteratorFree
{
    void operator()(icalrecur_iterator *it) const { ical()->iteratorFree(it); }
};
using Iterator = std::unique_ptr<icalrecur_iterator, IteratorFree>;

// One of the rule's BY lists, read in place: its values run up to the
// library's end mark, or fill the array.
template <std::size_t Size> std::span<const short> values(const short (&list)[Size])
{
    const auto end = std::find(std::begin(list), std::end(list), short(ICAL_RECURRENCE_ARRAY_MAX));
    return {std::begin(list), end};
}

// Whether one of the rule's BY lists holds anything.
template <std::size_t Size> bool listed(const short (&list)[Size])
{
    return !values(list).empty();
}

// The seconds one step of a rule of hours, minutes or seconds covers, its
// interval counted; 0 for a rule of days or longer.
qint64 stepSeconds(const icalrecurrencetype &rule)
{
    qint64 unit = 0;
    switch (rule.freq) {
    case ICAL_SECONDLY_RECURRENCE:
        unit = 1;
        break;
    case ICAL_MINUTELY_RECURRENCE:
        unit = 60;
        break;
    case ICAL_HOURLY_RECURRENCE:
        unit = 3600;
        break;
    default:
        break;
    }
    return unit * std::max<short>(rule.interval, 1);
}

// The days a rule's day filters let through, weekdays with a position taken
// as the weekday and days counted from the end as any day: never fewer than
// the rule's own.
struct DayFilter
{
    std::array<bool, 13> months{};
    std::array<bool, 32> monthDays{};
    std::array<bool, 367> yearDays{};
    // The library's weekdays, Sunday 1 to Saturday 7.
    std::array<bool, 8> weekdays{};
    bool everyDay = false;

    [[nodiscard]] bool passes(const QDate &d) const
    {
        return months[std::size_t(d.month())] && monthDays[std::size_t(d.day())] &&
               yearDays[std::size_t(d.dayOfYear())] &&
               weekdays[std::size_t(d.dayOfWeek() % 7 + 1)];
    }
};

// None when a value lies outside what a calendar has (day 32, month 13).
std::optional<DayFilter> dayFilterOf(const icalrecurrencetype &rule)
{
    DayFilter filter;
    const auto mark = [](auto &set, std::span<const short> list, int most) {
        const bool fromEnd = std::any_of(list.begin(), list.end(), [](short v) { return v < 0; });
        if (list.empty() || fromEnd) {
            set.fill(true);
            return std::all_of(list.begin(), list.end(),
                               [most](short v) { return v != 0 && std::abs(v) <= most; });
        }
        for (const short v : list) {
            if (v < 1 || v > most)
                return false;
            set[std::size_t(v)] = true;
        }
        return true;
    };
    std::array<short, ICAL_BY_DAY_SIZE> weekdays{};
    std::size_t weekdayCount = 0;
    for (const short d : values(rule.by_day))
        weekdays[weekdayCount++] = short(std::abs(d) % 8);
    if (!mark(filter.months, values(rule.by_month), 12) ||
        !mark(filter.monthDays, values(rule.by_month_day), 31) ||
        !mark(filter.yearDays, values(rule.by_year_day), 366) ||
        !mark(filter.weekdays, std::span<const short>(weekdays.data(), weekdayCount), 7))
        return std::nullopt;
    filter.everyDay = std::all_of(filter.months.begin() + 1, filter.months.end(), std::identity()) &&
                      std::all_of(filter.monthDays.begin() + 1, filter.monthDays.end(),
                                  std::identity()) &&
                      std::all_of(filter.yearDays.begin() + 1, filter.yearDays.end(),
                                  std::identity()) &&
                      std::all_of(filter.weekdays.begin() + 1, filter.weekdays.end(),
                                  std::identity());
    return filter;
}

// The longest wait in days from one day the filter lets through to the next
// (1 when every day passes), over the calendar's 400-year cycle; none when no
// day ever passes.
std::optional<int> longestGapDays(const DayFilter &filter)
{
    constexpr int cycleDays = 146'097;
    int first = -1;
    int previous = -1;
    int longest = 0;
    const QDate cycleStart(2000, 1, 1);
    for (int index = 0; index < cycleDays; ++index) {
        if (!filter.passes(cycleStart.addDays(index)))
            continue;
        if (first < 0)
            first = index;
        else
            longest = std::max(longest, index - previous);
        previous = index;
    }
    if (first < 0)
        return std::nullopt;
    return std::max(longest, first + cycleDays - previous);
}

// Whether a rule of days or longer can come at all. The library looks for
// the next occurrence period by period up to its last year, seconds on end
// for a rule whose filters never agree (31 April, the 366th Monday of a
// month): those are told here from the calendar, before it is asked. What
// passes may still be rare, never wrongly refused.
bool mayCome(const icalrecurrencetype &rule)
{
    // Another calendar's months and days are not the ones checked here.
    if (rule.rscale && *rule.rscale)
        return true;
    const std::optional<DayFilter> filter = dayFilterOf(rule);
    if (!filter || !longestGapDays(*filter))
        return false;
    // A position in the period's set beyond the most the period can hold.
    const auto setPositions = values(rule.by_set_pos);
    if (!setPositions.empty()) {
        qint64 periodDays = 366;
        if (rule.freq == ICAL_DAILY_RECURRENCE)
            periodDays = 1;
        else if (rule.freq == ICAL_WEEKLY_RECURRENCE)
            periodDays = 7;
        else if (rule.freq == ICAL_MONTHLY_RECURRENCE)
            periodDays = 31;
        const auto count = [](std::span<const short> list) {
            return std::max<qint64>(qint64(list.size()), 1);
        };
        const qint64 most = periodDays * count(values(rule.by_hour)) *
                            count(values(rule.by_minute)) * count(values(rule.by_second));
        if (std::none_of(setPositions.begin(), setPositions.end(),
                         [most](short p) { return p != 0 && std::abs(p) <= most; }))
            return false;
    }
    return true;
}

// Whether a rule of days or longer can come from `start`: its interval may
// step only onto periods none of whose days pass (every 12 months from June
// onto the 31st, every 4 years from 2027 onto 29 February). The periods it
// steps onto repeat with the calendar's 400-year cycle, so one cycle tells,
// in a few milliseconds at most, where the library would search for seconds.
bool mayComeFrom(const icalrecurrencetype &rule, const QDate &start)
{
    if ((rule.rscale && *rule.rscale) || stepSeconds(rule) > 0)
        return true;
    const std::optional<DayFilter> filter = dayFilterOf(rule);
    if (!filter)
        return false;
    if (filter->everyDay)
        return true;
    const qint64 interval = std::max<short>(rule.interval, 1);
    // Periods in one cycle: days, weeks, months, years.
    const auto periods = [interval](qint64 inCycle) { return inCycle / std::gcd(inCycle, interval); };
    const auto anyDay = [&filter](const QDate &from, int days) {
        for (int d = 0; d < days; ++d) {
            if (filter->passes(from.addDays(d)))
                return true;
        }
        return false;
    };
    switch (rule.freq) {
    case ICAL_DAILY_RECURRENCE:
        for (qint64 k = 0; k < periods(146'097); ++k) {
            if (filter->passes(start.addDays(k * interval)))
                return true;
        }
        return false;
    case ICAL_WEEKLY_RECURRENCE:
        // Whichever day the week starts on, its days lie within six of the
        // day stepped onto.
        for (qint64 k = 0; k < periods(20'871); ++k) {
            if (anyDay(start.addDays(k * interval * 7 - 6), 13))
                return true;
        }
        return false;
    case ICAL_MONTHLY_RECURRENCE: {
        const QDate firstMonth(start.year(), start.month(), 1);
        for (qint64 k = 0; k < periods(4'800); ++k) {
            const QDate month = firstMonth.addMonths(int(k * interval));
            if (anyDay(month, month.daysInMonth()))
                return true;
        }
        return false;
    }
    case ICAL_YEARLY_RECURRENCE:
        for (qint64 k = 0; k < periods(400); ++k) {
            const QDate year(start.year() + int(k * interval), 1, 1);
            if (anyDay(year, year.daysInYear()))
                return true;
        }
        return false;
    default:
        return true;
    }
}

// The library finds the next occurrence of a rule of hours, minutes or
// seconds by stepping one interval at a time and testing each step against
// the rule's day filters, inside one call that cannot be stopped. Where the
// filters never agree (30 February, a leap second) or it does not follow
// them (the third last day, the first Monday) it steps for ever; where they
// agree only months apart it steps for seconds. Such a rule would freeze the
// clock, so it is read only where the search stays short.
bool searchEnds(const icalrecurrencetype &rule)
{
    qint64 stepLength = stepSeconds(rule);
    if (stepLength == 0)
        return mayCome(rule);
    const auto days = values(rule.by_day);
    const auto monthDays = values(rule.by_month_day);
    const auto yearDays = values(rule.by_year_day);
    const auto months = values(rule.by_month);
    const auto seconds = values(rule.by_second);
    if (std::find(seconds.begin(), seconds.end(), 60) != seconds.end() || listed(rule.by_week_no) ||
        listed(rule.by_set_pos) || (rule.rscale && *rule.rscale))
        return false;
    // A weekday with a position (1MO) has one only within a month or a year.
    if (std::any_of(days.begin(), days.end(), [](int d) { return d < 1 || d > 7; }) ||
        std::any_of(monthDays.begin(), monthDays.end(), [](int d) { return d < 1 || d > 31; }) ||
        std::any_of(yearDays.begin(), yearDays.end(), [](int d) { return d < 1 || d > 385; }) ||
        std::any_of(months.begin(), months.end(), [](int m) { return m < 1 || m > 12; }))
        return false;
    const std::optional<DayFilter> filter = dayFilterOf(rule);
    const std::optional<int> gapDays = filter ? longestGapDays(*filter) : std::nullopt;
    if (!gapDays)
        return false;
    const qsizetype hours = qsizetype(values(rule.by_hour).size());
    const qsizetype minutes = qsizetype(values(rule.by_minute).size());
    const qsizetype secondsSet = qsizetype(seconds.size());
    // A list of the rule's own unit makes the library step one unit larger
    // whatever the interval; it and the lists of finer units are each tried
    // at every step.
    const auto tried = [](qsizetype listedValues) { return std::max<qint64>(listedValues, 1); };
    qsizetype own = hours;
    qint64 larger = 86'400;
    qint64 tries = tried(minutes) * tried(secondsSet);
    if (rule.freq == ICAL_SECONDLY_RECURRENCE) {
        own = secondsSet;
        larger = 60;
        tries = 1;
    } else if (rule.freq == ICAL_MINUTELY_RECURRENCE) {
        own = minutes;
        larger = 3600;
        tries = tried(secondsSet);
    }
    if (own > 0)
        stepLength = larger;
    tries *= tried(own);
    // Steps on the days in between are the ones the filters turn down; a
    // time of day the rule asks for may lie at the far end of its day too.
    const bool timeOfDay = hours > 0 || minutes > 0 || secondsSet > 0;
    const qint64 waitSeconds = qint64(timeOfDay ? *gapDays : *gapDays - 1) * 86'400;
    const qint64 steps = waitSeconds / stepLength * tries;
    return steps <= maxSearchSteps;
}

// Whether the rule picks days or times with any BY list.
bool filters(const icalrecurrencetype &rule)
{
    return listed(rule.by_second) || listed(rule.by_minute) || listed(rule.by_hour) ||
           listed(rule.by_day) || listed(rule.by_month_day) || listed(rule.by_year_day) ||
           listed(rule.by_week_no) || listed(rule.by_month) || listed(rule.by_set_pos);
}

// The value of one of the rule's parts (INTERVAL, COUNT, UNTIL), as written.
std::optional<QString> partOf(const QString &rule, QLatin1String name)
{
    for (const QString &part : rule.split(QLatin1Char(';'))) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals > 0 && part.left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return part.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

// The library keeps INTERVAL in 16 bits and COUNT in 32 and wraps what does
// not fit (65541 would be every 5): such a rule is refused, never wrapped.
bool numbersFit(const QString &rule)
{
    const auto fits = [&rule](QLatin1String name, qint64 most) {
        const std::optional<QString> value = partOf(rule, name);
        if (!value)
            return true;
        static const QRegularExpression number(QStringLiteral("^\\+?[0-9]{1,10}$"));
        if (!number.match(*value).hasMatch())
            return false;
        const qint64 n = value->toLongLong();
        return n >= 1 && n <= most;
    };
    return fits(QLatin1String("INTERVAL"), std::numeric_limits<short>::max()) &&
           fits(QLatin1String("COUNT"), std::numeric_limits<int>::max());
}

std::optional<icalrecurrencetype> parsed(const QString &rule)
{
    const QByteArray text = rule.toUtf8();
    const Ical *calls = ical();
    if (!calls || text.isEmpty() || text.contains('\0') || !numbersFit(rule))
        return std::nullopt;
    icalError(*calls) = ICAL_NO_ERROR;
    icalrecurrencetype parsedRule = calls->ruleFromString(text.constData());
    if (parsedRule.rscale) {
        // The library makes the calendar's name for the caller to free. The
        // few names there are stay for the thread instead, as long as any
        // rule read with them.
        thread_local std::set<std::string> calendars;
        const auto kept = calendars.insert(parsedRule.rscale).first;
        calls->freeBuffer(parsedRule.rscale);
        parsedRule.rscale = const_cast<char *>(kept->c_str());
    }
    if (parsedRule.freq == ICAL_NO_RECURRENCE || icalError(*calls) != ICAL_NO_ERROR) {
        icalError(*calls) = ICAL_NO_ERROR;
        return std::nullopt;
    }
    // Calendar exports write UNTIL in UTC; the row's times are local wall
    // clock times, so the end is the local time it names.
    const std::optional<QString> until = partOf(rule, QLatin1String("UNTIL"));
    if (until && until->endsWith(QLatin1Char('Z'), Qt::CaseInsensitive) &&
        !parsedRule.until.is_date) {
        const QDateTime utc(
            QDate(parsedRule.until.year, parsedRule.until.month, parsedRule.until.day),
            QTime(parsedRule.until.hour, parsedRule.until.minute, parsedRule.until.second),
            Qt::UTC);
        if (!utc.isValid())
            return std::nullopt;
        const QDateTime local = utc.toLocalTime();
        parsedRule.until.year = local.date().year();
        parsedRule.until.month = local.date().month();
        parsedRule.until.day = local.date().day();
        parsedRule.until.hour = local.time().hour();
        parsedRule.until.minute = local.time().minute();
        parsedRule.until.second = local.time().second();
        parsedRule.until.zone = nullptr;
    }
    return parsedRule;
}

icaltimetype toIcal(const Wall &at)
{
    // Floating: local wall-clock time, as the row stores it.
    icaltimetype t = ical()->nullTime();
    t.year = at.date.year();
    t.month = at.date.month();
    t.day = at.date.day();
    t.hour = at.time.hour();
    t.minute = at.time.minute();
    t.second = at.time.second();
    t.is_date = 0;
    return t;
}

std::optional<Wall> next(icalrecur_iterator *it)
{
    const icaltimetype t = ical()->iteratorNext(it);
    if (ical()->isNullTime(t))
        return std::nullopt;
    const Wall at{QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second)};
    if (!at.date.isValid() || !at.time.isValid())
        return std::nullopt;
    return at;
}

Iterator iterate(const icalrecurrencetype &rule, const Wall &start)
{
    const Ical &calls = *ical();
    icalError(calls) = ICAL_NO_ERROR;
    Iterator it(calls.iteratorNew(rule, toIcal(start)));
    if (icalError(calls) != ICAL_NO_ERROR) {
        icalError(calls) = ICAL_NO_ERROR;
        it.reset();
    }
    return it;
}

QString withCount(const QString &rule, int count)
{
    static const QRegularExpression countPart(QStringLiteral("(^|;)COUNT=\\+?[0-9]+"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString result = rule;
    const QRegularExpressionMatch m = countPart.match(result);
    if (m.hasMatch())
        result.replace(m.capturedStart(), m.capturedLength(),
                       m.captured(1) + QStringLiteral("COUNT=%1").arg(count));
    return result;
}

} // namespace

namespace RepeatRule {

const QList<Named> &named()
{
    static const QList<Named> all = {
        {QStringLiteral("Once"), QString()},
        {QStringLiteral("Every day"), QStringLiteral("FREQ=DAILY")},
        {QStringLiteral("Every weekday"), QStringLiteral("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR")},
        {QStringLiteral("Every week"), QStringLiteral("FREQ=WEEKLY")},
        {QStringLiteral("Every month"), QStringLiteral("FREQ=MONTHLY")},
        {QStringLiteral("Every year"), QStringLiteral("FREQ=YEARLY")},
    };
    return all;
}

QString ruleOf(const QString &nameOrRule)
{
    const QString text = nameOrRule.trimmed();
    for (const Named &n : named()) {
        if (text.compare(n.name, Qt::CaseInsensitive) == 0)
            return n.rule;
    }
    return text;
}

QString nameOf(const QString &rule)
{
    for (const Named &n : named()) {
        if (rule == n.rule)
            return n.name;
    }
    return rule;
}

bool isReadable(const QString &nameOrRule)
{
    const QString rule = ruleOf(nameOrRule);
    if (rule.isEmpty())
        return true;
    // Asked of each due row in every pass, mostly of the same few rules: the
    // answers are kept, and a row that comes due reads its rule only once,
    // to step on.
    // Kept by a digest of the text, so that a rule of any length another
    // program wrote is worked out once, in little memory.
    thread_local QHash<QByteArray, bool> answered;
    const QByteArray key =
        QCryptographicHash::hash(QStringView(rule).toUtf8(), QCryptographicHash::Sha256);
    if (const auto known = answered.constFind(key); known != answered.cend())
        return *known;
    auto parsedRule = parsed(rule);
    // A rule such as 30 February is read but never comes: from a day that
    // all the others accept, it gives no occurrence. Where it ends is the
    // row's business (an UNTIL before 2000 still reads).
    if (parsedRule) {
        parsedRule->until = ical()->nullTime();
        parsedRule->count = 0;
    }
    const Iterator it = parsedRule && searchEnds(*parsedRule)
                            ? iterate(*parsedRule, {QDate(2000, 1, 1), QTime(0, 0)})
                            : Iterator();
    const bool readable = it && next(it.get()).has_value();
    if (answered.size() >= 4096)
        answered.clear();
    answered.insert(key, readable);
    return readable;
}

QString whyNotFrom(const QString &nameOrRule, const QDate &date, const QTime &time)
{
    if (ruleOf(nameOrRule).isEmpty() || !date.isValid())
        return {};
    if (date < earliestStart())
        return QStringLiteral("a repeating command starts in %1 or later, the calendar its "
                              "rule is counted in")
            .arg(earliestStart().year());
    const QTime at = time.isValid() ? time : QTime(0, 0);
    Step first = step(nameOrRule, date, at, QDateTime(date, at));
    if (first.kind == Step::Kind::Never)
        return QStringLiteral("the rule never comes from that date and time");
    // A start that is not an occurrence: asked from its first one instead.
    if (first.kind == Step::Kind::NotYet)
        first = step(first.rule, first.date, first.time, QDateTime(first.date, first.time));
    // The recurrence library counts no further than its last year: a rule
    // whose next time lies beyond, with no COUNT or UNTIL to end it, would
    // run once and be over.
    if (first.kind == Step::Kind::Due && first.ended && !first.why.isEmpty())
        return first.why;
    return {};
}

Step step(const QString &nameOrRule, const QDate &startDate, const QTime &startTime,
          const QDateTime &now)
{
    Step result;
    const QString rule = ruleOf(nameOrRule);
    // Whether its search ends is known once for each rule text.
    if (!isReadable(rule))
        return result;
    const auto parsedRule = parsed(rule);
    const Wall start{startDate, startTime.isValid() ? startTime : QTime(0, 0)};
    const Wall at{now.date(), now.time()};
    if (!parsedRule || !start.date.isValid())
        return result;
    result.rule = rule;
    if (start.date < earliestStart()) {
        result.kind = Step::Kind::Never;
        result.why = QStringLiteral("its repeat rule is not counted from a date before %1")
                         .arg(earliestStart().year());
        return result;
    }
    Iterator it = mayComeFrom(*parsedRule, start.date) ? iterate(*parsedRule, start) : Iterator();
    const auto first = it ? next(it.get()) : std::nullopt;
    if (!first) {
        // Read, but nothing comes from this start: an UNTIL before it, or
        // days its interval never steps onto.
        result.kind = Step::Kind::Never;
        result.why = QStringLiteral("its repeat rule never comes from its date and time");
        return result;
    }
    if (at < *first) {
        result.kind = Step::Kind::NotYet;
        result.date = first->date;
        result.time = first->time;
        return result;
    }
    // Counted out from the start, which each launch moves on: only the
    // occurrences missed since the last launch are walked, and no more of
    // them in one tick than the search allows. A row left far behind moves,
    // unlaunched, to the last one walked, and goes on from there at the next
    // tick.
    const qint64 stepLength = stepSeconds(*parsedRule);
    QDateTime from(start.date, start.time, Qt::UTC);
    if (stepLength > 0 && parsedRule->count <= 0) {
        // With no count to keep, the missed ones need not be walked: the walk
        // starts at the last whole stretch of the rule's steps before now (a
        // week at least where it picks days or times), where every
        // occurrence keeps its place.
        const qint64 stretch =
            filters(*parsedRule) ? std::lcm(stepLength, qint64(7 * 86'400)) : stepLength;
        const qint64 stretches = from.secsTo(QDateTime(at.date, at.time, Qt::UTC)) / stretch;
        if (stretches > 0) {
            from = from.addSecs(stretches * stretch);
            it = iterate(*parsedRule, {from.date(), from.time()});
            if (!it)
                return result;
        }
    }
    std::optional<Wall> after = next(it.get());
    int passed = 1;
    for (; after && !(at < *after); after = next(it.get())) {
        ++passed;
        const bool walkedFar =
            passed >= maxSteps ||
            (stepLength > 0 &&
             from.secsTo(QDateTime(after->date, after->time, Qt::UTC)) / stepLength >
                 maxSearchSteps);
        if (walkedFar) {
            result.kind = Step::Kind::Behind;
            result.date = after->date;
            result.time = after->time;
            if (parsedRule->count > 0)
                result.rule = withCount(rule, parsedRule->count - (passed - 1));
            return result;
        }
    }
    result.kind = Step::Kind::Due;
    if (after && parsedRule->count > 0) {
        // The start moves on with the row: what is left of the count goes
        // with it, so the rule still ends where it would have.
        result.rule = withCount(rule, parsedRule->count - passed);
    }
    if (!after) {
        result.ended = true;
        // Nothing in the rule ends it: its next time lies past the library's
        // last year.
        if (!partOf(rule, QLatin1String("COUNT")) && !partOf(rule, QLatin1String("UNTIL")))
            result.why = beyondLastYear();
        return result;
    }
    result.date = after->date;
    result.time = after->time;
    return result;
}

} // namespace RepeatRule
