#include "shared/PacedBeeper.h"

PacedBeeper::PacedBeeper(Sound sound) : m_sound(std::move(sound))
{
    m_timer.setInterval(gapMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { playNext(); });
}

void PacedBeeper::beep()
{
    if (!m_timer.isActive()) {
        m_sound();
        m_timer.start();
        return;
    }
    // A run that cannot be played within a couple of seconds is cut short
    // rather than left ringing after the alarm was acknowledged.
    if (m_pending < maxPending)
        ++m_pending;
}

void PacedBeeper::playNext()
{
    if (m_pending == 0) {
        m_timer.stop();
        return;
    }
    --m_pending;
    m_sound();
}
