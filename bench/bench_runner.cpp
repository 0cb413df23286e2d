#include "BenchSchedule.h"
#include "QuietAttention.h"
#include "app/ChimewellProgram.h"
#include "schedule/DueCommandRunner.h"
#include "schedule/RecordSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {
class SilentBeeper final : public Beeper
{
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

// Takes every command as started, without starting anything.
class CountingLauncher final : public Launcher
{
public:
    LaunchResult open(QWidget *, const QString &) override
    {
        ++opened;
        lastOpenedAt = sinceTick.nsecsElapsed();
        return {};
    }
    int opened = 0;
    // From the start of the tick to the last command opened in it.
    QElapsedTimer sinceTick;
    qint64 lastOpenedAt = 0;
};

// The file change counter in the schedule's header: one more for each write
// transaction committed, each of them a durable write.
quint32 writesCommitted(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(24))
        return 0;
    const QByteArray b = file.read(4);
    if (b.size() != 4)
        return 0;
    return (quint32(quint8(b[0])) << 24) | (quint32(quint8(b[1])) << 16) |
           (quint32(quint8(b[2])) << 8) | quint32(quint8(b[3]));
}

class SettableTime final : public TimeSource
{
public:
    QDateTime now() const override { return at; }
    int msecsToNextSecond() const override { return 1000; }
    QDateTime at = QDateTime::currentDateTime();
};

// A runner on the schedule at `path`, as the clock window has it.
struct Runner
{
    explicit Runner(const QString &path,
                    std::chrono::milliseconds budget = DueCommandRunner::passBudget)
    {
        Services services;
        services.attention = std::make_unique<QuietAttention>();
        auto time = std::make_unique<SettableTime>();
        clock = time.get();
        services.time = std::move(time);
        auto beeper = std::make_unique<SilentBeeper>();
        beeps = beeper.get();
        services.beeper = std::move(beeper);
        auto launcher = std::make_unique<CountingLauncher>();
        launches = launcher.get();
        services.launcher = std::move(launcher);
        program = std::make_unique<ChimewellProgram>(std::move(services));
        runner = std::make_unique<DueCommandRunner>(
            *clock, *launches, *beeps, [path] { return path; }, nullptr, [] { return true; },
            DueCommandRunner::Tell{}, budget);
    }
    // A tick, and the rest of its pass, which the event loop runs before the
    // next tick.
    void tickAndRestOfPass()
    {
        runner->runCommands_();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);
    }
    SettableTime *clock = nullptr;
    SilentBeeper *beeps = nullptr;
    CountingLauncher *launches = nullptr;
    std::unique_ptr<ChimewellProgram> program;
    std::unique_ptr<DueCommandRunner> runner;
};

constexpr int dueInTurn = 2000;

// One tick's pass when nobody has changed the file and nothing has come due,
// the second on: the cost of every second of an idle program.
void runnerPassIdle(benchmark::State &state)
{
    Runner r(scheduleWithRows(state.range(0), static_cast<Made>(state.range(2)),
                              static_cast<Rows>(state.range(1))));
    r.runner->runCommands_();
    for (auto _ : state)
        r.runner->runCommands_();
    if (r.launches->opened > 0 || r.beeps->beeps > 0)
        state.SkipWithError("a row that was not due was launched");
}

// One tick's pass in which one row has come due since the last, launched
// and stored: each timed pass is one second later than the one before.
void runnerPassOneDue(benchmark::State &state)
{
    const QString path = scheduleWithRows(state.range(0), static_cast<Made>(state.range(2)),
                                          static_cast<Rows>(state.range(1)), dueInTurn);
    // Each repetition launches the same rows.
    dueInTurnPendingAgain(path, dueInTurn);
    Runner r(path);
    r.clock->at = firstDueInTurn().addSecs(-1);
    r.runner->runCommands_();
    for (auto _ : state) {
        r.clock->at = r.clock->at.addSecs(1);
        r.runner->runCommands_();
    }
    if (r.launches->opened != state.iterations() || r.beeps->beeps > 0)
        state.SkipWithError("not exactly one row was launched each pass");
}

