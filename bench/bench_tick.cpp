// How late the clock shows each second: runs the real clock window and its
// tick for 20 s and measures, each time the clock's label paints a new
// second, how far the wall clock is past the start of that second, and how
// many seconds were never shown. With the argument 1 "Run Queued Commands"
// is on over a schedule of 100,000 pending rows not yet due; with 2, over
// 2,000 rows all due at once, launched meanwhile (taken as started, nothing
// is opened).
#include "BenchSchedule.h"
#include "QuietAttention.h"
#include "app/ChimewellProgram.h"
#include "desktop/QtDialogs.h"
#include "desktop/Twips.h"
#include "shared/TimeText.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {
// Watches the clock's label paint: what the user sees, and when.
class ShownSeconds final : public QObject
{
public:
    // The second the window's load put in the label is no tick's: it is
    // painted when the event loop first runs, however far into that second
    // the load was, and is left out.
    explicit ShownSeconds(QLabel *label) : m_label(label), m_lastText(label->text())
    {
        label->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (recording && watched == m_label && event->type() == QEvent::Paint &&
            m_label->text() != m_lastText) {
            const QTime shown = QTime::fromString(m_label->text(), QStringLiteral("HH:mm:ss"));
            const int late = shown.msecsTo(QTime::currentTime());
            if (shown.isValid() && late >= 0) {
                if (m_lastShown.isValid() && m_lastShown.secsTo(shown) > 1)
                    skipped += m_lastShown.secsTo(shown) - 1;
                lateMs.push_back(late);
                m_lastShown = shown;
            }
            m_lastText = m_label->text();
        }
        return false;
    }
    bool recording = false;
    std::vector<int> lateMs;
    int skipped = 0;

private:
    QLabel *m_label;
    QString m_lastText;
    QTime m_lastShown;
};

class SilentBeeper final : public Beeper
{
public:
    void beep() override {}
};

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

void BM_ClockTickPhase(benchmark::State &state)
{
    // Built before the clock starts: a tick held up by building it would be
    // the benchmark's delay, not the program's.
    const QString schedule = state.range(0) == 1
                                 ? scheduleWithRows(100'000, Made::ByProgram, Rows::Waiting)
                                 : scheduleWithRows(0, Made::ByProgram, Rows::Run, 2000);
    for (auto _ : state) {
        Services s;
        s.attention = std::make_unique<QuietAttention>();
        s.time = std::make_unique<SystemTimeSource>();
        s.beeper = std::make_unique<SilentBeeper>();
        s.dialogs = std::make_unique<QtDialogs>();
        auto launcher = std::make_unique<CountingLauncher>();
        CountingLauncher *launches = launcher.get();
        s.launcher = std::move(launcher);
        ChimewellProgram program(std::move(s));
        program.showClock();
        if (state.range(0) > 0) {
            program.setDbPath(schedule);
            program.clockWindow()
                ->findChild<QCheckBox *>(QStringLiteral("check2"))
                ->setChecked(true);
        }
        ShownSeconds recorder(
            program.clockWindow()->findChild<QLabel *>(QStringLiteral("clockTime")));
        recorder.recording = true;
        QTimer::singleShot(20'000, qApp, &QCoreApplication::quit);
        QApplication::exec();
        recorder.recording = false;

        std::vector<int> late = recorder.lateMs;
        state.counters["seconds_not_shown"] = recorder.skipped;
        std::sort(late.begin(), late.end());
        state.counters["ticks"] = static_cast<double>(late.size());
        state.counters["median_late_ms"] = late.empty() ? -1 : late[late.size() / 2];
        state.counters["max_late_ms"] = late.empty() ? -1 : late.back();
        state.counters["launched"] = launches->opened;
    }
}
// A clock that shows a new second each time the benchmark moves it, and
// never reaches the alarm one minute ahead.
class SteppingTime final : public TimeSource
{
public:
    QDateTime now() const override { return m_start.addSecs(m_step); }
    int msecsToNextSecond() const override { return 24 * 3600 * 1000; }
    void step() { m_step = (m_step + 1) % 30; }

private:
    QDateTime m_start = QDateTime::currentDateTime();
    int m_step = 0;
};

// The work of one tick with "Run Queued Commands" off, the repaint it asks
// for included, against a bare label of the clock's size and font that only
// shows the time: the difference is what the tick adds.
void BM_TickWork(benchmark::State &state)
{
    Services s;
    s.attention = std::make_unique<QuietAttention>();
    auto time = std::make_unique<SteppingTime>();
    SteppingTime *clock = time.get();
    s.time = std::move(time);
    s.beeper = std::make_unique<SilentBeeper>();
    s.dialogs = std::make_unique<QtDialogs>();
    ChimewellProgram program(std::move(s));
    program.showClock();
    clockFrm *window = program.clockWindow();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        clock->step();
        window->Timer1_Timer();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_TickWork)->Unit(benchmark::kMicrosecond);

void BM_BareLabelTick(benchmark::State &state)
{
    QWidget window(nullptr, Twips::fixedWindow);
    Twips::placeWindow(&window, "bareClock", 1185, 1440, 6180, 3510);
    QLabel label(&window);
    Twips::place(&label, "clockTime", 375, 300, 4065, 1215);
    label.setFont(Twips::font(QStringLiteral("Verdana"), 42));
    window.show();
    SteppingTime clock;
    QCoreApplication::processEvents();
    for (auto _ : state) {
        clock.step();
        label.setText(TimeText::clockText(clock.now().time()));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_BareLabelTick)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_ClockTickPhase)
    ->ArgName("runner")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
} // namespace
