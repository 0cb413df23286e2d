#pragma once

#include <QDateTime>

#include <chrono>

// Every rule that asks for today or now asks this, so tests can set the time.
class TimeSource
{
public:
    virtual ~TimeSource() = default;
    [[nodiscard]] virtual QDateTime now() const = 0;
    // How long until the wall clock's next whole second; the tick is phase-locked to it.
    [[nodiscard]] virtual int msecsToNextSecond() const = 0;
    // A clock that only goes forward, for how long work takes (a pass of
    // the runner); the wall clock may be set back meanwhile.
    [[nodiscard]] virtual std::chrono::nanoseconds steady() const
    {
        return std::chrono::steady_clock::now().time_since_epoch();
    }

    [[nodiscard]] QDate today() const { return now().date(); }
    [[nodiscard]] QTime timeOfDay() const { return now().time(); }
};

class SystemTimeSource final : public TimeSource
{
public:
    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] int msecsToNextSecond() const override;
};
