// How late the clock shows each second: runs the real clock window and its
// tick for 20 s and measures, at every tick, how far past the wall clock's
// whole second the time was read for display.
#include "ChimewellProgram.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {
class RecordingTime final : public TimeSource
{
public:
    QDateTime now() const override
    {
        const QDateTime t = QDateTime::currentDateTime();
        if (recording)
            lateMs.push_back(static_cast<int>(t.toMSecsSinceEpoch() % 1000));
        return t;
    }
    int msecsToNextSecond() const override { return m_system.msecsToNextSecond(); }

    bool recording = false;
    mutable std::vector<int> lateMs;

private:
    SystemTimeSource m_system;
};

class SilentBeeper final : public Beeper
{
public:
    void beep() override {}
};

void BM_ClockTickPhase(benchmark::State &state)
{
    for (auto _ : state) {
        Services s;
        auto time = std::make_unique<RecordingTime>();
        RecordingTime *recorder = time.get();
        s.time = std::move(time);
        s.beeper = std::make_unique<SilentBeeper>();
        s.dialogs = std::make_unique<QtDialogs>();
        ChimewellProgram program(std::move(s));
        program.showClock();
        recorder->recording = true;
        QTimer::singleShot(20'000, qApp, &QCoreApplication::quit);
        QApplication::exec();
        recorder->recording = false;

        std::vector<int> late = recorder->lateMs;
        std::sort(late.begin(), late.end());
        state.counters["ticks"] = static_cast<double>(late.size());
        state.counters["median_late_ms"] = late.empty() ? -1 : late[late.size() / 2];
        state.counters["max_late_ms"] = late.empty() ? -1 : late.back();
    }
}
BENCHMARK(BM_ClockTickPhase)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
