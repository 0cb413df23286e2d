#include "BenchSchedule.h"
#include "ChimewellProgram.h"
#include "DueCommandRunner.h"
#include "QuietAttention.h"
#include "RecordSet.h"

#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

#include <memory>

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
    explicit Runner(const QString &path)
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
        program->dbPath = path;
        runner = std::make_unique<DueCommandRunner>(*program, nullptr, [] { return true; });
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
            r->runner->runCommands_();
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
