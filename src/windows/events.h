// The event records and queues through which keys, mouse clicks, menu
// commands and opened files reach the emulated program.
//
// The main thread appends; the program thread (and the emulator threads) take.
// Every queue is one t_EventQueue: a mutex guards the records, the queue's
// available flag and its current-record global together, for the whole append
// or the whole take, so the flag and the queue agree whenever neither
// operation is running.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

#include "tools/bytes.h"

// One key, mouse or open-file event.
struct t_Event {
  int64_t Kind = 0;       // 1 key, 2 mouse click, 4 file opened from the desktop
  int64_t Index = 0;      // key: virtual key code; mouse: pressed-button mask
  String Description;     // key: the characters; open-file: the path
  int64_t Value = 0;      // key: character or key value; open-file: path kind
  int64_t WindowX = 0;    // mouse: position in window coordinates (origin bottom left)
  int64_t WindowY = 0;
  int64_t ClickX = 0;     // mouse: pixel-memory position, -1 before / -2 after the area
  int64_t ClickY = 0;
  int64_t Mods = 0;       // modifier flag bits 16 to 31, shifted down by 16
  uint8_t Window = 0;
  int64_t Time = 0;       // milliseconds of absolute time
  bool CloseBox = false;
  bool CapsLockPressed = false;
  bool ShiftPressed = false;
  bool ControlPressed = false;
  bool OptionPressed = false;
  bool CommandPressed = false;
  bool NumericPadPressed = false;
  bool HelpPressed = false;
  bool FnPressed = false;
  bool CursorKeyPressed = false;
  bool FunctionKeyPressed = false;

  friend bool operator==(const t_Event&, const t_Event&) = default;
};

// One menu command for the emulated program.
struct t_MenuEvent {
  int64_t Kind = 0;  // 3 for a menu command; 0 for an item outside any menu
  String MenuTitle;
  String ItemTitle;
  String ItemKeyChar;
  uint64_t ItemKeyMods = 0;
  int64_t ItemKeyAsc = 0;
  int64_t ItemAction = 0;  // the item's tag
  int64_t Time = 0;

  friend bool operator==(const t_MenuEvent&, const t_MenuEvent&) = default;
};

// A key press or modifier change as the host reports it, in the values the
// system defines whatever the toolkit: the macOS virtual key code, the
// characters the key produced (UTF-8; function keys from U+F704) and the
// modifier flags (bit 16 caps lock, 17 shift, 18 control, 19 option,
// 20 command, 21 numeric pad, 22 help, 23 function).
struct HostKeyEvent {
  int64_t KeyCode = 0;
  String Characters;
  uint64_t ModifierFlags = 0;
};

// A mouse press as the host reports it: the position in window coordinates
// (points, origin at the lower left corner), the mask of the buttons pressed
// at that moment (bit 0 left, bit 1 right, ...) and the modifier flags.
struct HostMouseEvent {
  double X = 0;
  double Y = 0;
  uint64_t Buttons = 0;
  uint64_t ModifierFlags = 0;
};

// A queue of records, oldest first, with its available flag and the global
// that receives the record last taken. Appends and takes may come from any
// thread; each holds the lock for its whole work.
template <class T>
class t_EventQueue {
 public:
  t_EventQueue(std::atomic<bool>& available, T& current)
      : available_(available), current_(current) {}
  t_EventQueue(const t_EventQueue&) = delete;
  t_EventQueue& operator=(const t_EventQueue&) = delete;

  void Append(T record) {
    std::lock_guard lock(mutex_);
    records_.push_back(std::move(record));
    ++appends_;
    available_.store(true, std::memory_order_relaxed);
  }

  // Takes the oldest record into the current-record global and returns it;
  // nothing from an empty queue (the current record stays as it was).
  std::optional<T> Take() {
    std::lock_guard lock(mutex_);
    return TakeAtLocked(records_.begin());
  }

  // Takes the oldest record for which pred holds; nothing when none does.
  template <class Pred>
  std::optional<T> TakeFirst(Pred pred) {
    std::lock_guard lock(mutex_);
    for (auto it = records_.begin(); it != records_.end(); ++it)
      if (pred(std::as_const(*it))) return TakeAtLocked(it);
    return std::nullopt;
  }

  // Runs f(records, appends) under the lock (for steps that must look and
  // change at once); the available flag is refreshed afterwards.
  template <class F>
  auto With(F f) {
    std::lock_guard lock(mutex_);
    struct Refresh {
      t_EventQueue& q;
      ~Refresh() { q.available_.store(!q.records_.empty(), std::memory_order_relaxed); }
    } refresh{*this};
    return f(records_, std::as_const(appends_));
  }

