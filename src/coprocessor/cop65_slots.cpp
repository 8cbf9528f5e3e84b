#include "coprocessor/cop65_slots.h"

#include <cstdio>
#include <mutex>
#include <string_view>
#include <vector>

#include "coprocessor/cop65_console.h"
#include "coprocessor/cop65_direct.h"
#include "tools/unicode_text.h"
#include "windows/host_pasteboard.h"
#include "windows/printer.h"

namespace {

constexpr uint8_t kFormFeed = 12, kLineFeed = 10, kReturn = 13;

// The character of an output slot: bit 7 is not part of it.
uint8_t outputCharacter() { return cpu65_A & 0x7F; }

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

// The input slots that read a device answer with bit 7 set and Z = 0, N = 1.
void answerWithBit7() {
  cpu65_A |= 0x80;
  cpu65_FlagZ = 0;
  cpu65_FlagN = 1;
}

}  // namespace

void cpu65_COP_21() {
  const uint8_t c = outputCharacter();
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

void cpu65_COP_22() {
  HostPasteboard& pasteboard = host_Pasteboard();
  String text = pasteboard.GetString().value_or("");
  text.push_back(static_cast<char>(outputCharacter()));
  pasteboard.Clear();
  pasteboard.SetString(text);
}

void cpu65_COP_23() {
  const uint8_t c = outputCharacter();
  if (c >= 32)
    writeStandardOutput(String(1, static_cast<char>(c)));
  else if (c == kReturn)
    writeStandardOutput("\n");
  else if (c == kFormFeed)
    writeStandardOutput("\n" + pageBreak('-') + "\n");
  else
    writeStandardOutput(String{'^', static_cast<char>(c + 64)});
}

void cpu65_COP_31() {
  if (const std::optional<uint8_t> key = cpu65_TakeKey()) {
    cpu65_A = *key;
  } else {
    const uint8_t c = p_PrinterBuffer.TakeFront().value_or(0);
    cpu65_A = c == kLineFeed ? kReturn : c;
  }
  answerWithBit7();
}

void cpu65_COP_32() {
  if (const std::optional<uint8_t> key = cpu65_TakeKey()) {
    cpu65_A = *key;
  } else {
    HostPasteboard& pasteboard = host_Pasteboard();
    const String text = pasteboard.GetString().value_or("");
    if (text.empty()) {
      cpu65_A = 0xFF;
    } else {
      // One character as a reader sees it: a CR LF pair reads as one CR.
      size_t at = 0;
      const uint8_t c = static_cast<uint8_t>(nextscalar(text, at) & 0x7F);
      cpu65_A = c == kLineFeed ? kReturn : c;
      pasteboard.Clear();
      pasteboard.SetString(text.substr(firstCharacterEnd(text)));
    }
  }
  cpu65_SetZN(cpu65_A);
}

void cpu65_COP_33() {
  if (const std::optional<uint8_t> key = cpu65_TakeKey()) cpu65_A = *key;
  answerWithBit7();
}
