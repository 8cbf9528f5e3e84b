/*
 * Builds the main menu in Qt from host_DefaultMainMenu: one owned QMenu per menu, each item a
 * QAction that carries the item's tag, key character and modifier bits as dynamic properties. The
 * same QMenu objects are added to the menu bar of each window host_QtWindows returns at
 * construction. Choosing an item reads those properties back and passes a HostMenuChoice to
 * host_MenuChosen. Callers address items by menu title plus position, which counts separators, or
 * by item title through host_QtMenuAction, which reaches the instance through g_QtMenus.
 */
#include "windows/host_menus_qt.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <memory>

#include "tools/host_qt.h"
#include "windows/host_windows_qt.h"

namespace {

// Bits of HostMenuItem::KeyMods; KeySequence turns command into Qt::META, shift into SHIFT, option
// into ALT and control into CTRL.
constexpr uint64_t kShiftMask = 1u << 17;
constexpr uint64_t kOptionMask = 1u << 19;
constexpr uint64_t kCommandMask = 1u << 20;
constexpr uint64_t kControlMask = 1u << 18;

// Item data kept on the action: what the toolkit-neutral menus report.
struct ItemData {
  int64_t Tag = 0;
  String KeyChar;
  uint64_t KeyMods = 0;
};

// Returns an empty sequence when there is no key character or it does not parse. Only the first
// key of the parsed sequence is kept, so a character "q" with the command bit becomes Qt::Key_Q |
// Qt::META.
QKeySequence KeySequence(const HostMenuItem& item) {
  if (item.KeyChar.empty()) return {};
  int mods = 0;
  if (item.KeyMods & kCommandMask) mods |= Qt::META;
  if (item.KeyMods & kShiftMask) mods |= Qt::SHIFT;
  if (item.KeyMods & kOptionMask) mods |= Qt::ALT;
  if (item.KeyMods & kControlMask) mods |= Qt::CTRL;
  const QKeySequence key(host_QString(item.KeyChar).toUpper());
  if (key.isEmpty()) return {};
  return QKeySequence(key[0].key() | mods);
}

// Keys that choose an item besides its key equivalent: a run's title names
// Command-Esc as the key that stops it.
constexpr struct {
  // Extra keys are matched to an item by tag, not by title, so they survive SetItemTitle.
  int64_t Tag;
  QKeyCombination Key;
} kMoreShortcuts[] = {{320, QKeyCombination(Qt::META, Qt::Key_Escape)}};

// The key equivalent comes first, then any extra keys; an empty list leaves the action with no
// shortcut.
QList<QKeySequence> Shortcuts(const HostMenuItem& item) {
  QList<QKeySequence> keys;
  if (const QKeySequence key = KeySequence(item); !key.isEmpty()) keys << key;
  for (const auto& more : kMoreShortcuts)
    if (more.Tag == item.Tag) keys << QKeySequence(more.Key);
  return keys;
}

// Separators never get these properties, so for them the conversions yield a tag of 0, an empty
// character and no modifiers.
ItemData DataOf(const QAction* action) {
  ItemData data;
  data.Tag = action->property("korvelTag").toLongLong();
  data.KeyChar = host_String(action->property("korvelKeyChar").toString());
  data.KeyMods = action->property("korvelKeyMods").toULongLong();
  return data;
}

class QtMenus;
// Set by host_MakeQtMenus; the destructor clears it only while it still points at that instance.
QtMenus* g_QtMenus = nullptr;

class QtMenus final : public HostMenus {
 public:
  QtMenus() {
    for (const HostMenu& menu : host_DefaultMainMenu()) {
      auto& qmenu = menus_.emplace_back(std::make_unique<QMenu>(host_QString(menu.Title)));
      for (const HostMenuItem& item : menu.Items) Append(qmenu.get(), item);
    }
    // Windows created later do not get the menus from here.
    for (QtWindow* window : host_QtWindows())
      for (const auto& menu : menus_) window->MenuBar()->addMenu(menu.get());
  }

