#pragma once

#include "shared/Beeper.h"

#include <QTimer>

#include <functional>

// Plays beeps one after another, a little apart, so a run of them is heard as
// a run and the window never waits for it.
class PacedBeeper final : public Beeper
{
public:
    using Sound = std::function<void()>;
    static constexpr int gapMs = 30;
    static constexpr int maxPending = 60;

    explicit PacedBeeper(Sound sound);
    void beep() override;
    [[nodiscard]] int pending() const noexcept { return m_pending; }

private:
    void playNext();

    Sound m_sound;
    QTimer m_timer;
    int m_pending = 0;
};
