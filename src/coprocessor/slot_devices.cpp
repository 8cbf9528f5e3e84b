#include "coprocessor/slot_devices.h"

#include <cstdio>
#include <mutex>
#include <string_view>
#include <vector>

#include "tools/unicode_text.h"
#include "windows/events.h"
#include "windows/host_pasteboard.h"
#include "windows/printer.h"

namespace {

constexpr uint8_t kFormFeed = 12, kLineFeed = 10, kReturn = 13;

// A form feed on a device that has no pages: a marked separator line.
String pageBreak(char rule) {
  const String line(31, rule);
  return line + " (Seitenumbruch) " + line;
}

void writeStandardOutput(std::string_view text) {
  static std::mutex outputLock;
  std::lock_guard lock(outputLock);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// Where the first character of a text ends, as a reader counts characters.
// Only the text's beginning is examined, so reading a long pasteboard text
// one character at a time stays linear in the characters examined.
size_t firstCharacterEnd(const String& text) {
  size_t look = 64;
  if (text.size() > look) {
    while (look > 0 && (static_cast<uint8_t>(text[look]) & 0xC0) == 0x80) --look;  // whole scalars only
    const std::vector<size_t> bounds = graphemebounds(std::string_view(text).substr(0, look));
    if (bounds.size() > 2) return bounds[1];
  }
  return graphemebounds(text)[1];
}

}  // namespace

void cpu_PrinterPut(uint8_t c) {
  p_PrinterBuffer.Modify([c](Bytes& text) {
    if (c >= 32 || c == kReturn) {
      text.push_back(c);
    } else if (c == kFormFeed) {
      if (text.empty() || text.back() != kReturn) text.push_back(kReturn);
      const String separator = pageBreak('_');
      text.insert(text.end(), separator.begin(), separator.end());
    }
  });
}

void cpu_PasteboardPut(uint8_t c) {
  HostPasteboard& pasteboard = host_Pasteboard();
  String text = pasteboard.GetString().value_or("");
  text.push_back(static_cast<char>(c));
  pasteboard.Clear();
  pasteboard.SetString(text);
}

void cpu_StandardOutputPut(uint8_t c) {
  if (c >= 32)
    writeStandardOutput(String(1, static_cast<char>(c)));
  else if (c == kReturn)
    writeStandardOutput("\n");
  else if (c == kFormFeed)
    writeStandardOutput("\n" + pageBreak('-') + "\n");
  else
    writeStandardOutput(String{'^', static_cast<char>(c + 64)});
}

std::optional<uint8_t> cpu_TakeKey() {
  if (!t_KeyAvailable.load(std::memory_order_relaxed)) return std::nullopt;
  if (const std::optional<t_Event> key = t_KeyQueue.Take()) return static_cast<uint8_t>(key->Value);
  return 0xFF;
}

std::optional<uint8_t> cpu_PrinterTake() {
  const std::optional<uint8_t> c = p_PrinterBuffer.TakeFront();
  if (c == kLineFeed) return kReturn;
  return c;
}

std::optional<char32_t> cpu_PasteboardTake() {
  HostPasteboard& pasteboard = host_Pasteboard();
  const String text = pasteboard.GetString().value_or("");
  if (text.empty()) return std::nullopt;
  size_t at = 0;
  const char32_t c = nextscalar(text, at);
  pasteboard.Clear();
  pasteboard.SetString(text.substr(firstCharacterEnd(text)));
  return c == kLineFeed ? kReturn : c;
}
