#include "BenchSchedule.h"
#include "ChimewellProgram.h"
#include "QuietAttention.h"
#include "DueCommandRunner.h"
#include "RecordSet.h"

#include <benchmark/benchmark.h>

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
        return {};
    }
    int opened = 0;
};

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
        runner = std::make_unique<DueCommandRunner>(
            *program, nullptr, [] { return true; },
            RunValues{runLog, ranNote, runDate, runTime, runRecords});
    }
    SettableTime *clock = nullptr;
    SilentBeeper *beeps = nullptr;
    CountingLauncher *launches = nullptr;
    std::unique_ptr<ChimewellProgram> program;
    QString runLog;
    QString ranNote;
    QDate runDate;
    QTime runTime;
    std::unique_ptr<RecordSet> runRecords;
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
