/*
 * Chooses the sound system at build time, a CanberraSound or a null pointer, and wraps the
 * toolkit's beep as a sound.
 */
#include "desktop/DesktopSound.h"

#ifdef CHIMEWELL_HAVE_CANBERRA
#include "desktop/CanberraSound.h"
#endif

#include <QApplication>

std::shared_ptr<SoundSystem> desktopSoundSystem()
{
#ifdef CHIMEWELL_HAVE_CANBERRA
    return std::make_shared<CanberraSound>();
#else
    // A build without Canberra gets null here, so a caller has to test the pointer before use.
    return nullptr;
#endif
}

PacedBeeper::Sound toolkitBeep()
{
    return [] { QApplication::beep(); };
}
