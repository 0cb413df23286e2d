#include "BenchSchedule.h"
#include "schedule/DataModule.h"
#include "schedule/RecordSet.h"

#include <benchmark/benchmark.h>

// The query helper asked for the pending rows as an open set: its cost must
// not grow with the rows already run.
static void pendingRowsQuery(benchmark::State &state)
{
    const QString path = scheduleWithRows(state.range(0), static_cast<Made>(state.range(1)));
    DataModule data;
    for (auto _ : state) {
        auto result = data.dbQuery(path, QStringLiteral("table1"), QStringLiteral("runyn"),
                                   QVariant(true), {}, QStringLiteral("rec"));
        if (!result.records || result.records->recordCount() != 10)
            state.SkipWithError("the pending rows were not found");
        benchmark::DoNotOptimize(result.records.get());
    }
}
// The second argument: 0 a schedule the program made, 1 a Table1 made by
// hand without the index, which the first open adds.
BENCHMARK(pendingRowsQuery)
    ->ArgNames({"rows", "byHand"})
    ->ArgsProduct({{1'000, 100'000, 1'000'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
