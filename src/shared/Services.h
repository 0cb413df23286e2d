#pragma once

#include "shared/Attention.h"
#include "shared/Beeper.h"
#include "shared/Dialogs.h"
#include "shared/Launcher.h"
#include "shared/ProcessStarter.h"
#include "shared/Registry.h"
#include "shared/TimeSource.h"

#include <memory>

// The program's ways to the outside world. The program object owns them;
// tests hand in fakes.
struct Services
{
    std::unique_ptr<TimeSource> time;
    std::unique_ptr<Beeper> beeper;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<Launcher> launcher;
    std::unique_ptr<Registry> registry;
    std::unique_ptr<ProcessStarter> processes;
    std::unique_ptr<Attention> attention;
};
