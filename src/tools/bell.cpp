#include "tools/bell.h"

#include <mutex>

// Never destroyed: a thread may still ring the bell while exit() runs.
std::shared_ptr<HostSound>& g_SysBeepSound = *new std::shared_ptr<HostSound>();

namespace {
std::mutex g_bellMutex;
bool g_bellLoaded = false;
}  // namespace

void sysbeep() {
  std::shared_ptr<HostSound> sound;
  {
    // The text output rings from the program thread, the menus from the main
    // thread: the sound is loaded once, whoever comes first.
    std::lock_guard lock(g_bellMutex);
    if (!g_bellLoaded) {
      g_bellLoaded = true;
      g_SysBeepSound = host_Backend().LoadSound(host_ResourcesFolder() + "sysbeep.aif");
    }
    sound = g_SysBeepSound;
  }
  if (!sound) {
    host_Backend().SystemBeep();
    return;
  }
  if (sound->IsPlaying()) return;
  sound->Play();
}
