#include "shared/SteppingPace.h"

#include "shared/TimeSource.h"

#include <algorithm>

SteppingPace::SteppingPace(const TimeSource &time) : m_time(time) {}

void SteppingPace::start()
{
    m_start = m_time.now();
    m_last = m_start;
}

void SteppingPace::stepped()
{
    m_last = m_time.now();
}

int SteppingPace::msecsToNextStep() const
{
    const qint64 running = m_start.msecsTo(m_last);
    const int interval = 1000 / (running >= fastAfterMs ? fastStepsPerSecond : stepsPerSecond);
    // A clock set back waits one whole interval, not until it catches up.
    const qint64 since = std::max<qint64>(0, m_last.msecsTo(m_time.now()));
    return int(std::max<qint64>(0, interval - since));
}
