#pragma once

#include <QDateTime>

class TimeSource;

// The pace of a continuous arrow: slow enough to follow and stop on the value
// wanted, faster once the arrow has run a while, as a held key repeats. It
// goes by the program's clock, so a late step is only late, never a burst.
class SteppingPace
{
public:
    static constexpr int stepsPerSecond = 8;
    static constexpr int fastAfterMs = 2000;
    static constexpr int fastStepsPerSecond = 25;

    explicit SteppingPace(const TimeSource &time);

    // The stepping begins with a step taken now.
    void start();
    // A step is taken now.
    void stepped();
    // How long until the next step is due; 0 when it is due now.
    [[nodiscard]] int msecsToNextStep() const;

private:
    const TimeSource &m_time;
    QDateTime m_start;
    QDateTime m_last;
};
