/*
 * Keeps a table of menu actions and turns host menu choices into menu events. t_MenuActionAdd
 * registers a tag whose action number equals the tag. t_MenuEventHandler queues one event per
 * choice; if the item's tag is registered, it performs that built-in action itself, and otherwise
 * it starts t_EventMenuThread, which calls t_MenuHandler. t_MenuActionsLock guards the table, and
 * the accessors hand out copies. The main-menu functions do each read or change of a host menu
 * inside one host_DispatchSync call, so it runs on the main thread as a single step.
 */
#include "windows/menus.h"

#include "tools/bell.h"
#include "tools/host.h"
#include "tools/log.h"
#include "tools/panel.h"
#include "tools/paths.h"
#include "tools/threads.h"
#include "tools/unicode_text.h"
#include "windows/cursor_screen.h"
#include "windows/host_pasteboard.h"
#include "windows/printer.h"
#include "windows/window_image.h"
#include "windows/window_management.h"
#include "windows/window_table.h"

// Made once and never destroyed: the program thread may still use them
// while exit() runs.
std::vector<t_MenuAction>& t_MenuActions = *new std::vector<t_MenuAction>();
// Guards t_MenuActions. FindLocked expects it to be held already.
std::mutex t_MenuActionsLock;
// Action 113 calls this for main windows 0..7; it rings the system bell unless it is replaced.
std::function<void()>& t_BellHandler = *new std::function<void()>([] { sysbeep(); });

void t_MenuActionAdd(int64_t n) {
  std::lock_guard lock(t_MenuActionsLock);
  t_MenuAction record;
  // Tag and action are the same number, so a later choice with tag n performs action n.
  record.Tag = record.Action = n;
  t_MenuActions.push_back(std::move(record));
}

namespace {
// Tag 0 never matches. If a tag was added twice, the first record wins.
int64_t FindLocked(int64_t tag) {
  if (tag == 0) return -1;
  for (size_t i = 0; i < t_MenuActions.size(); ++i)
    if (t_MenuActions[i].Tag == tag) return static_cast<int64_t>(i);
  return -1;
}
}  // namespace

int64_t t_MenuActionFind(int64_t tag) {
  std::lock_guard lock(t_MenuActionsLock);
  return FindLocked(tag);
}

std::optional<t_MenuAction> t_MenuActionAt(int64_t index) {
  std::lock_guard lock(t_MenuActionsLock);
  if (index < 0 || static_cast<size_t>(index) >= t_MenuActions.size()) return std::nullopt;
  // Returns a copy, so callers hold no reference into a vector that push_back can reallocate.
  return t_MenuActions[static_cast<size_t>(index)];
}

