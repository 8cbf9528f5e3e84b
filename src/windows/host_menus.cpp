/*
 * Provides the main menu: the installed desktop menus if any, else headless menus built lazily
 * from the default menu. Every chosen item goes to a replaceable menu action, falling back to
 * t_MenuEventHandler when none is set. The action is guarded by a mutex and copied out before
 * being called, so it runs without the lock held. Scripted choices search the headless menu on the
 * main thread and hand the first matching non-separator item to that action.
 */
#include "windows/host_menus.h"

#include <memory>
#include <mutex>

#include "tools/host.h"
#include "tools/host_owned.h"
#include "tools/never_destroyed.h"
#include "windows/menus.h"

namespace {
// The desktop's menus, and the headless ones that stand in without them. The
// desktop's are destroyed by the end of the process, before the application.
constinit HostOwned<HostMenus> g_Menus;
// Made on first use by host_HeadlessMenus.
constinit HostOwned<HostHeadlessMenus> g_HeadlessMenus;

std::mutex g_MenuActionLock;
// Never destroyed: a menu choice may still come in while exit() runs.
NeverDestroyed<std::function<void(const HostMenuChoice&)>> g_MenuAction;

constexpr uint64_t kCommand = 1u << 20;
// Bit 17 is shift and bit 20 is command, the same modifier bits the key events use.
constexpr uint64_t kShiftCommand = (1u << 17) | kCommand;

HostMenuItem Item(String title, int64_t tag, String key = "", uint64_t mods = 0) {
  // A key equivalent without modifiers means command, so "o" becomes command-O.
  if (!key.empty() && mods == 0) mods = kCommand;
  return {std::move(title), tag, std::move(key), mods, false};
}
HostMenuItem Separator() { return {"", 0, "", 0, true}; }

// Show and hide items for one window: the odd tag brings it to the front.
void AddWindowItems(std::vector<HostMenuItem>& items, const String& name, int64_t fronttag) {
  // Each window takes two tags. Windows 0 to 7 get 213 to 228, so window 7 shows at 227 and hides
  // at 228.
  items.push_back(Item(name + " zeigen", fronttag));
  items.push_back(Item(name + " ausblenden", fronttag + 1));
}
}  // namespace

bool host_InstallMenus(std::unique_ptr<HostMenus> menus) { return g_Menus.Install(std::move(menus)); }

void host_EndMenus() {
  g_Menus.End();
  g_HeadlessMenus.End();
}

HostMenus& host_Menus() {
  if (HostMenus* installed = g_Menus.Get()) return *installed;
  return host_HeadlessMenus();
}

void host_SetMenuAction(std::function<void(const HostMenuChoice&)> action) {
  std::lock_guard lock(g_MenuActionLock);
  *g_MenuAction = std::move(action);
}

void host_MenuChosen(const HostMenuChoice& choice) {
  std::function<void(const HostMenuChoice&)> action;
  {
    std::lock_guard lock(g_MenuActionLock);
    // Copying the action under the lock and calling it afterwards lets the action call
    // host_SetMenuAction without blocking on the non-recursive mutex.
    action = *g_MenuAction;
  }
  // The action starts empty, so choices reach t_MenuEventHandler until one is set.
  if (action)
    action(choice);
  else
    t_MenuEventHandler(choice);
}

std::vector<HostMenu> host_DefaultMainMenu() {
  std::vector<HostMenu> menus;
  menus.push_back({"Korvel",
                   {Item("Über Korvel", 0), Separator(), Item("Einstellungen …", 207, ","),
                    Separator(), Item("Korvel beenden", 0, "q")}});
  menus.push_back({"Ablage", {Item("Öffnen …", 100, "o"), Item("Sichern unter …", 101, "s")}});
  menus.push_back({"Bearbeiten",
                   {Item("Bild kopieren", 110, "c", kShiftCommand), Item("Text kopieren", 111, "c"),
                    Separator(), Item("Drucker löschen", 112), Item("Konsole löschen", 114),
                    Separator(), Item("Glocke", 113, "g")}});
  std::vector<HostMenuItem> windows{Item("Alle Fenster ausblenden", 200),
                                    Item("Hauptfenster ausblenden", 201), Separator()};
  for (int64_t w = 0; w < 8; ++w)
    AddWindowItems(windows, "Fenster " + std::to_string(w), 213 + 2 * w);
  windows.push_back(Separator());
  AddWindowItems(windows, "Virtueller Drucker", 209);
  AddWindowItems(windows, "Systemkonsole", 229);
  AddWindowItems(windows, "Zwischenablage", 211);
  AddWindowItems(windows, "Einstellungen", 207);
  AddWindowItems(windows, "Hauptfenster", 205);
  menus.push_back({"Fenster", std::move(windows)});
  menus.push_back({"Execution", {Item("Trace", 310), Item("BRK", 311)}});
  menus.push_back({"Ausführung",
                   {Item("Stop", 320, "."), Item("Reset", 321, "r", kShiftCommand),
                    Item("NMI", 322, "n", kShiftCommand)}});
  return menus;
}

