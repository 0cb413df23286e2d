#pragma once

#include <QDateTime>

// Every rule that asks for today or now asks this, so tests can set the time.
class TimeSource
{
public:
    virtual ~TimeSource() = default;
    [[nodiscard]] virtual QDateTime now() const = 0;
    // How long until the wall clock's next whole second; the tick is phase-locked to it.
    [[nodiscard]] virtual int msecsToNextSecond() const = 0;

    [[nodiscard]] QDate today() const { return now().date(); }
    [[nodiscard]] QTime timeOfDay() const { return now().time(); }
};

class SystemTimeSource final : public TimeSource
{
public:
    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] int msecsToNextSecond() const override;
};