// One tick's pass after another program has changed the file (a row's
// description) since the last: what a pass costs while the schedule is
// being edited.
void runnerPassAfterChange(benchmark::State &state)
{
    const QString path = scheduleWithRows(state.range(0), static_cast<Made>(state.range(2)),
                                          static_cast<Rows>(state.range(1)));
    Runner r(path);
    r.runner->runCommands_();
    const QString other = QStringLiteral("bench-other-program");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery change(db);
        change.prepare(QStringLiteral("UPDATE Table1 SET cmdDesc = ? WHERE ID = 1"));
        int n = 0;
        for (auto _ : state) {
            state.PauseTiming();
            change.addBindValue(QStringLiteral("changed %1").arg(++n));
            if (!change.exec())
                state.SkipWithError("the other program could not write");
            state.ResumeTiming();
            r.runner->runCommands_();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(other);
    if (r.launches->opened > 0 || r.beeps->beeps > 0)
        state.SkipWithError("a row that was not due was launched");
}

// `due` pending rows all due in the same second, after 1000 rows that have
// run: the time from that second to the last start (a tick a second, as the
// clock window gives them, ticks after the first counted whole) and the
// durable writes made for them.
void runnerManyDueAtOnce(benchmark::State &state)
{
    const qint64 due = state.range(0);
    const QString path = scheduleWithRows(1'000, Made::ByProgram, Rows::Run, due);
    // Every one of them at the first row's second.
    if (!runOnSchedule(path, QStringLiteral("UPDATE Table1 SET cmdTime = '00:00:00' WHERE RunYN "
                                            "= 1 AND cmdName LIKE 'in turn %'"))) {
        state.SkipWithError("the rows could not be made due at once");
        return;
    }
    double ticks = 0;
    double toLastStart = 0;
    double writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dueInTurnPendingAgain(path, due);
        auto r = std::make_unique<Runner>(path);
        r->clock->at = firstDueInTurn();
        const quint32 before = writesCommitted(path);
        state.ResumeTiming();
        int tick = 0;
        while (r->launches->opened < due && tick < 10 * due) {
            r->launches->sinceTick.start();
            r->tickAndRestOfPass();
            r->clock->at = r->clock->at.addSecs(1);
            ++tick;
        }
        state.PauseTiming();
        if (r->launches->opened != due || r->beeps->beeps > 0)
            state.SkipWithError("not every row was launched once");
        ticks += tick;
        toLastStart += (tick - 1) * 1000.0 + r->launches->lastOpenedAt / 1e6;
        writes += writesCommitted(path) - before;
        r.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ticks"] = ticks / n;
    state.counters["lastStartMs"] = toLastStart / n;
    state.counters["durableWrites"] = writes / n;
}

// A rule that never comes, and the start of the rows that carry it.
struct NeverComing
{
    QString rule;
    QString start;
};

// Never, from any start: told from the calendar without the recurrence
// library, and the rows stay pending, named once.
const QList<NeverComing> neverAtAll = {
    {QStringLiteral("FREQ=DAILY;BYMONTH=4;BYMONTHDAY=31"), QStringLiteral("2024-01-01")},
    {QStringLiteral("FREQ=MONTHLY;BYDAY=MO;BYSETPOS=-366"), QStringLiteral("2024-01-01")},
    {QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=31;BYMONTH=2,4,6,9,11"), QStringLiteral("2024-01-01")},
    {QStringLiteral("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30"), QStringLiteral("2024-01-01")},
};
// Never from the rows' own start (29 February every four years from a year
// after a leap year, 31 June, an end before the start): the library is asked
// once a row, and the row is ended.
const QList<NeverComing> neverFromStart = {
    {QStringLiteral("FREQ=YEARLY;INTERVAL=4;BYMONTH=2;BYMONTHDAY=29"),
     QStringLiteral("2023-03-01")},
    {QStringLiteral("FREQ=MONTHLY;INTERVAL=12;BYMONTHDAY=31"), QStringLiteral("2024-06-30")},
    {QStringLiteral("FREQ=YEARLY;INTERVAL=4;BYYEARDAY=366"), QStringLiteral("2023-01-01")},
    {QStringLiteral("FREQ=DAILY;UNTIL=20200101T000000"), QStringLiteral("2024-01-01")},
};

constexpr qint64 neverComingRows = 1'000;
// The rows every pass handles whatever its budget: launchesEachPass that
// the runner counts, and as many rows of rules that never come between them.
constexpr qint64 fewRows = 2 * DueCommandRunner::launchesEachPass;

// Makes the last neverComingRows rows of a schedule from scheduleWithRows
// due, with the `rules` in turn and no note, and the first `pending` of them
// pending, the others run: again between repetitions, as the runner ends
// some of them.
void neverComingDue(const QString &path, const QList<NeverComing> &rules, qint64 pending)
{
    QString repeat = QStringLiteral("CASE rowid % %1").arg(rules.size());
    QString start = repeat;
    QVariantList values;
    for (qsizetype i = 0; i < rules.size(); ++i) {
        repeat += QStringLiteral(" WHEN %1 THEN ?").arg(i);
        start += QStringLiteral(" WHEN %1 THEN ?").arg(i);
        values.insert(i, rules.at(i).rule);
        values.push_back(rules.at(i).start);
    }
    values << neverComingRows << pending << neverComingRows;
    if (!runOnSchedule(path,
                       QStringLiteral("UPDATE Table1 SET Repeat = %1 END, cmdDate = %2 END, "
                                      "Comments = NULL, RunYN = rowid <= (SELECT max(rowid) FROM "
                                      "Table1) - ? + ? WHERE rowid > (SELECT max(rowid) FROM "
                                      "Table1) - ?")
                           .arg(repeat, start),
                       values))
        std::exit(1);
}

// How many rows with one of the `rules` are pending.
qint64 pendingWith(const QString &path, const QList<NeverComing> &rules)
{
    QStringList marks;
    QVariantList values;
    for (const NeverComing &r : rules) {
        marks << QStringLiteral("?");
        values << r.rule;
    }
    QVariant count;
    if (!runOnSchedule(path,
                       QStringLiteral("SELECT count(*) FROM Table1 WHERE RunYN = 1 AND Repeat IN "
                                      "(%1)")
                           .arg(marks.join(QLatin1Char(','))),
                       values, &count))
        std::exit(1);
    return count.toLongLong();
}

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What a pass costs over the few rows every pass handles, with no budget
// left for more: a first pass over the first fewRows of them alone, the
// worst of a few. A pass may take the budget more than this.
double fewRowsMs(const QString &path, const QList<NeverComing> &rules)
{
    double worst = 0;
    for (int i = 0; i < 5; ++i) {
        neverComingDue(path, rules, fewRows);
        Runner r(path, std::chrono::milliseconds(0));
        QElapsedTimer pass;
        pass.start();
        r.runner->runCommands_();
        worst = std::max(worst, msSince(pass));
    }
    return worst;
}

// Each pass, the median and the worst, and whether every one stayed within
// the budget and the few rows every pass handles.
void passCounters(benchmark::State &state, const std::vector<double> &passMs, double fewMs)
{
    if (passMs.empty())
        return;
    const double bound =
        std::chrono::duration<double, std::milli>(DueCommandRunner::passBudget).count() + fewMs;
    state.counters["medianPassMs"] = median(passMs);
    state.counters["worstPassMs"] = *std::max_element(passMs.begin(), passMs.end());
    state.counters["boundMs"] = bound;
    state.counters["withinBound"] =
        std::all_of(passMs.begin(), passMs.end(), [bound](double ms) { return ms <= bound; });
}

// 1,000 due rows whose rules never come, half of them from no start and
// half not from their own: the first pass works out each rule, and the
// passes after end the rest of the second half, the first few rows and what
// the budget leaves time for. The time is that of all the passes until the
// last of them is ended.
void runnerNeverComingSettles(benchmark::State &state)
{
    QList<NeverComing> mixed;
    for (qsizetype i = 0; i < neverAtAll.size(); ++i)
        mixed << neverAtAll.at(i) << neverFromStart.at(i);
    const QString path = scheduleWithRows(1'000, Made::ByProgram, Rows::Run, neverComingRows);
    const double fewMs = fewRowsMs(path, mixed);
    std::vector<double> passMs;
    double firstMs = 0;
    double passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        neverComingDue(path, mixed, neverComingRows);
        auto r = std::make_unique<Runner>(path);
        for (int pass = 0; pass == 0 || pendingWith(path, neverFromStart) > 0; ++pass) {
            if (pass == neverComingRows) {
                state.SkipWithError("the rows that never come from their start were not ended");
                break;
            }
            state.ResumeTiming();
            QElapsedTimer timer;
            timer.start();
            r->tickAndRestOfPass();
            passMs.push_back(msSince(timer));
            state.PauseTiming();
            if (pass == 0)
                firstMs += passMs.back();
            ++passes;
        }
        if (r->launches->opened > 0 || pendingWith(path, neverAtAll) != neverComingRows / 2)
            state.SkipWithError("a row that never comes was launched or ended");
        r.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["passes"] = passes / n;
    state.counters["firstPassMs"] = firstMs / n;
    passCounters(state, passMs, fewMs);
}

// 1,000 due rows whose rules never come from any start, pending for good,
// while another program writes the schedule (a row's description) before
// every pass, so that each pass reads them all again.
void runnerNeverAtAllAfterChange(benchmark::State &state)
{
    const QString path = scheduleWithRows(1'000, Made::ByProgram, Rows::Run, neverComingRows);
    const double fewMs = fewRowsMs(path, neverAtAll);
    neverComingDue(path, neverAtAll, neverComingRows);
    Runner r(path);
    // Names them, once.
    r.tickAndRestOfPass();
    std::vector<double> passMs;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!runOnSchedule(path, QStringLiteral("UPDATE Table1 SET cmdDesc = ? WHERE ID = 1"),
                           {QStringLiteral("changed %1").arg(++n)}))
            state.SkipWithError("the other program could not write");
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        r.tickAndRestOfPass();
        passMs.push_back(msSince(timer));
    }
    if (r.launches->opened > 0 || pendingWith(path, neverAtAll) != neverComingRows)
        state.SkipWithError("a row that never comes was launched or ended");
    passCounters(state, passMs, fewMs);
}

// The arguments: rows; 0 the rows have run, 1 they wait (pending, tomorrow);
// 0 a schedule the program made, 1 a Table1 made by hand without the index,
// which the first open adds.
void rowCounts(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"rows", "waiting", "byHand"});
    for (const qint64 rows : {10, 1'000, 100'000, 1'000'000})
        for (const int waiting : {0, 1})
            for (const int byHand : {0, 1})
                b->Args({rows, waiting, byHand});
}
// A million rows with a hundred thousand that repeat every day: a pass is
// as cheap as with rows that run once, idle and with one row due, which
// moves on to tomorrow instead of being marked run.
void repeatingRowCounts(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"rows", "repeating", "byHand"});
    for (const qint64 rows : {1'000, 100'000, 1'000'000})
        b->Args({rows, static_cast<int>(Rows::Repeating), 0});
}
} // namespace

BENCHMARK(runnerManyDueAtOnce)->ArgName("due")->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(runnerPassIdle)->Apply(repeatingRowCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(runnerPassOneDue)
    ->Apply(repeatingRowCounts)
    ->Iterations(dueInTurn - 1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(runnerPassIdle)->Apply(rowCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(runnerPassAfterChange)->Apply(rowCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(runnerPassOneDue)
    ->Apply(rowCounts)
    ->Iterations(dueInTurn - 1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(runnerNeverComingSettles)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(runnerNeverAtAllAfterChange)->Unit(benchmark::kMillisecond);
