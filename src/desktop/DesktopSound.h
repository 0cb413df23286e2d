#pragma once

#include "shared/PacedBeeper.h"
#include "shared/SoundSystem.h"

#include <memory>

// The desktop's sound system where the build has one, else none.
std::shared_ptr<SoundSystem> desktopSoundSystem();

// The toolkit's own beep.
PacedBeeper::Sound toolkitBeep();
