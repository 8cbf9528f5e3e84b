// The end of the process while threads still use the host layer's menus,
// pasteboard and windows, or wait for a key: the end joins them before those
// objects go.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "support/end_process.h"
#include "tools/threads.h"
#include "windows/events.h"
#include "windows/host_menus.h"
#include "windows/host_pasteboard.h"
#include "windows/host_windows.h"
#include "windows/window_test_support.h"

namespace {

std::atomic<int> menuHookUses{0};
std::atomic<int> taskUses{0};
std::atomic<bool> programWaits{false};

// What a menu hook of a program does on its event thread, until exit asks.
void UseMenusAndPasteboard() {
  while (!taskstopping()) {
    (void)host_Menus().Items("Fenster");
    host_Pasteboard().SetString("Zeile");
    (void)host_Pasteboard().GetString();
    ++menuHookUses;
  }
}

}  // namespace

// The objects are destroyed by the end and with the static objects, so a
// thread that still touched them afterwards would be a use after free; a
// thread that never ended would fail the end after its bound. A hang ends the child
// after a minute.
TEST(HostObjectsAtExit, ExitEndsTheThreadsThatStillUseThemFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(60);
        OpenStartupWindow();
        t_MenuHandler = UseMenusAndPasteboard;
        // A command without an action record starts the menu hook's thread.
        for (int i = 0; i < 2; ++i) host_ChooseOrphanMenuItem(999);
        starttask(
            [] {
              while (!taskstopping()) {
                (void)host_HeadlessMenus().MainMenu();
                (void)host_WindowBackend().MainWindow();
                ++taskUses;
              }
            },
            nullptr);
        startprocess(
            [] {
              programWaits = true;
              (void)t_GetKey(0);
            },
            1 << 24);
        while (menuHookUses < 100 || taskUses < 100 || !programWaits) std::this_thread::yield();
        EndProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
}
