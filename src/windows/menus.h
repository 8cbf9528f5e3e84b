// Menu commands: the action table, the built-in actions, and small operations
// on the items of the main menu.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "tools/bytes.h"
#include "windows/events.h"
#include "windows/host_menus.h"

// One record of the action table.
struct t_MenuAction {
  int64_t Tag = 0;     // the menu item tag it answers
  int64_t Action = 0;  // the built-in behaviour
  String Title;        // open/save panels (Actions 100, 101): title,
  String Note;         //   message,
  String FileName;     //   suggested or chosen name,
  String FileTypes;    //   allowed kinds ("asm,txt"),
  String FilePath;     //   chosen path
  friend bool operator==(const t_MenuAction&, const t_MenuAction&) = default;
};

// The action table, searched front to back. The window start-up fills it; a
// menu command may arrive on the main thread meanwhile, so every access holds
// t_MenuActionsLock (the functions below take it themselves).
extern std::vector<t_MenuAction>& t_MenuActions;
extern std::mutex t_MenuActionsLock;

// Appends a record with Tag = Action = n and empty texts.
void t_MenuActionAdd(int64_t n);
// Index of the first record with this Tag; -1 for tag 0 and when none has it.
int64_t t_MenuActionFind(int64_t tag);
// A copy of the record at index (nothing when out of range).
std::optional<t_MenuAction> t_MenuActionAt(int64_t index);

// A chosen menu item (main thread): performs the built-in action of its
// record, queues it as a t_MenuEvent and, without a record, starts the
// program's menu hook on a task of its own.
void t_MenuEventHandler(const HostMenuChoice& item);
// Body of the task that runs t_MenuHandler.
void t_EventMenuThread();

// The main menu's item with this title (its submenu is the menu of that
// title); nothing when absent. Any thread.
std::optional<HostMenuRef> t_MainMenuItem(const String& title);
// Position of the item in the menu; -1 when absent, -2 when the menu is.
int64_t t_MenuItemIndex(const String& menutitle, const String& itemtitle);
// Title of the item at position (65535: the last item); "" on failure.
String t_MenuItemTitle(const String& menutitle, int64_t position);
// Gives the item at position (65535: the last item) a new title.
void t_MenuItemTitle(const String& menutitle, int64_t position, const String& title);
// Removes the item at position (65535: the last item).
void t_MenuItemDelete(const String& menutitle, int64_t position);
