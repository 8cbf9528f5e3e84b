// The refresh task: programs write video memory from their own threads
// without telling the host, so this task marks the views of the windows that
// want it for redisplay, RefreshRate times a second each.
#include "windows/refresh_task.h"

#include <chrono>
#include <string>
#include <thread>

#include "tools/host.h"
#include "tools/log.h"
#include "tools/threads.h"
#include "windows/events.h"
#include "windows/host_windows.h"
#include "windows/window_management.h"
#include "windows/window_table.h"

namespace {

// One pass over windows 0 to 7; true when it asked for a redisplay.
bool t_RefreshPass() {
  bool refreshed = false;
  for (uint8_t n = 0; n < 8; ++n) {
    t_Window& w = t_WindowTable[n];
    if (!w.Initialized || !w.AutoUpdate || !w.VerticalBlank) continue;
    const Int rate = w.RefreshRate;
    const Int interval = rate == 0 ? 0 : 1000 / rate;
    if (t_EventTime() - w.UpdateStarted < interval) continue;
    HostView* view = t_GetView(n);
    if (!view) {
      printlog("t_WindowAutoUpdateProcess: Window #" + std::to_string(n) +
               " view is nil, resource undefined.");
      continue;
    }
    w.UpdateStarted = t_EventTime();
    host_DispatchSync([view] { view->SetNeedsDisplay(); });
    refreshed = true;
  }
  return refreshed;
}

}  // namespace

void t_WindowAutoUpdateProcess() {
  printlog("t_WindowAutoUpdateProcess: Start.");
  if (threadnumber() >= 3) setthreadname("t_WindowAutoUpdate");
  while (t_Ready.load() && t_AutoUpdateRunning.load()) {
    if (!t_RefreshPass()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  t_AutoUpdateRunning = false;
  printlog("t_WindowAutoUpdateProcess: End.");
}
