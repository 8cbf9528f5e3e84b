// The application shell on the headless backend: the launch and the start-up
// of the main program thread, the text windows' layout, files opened from the
// desktop, and termination.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "app/app_delegate.h"
#include "app/app_test_support.h"
#include "app/program_main.h"
#include "support/log_capture.h"
#include "support/wait_for.h"
#include "tools/threads.h"
#include "windows/cursor_screen.h"
#include "windows/events.h"
#include "tools/host_headless.h"
#include "windows/host_menus.h"
#include "windows/menus.h"
#include "windows/text_dialogs.h"
#include "windows/window_management.h"
#include "windows/window_test_support.h"

namespace {

bool ScreenShows(const String& text) {
  return t_GetScreen(0, "\r").find(text) != String::npos;
}

// The launch starts the main program thread, which never ends by itself.
using AppLaunchRun = ProgramThreadTest;

// The launch runs on the main thread through host_DispatchSync, so the thread name read between
// the two calls is the one the launch itself runs on.
TEST_F(AppLaunchRun, LogsInOrderAndStartsTheProgramThreadThatOpensTheConsole) {
  UseRepositoryResources();
  LogCapture log;
  String launcher;
  // As the desktop launches: on the main thread.
  host_DispatchSync([&] {
    app_WillFinishLaunching();
    launcher = threadname();
    app_DidFinishLaunching();
  });
  EXPECT_TRUE(app_LaunchFinished.load());
  EXPECT_EQ(launcher, "AppDelegate");

  std::vector<std::string> expected = {
      "applicationWillFinishLaunching: Called.", "applicationDidFinishLaunching: Start.",
      "initqvtools: Start.", "initqvtools: End.", "Program: Start.",
      "applicationDidFinishLaunching: End."};
  // Only the expected lines are kept, so other log lines between them do not matter, while a
  // missing, repeated or out-of-order expected line makes the two vectors differ.
  std::vector<std::string> launch;
  for (const std::string& line : log.lines())
    for (const std::string& want : expected)
      if (line == want) launch.push_back(line);
  EXPECT_EQ(launch, expected);

  // The main program thread: window 0 opened, centred, in front; the banner
  // and the file dialog in it; the printer window titled.
  ASSERT_TRUE(WaitFor([] { return ScreenShows("Assemblerdatei"); }));
  EXPECT_TRUE(t_WindowTable[0].Initialized);
  EXPECT_EQ(t_StandardWindow.load(), 0);
  EXPECT_TRUE(ScreenShows("K o r v e l"));
  EXPECT_EQ(g_Version, 411);
  EXPECT_EQ(g_ProgramName, "Assembler");
  FlushMainThread();
  EXPECT_EQ(t_WindowTitle(9), "Virtueller Drucker");
  EXPECT_EQ(t_WindowTitle(0), "Korvel " + g_ProgramInfo);
  EXPECT_TRUE(Headless().WindowNumbered(0)->IsVisible());
  EXPECT_TRUE(Headless().WindowNumbered(0)->IsKey());
  EXPECT_FALSE(asm_LibraryFolder65.empty());
  EXPECT_EQ(app_AboutText(), "Korvel 4.11\nAssembler " + g_ProgramInfo);
  // An index of 0 or more means the actions for tags 100 and 101 are registered; these are the
  // tags that TheFileMenuOpensTheHostsPanels chooses.
  EXPECT_GE(t_MenuActionFind(100), 0);
  EXPECT_GE(t_MenuActionFind(101), 0);
}

TEST_F(AppLaunchRun, TitleOffsetIsMeasuredFromThePasteboardWindow) {
  UseRepositoryResources();
  host_DispatchSync([] {
    // The frames are set on the main thread before the launch, so the measurement sees exactly
    // these sizes instead of whatever the window had.
    appDelegate().PasteboardWindow->SetFrame({100, 100, 600, 400}, false);
    appDelegate().PasteboardScrollView->SetFrame({10, 10, 580, 358});
  });
  app_DidFinishLaunching();
  EXPECT_EQ(t_TitleOffset.load(), 22);
}

// The expected frames of one text window after a resize to 600 x 400; for the ruler only the width
// and height are compared.
struct LayoutCase {
  uint8_t Window;
  HostRect Scroll;
  HostRect Ruler;  // width and height; empty for no ruler
};

TEST(AppLayout, TextWindowsFitTheirScrollViewsAndRulers) {
  // Fixed at the value the launch test measures, so the expected frames do not depend on the order
  // in which the tests run.
  t_TitleOffset = 22;
  // For the same 600 x 400 frame, window 8 gets the 10-point inset of the pasteboard test (580 =
  // 600 − 2 × 10), while windows 9 and 10 get a 20-point inset (560 = 600 − 2 × 20) and a 552-wide
  // ruler.
  const LayoutCase cases[] = {
      {8, {10, 10, 580, 358}, {}},
      {9, {20, 20, 560, 323}, {0, 0, 552, 19}},
      {10, {20, 20, 560, 323}, {0, 0, 552, 19}},
  };
  for (const LayoutCase& c : cases) {
    host_DispatchSync([&] {
      HostWindow* window = t_GetNSWindow(c.Window);
      window->SetFrame({50, 60, 600, 400}, false);
      app_WindowDidResize(window);
      EXPECT_EQ(t_GetTextView(c.Window)->EnclosingScrollView()->Frame(), c.Scroll)
          << "window " << int(c.Window);
      // Window 8 has no ruler, so for it only the scroll view is checked.
      HostTextField* ruler = c.Window == 9    ? appDelegate().VirtualPrinterRuler
                             : c.Window == 10 ? appDelegate().SystemConsoleRuler
                                              : nullptr;
      if (ruler) {
        EXPECT_EQ(ruler->Frame().Width, c.Ruler.Width);
        EXPECT_EQ(ruler->Frame().Height, c.Ruler.Height);
      }
    });
  }
}

TEST(AppLayout, OtherWindowsChangeNoView) {
  t_TitleOffset = 22;
  host_DispatchSync([] {
    const HostRect before = appDelegate().PasteboardScrollView->Frame();
    // Windows without a text view, and a null window, must leave every view as it was; the null
    // call must also simply return.
    for (uint8_t n : {0, 7, 11, 12}) app_WindowDidResize(t_GetNSWindow(n));
    app_WindowDidResize(nullptr);
    EXPECT_EQ(appDelegate().PasteboardScrollView->Frame(), before);
  });
}

TEST(AppDocuments, OpeningAFilePostsAnOpenFileEvent) {
  const String folder = String(KORVEL_SOURCE_DIR) + "/resources";
  const String file = folder + "/MenloRegular 16x32.font";
  EXPECT_FALSE(app_OpenDocument(""));
  // This holds only if no earlier test in the same program left events in the queue; an empty path
  // posts nothing.
  EXPECT_TRUE(t_FileEventQueue.Empty());
  // A folder is accepted like a file; each accepted path posts one event.
  EXPECT_TRUE(app_OpenDocument(file));
  EXPECT_TRUE(app_OpenDocument(folder));
  const auto events = t_FileEventQueue.Snapshot();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Kind, 4);
  EXPECT_EQ(events[0].Index, 0);
  EXPECT_EQ(events[0].Description, file);
  EXPECT_EQ(events[0].Value, 1);
  EXPECT_EQ(events[1].Value, 2);
  EXPECT_TRUE(t_FileEventAvailable.load());
}

