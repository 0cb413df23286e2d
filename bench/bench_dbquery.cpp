#include "BenchSchedule.h"
#include "DataModule.h"
#include "RecordSet.h"

#include <benchmark/benchmark.h>

// The runner's question each second: open the schedule and get the pending
// rows as an open set. Its cost must not grow with the rows already run.
static void runnersQuery(benchmark::State &state)
{
    const QString path = scheduleWithRows(state.range(0));
    DataModule data;
    for (auto _ : state) {
        auto result = data.dbQuery(path, QStringLiteral("table1"), QStringLiteral("runyn"),
                                   QVariant(true), {}, QStringLiteral("rec"));
        if (!result.records || result.records->recordCount() != 10)
            state.SkipWithError("the pending rows were not found");
        benchmark::DoNotOptimize(result.records.get());
    }
}
BENCHMARK(runnersQuery)
    ->ArgName("rows")
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);