namespace {

constexpr uint8_t kPasteboardWindow = 8, kPrinterWindow = 9, kConsoleWindow = 10,
                  kPreferencesWindow = 11, kMainWindow = 12;

void LogMissingView(uint8_t window) {
  printlog(window == kPrinterWindow
               ? "t_MenuEventHandler: Virtual printer window is nil, resource undefined."
               : "t_MenuEventHandler: System console window is nil, resource undefined.");
}

// Actions 100 and 101: the panel runs modally here on the main thread; the
// chosen path goes back into the record (records are never removed, so the
// index stays valid while the panel is open).
void RunPanel(int64_t index, bool save) {
  // The copy is read under the lock and the lock is released while the modal panel runs. It is
  // taken again only to write the chosen path back.
  auto record = t_MenuActionAt(index);
  if (!record) return;
  const String path =
      save ? savefilepanelonmain(record->FileName, record->Title, record->Note, record->FileTypes)
           : openfilepanelonmain(record->Title, record->Note, record->FileTypes, true, false);
  std::lock_guard lock(t_MenuActionsLock);
  t_MenuAction& stored = t_MenuActions[static_cast<size_t>(index)];
  stored.FilePath = path;
  stored.FileName = lastpathcomponent(path);
}

void CopyPicture(int64_t mainwindow) {
  std::optional<HostImage> image;
  // Only windows 0..7 have an image; any other window, or a missing image, gives a beep.
  if (mainwindow >= 0 && mainwindow < 8) image = t_WindowNSImage(static_cast<uint8_t>(mainwindow));
  if (!image) return sysbeep();
  HostPasteboard& pasteboard = host_Pasteboard();
  pasteboard.Clear();
  pasteboard.SetImage(*image);
}

void CopyText(int64_t mainwindow) {
  String text;
  if (mainwindow >= 0 && mainwindow < 8) {
    // Main windows give their screen as plain text with CR between lines; the printer and console
    // give their view's text. Any other window beeps.
    text = t_ConvertToPlainText(t_GetScreen(static_cast<uint8_t>(mainwindow), "\r"));
  } else if (mainwindow == kPrinterWindow || mainwindow == kConsoleWindow) {
    HostTextView* view = t_GetTextView(static_cast<uint8_t>(mainwindow));
    if (!view) {
      LogMissingView(static_cast<uint8_t>(mainwindow));
      return sysbeep();
    }
    text = view->Text();
  } else {
    return sysbeep();
  }
  HostPasteboard& pasteboard = host_Pasteboard();
  pasteboard.Clear();
  pasteboard.SetString(text);
}

void ClearView(uint8_t window) {
  // The buffer is emptied first, so the printer task cannot bring its old
  // text back; without a view to show it the printer is still cleared.
  if (window == kPrinterWindow) p_PrinterBuffer.Clear();
  HostTextView* view = t_GetTextView(window);
  if (!view) {
    LogMissingView(window);
    return sysbeep();
  }
  t_ClearTextView(view);
}

// Front or hide for the windows that have a pair of tags (odd: front).
void FrontOrHide(uint8_t window, bool front) {
  if (front)
    t_WindowFront(window);
  else
    t_WindowVisible(window, false);
}

// Actions 213 to 228 are pairs for windows 0 to 7: an even difference from 213 brings the window
// to the front and an odd one hides it. For example, 216 gives (216 - 213) / 2 = 1 with remainder
// 1, which hides window 1.
void Perform(int64_t index, int64_t action) {
  switch (action) {
    case 100: return RunPanel(index, false);
    case 101: return RunPanel(index, true);
    case 110: return CopyPicture(t_MainWindowNumber());
    case 111: return CopyText(t_MainWindowNumber());
    case 112: return ClearView(kPrinterWindow);
    case 113: {
      const int64_t mainwindow = t_MainWindowNumber();
      // An empty handler falls back to the system bell, as does a main window outside 0..7.
      if (mainwindow >= 0 && mainwindow < 8 && t_BellHandler) return t_BellHandler();
      return sysbeep();
    }
    case 114: return ClearView(kConsoleWindow);
    case 200:
      // Hides windows 0 through 12, which covers the pasteboard, printer, console, preferences and
      // main windows.
      for (uint8_t w = 0; w <= kMainWindow; ++w) t_WindowVisible(w, false);
      return;
    case 201: return t_WindowVisible(static_cast<uint8_t>(t_MainWindowNumber()), false);
    case 205: case 206: return FrontOrHide(kMainWindow, action == 205);
    case 207: case 208: return FrontOrHide(kPreferencesWindow, action == 207);
    case 209: case 210: return FrontOrHide(kPrinterWindow, action == 209);
    case 211: case 212: return FrontOrHide(kPasteboardWindow, action == 211);
    case 229: case 230: return FrontOrHide(kConsoleWindow, action == 229);
    default: break;
  }
  if (action >= 213 && action <= 228) {
    const auto window = static_cast<uint8_t>((action - 213) / 2);
    // Choosing a window that is not set up logs and beeps instead of showing it.
    if (!t_Ready.load() || !t_WindowTable[window].Initialized) {
      printlog("t_MenuEventHandler: Window #" + std::to_string(window) + " not initialized.");
      return sysbeep();
    }
    FrontOrHide(window, (action - 213) % 2 == 0);
  }
}

// An empty key equivalent gives 0.
int64_t FirstScalar(const String& text) {
  if (text.empty()) return 0;
  size_t i = 0;
  return static_cast<int64_t>(nextscalar(text, i));
}

}  // namespace

