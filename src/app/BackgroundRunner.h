#pragma once

#include "schedule/RunnerLock.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class Attention;
class Beeper;
class DueCommandRunner;
class Launcher;
class SecondTicker;
class TimeSource;

// Runs a schedule's queued commands with no window: the runner of the clock
// window's "Run Queued Commands", ticked once a second the same way. What it
// has to say goes to the desktop's notifications and to the log. One runs on
// a schedule at a time; while a clock window runs that schedule's commands,
// it waits for the clock to let them go.
class BackgroundRunner final : public QObject
{
    Q_OBJECT
public:
    BackgroundRunner(TimeSource &time, Launcher &launcher, Beeper &beeper, Attention &attention,
                     QString schedulePath, QObject *parent = nullptr);
    ~BackgroundRunner() override;

    // Starts ticking; false, doing nothing, when another background runner
    // has the schedule.
    [[nodiscard]] bool start();
    // Ticks no more and gives up the schedule once what was launched is
    // recorded; then `stopped` is called.
    void stop(std::function<void()> stopped);

    [[nodiscard]] const QString &schedulePath() const noexcept { return m_schedulePath; }

private:
    void tick();
    void stopWhenSettled();
    void logLaunches();

    Attention &m_attention;
    QString m_schedulePath;
    // Held for the runner's whole life: a second background runner on the
    // schedule finds it taken.
    RunnerLock m_one{QStringLiteral("background")};
    bool m_stopping = false;
    std::function<void()> m_stopped;
    std::unique_ptr<DueCommandRunner> m_runner;
    SecondTicker *m_ticker = nullptr;
    QTimer m_settling;
};