HostHeadlessMenus& host_HeadlessMenus() {
  return g_HeadlessMenus.GetOrMake([] { return std::make_unique<HostHeadlessMenus>(); });
}

HostHeadlessMenus::HostHeadlessMenus() : menus_(host_DefaultMainMenu()) {}

// With duplicate titles, the first menu bearing the title wins.
HostMenu* HostHeadlessMenus::FindLocked(const String& menutitle) {
  for (HostMenu& menu : menus_)
    if (menu.Title == menutitle) return &menu;
  return nullptr;
}

std::optional<std::vector<HostMenuItem>> HostHeadlessMenus::Items(const String& menutitle) {
  HostMenu* menu = FindLocked(menutitle);
  if (!menu) return std::nullopt;
  return menu->Items;
}

bool HostHeadlessMenus::SetItemTitle(const String& menutitle, size_t position,
                                     const String& title) {
  HostMenu* menu = FindLocked(menutitle);
  // Positions count separators too, and any position past the end is refused.
  if (!menu || position >= menu->Items.size()) return false;
  menu->Items[position].Title = title;
  return true;
}

bool HostHeadlessMenus::RemoveItem(const String& menutitle, size_t position) {
  HostMenu* menu = FindLocked(menutitle);
  if (!menu || position >= menu->Items.size()) return false;
  menu->Items.erase(menu->Items.begin() + static_cast<std::ptrdiff_t>(position));
  return true;
}

void HostHeadlessMenus::SetMainMenu(std::vector<HostMenu> menus) {
  host_DispatchSync([&] { menus_ = std::move(menus); });
}

std::vector<HostMenu> HostHeadlessMenus::MainMenu() {
  std::vector<HostMenu> copy;
  host_DispatchSync([&] { copy = menus_; });
  return copy;
}

namespace {
HostMenuChoice ChoiceOf(const HostMenu& menu, const HostMenuItem& item) {
  return {true, menu.Title, item.Title, item.KeyChar, item.KeyMods, item.Tag};
}

// Finds the item on the main thread, then hands it to the menu action there.
bool ChooseWhere(const std::function<bool(const HostMenu&, const HostMenuItem&)>& match) {
  bool found = false;
  host_DispatchSync([&] {
    std::optional<HostMenuChoice> choice;
    // Searches a copy of the menu. The !choice test keeps the first match in menu order.
    for (const HostMenu& menu : host_HeadlessMenus().MainMenu())
      for (const HostMenuItem& item : menu.Items)
        if (!choice && !item.Separator && match(menu, item)) choice = ChoiceOf(menu, item);
    if (!choice) return;
    found = true;
    // The action runs inside the dispatched block, so the choice is handled before ChooseWhere
    // returns.
    host_MenuChosen(*choice);
  });
  return found;
}
}  // namespace

bool host_ChooseMenuItem(const String& menutitle, const String& itemtitle) {
  return ChooseWhere([&](const HostMenu& menu, const HostMenuItem& item) {
    return menu.Title == menutitle && item.Title == itemtitle;
  });
}

bool host_ChooseMenuTag(int64_t tag) {
  // Tag 207 appears both as the settings item in the first menu and as the settings show item;
  // since the first match wins, this picks the first menu's item.
  return ChooseWhere([tag](const HostMenu&, const HostMenuItem& item) { return item.Tag == tag; });
}

void host_ChooseOrphanMenuItem(int64_t tag) {
  // InMenu is false and every string is empty, so only the tag tells the action what was chosen.
  host_DispatchSync([tag] { host_MenuChosen(HostMenuChoice{false, "", "", "", 0, tag}); });
}
