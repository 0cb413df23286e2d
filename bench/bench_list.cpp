// The command list on a large schedule: from the List request until the grid
// has painted its first screen of rows; then a screen further down, until
// painted; until every row has joined the grid; a jump to a row far down,
// until painted; and how much resident memory the open list holds.
#include "BenchSchedule.h"
#include "QuietAttention.h"
#include "app/ChimewellProgram.h"
#include "desktop/QtDialogs.h"
#include "editor/commandsTbl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <malloc.h>

namespace {
class SilentBeeper final : public Beeper
{
public:
    void beep() override {}
};

// Resident memory of this process, in bytes.
double residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    }
    return 0;
}

// Notes each paint of the grid's rows.
class Painted final : public QObject
{
public:
    explicit Painted(QWidget *viewport) { viewport->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
    // Runs the event loop until the rows have painted.
    void await()
    {
        for (int i = 0; i < 1000 && !painted; ++i)
            QCoreApplication::processEvents();
        painted = false;
    }
    bool painted = false;
};

double msSince(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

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
    program.setDbPath(path);
    int shownRows = 0;
    double furtherMs = 0;
    double farMs = 0;
    double everyRowMs = 0;
    double memory = 0;
    for (auto _ : state) {
        // Memory the last opening freed goes back first: otherwise this one
        // would reuse it and seem to hold nothing.
        malloc_trim(0);
        const double before = residentBytes();
        QElapsedTimer opening;
        opening.start();
        program.showList();
        commandsTbl *list = program.listWindow();
        if (!list) {
            state.SkipWithError("the list did not open");
            break;
        }
        auto *grid = list->findChild<QTableView *>(QStringLiteral("Grid1"));
        Painted painted(grid->viewport());
        painted.await();
        state.SetIterationTime(msSince(opening) / 1e3);

        QScrollBar *scroll = grid->verticalScrollBar();
        QElapsedTimer further;
        further.start();
        scroll->setValue(scroll->value() + scroll->pageStep());
        painted.await();
        furtherMs = msSince(further);

        // The rest of the rows join the grid in steps between events.
        QElapsedTimer everyRow;
        everyRow.start();
        while (grid->model()->rowCount() < rows && everyRow.elapsed() < 60'000)
            QCoreApplication::processEvents();
        everyRowMs = msSince(everyRow);

        QElapsedTimer far;
        far.start();
        grid->scrollTo(grid->model()->index(static_cast<int>(rows * 3 / 4), 0));
        painted.await();
        farMs = msSince(far);

        memory = std::max(memory, residentBytes() - before);
        shownRows = grid->model()->rowCount();
        list->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["rows_shown"] = shownRows;
    state.counters["screen_further_ms"] = furtherMs;
    state.counters["far_row_ms"] = farMs;
    state.counters["every_row_ms"] = everyRowMs;
    state.counters["memory_mb"] = memory / (1024 * 1024);
    if (shownRows != rows)
        state.SkipWithError("the list does not show every row");
}
BENCHMARK(BM_ListOpens)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
} // namespace
