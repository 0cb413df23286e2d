#include "shared/TimeSource.h"

QDateTime SystemTimeSource::now() const
{
    return QDateTime::currentDateTime();
}

int SystemTimeSource::msecsToNextSecond() const
{
    // Example: 12250 ms since the epoch leaves 750 ms to the next second.
    return 1000 - static_cast<int>(QDateTime::currentMSecsSinceEpoch() % 1000);
}
