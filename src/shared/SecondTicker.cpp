/*
 * Re-arms a single-shot timer after every tick from the time source, aiming a couple of
 * milliseconds past the next whole second.
 */
#include "shared/SecondTicker.h"

#include "shared/TimeSource.h"

SecondTicker::SecondTicker(const TimeSource &time, std::function<void()> tick, QObject *parent)
    : QObject(parent), m_time(time), m_tick(std::move(tick))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SecondTicker::fire);
}

void SecondTicker::start()
{
    scheduleNext();
}

void SecondTicker::stop()
{
    m_timer.stop();
}

void SecondTicker::fire()
{
    // The flag skips a tick re-entered from inside the callback, for example through a nested
    // event loop, while the next tick is still scheduled.
    if (!m_inTick) {
        m_inTick = true;
        m_tick();
        m_inTick = false;
    }
    scheduleNext();
}

void SecondTicker::scheduleNext()
{
    // Example: 400 ms left to the next second arms the timer for 402 ms.
    m_timer.start(m_time.msecsToNextSecond() + afterSecondMs);
}
