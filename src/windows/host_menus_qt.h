// The main menu on Qt: one set of menus, shown in the menu bar of every
// window, built from the default main menu. Chosen items go to the menu
// action; the command key of a key equivalent is Meta, so Control stays a
// key for the programs.
#pragma once

#include <memory>

#include "windows/host_menus.h"

class QAction;

std::unique_ptr<HostMenus> host_MakeQtMenus();
// The action of an item (for the few items the application handles itself);
// nullptr when there is none. Main thread, after host_MakeQtMenus.
QAction* host_QtMenuAction(const String& menutitle, const String& itemtitle);
