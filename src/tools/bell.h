// The bell.
#pragma once

#include <memory>

#include "tools/host.h"

// The sound "sysbeep.aif" of the resources folder, loaded on first use;
// nullptr until then or when it cannot be loaded.
extern std::shared_ptr<HostSound>& g_SysBeepSound;

// Plays the bell sound unless it is playing already; the platform's own beep
// when there is no sound. Does not wait for the sound to end.
void sysbeep();