void t_MenuEventHandler(const HostMenuChoice& item) {
  t_MenuEvent record;
  bool starthook = true;
  // A choice from outside a menu queues a record with only default fields, and the hook still
  // starts.
  if (item.InMenu) {
    record.Kind = 3;
    record.MenuTitle = item.MenuTitle;
    record.ItemTitle = item.ItemTitle;
    record.ItemKeyChar = item.KeyChar;
    record.ItemKeyMods = item.KeyMods;
    record.ItemKeyAsc = FirstScalar(item.KeyChar);
    record.ItemAction = item.Tag;
    record.Time = t_EventTime();
    const int64_t index = t_MenuActionFind(item.Tag);
    if (index >= 0) {
      starthook = false;
      // The index was found under one lock and read again under another, so this relies on the
      // record still being at that index.
      Perform(index, t_MenuActionAt(index)->Action);
    }
  }
  t_MenuQueue.Append(std::move(record));
  // The program's handler runs on its own thread, so the caller does not wait for it; it starts
  // only when no registered action handled the choice.
  if (starthook) startasyncprocess(t_EventMenuThread);
}

void t_EventMenuThread() {
  if (threadnumber() >= 3) setthreadname("t_EventMenu");
  if (t_MenuHandler) t_MenuHandler();
}

// ---- Main-menu items ----
// Every look at the host menu runs on the main thread, as one step.

namespace {

// Runs f(position) on the main thread for the item at position (65535: the
// last one) of the menu; logs and does nothing when either is missing.
template <class F>
void AtItem(const char* function, const String& menutitle, int64_t position, F f) {
  // The item list is read and f runs inside the same main-thread step, so the position refers to
  // the menu as f sees it. With an empty menu, 65535 falls through to the range check and is
  // logged.
  host_DispatchSync([&] {
    auto items = host_Menus().Items(menutitle);
    if (!items) {
      printlog(String(function) + ": Menu not found.");
      return;
    }
    const size_t count = items->size();
    if (position == 65535 && count > 0) return f(*items, count - 1);
    if (position < 0 || static_cast<uint64_t>(position) >= count) {
      printlog(String(function) + ": Item position out of range");
      return;
    }
    f(*items, static_cast<size_t>(position));
  });
}

}  // namespace

std::optional<HostMenuRef> t_MainMenuItem(const String& title) {
  bool found = false;
  // The result holds only the title, so the menu is looked up again wherever the reference is
  // used.
  host_DispatchSync([&] { found = host_Menus().Items(title).has_value(); });
  if (!found) return std::nullopt;
  return HostMenuRef{title};
}

// Returns -2 for a missing menu and -1 for a missing item; the first item with a matching title
// wins.
int64_t t_MenuItemIndex(const String& menutitle, const String& itemtitle) {
  std::optional<std::vector<HostMenuItem>> items;
  host_DispatchSync([&] { items = host_Menus().Items(menutitle); });
  if (!items) {
    printlog("t_MenuItemIndex: Menu not found.");
    return -2;
  }
  for (size_t i = 0; i < items->size(); ++i)
    if ((*items)[i].Title == itemtitle) return static_cast<int64_t>(i);
  return -1;
}

// Stays empty when the menu or position is missing.
String t_MenuItemTitle(const String& menutitle, int64_t position) {
  String title;
  AtItem("t_MenuItemTitle", menutitle, position,
         [&](const std::vector<HostMenuItem>& items, size_t at) { title = items[at].Title; });
  return title;
}

void t_MenuItemTitle(const String& menutitle, int64_t position, const String& title) {
  // The new title is set in the same main-thread step as the range check.
  AtItem("t_MenuItemTitle", menutitle, position, [&](const std::vector<HostMenuItem>&, size_t at) {
    host_Menus().SetItemTitle(menutitle, at, title);
  });
}

void t_MenuItemDelete(const String& menutitle, int64_t position) {
  // The item is removed in the same main-thread step, so the position checked is the one removed.
  AtItem("t_MenuItemDelete", menutitle, position, [&](const std::vector<HostMenuItem>&, size_t at) {
    host_Menus().RemoveItem(menutitle, at);
  });
}
