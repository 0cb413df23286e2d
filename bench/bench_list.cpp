// How long the command list takes to open on a large schedule: from the List
// request until the window has shown its grid, on 1,000 to 100,000 rows.
#include "BenchSchedule.h"
#include "ChimewellProgram.h"
#include "QtDialogs.h"
#include "QuietAttention.h"
#include "commandsTbl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {
class SilentBeeper final : public Beeper
{
public:
    void beep() override {}
};

void BM_ListOpens(benchmark::State &state)
{
    const qint64 rows = state.range(0);
    const QString path = scheduleWithRows(rows);
    Services s;
    s.attention = std::make_unique<QuietAttention>();
    s.time = std::make_unique<SystemTimeSource>();
    s.beeper = std::make_unique<SilentBeeper>();
    s.dialogs = std::make_unique<QtDialogs>();
    ChimewellProgram program(std::move(s));
    program.dbPath = path;
    int shownRows = 0;
    for (auto _ : state) {
        QElapsedTimer opening;
        opening.start();
        program.showList();
        QCoreApplication::processEvents();
        state.SetIterationTime(static_cast<double>(opening.nsecsElapsed()) / 1e9);

        commandsTbl *list = program.listWindow();
        if (!list) {
            state.SkipWithError("the list did not open");
            break;
        }
        shownRows = list->findChild<QTableView *>(QStringLiteral("Grid1"))->model()->rowCount();
        list->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["rows_shown"] = shownRows;
    if (shownRows != rows)
        state.SkipWithError("the list does not show every row");
}
BENCHMARK(BM_ListOpens)
    ->Arg(1'000)
    ->Arg(20'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
} // namespace
