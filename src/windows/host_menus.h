// The host's main menu: menus by title, their items (title, tag, key
// equivalent, separators), and the items the user chooses.
//
// The system identifies items only by menu title, item title, position and
// tag, so the interface is toolkit-neutral. The desktop backend installs its
// own implementation; the headless one keeps the menu in memory and takes
// choices by script. Every member runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "tools/bytes.h"

// One item of a menu. A separator has an empty title and tag 0.
struct HostMenuItem {
  String Title;
  int64_t Tag = 0;
  String KeyChar;          // key equivalent, may be empty
  uint64_t KeyMods = 0;    // its modifier mask (bits 17 shift ... 20 command)
  bool Separator = false;
  friend bool operator==(const HostMenuItem&, const HostMenuItem&) = default;
};

// One menu of the main menu bar: the title of its main-menu item and its items.
struct HostMenu {
  String Title;
  std::vector<HostMenuItem> Items;
  friend bool operator==(const HostMenu&, const HostMenu&) = default;
};

// A main-menu item found by title; the menu of that title is its submenu.
struct HostMenuRef {
  String Title;
};

// What the menu action receives when the user chooses an item. InMenu is
// false for an item that belongs to no menu (then the rest is empty).
struct HostMenuChoice {
  bool InMenu = false;
  String MenuTitle;
  String ItemTitle;
  String KeyChar;
  uint64_t KeyMods = 0;
  int64_t Tag = 0;
};

class HostMenus {
 public:
  virtual ~HostMenus() = default;
  // The items of the menu with this title; nothing when no main-menu item
  // bears the title.
  virtual std::optional<std::vector<HostMenuItem>> Items(const String& menutitle) = 0;
  // Retitles or removes the item at position (0-based); false when the menu
  // or the position does not exist.
  virtual bool SetItemTitle(const String& menutitle, size_t position, const String& title) = 0;
  virtual bool RemoveItem(const String& menutitle, size_t position) = 0;
};

// Installs the desktop backend's menus (once, at start-up); false when menus
// are already installed.
bool host_InstallMenus(std::unique_ptr<HostMenus> menus);
// The menus in use: the installed ones, else the headless menus.
HostMenus& host_Menus();
// The end of the process, after every thread has been joined: destroys the
// menus (the desktop's on the main thread, before the application goes).
void host_EndMenus();

// The action every chosen item goes to; by default t_MenuEventHandler. The
// application may replace it with its own MenuHandler (which passes the item
// on). Main thread.
void host_SetMenuAction(std::function<void(const HostMenuChoice&)> action);
void host_MenuChosen(const HostMenuChoice& choice);

// The main menu the application shows (menu titles, items, tags and key
// equivalents), also the headless backend's initial menu.
std::vector<HostMenu> host_DefaultMainMenu();

// The headless menus: an in-memory main menu and scripted choices.
class HostHeadlessMenus : public HostMenus {
 public:
  HostHeadlessMenus();
  std::optional<std::vector<HostMenuItem>> Items(const String& menutitle) override;
  bool SetItemTitle(const String& menutitle, size_t position, const String& title) override;
  bool RemoveItem(const String& menutitle, size_t position) override;

  // Replaces the whole main menu (tests).
  void SetMainMenu(std::vector<HostMenu> menus);
  std::vector<HostMenu> MainMenu();

 private:
  HostMenu* FindLocked(const String& menutitle);
  std::vector<HostMenu> menus_;
};
HostHeadlessMenus& host_HeadlessMenus();

// Scripted choices: on the main thread, the chosen item goes to the menu
// action as the toolkit would hand it over. They return when it has been
// handled; false when no such item exists.
bool host_ChooseMenuItem(const String& menutitle, const String& itemtitle);
bool host_ChooseMenuTag(int64_t tag);
// An item outside any menu, with the given tag.
void host_ChooseOrphanMenuItem(int64_t tag);
