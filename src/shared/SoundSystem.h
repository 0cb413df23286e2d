#pragma once

#include "shared/PacedBeeper.h"

#include <memory>

// The desktop's sound system, which plays the alarm's event sound.
class SoundSystem
{
public:
    virtual ~SoundSystem() = default;
    // Starts one alarm sound and returns at once; a sound still ringing from
    // the call before is cut short so a run is heard beat by beat. False when
    // no sound system answers.
    virtual bool play() = 0;
};

// One alarm beep through the sound system, or through `fallback` whenever the
// sound system does not answer.
PacedBeeper::Sound alarmSound(std::shared_ptr<SoundSystem> system, PacedBeeper::Sound fallback);
