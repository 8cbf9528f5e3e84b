#include "windows/menus.h"

#include "tools/bell.h"

std::vector<t_MenuAction> t_MenuActions;
std::mutex t_MenuActionsLock;
std::function<void()> t_BellHandler = [] { sysbeep(); };

void t_MenuActionAdd(int64_t n) {
  std::lock_guard lock(t_MenuActionsLock);
  t_MenuAction record;
  record.Tag = record.Action = n;
  t_MenuActions.push_back(std::move(record));
}

namespace {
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
  return t_MenuActions[static_cast<size_t>(index)];
}
