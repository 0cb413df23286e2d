/*
 * Makes a beep that plays through the sound system and falls back when the system is null or does
 * not answer.
 */
#include "shared/SoundSystem.h"

PacedBeeper::Sound alarmSound(std::shared_ptr<SoundSystem> system, PacedBeeper::Sound fallback)
{
    return [system = std::move(system), fallback = std::move(fallback)] {
        if (!system || !system->play())
            fallback();
    };
}
