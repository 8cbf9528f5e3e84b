// The refresh task: programs write video memory from their own threads
// without telling the host, so this task marks the views of the windows that
// want it for redisplay, RefreshRate times a second each.
//
// Between passes it sleeps until the next window is due, so an idle machine
// costs no wake-ups: a window opened meanwhile wakes it, and anything else
// that makes a window due (a field set directly) is seen within kIdleLook.
// A view that can tell that its window holds nothing new takes the mark
// without a trip to the main thread (HostView::MarkNeedsDisplay).
// It runs until the windows stop or the process ends (taskstopping).
#include "windows/refresh_task.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>

#include "tools/host.h"
#include "tools/log.h"
#include "tools/never_destroyed.h"
#include "tools/threads.h"
#include "tools/wake_signal.h"
#include "windows/events.h"
#include "windows/host_windows.h"
#include "windows/window_table.h"

namespace {

// Never destroyed: the task may still wait in it while exit() runs.
NeverDestroyed<WakeSignal> t_RefreshSignal;
std::atomic<bool> t_RefreshWake{false};

// Milliseconds: how late at most the task sees a window that became due
// without a wake, and how soon it looks again at a window whose view draws.
constexpr Int kIdleLook = 100;
constexpr Int kDrawingLook = 1;

// What a pass did: whether it asked for a redisplay, and how many
// milliseconds may pass before the next window is due.
struct t_RefreshResult {
  bool Refreshed = false;
  Int Wait = kIdleLook;
};

// One pass over windows 0 to 7.
t_RefreshResult t_RefreshPass() {
  t_RefreshResult result;
  for (uint8_t n = 0; n < 8; ++n) {
    t_Window& w = t_WindowTable[n];
    if (!w.Initialized || !w.AutoUpdate) continue;
    if (!w.VerticalBlank) {
      result.Wait = std::min(result.Wait, kDrawingLook);
      continue;
    }
    const Int rate = w.RefreshRate;
    const Int interval = rate <= 0 ? 0 : 1000 / rate;
    const Int since = t_EventTime() - w.UpdateStarted;
    if (since < interval) {
      result.Wait = std::min(result.Wait, interval - since);
      continue;
    }
    result.Wait = std::min(result.Wait, interval);
    // The outlets are fixed once the window backend is in use: reading one
    // needs no trip to the main thread.
    HostView* view = appDelegate().View(n);
    if (!view) {
      printlog("t_WindowAutoUpdateProcess: Window #" + std::to_string(n) +
               " view is nil, resource undefined.");
      continue;
    }
    w.UpdateStarted = t_EventTime();
    if (view->MarkNeedsDisplay()) result.Refreshed = true;
  }
  return result;
}

bool t_RefreshGoesOn() { return t_Ready.load() && t_AutoUpdateRunning.load() && !taskstopping(); }

// Sleeps for the pass's wait; a pass that refreshed nothing sleeps at least
// one millisecond, one that did goes on at once when a window is due again.
void t_RefreshSleep(const t_RefreshResult& pass) {
  const Int wait = pass.Refreshed ? pass.Wait : std::max<Int>(pass.Wait, 1);
  if (wait <= 0) return;
  t_RefreshSignal->WaitUntil(WakeSignal::Clock::now() + std::chrono::milliseconds(wait),
                            [] { return t_RefreshWake.exchange(false) || !t_RefreshGoesOn(); });
}

}  // namespace

void t_WakeRefreshTask() {
  t_RefreshWake.store(true);
  t_RefreshSignal->Notify();
}

void t_WindowAutoUpdateProcess() {
  printlog("t_WindowAutoUpdateProcess: Start.");
  if (threadnumber() >= 3) setthreadname("t_WindowAutoUpdate");
  while (t_RefreshGoesOn()) t_RefreshSleep(t_RefreshPass());
  t_AutoUpdateRunning = false;
  printlog("t_WindowAutoUpdateProcess: End.");
}
