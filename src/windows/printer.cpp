#include "windows/printer.h"

#include <algorithm>
#include <chrono>

#include "tools/conversion.h"
#include "tools/host.h"
#include "tools/log.h"
#include "tools/never_destroyed.h"
#include "tools/number_text.h"
#include "tools/threads.h"
#include "tools/unicode_text.h"
#include "tools/wake_signal.h"
#include "windows/events.h"

// Made once and never destroyed: the printer task and the program thread
// may still use them while exit() runs.
p_PrinterText& p_PrinterBuffer = *new p_PrinterText();
std::atomic<bool> p_PrinterDirty{false};
std::atomic<int64_t> p_PrinterChangeTime{0};
std::atomic<bool> p_PrinterThreadStarted{false};

namespace {
// Wakes the printer task when the buffer changes or the process exits.
NeverDestroyed<WakeSignal> p_PrinterSignal;
}  // namespace

// Only the first change after a copy wakes the task; the rest find it awake.
void p_PrinterText::MarkChangedLocked() {
  if (!p_PrinterDirty.exchange(true, std::memory_order_relaxed)) p_PrinterSignal->Notify();
}

void p_PrinterText::Append(const Bytes& bytes) {
  std::lock_guard lock(mutex_);
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  MarkChangedLocked();
}

void p_PrinterText::Append(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  MarkChangedLocked();
}

void p_PrinterText::Append(uint8_t byte) {
  std::lock_guard lock(mutex_);
  bytes_.push_back(byte);
  MarkChangedLocked();
}

void p_PrinterText::Assign(Bytes bytes) {
  std::lock_guard lock(mutex_);
  bytes_ = std::move(bytes);
  MarkChangedLocked();
}

void p_PrinterText::Clear() {
  std::lock_guard lock(mutex_);
  bytes_.clear();
  MarkChangedLocked();
}

std::optional<uint8_t> p_PrinterText::TakeFront() {
  std::lock_guard lock(mutex_);
  if (bytes_.empty()) return std::nullopt;
  uint8_t byte = bytes_.front();
  bytes_.erase(bytes_.begin());
  MarkChangedLocked();
  return byte;
}

Bytes p_PrinterText::Copy() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

size_t p_PrinterText::Size() const {
  std::lock_guard lock(mutex_);
  return bytes_.size();
}

bool p_PrinterText::Empty() const { return Size() == 0; }

std::optional<Bytes> p_PrinterText::TakeChange() {
  std::lock_guard lock(mutex_);
  if (!p_PrinterDirty.load(std::memory_order_relaxed)) return std::nullopt;
  p_PrinterDirty.store(false, std::memory_order_relaxed);
  return bytes_;
}

// ---- The printer view ----

namespace {

constexpr const char* kMissingPrinter = ": Virtual printer window is nil, resource undefined.";

bool PrinterViewPresent(const char* function) {
  if (appDelegate().VirtualPrinterTextView) return true;
  printlog(String(function) + kMissingPrinter);
  return false;
}

void ConfigureTextView(HostTextView* view) {
  view->SetPlainTextSettings("Menlo", 12);
}

}  // namespace

String p_GetPrinter() {
  if (!PrinterViewPresent("p_GetPrinter")) return "";
  String text;
  host_DispatchSync([&text] {
    if (HostTextView* view = appDelegate().VirtualPrinterTextView) text = view->Text();
  });
  return text;
}

void p_SetPrinter(const String& text) {
  if (!PrinterViewPresent("p_SetPrinter")) return;
  host_DispatchSync([&text] {
    if (HostTextView* view = appDelegate().VirtualPrinterTextView) {
      view->SetText(text);
      view->SetNeedsDisplay();
    }
  });
}

void p_SetRuler(const String& text) {
  if (!PrinterViewPresent("p_SetRuler")) return;
  host_DispatchSync([&text] {
    if (HostTextField* ruler = appDelegate().VirtualPrinterRuler) ruler->SetStringValue(text);
  });
}

void p_ClearPrinter() {
  p_SetRuler(numbertext(160, false, true));
  if (HostTextView* view = appDelegate().VirtualPrinterTextView) {
    ConfigureTextView(view);
    view->SetText("");
    view->SetNeedsDisplay();
  }
  p_PrinterBuffer.Clear();
}

void p_InitPrinter() {
  if (!PrinterViewPresent("p_InitPrinter")) return;
  host_DispatchSync([] { p_ClearPrinter(); });
  p_StartPrinterTask();
}

void p_StartPrinterTask() {
  if (p_PrinterThreadStarted.exchange(true)) return;
  starttask(p_PrinterAutoUpdateProcess, [] { p_PrinterSignal->Notify(); });
}

// The task sleeps until the buffer changes, then until 101 ms have passed
// since its last copy, and copies: a view redrawn at most ten times a second
// keeps up with a program that prints without end, and a task that sleeps
// while nothing changes costs nothing.
void p_PrinterAutoUpdateProcess() {
  const int64_t number = threadnumber();
  printlog("p_PrinterAutoUpdateProcess: Start as thread #" + std::to_string(number));
  if (number >= 3) setthreadname("p_PrinterAutoUpdate");
  const auto stopping = [] { return !p_PrinterThreadStarted.load() || taskstopping(); };
  while (!stopping()) {
    p_PrinterSignal->Wait([&] { return p_PrinterDirty.load(std::memory_order_relaxed) || stopping(); });
    const int64_t now = t_EventTime();
    const int64_t due = p_PrinterChangeTime.load() + 101;
    if (now < due) {
      // At most the whole pause, should the clock have been set back.
      const int64_t wait = std::min<int64_t>(due - now, 101);
      p_PrinterSignal->WaitUntil(WakeSignal::Clock::now() + std::chrono::milliseconds(wait), stopping);
      continue;
    }
    if (auto bytes = p_PrinterBuffer.TakeChange()) {
      const std::string_view raw(reinterpret_cast<const char*>(bytes->data()), bytes->size());
      p_SetPrinter(isvalidutf8(raw) ? String(raw) : stringfrombytes(*bytes));
      p_PrinterChangeTime.store(now);
    }
  }
}

// ---- Text views ----

void t_ClearTextView(HostTextView* view) {
  if (!view) return;
  view->SetText("");
  view->SetNeedsDisplay();
}

void t_InitPasteboardView() {
  HostTextView* view = appDelegate().PasteboardTextView;
  if (!view) return;
  ConfigureTextView(view);
  view->SetText("");
  view->SetNeedsDisplay();
}

String t_ConvertToPlainText(const String& text) {
  String plain;
  plain.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char32_t c = nextscalar(text, i);
    char replacement = 0;
    switch (c) {
      // The full block of code 0 as the shaded blocks: a NUL would cut the
      // text short where it is pasted.
      case 0: case 127: case 129: replacement = '#'; break;
      case 128: replacement = '*'; break;
      case 130: replacement = '<'; break;
      case 131: case 159: replacement = '='; break;
      case 132: replacement = '>'; break;
      case 133: replacement = 'O'; break;
      case 138: case 139: case 156: case 157: replacement = '|'; break;
      case 140: case 141: case 154: case 155: replacement = '-'; break;
      default:
        if ((c >= 134 && c <= 137) || (c >= 142 && c <= 153) || c == 158) replacement = '+';
    }
    if (replacement)
      plain.push_back(replacement);
    else
      appendscalar(plain, c == 160 ? U'\u02FD' : c);
  }
  return plain;
}
