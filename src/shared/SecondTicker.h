#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class TimeSource;

// Calls its tick just after every whole second of the wall clock. Each tick
// sets the next from the clock itself, so a late tick, a suspend or a clock
// change heals at once. A tick never starts inside another.
class SecondTicker : public QObject
{
    Q_OBJECT
public:
    static constexpr int afterSecondMs = 2;

    SecondTicker(const TimeSource &time, std::function<void()> tick, QObject *parent = nullptr);
    void start();
    void stop();
    [[nodiscard]] bool isActive() const { return m_timer.isActive(); }
    [[nodiscard]] int msecsToNextTick() const { return m_timer.remainingTime(); }

private:
    void fire();
    void scheduleNext();

    const TimeSource &m_time;
    std::function<void()> m_tick;
    QTimer m_timer;
    bool m_inTick = false;
};