  ~QtMenus() override {
    if (g_QtMenus == this) g_QtMenus = nullptr;
  }

  // Nothing when no menu has this title. Entries follow actions() one for one, so an index here is
  // the position SetItemTitle and RemoveItem take.
  std::optional<std::vector<HostMenuItem>> Items(const String& menutitle) override {
    QMenu* menu = Find(menutitle);
    if (!menu) return std::nullopt;
    std::vector<HostMenuItem> items;
    for (const QAction* action : menu->actions()) {
      const ItemData data = DataOf(action);
      items.push_back({action->isSeparator() ? String() : host_String(action->text()), data.Tag,
                       data.KeyChar, data.KeyMods, action->isSeparator()});
    }
    return items;
  }

  bool SetItemTitle(const String& menutitle, size_t position, const String& title) override {
    QAction* action = At(menutitle, position);
    if (!action) return false;
    action->setText(host_QString(title));
    return true;
  }

  // Later items move up one position. deleteLater defers the delete to the event loop, so removal
  // from inside the action's own triggered signal does not destroy it mid-delivery.
  bool RemoveItem(const String& menutitle, size_t position) override {
    QAction* action = At(menutitle, position);
    if (!action) return false;
    Find(menutitle)->removeAction(action);
    action->deleteLater();
    return true;
  }

  // With duplicate titles the first match wins; separators never match.
  QAction* Action(const String& menutitle, const String& itemtitle) {
    QMenu* menu = Find(menutitle);
    if (!menu) return nullptr;
    for (QAction* action : menu->actions())
      if (!action->isSeparator() && host_String(action->text()) == itemtitle) return action;
    return nullptr;
  }

 private:
  // Separators get no properties and no handler.
  void Append(QMenu* menu, const HostMenuItem& item) {
    if (item.Separator) {
      menu->addSeparator();
      return;
    }
    QAction* action = menu->addAction(host_QString(item.Title));
    action->setProperty("korvelTag", qlonglong(item.Tag));
    action->setProperty("korvelKeyChar", host_QString(item.KeyChar));
    action->setProperty("korvelKeyMods", qulonglong(item.KeyMods));
    // A key that chooses an item is the menu's: Qt takes it before the view,
    // so it never reaches the program's key queue.
    action->setShortcuts(Shortcuts(item));
    // The action is the connection's context, so the handler goes with the action. Text and
    // properties are read when the item is chosen, so a renamed item reports its new title.
    QObject::connect(action, &QAction::triggered, action, [action, menu] {
      const ItemData data = DataOf(action);
      host_MenuChosen(HostMenuChoice{true, host_String(menu->title()), host_String(action->text()),
                                     data.KeyChar, data.KeyMods, data.Tag});
    });
  }

  QMenu* Find(const String& menutitle) {
    for (const auto& menu : menus_)
      if (host_String(menu->title()) == menutitle) return menu.get();
    return nullptr;
  }

  // Nullptr for an unknown menu or a position at or past the end.
  QAction* At(const String& menutitle, size_t position) {
    QMenu* menu = Find(menutitle);
    if (!menu) return nullptr;
    const QList<QAction*> actions = menu->actions();
    return position < size_t(actions.size()) ? actions[qsizetype(position)] : nullptr;
  }

  // Every window's bar shows the same menus and no bar takes them: kept here.
  std::vector<std::unique_ptr<QMenu>> menus_;
};

}  // namespace

// A second call points g_QtMenus at the newer instance.
std::unique_ptr<HostMenus> host_MakeQtMenus() {
  auto menus = std::make_unique<QtMenus>();
  g_QtMenus = menus.get();
  return menus;
}

QAction* host_QtMenuAction(const String& menutitle, const String& itemtitle) {
  return g_QtMenus ? g_QtMenus->Action(menutitle, itemtitle) : nullptr;
}
