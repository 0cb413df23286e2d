#include "BenchSchedule.h"
#include "ChimewellProgram.h"
#include "DueCommandRunner.h"
#include "RecordSet.h"

#include <benchmark/benchmark.h>

// One tick's pass of the runner over a schedule whose 10 pending rows are not
// yet due: its cost must not grow with the rows already run.
static void runnerPass(benchmark::State &state)
{
    Services services;
    services.time = std::make_unique<SystemTimeSource>();
    ChimewellProgram program(std::move(services));
    program.dbPath = scheduleWithRows(state.range(0), static_cast<Made>(state.range(1)));
    QString runLog;
    QString ranNote;
    QDate runDate;
    QTime runTime;
    std::unique_ptr<RecordSet> runRecords;
    DueCommandRunner runner(
        program, nullptr, [] { return true; },
        RunValues{runLog, ranNote, runDate, runTime, runRecords});
    for (auto _ : state)
        runner.runCommands_();
    if (!runLog.isEmpty())
        state.SkipWithError("a row that was not due was launched");
}
// The second argument: 0 a schedule the program made, 1 a Table1 made by
// hand without the index, which the first open adds.
BENCHMARK(runnerPass)
    ->ArgNames({"rows", "byHand"})
    ->ArgsProduct({{1'000, 100'000, 1'000'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
