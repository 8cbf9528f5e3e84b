// The virtual printer (window 9) and the host text views.
//
// Writers never touch the printer's view: they change p_PrinterBuffer, which
// marks itself changed, and the printer task copies it into the view at most
// once per 101 ms.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

#include "tools/bytes.h"
#include "windows/host_windows.h"

// The printer text as bytes (shown as UTF-8 when valid, byte by byte
// otherwise), under its own lock. Every change sets p_PrinterDirty under the
// same lock, so the printer task never misses one.
class p_PrinterText {
 public:
  void Append(const Bytes& bytes);
  void Append(std::string_view bytes);
  void Append(uint8_t byte);
  void Assign(Bytes bytes);
  // Empties the buffer and marks it changed, so that a copy taken before
  // the clear is replaced by the empty text at the next refresh.
  void Clear();
  // Removes and returns the first byte; nothing when empty.
  std::optional<uint8_t> TakeFront();
  Bytes Copy() const;
  size_t Size() const;
  bool Empty() const;
  // Runs f(Bytes&) under the lock and marks the buffer changed.
  template <class F>
  auto Modify(F f) {
    std::lock_guard lock(mutex_);
    MarkChangedLocked();
    return f(bytes_);
  }
  // The printer task: when the buffer changed, clears the mark and returns a
  // copy taken under the same lock.
  std::optional<Bytes> TakeChange();

 private:
  void MarkChangedLocked();
  mutable std::mutex mutex_;
  Bytes bytes_;
};

extern p_PrinterText& p_PrinterBuffer;
// The buffer changed since the last copy into the view.
extern std::atomic<bool> p_PrinterDirty;
// Milliseconds of the last copy into the view; 0 before the first.
extern std::atomic<int64_t> p_PrinterChangeTime;
// The printer task runs; set once, never cleared.
extern std::atomic<bool> p_PrinterThreadStarted;

// The printer view's text; "" when the view is missing. Any thread.
String p_GetPrinter();
// Replaces the printer view's text and redisplays it. Any thread.
void p_SetPrinter(const String& text);
// Replaces the ruler's text. Any thread.
void p_SetRuler(const String& text);
// Resets the printer view (ruler, settings, empty text) and empties the
// buffer. Main thread only.
void p_ClearPrinter();
// p_ClearPrinter on the main thread, then starts the printer task unless it
// runs.
void p_InitPrinter();
// Starts the printer task unless it runs (test and set in one step); the
// machine initialisations call it too. It runs until the end of the process (taskstopping).
void p_StartPrinterTask();
// The body of the printer task.
void p_PrinterAutoUpdateProcess();

// Empties a text view and redisplays it. Main thread only.
void t_ClearTextView(HostTextView* view);
// Replaces the frame and fill glyphs of the program's character set by plain
// characters, for the general pasteboard.
String t_ConvertToPlainText(const String& text);
// Prepares the pasteboard window's text view. Main thread only.
void t_InitPasteboardView();