  // Sets the available flag to whether the queue holds a record.
  void RefreshAvailable() {
    std::lock_guard lock(mutex_);
    available_.store(!records_.empty(), std::memory_order_relaxed);
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
    available_.store(false, std::memory_order_relaxed);
  }

  size_t Size() const {
    std::lock_guard lock(mutex_);
    return records_.size();
  }
  bool Empty() const { return Size() == 0; }

  // Number of appends since the start; a waiter that watches it sees every
  // new record, also one that another reader took at once.
  uint64_t Appends() const {
    std::lock_guard lock(mutex_);
    return appends_;
  }

  // A copy of the waiting records, oldest first (tests, reports).
  std::deque<T> Snapshot() const {
    std::lock_guard lock(mutex_);
    return records_;
  }

 private:
  std::optional<T> TakeAtLocked(typename std::deque<T>::iterator it) {
    if (it == records_.end()) {
      available_.store(!records_.empty(), std::memory_order_relaxed);
      return std::nullopt;
    }
    T record = std::move(*it);
    records_.erase(it);
    current_ = record;
    available_.store(!records_.empty(), std::memory_order_relaxed);
    return record;
  }

  mutable std::mutex mutex_;
  std::deque<T> records_;
  uint64_t appends_ = 0;
  std::atomic<bool>& available_;
  T& current_;
};

// The record with every number 0, no text, window 0 and every flag false.
t_Event t_EventDefault();

// Milliseconds of absolute time (seconds since 2001-01-01 UTC), truncated.
int64_t t_EventTime();

// Key events of the eight windows. t_CurrentKey is written by the taker.
extern std::atomic<bool> t_KeyAvailable;
extern t_Event& t_CurrentKey;
extern t_EventQueue<t_Event>& t_KeyQueue;

// Mouse events of the eight windows.
extern std::atomic<bool> t_MouseAvailable;
extern t_Event& t_CurrentMouse;
extern t_EventQueue<t_Event>& t_MouseQueue;

// Menu commands (appended by the menu handler).
extern std::atomic<bool> t_MenuAvailable;
extern t_MenuEvent& t_CurrentMenuEvent;
extern t_EventQueue<t_MenuEvent>& t_MenuQueue;

// Files opened from the desktop (Kind 4); the catalogue dialogs take them.
extern std::atomic<bool> t_FileEventAvailable;
extern t_Event& t_CurrentFileEvent;
extern t_EventQueue<t_Event>& t_FileEventQueue;

// The six modifier flags as the last key event or modifier change left them.
struct t_ModifierFlagSet {
  std::atomic<bool> CapsLock{false};
  std::atomic<bool> Shift{false};
  std::atomic<bool> Control{false};
  std::atomic<bool> Option{false};
  std::atomic<bool> Command{false};
  std::atomic<bool> Function{false};
};
extern t_ModifierFlagSet t_ModifierFlags;
// Stores the six flags from host modifier flag bits 16, 17, 18, 19, 20, 23.
void t_StoreModifierFlags(uint64_t modifierflags);

// Fills a key or mouse record's Mods (bits 16-31 of the flags) and its
// caps-lock, shift, control, option, command, keypad and help fields (bits 16
// to 22); bit 23 means Fn for keys and a function key for clicks, so each
// handler sets that one itself.
void t_SetEventModifiers(t_Event& record, uint64_t modifierflags);

// Program hooks, each run on a task of its own: after every mouse event, for
// every menu command without an action record; the bell of menu action 113.
extern std::function<void()>& t_MouseHandler;
extern std::function<void()>& t_MenuHandler;
extern std::function<void()>& t_BellHandler;

// Takes the oldest key; its Value, or -1 when no key waits.
int64_t t_GetKeyNoWait();
// Waits (cursor shown) for a key of non-negative Value and takes it; the
// one-character String of its Value.
String t_GetKey(uint8_t window);

// When the newest key has Value code: empties the key queue and, with pause,
// waits for the next key (taken, its Value returned) or menu command.
// (found, key); (false, 0) when the newest key is another one or none waits.
std::pair<bool, int64_t> t_CheckBreakKey(int64_t code, bool pause);

// Take the oldest record into t_CurrentMenuEvent / t_CurrentMouse; false
// when none waits.
bool t_TakeMenuEvent();
bool t_TakeMouseEvent();

// Takes the oldest menu command: its (MenuTitle, ItemTitle), or two empty
// texts when none waits.
std::pair<String, String> t_GetMenuEvent();

// The document's open-from-desktop handler (main thread): queues a Kind 4
// event for the path and starts the open-file task.
void t_PostOpenFileEvent(const String& path, int64_t index);
// The open-file task's handler; does nothing.
extern std::function<void()>& t_OpenFileHandler;
