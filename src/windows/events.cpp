#include "windows/events.h"

#include <chrono>
#include <thread>

#include "tools/threads.h"

std::atomic<bool> t_KeyAvailable{false};
// The queues, records and handlers are made once and never destroyed: the
// tasks and the program thread may still use them while exit() runs.
t_Event& t_CurrentKey = *new t_Event();
t_EventQueue<t_Event>& t_KeyQueue = *new t_EventQueue<t_Event>(t_KeyAvailable, t_CurrentKey);

std::atomic<bool> t_MouseAvailable{false};
t_Event& t_CurrentMouse = *new t_Event();
t_EventQueue<t_Event>& t_MouseQueue = *new t_EventQueue<t_Event>(t_MouseAvailable, t_CurrentMouse);

std::atomic<bool> t_MenuAvailable{false};
t_MenuEvent& t_CurrentMenuEvent = *new t_MenuEvent();
t_EventQueue<t_MenuEvent>& t_MenuQueue = *new t_EventQueue<t_MenuEvent>(t_MenuAvailable, t_CurrentMenuEvent);

std::atomic<bool> t_FileEventAvailable{false};
t_Event& t_CurrentFileEvent = *new t_Event();
t_EventQueue<t_Event>& t_FileEventQueue = *new t_EventQueue<t_Event>(t_FileEventAvailable, t_CurrentFileEvent);

t_ModifierFlagSet t_ModifierFlags;

std::function<void()>& t_MouseHandler = *new std::function<void()>([] {});
std::function<void()>& t_MenuHandler = *new std::function<void()>([] {});
std::function<void()>& t_OpenFileHandler = *new std::function<void()>([] {});

t_Event t_EventDefault() { return t_Event{}; }

int64_t t_EventTime() {
  // Absolute time counts from 2001-01-01 00:00 UTC.
  constexpr int64_t kUnixTo2001Ms = 978307200000;
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() - kUnixTo2001Ms;
}

void t_StoreModifierFlags(uint64_t flags) {
  auto bit = [flags](int n) { return ((flags >> n) & 1) != 0; };
  t_ModifierFlags.CapsLock.store(bit(16), std::memory_order_relaxed);
  t_ModifierFlags.Shift.store(bit(17), std::memory_order_relaxed);
  t_ModifierFlags.Control.store(bit(18), std::memory_order_relaxed);
  t_ModifierFlags.Option.store(bit(19), std::memory_order_relaxed);
  t_ModifierFlags.Command.store(bit(20), std::memory_order_relaxed);
  t_ModifierFlags.Function.store(bit(23), std::memory_order_relaxed);
}

void t_SetEventModifiers(t_Event& record, uint64_t flags) {
  auto bit = [flags](int n) { return ((flags >> n) & 1) != 0; };
  record.Mods = static_cast<int64_t>((flags >> 16) & 0xFFFF);
  record.CapsLockPressed = bit(16);
  record.ShiftPressed = bit(17);
  record.ControlPressed = bit(18);
  record.OptionPressed = bit(19);
  record.CommandPressed = bit(20);
  record.NumericPadPressed = bit(21);
  record.HelpPressed = bit(22);
}

int64_t t_GetKeyNoWait() {
  if (!t_KeyAvailable.load(std::memory_order_relaxed)) return -1;
  auto key = t_KeyQueue.Take();
  return key ? key->Value : -1;
}

std::pair<bool, int64_t> t_CheckBreakKey(int64_t code, bool pause) {
  if (!t_KeyAvailable.load(std::memory_order_relaxed)) return {};
  // Looking at the newest key and emptying the queue is one step, so a key
  // typed in between is never lost without having been seen.
  uint64_t keys = 0;
  bool found = t_KeyQueue.With([code, &keys](std::deque<t_Event>& queued, uint64_t appends) {
    keys = appends;
    if (queued.empty() || queued.back().Value != code) return false;
    queued.clear();
    return true;
  });
  if (!found) return {};
  if (!pause) return {true, 0};

  // Wait for the next key or menu command. Counting appends (not the queue's
  // length) notices one even when another reader took it at once.
  const uint64_t menus = t_MenuQueue.Appends();
  for (;;) {
    if (t_KeyQueue.Appends() != keys) {
      int64_t value = t_GetKeyNoWait();
      t_KeyQueue.RefreshAvailable();
      return {true, value < 0 ? 0 : value};
    }
    if (t_MenuQueue.Appends() != menus) {
      t_KeyQueue.RefreshAvailable();
      return {true, 0};
    }
    endthreadifstopping();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool t_TakeMenuEvent() { return t_MenuQueue.Take().has_value(); }

bool t_TakeMouseEvent() { return t_MouseQueue.Take().has_value(); }

std::pair<String, String> t_GetMenuEvent() {
  if (!t_MenuAvailable.load(std::memory_order_relaxed)) return {};
  auto event = t_MenuQueue.Take();
  if (!event) return {};
  return {event->MenuTitle, event->ItemTitle};
}
