/*
 * Tests the menu command path. A chosen item, found through the headless host menus, is queued as
 * a t_MenuEvent in t_MenuQueue. Its tag is looked up in the action table t_MenuActions, whose
 * records show or hide windows, copy text, clear views or run file panels. A tag with no record,
 * or an item outside any menu, instead starts t_MenuHandler as a separate task. Later suites cover
 * item lookup and editing by menu title and position, the text copied from an emulated screen, and
 * the default main menu.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "support/log_capture.h"
#include "tools/host.h"
#include "tools/host_headless.h"
#include "windows/fonts.h"
#include "windows/host_menus.h"
#include "windows/host_pasteboard.h"
#include "windows/host_windows_headless.h"
#include "windows/key_codes.h"
#include "windows/menus.h"
#include "windows/printer.h"
#include "windows/text_attributes.h"
#include "windows/text_output.h"
#include "windows/text_window_support.h"
#include "windows/window_management.h"
#include "windows/window_table.h"

namespace {

// Only the title and tag are set; every other field keeps its default.
HostMenuItem Item(const String& title, int64_t tag) {
  HostMenuItem item;
  item.Title = title;
  item.Tag = tag;
  return item;
}

// The action table as the window start-up leaves it.
void AddDefaultActions() {
  // Tags 200 to 231 fill indices 0 to 31 and tags 110 to 114 fill indices 32 to 36, so the table
  // holds 37 records. Panel tests append to it from index 37.
  for (int64_t n = 200; n <= 231; ++n) t_MenuActionAdd(n);
  for (int64_t n = 110; n <= 114; ++n) t_MenuActionAdd(n);
}

// Atomic because the hook runs on a task other than the test thread.
std::atomic<int> g_MenuHookRuns{0};

class MenuCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    AddDefaultActions();
    // The handler is installed before the counter is reset, so a run that reads zero after the
    // wait means no hook was started.
    t_MenuHandler = [] { ++g_MenuHookRuns; };
    g_MenuHookRuns = 0;
  }
  // Lets started hook tasks run before counting them.
  static int HookRuns() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return g_MenuHookRuns;
  }
  static void Choose(int64_t tag) { ASSERT_TRUE(host_ChooseMenuTag(tag)) << tag; }
  static HeadlessWindow* Window(int n) { return host_HeadlessWindows()->WindowNumbered(n); }
  // This sets only the flags the window tags check; no window memory is laid out.
  static void OpenRecord(uint8_t w) {
    t_Ready = true;
    t_WindowTable[w].Initialized = true;
  }
  static int64_t Bells() { return host_Headless()->BellCount(); }
};

// The table expects Find to report -1 for tag 0 even after a record with tag 0 is appended at
// index 37. A duplicate 200 at index 38 still resolves to the first record at index 0. With 39
// records, indices 39 and -1 give no record.
TEST_F(MenuCommands, ActionTableLookups) {
  EXPECT_EQ(t_MenuActions.size(), 37u);
  EXPECT_EQ(t_MenuActionFind(200), 0);
  EXPECT_EQ(t_MenuActionFind(231), 31);
  EXPECT_EQ(t_MenuActionFind(110), 32);
  EXPECT_EQ(t_MenuActionFind(114), 36);
  EXPECT_EQ(t_MenuActionFind(5), -1);
  t_MenuActionAdd(0);
  t_MenuActionAdd(200);
  EXPECT_EQ(t_MenuActionFind(0), -1);
  EXPECT_EQ(t_MenuActionFind(200), 0);
  auto record = t_MenuActionAt(37);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Tag, 0);
  EXPECT_EQ(record->Action, 0);
  EXPECT_FALSE(t_MenuActionAt(39));
  EXPECT_FALSE(t_MenuActionAt(-1));
}

// The event copies the menu and item fields. ItemKeyAsc is the code of the key character é, 0xE9,
// and the kind is 3. Choosing an item that is not in the menu returns false and queues nothing
// more.
TEST_F(MenuCommands, CommandIsQueuedWithTheItemsFields) {
  host_HeadlessMenus().SetMainMenu(
      {HostMenu{"Ausführung", {HostMenuItem{"Stop", 320, "\u00e9", 1u << 20, false}}}});
  ASSERT_TRUE(host_ChooseMenuItem("Ausführung", "Stop"));
  auto event = t_MenuQueue.Take();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->Kind, 3);
  EXPECT_EQ(event->MenuTitle, "Ausführung");
  EXPECT_EQ(event->ItemTitle, "Stop");
  EXPECT_EQ(event->ItemKeyChar, "\u00e9");
  EXPECT_EQ(event->ItemKeyMods, 1u << 20);
  EXPECT_EQ(event->ItemKeyAsc, 0xE9);
  EXPECT_EQ(event->ItemAction, 320);
  EXPECT_GT(event->Time, 0);
  EXPECT_FALSE(host_ChooseMenuItem("Ausführung", "Go"));
}

// Both tags have records, so each is queued in the order chosen and neither starts the hook.
TEST_F(MenuCommands, Tag215BringsWindowOneToTheFrontAnd216HidesIt) {
  OpenRecord(1);
  Choose(215);
  EXPECT_TRUE(Window(1)->IsVisible());
  EXPECT_TRUE(Window(1)->IsKey());
  EXPECT_TRUE(t_WindowTable[1].Visible);
  Choose(216);
  EXPECT_FALSE(Window(1)->IsVisible());
  EXPECT_FALSE(t_WindowTable[1].Visible);
  auto first = t_MenuQueue.Take(), second = t_MenuQueue.Take();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->ItemAction, 215);
  EXPECT_EQ(second->ItemAction, 216);
  EXPECT_EQ(HookRuns(), 0);
}

TEST_F(MenuCommands, WindowTagsReachTheirWindows) {
  for (uint8_t w = 0; w < 8; ++w) OpenRecord(w);
  // The front tag of each listed window is followed by its hide tag. The emulated windows fit 213
  // + 2w: 213 is window 0, 215 window 1 and 227 window 7. Tags 205 to 211 and 229 reach host
  // windows 12, 11, 9, 8 and 10.
  struct {
    int64_t Front;
    int Window;
  } pairs[] = {{205, 12}, {207, 11}, {209, 9}, {211, 8}, {213, 0}, {227, 7}, {229, 10}};
  for (const auto& p : pairs) {
    Choose(p.Front);
    EXPECT_TRUE(Window(p.Window)->IsVisible()) << p.Front;
    Choose(p.Front + 1);
    EXPECT_FALSE(Window(p.Window)->IsVisible()) << p.Front + 1;
  }
}

// Tag 201 hides only the main window, here the printer (window 9) brought forward by 209, and
// leaves window 2 shown. Tag 200 hides every window from 0 to 12.
TEST_F(MenuCommands, HideAllAndHideMainWindow) {
  OpenRecord(2);
  Choose(217);  // window 2 front
  Choose(209);  // printer front, now the main window
  Choose(201);
  EXPECT_FALSE(Window(9)->IsVisible());
  EXPECT_TRUE(Window(2)->IsVisible());
  Choose(211);
  Choose(200);
  for (int w = 0; w <= 12; ++w) EXPECT_FALSE(Window(w)->IsVisible()) << w;
}

// Window 3 was never opened, so its front tag logs and rings once but still queues the event.
TEST_F(MenuCommands, WindowTagForAClosedWindowLogsAndRings) {
  LogCapture log;
  const int64_t bells = Bells();
  Choose(219);  // window 3
  host_Headless()->Flush();
  EXPECT_TRUE(log.contains("t_MenuEventHandler: Window #3 not initialized."));
  EXPECT_EQ(Bells(), bells + 1);
  EXPECT_FALSE(Window(3)->IsVisible());
  auto event = t_MenuQueue.Take();
  ASSERT_TRUE(event);
  EXPECT_EQ(event->ItemAction, 219);
}

// Tag 202 has a record that does nothing visible. The event is queued and t_MenuAvailable is set,
// but no hook runs.
TEST_F(MenuCommands, RecordWithoutBehaviourOnlyQueues) {
  host_HeadlessMenus().SetMainMenu({HostMenu{"Fenster", {Item("Nichts", 202)}}});
  Choose(202);
  EXPECT_EQ(t_MenuQueue.Size(), 1u);
  EXPECT_TRUE(t_MenuAvailable);
  EXPECT_EQ(HookRuns(), 0);
}

// Tag 5 is not in the action table, so the hook is started exactly once besides the queued event.
TEST_F(MenuCommands, TagWithoutRecordStartsTheHookOnce) {
  host_HeadlessMenus().SetMainMenu({HostMenu{"Datei", {Item("Fünf", 5)}}});
  Choose(5);
  EXPECT_EQ(t_MenuQueue.Size(), 1u);
  EXPECT_EQ(HookRuns(), 1);
}

// Without a menu the queued record is all defaults. The hook is started even though tag 215 has a
// record.
TEST_F(MenuCommands, ItemOutsideAnyMenuQueuesAnEmptyRecordAndStartsTheHook) {
  host_ChooseOrphanMenuItem(215);
  auto event = t_MenuQueue.Take();
  ASSERT_TRUE(event);
  EXPECT_EQ(*event, t_MenuEvent{});
  EXPECT_EQ(HookRuns(), 1);
}

// The text holds a carriage return, a no-break space and U+008A. All of them must reach the
// pasteboard byte for byte.
TEST_F(MenuCommands, CopyTextOfThePrinterPutsItOnThePasteboardUnchanged) {
  Choose(209);
  const String text = "Zeile 1\rZeile \u00a0\u008a";
  host_DispatchSync([&] { appDelegate().VirtualPrinterTextView->SetText(text); });
  Choose(111);
  EXPECT_EQ(host_Pasteboard().GetString(), text);
}

// Tag 207 brings the preferences window forward, which has no text to copy. The copy rings and
// leaves the earlier pasteboard string in place.
TEST_F(MenuCommands, CopyTextWithoutATextWindowRings) {
  Choose(207);  // preferences in front
  host_Pasteboard().SetString("bleibt");
  const int64_t bells = Bells();
  Choose(111);
  host_Headless()->Flush();
  EXPECT_EQ(Bells(), bells + 1);
  EXPECT_EQ(host_Pasteboard().GetString(), "bleibt");
}

// Tag 113 calls t_BellHandler only while an emulated window (4) is the main window. With the
// printer in front it rings the host bell instead, and the hook count stays at 1.
TEST_F(MenuCommands, BellHookRingsOnlyForAnEmulatedMainWindow) {
  std::atomic<int> hook{0};
  t_BellHandler = [&hook] { ++hook; };
  OpenRecord(4);
  Choose(221);  // window 4 front
  Choose(113);
  EXPECT_EQ(hook, 1);
  const int64_t bells = Bells();
  Choose(209);
  Choose(113);
  host_Headless()->Flush();
  EXPECT_EQ(hook, 1);
  EXPECT_EQ(Bells(), bells + 1);
}

// Tag 112 empties p_PrinterBuffer, marks p_PrinterDirty and clears the printer view, so
// p_GetPrinter reads empty.
TEST_F(MenuCommands, ClearPrinterEmptiesBufferAndView) {
  p_PrinterBuffer.Append(std::string_view("Listing"));
  p_PrinterDirty = false;
  host_DispatchSync([] { appDelegate().VirtualPrinterTextView->SetText("Listing"); });
  Choose(112);
  EXPECT_TRUE(p_PrinterBuffer.Empty());
  EXPECT_TRUE(p_PrinterDirty);
  EXPECT_EQ(p_GetPrinter(), "");
}

// Index 1 of TextViewPresent is the printer's view here. Without it the buffer is still emptied,
// and the handler also logs and rings once.
TEST(MenuCommandsWithoutPrinterView, ClearPrinterStillEmptiesTheBuffer) {
  HeadlessConfig config;
  config.TextViewPresent[1] = false;
  ASSERT_TRUE(host_InstallWindows(std::make_unique<HeadlessWindowBackend>(config)));
  AddDefaultActions();
  p_PrinterBuffer.Append(std::string_view("Listing"));
  LogCapture log;
  const int64_t bells = host_Headless()->BellCount();
  ASSERT_TRUE(host_ChooseMenuTag(112));
  host_Headless()->Flush();
  EXPECT_TRUE(p_PrinterBuffer.Empty());
  EXPECT_TRUE(log.contains("t_MenuEventHandler: Virtual printer window is nil, resource undefined."));
  EXPECT_EQ(host_Headless()->BellCount(), bells + 1);
}

TEST_F(MenuCommands, ClearConsoleEmptiesItsView) {
  host_DispatchSync([] { appDelegate().SystemConsoleTextView->SetText("Konsole"); });
  Choose(114);
  String text = "x";
  // The view is read on the main thread through host_DispatchSync, as it was written.
  host_DispatchSync([&] { text = appDelegate().SystemConsoleTextView->Text(); });
  EXPECT_EQ(text, "");
}

// Records 37 and 38 are the appended tags 100 and 101. The open panel takes record 37's Title and
// FileTypes, and the save panel suggests record 38's FileName. Scripted results are used in order:
// the chosen path and name go back into the record. The final empty save path counts as a cancel,
// clearing FilePath while FileName stays "ziel.obj". All three choices are queued.
TEST_F(MenuCommands, PanelsWriteTheChoiceBackIntoTheirRecord) {
  host_HeadlessMenus().SetMainMenu(
      {HostMenu{"Ablage", {Item("Öffnen", 100), Item("Sichern", 101)}}});
  t_MenuActionAdd(100);
  t_MenuActionAdd(101);
  {
    std::lock_guard lock(t_MenuActionsLock);
    t_MenuActions[37].Title = "Datei öffnen";
    t_MenuActions[37].FileTypes = "asm,txt";
    t_MenuActions[38].FileName = "neu.obj";
  }
  host_Headless()->ScriptOpenPanel({"/tmp/quelle.asm"});
  host_Headless()->ScriptSavePanel("/tmp/ziel.obj");
  host_Headless()->ScriptSavePanel("");
  Choose(100);
  Choose(101);
  EXPECT_EQ(t_MenuActionAt(37)->FilePath, "/tmp/quelle.asm");
  EXPECT_EQ(t_MenuActionAt(37)->FileName, "quelle.asm");
  EXPECT_EQ(t_MenuActionAt(38)->FileName, "ziel.obj");
  Choose(101);  // suggests the name chosen last; cancelled
  auto saves = host_Headless()->SavePanelRequests();
  ASSERT_EQ(saves.size(), 2u);
  EXPECT_EQ(saves[0].DefaultName, "neu.obj");
  EXPECT_EQ(saves[1].DefaultName, "ziel.obj");
  EXPECT_EQ(host_Headless()->OpenPanelRequests().at(0).Title, "Datei öffnen");
  EXPECT_EQ(t_MenuActionAt(38)->FilePath, "");
  EXPECT_TRUE(host_Headless()->PanelsRanOnMainThread());
  EXPECT_EQ(t_MenuQueue.Size(), 3u);
}

// ---- Main-menu items ----

class MenuItems : public ::testing::Test {
 protected:
  void SetUp() override {
    // Edit holds four items, the second an untitled separator, and Leer holds none.
    host_HeadlessMenus().SetMainMenu({
        HostMenu{"Edit", {Item("Undo", 1), HostMenuItem{"", 0, "", 0, true},
                          Item("Start Dictation…", 2), Item("Emoji & Symbols", 3)}},
        HostMenu{"Leer", {}},
    });
  }
  static std::vector<String> Titles(const String& menu) {
    std::vector<String> titles;
    for (const HostMenu& m : host_HeadlessMenus().MainMenu())
      if (m.Title == menu)
        for (const HostMenuItem& item : m.Items) titles.push_back(item.Title);
    return titles;
  }
};

// -1 means the menu exists but has no item with that exact title, and -2 means the menu is
// missing. Only the missing menu is logged.
TEST_F(MenuItems, IndexOfAnItem) {
  LogCapture log;
  EXPECT_EQ(t_MenuItemIndex("Edit", "Undo"), 0);
  EXPECT_EQ(t_MenuItemIndex("Edit", "Emoji & Symbols"), 3);
  EXPECT_EQ(t_MenuItemIndex("Edit", "Emoji"), -1);
  EXPECT_EQ(t_MenuItemIndex("Bearbeiten", "Undo"), -2);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"t_MenuItemIndex: Menu not found."});
  EXPECT_TRUE(t_MainMenuItem("Edit"));
  EXPECT_FALSE(t_MainMenuItem("Bearbeiten"));
}

// Position 65535 stands for the last item. The steps remove Emoji & Symbols, then Start Dictation…
// at index 2, then the trailing separator, and none of them logs.
TEST_F(MenuItems, ReadRetitleAndDeleteByPosition) {
  LogCapture log;
  EXPECT_EQ(t_MenuItemTitle("Edit", 0), "Undo");
  EXPECT_EQ(t_MenuItemTitle("Edit", 65535), "Emoji & Symbols");
  t_MenuItemTitle("Edit", 0, "Widerrufen");
  t_MenuItemDelete("Edit", 65535);
  t_MenuItemDelete("Edit", 2);
  EXPECT_EQ(Titles("Edit"), (std::vector<String>{"Widerrufen", ""}));
  t_MenuItemDelete("Edit", 65535);
  EXPECT_EQ(Titles("Edit"), (std::vector<String>{"Widerrufen"}));
  EXPECT_TRUE(log.lines().empty());
}

// Position 65535 on an empty menu, 4 past the end and -1 are all out of range. Each call logs one
// line and no item of Edit changes.
TEST_F(MenuItems, MissingMenusAndPositionsAreLoggedAndChangeNothing) {
  LogCapture log;
  EXPECT_EQ(t_MenuItemTitle("Leer", 65535), "");
  EXPECT_EQ(t_MenuItemTitle("Edit", 4), "");
  EXPECT_EQ(t_MenuItemTitle("Edit", -1), "");
  EXPECT_EQ(t_MenuItemTitle("Fenster", 0), "");
  t_MenuItemTitle("Edit", 9, "x");
  t_MenuItemDelete("Leer", 65535);
  t_MenuItemDelete("Window", 0);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "t_MenuItemTitle: Item position out of range",
                             "t_MenuItemTitle: Item position out of range",
                             "t_MenuItemTitle: Item position out of range",
                             "t_MenuItemTitle: Menu not found.",
                             "t_MenuItemTitle: Item position out of range",
                             "t_MenuItemDelete: Item position out of range",
                             "t_MenuItemDelete: Menu not found.",
                         }));
  EXPECT_EQ(Titles("Edit").size(), 4u);
}

// "Text kopieren" of an emulated window: its lines as they read, without
// trailing blanks, and never a NUL, which cuts the text short where it is
// pasted.
struct CopiedScreen {
  // Name labels the parameter, Draw fills window 0, and Text is the pasteboard string expected
  // from copying it.
  const char* Name;
  void (*Draw)();
  std::string Text;
};

// Lets gtest print a failing parameter by its name.
void PrintTo(const CopiedScreen& screen, std::ostream* out) { *out << screen.Name; }

void PrintAt(Int column, Int line, const std::string& text) {
  t_Htab(0, column);
  t_Vtab(0, line);
  t_Print(0, String(text));
}

const CopiedScreen kCopiedScreens[] = {
    // The 68QV64 console: cells no program wrote hold code and colour 0.
    {"Console68Prompt", [] { PrintAt(1, 1, "Korvel\r\r*"); }, "Korvel\r\r*"},
    {"Console68GapsBetweenText",
     [] {
       PrintAt(1, 2, "A");
       PrintAt(10, 2, "B");
     },
     "\rA        B"},
    // The 65xx console: its ROM clears the screen with blanks first.
    {"Console65Prompt",
     [] {
       t_PrintControl(0, t_CodeClearArea);
       PrintAt(1, 1, "Korvel\r\r>");
     },
     "Korvel\r\r>"},
    // Code 0 written is the full block; where its ink is its paper it shows
    // nothing, as a blank does.
    {"WrittenNuls",
     [] {
       for (Int c = 1; c <= 3; ++c) t_PrintSymbol(0, 0, 0xC0, c, 1);
       t_PrintSymbol(0, 0, 0x00, 4, 1);
       t_PrintSymbol(0, 0, 0x55, 5, 1);
       PrintAt(6, 1, "x");
       t_PrintSymbol(0, 0, 0x00, 1, 2);
     },
     "###  x"},
};

class CopyScreenText : public ::testing::TestWithParam<CopiedScreen> {
 protected:
  // ZeroWindowBlocks sets every cell of window 0 to code and colour 0. t_WindowFront makes window
  // 0 the window tag 111 copies from.
  void SetUp() override {
    AddDefaultActions();
    OpenStartupWindow();
    ZeroWindowBlocks(0);
    t_Color(0, 12, 0);
    t_WindowFront(0);
  }
};

TEST_P(CopyScreenText, GivesTheLinesAsTheyRead) {
  GetParam().Draw();
  ASSERT_TRUE(host_ChooseMenuTag(111));
  // A missing pasteboard string turns into a text no case expects, so the comparison fails instead
  // of throwing.
  const String text = host_Pasteboard().GetString().value_or("(nothing)");
  EXPECT_EQ(text, GetParam().Text);
  EXPECT_EQ(text.find('\0'), String::npos);
}

// Each instance is named after its CopiedScreen, so failures read as
// Screens/CopyScreenText.GivesTheLinesAsTheyRead/WrittenNuls and so on.
INSTANTIATE_TEST_SUITE_P(Screens, CopyScreenText, ::testing::ValuesIn(kCopiedScreens),
                         [](const auto& info) { return std::string(info.param.Name); });

// Every tag added by AddDefaultActions that is checked here, 110 to 114, 200, 201 and 205 to 230,
// must have an item in host_DefaultMainMenu. Item lookups must find the execution items in both
// the German and the English menu. Bearbeiten and Fenster exist, since asking for a missing item
// gives -1 rather than -2.
TEST(DefaultMainMenu, EveryDefaultActionHasAnItemAndTheLookedUpMenusExist) {
  auto menus = host_DefaultMainMenu();
  auto has = [&](int64_t tag) {
    for (const HostMenu& m : menus)
      for (const HostMenuItem& i : m.Items)
        if (i.Tag == tag) return true;
    return false;
  };
  for (int64_t tag : {110, 111, 112, 113, 114, 200, 201})
    EXPECT_TRUE(has(tag)) << tag;
  for (int64_t tag = 205; tag <= 230; ++tag) EXPECT_TRUE(has(tag)) << tag;
  EXPECT_GE(t_MenuItemIndex("Ausführung", "Stop"), 0);
  EXPECT_GE(t_MenuItemIndex("Ausführung", "Reset"), 0);
  EXPECT_GE(t_MenuItemIndex("Ausführung", "NMI"), 0);
  EXPECT_GE(t_MenuItemIndex("Execution", "BRK"), 0);
  EXPECT_EQ(t_MenuItemIndex("Bearbeiten", "x"), -1);
  EXPECT_EQ(t_MenuItemIndex("Fenster", "x"), -1);
}

}  // namespace