TEST(AppDocuments, TheFileMenuOpensTheHostsPanels) {
  OpenSmallConsole();
  app_AddFileMenuActions();
  // The total checked at the end would grow if the second call added its actions again.
  app_AddFileMenuActions();  // once is enough
  // The scripted answer is queued before tag 100 is chosen, and it becomes that action's FilePath;
  // tag 101 opens a save panel, so only one open request is made.
  host_Headless()->ScriptOpenPanel({"/tmp/quelle.asm"});
  ASSERT_TRUE(host_ChooseMenuTag(100));
  ASSERT_TRUE(host_ChooseMenuTag(101));
  const auto opened = host_Headless()->OpenPanelRequests();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].Title, "Datei öffnen");
  EXPECT_EQ(host_Headless()->SavePanelRequests().size(), 1u);
  EXPECT_EQ(t_MenuActionAt(t_MenuActionFind(100))->FilePath, "/tmp/quelle.asm");
  EXPECT_EQ(t_MenuActions.size(), 39u);
}

// A name that does not exist is reported in one line and left out; the rest
// open with absolute paths.
TEST(AppDocuments, CommandLineNamesMustExist) {
  TempFolder folder;
  WriteText(folder / "prog.asm", "");
  const std::string cwd = std::filesystem::current_path();
  // Relative names are resolved against the temporary folder; the old directory is restored right
  // after the call, before any check.
  std::filesystem::current_path(folder.path());
  std::ostringstream errors;
  const std::vector<String> documents = app_CommandLineDocuments(
      {"prog.asm", "./missing.asm", folder / "prog.asm", ".", "", "bad\nname"}, errors);
  std::filesystem::current_path(cwd);
  const String real = std::filesystem::path(folder.path()).lexically_normal().string();
  // Duplicates are kept: the relative and the absolute name of prog.asm give the same path, and
  // "." gives the folder with a trailing "/".
  EXPECT_EQ(documents, (std::vector<String>{real + "/prog.asm", real + "/prog.asm", real + "/"}));
  // The newline in a name is written as \x0A, so each rejected name stays on one line.
  EXPECT_EQ(errors.str(),
            "korvel: ./missing.asm: No such file or directory\n"
            "korvel: : No such file or directory\n"
            "korvel: bad\\x0Aname: No such file or directory\n");
}

TEST(AppTerminate, LogsAndCallsTheTerminateHook) {
  LogCapture log;
  int calls = 0;
  // The hook counts calls, showing that app_WillTerminate calls it exactly once.
  app_TerminateHook = [&] { ++calls; };
  app_WillTerminate();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.contains("applicationWillTerminate: Called."));
  // The active flag follows the last of these two notifications.
  app_DidBecomeActive();
  EXPECT_TRUE(app_Active.load());
  app_WillResignActive();
  EXPECT_FALSE(app_Active.load());
}

}  // namespace
