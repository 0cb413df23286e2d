#include "SoundSystem.h"

#ifdef CHIMEWELL_HAVE_CANBERRA
#include "CanberraSound.h"
#endif

std::shared_ptr<SoundSystem> desktopSoundSystem()
{
#ifdef CHIMEWELL_HAVE_CANBERRA
    return std::make_shared<CanberraSound>();
#else
    return nullptr;
#endif
}

PacedBeeper::Sound alarmSound(std::shared_ptr<SoundSystem> system, PacedBeeper::Sound fallback)
{
    return [system = std::move(system), fallback = std::move(fallback)] {
        if (!system || !system->play())
            fallback();
    };
}
