#include "cpu65/memory_strings.h"

#include "memory/mmu.h"

namespace {

constexpr int64_t kAddressSpace = 0x1000000;

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

String AsciiLower(const String& text) {
  String lower = text;
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

// Token ranges of the ROM's BASIC interpreter and where their word tables
// lie: the entry of token t is at base + 2t.
struct TokenRange {
  uint8_t last;
  const char* kind;
  int64_t tableBase;  // 0: no table
};
constexpr TokenRange kTokenRanges[] = {
    {0xBF, "Befehl", 0xCF00},          // commands, table at $D000
    {0xC7, "Trennzeichen", 0},
    {0xD1, "Operator", 0},
    {0xEA, "Funktion (alt)", 0xCEDC},  // older functions, table at $D080
    {0xFF, "Funktion (neu)", 0xF3AA},  // newer functions, table at $F580
};

}  // namespace

String cpu65_StringFromMemory(int64_t address, int64_t count) {
  String text;
  // More characters than the 24-bit address space holds cannot come from it.
  if (address == 0 || count < 1 || count > kAddressSpace) return text;
  text.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    const auto value = mmu_GetByte(static_cast<int64_t>(static_cast<uint64_t>(address) + static_cast<uint64_t>(i)), true);
    text.push_back(static_cast<char>(value < 0 ? 0 : value & 0x7F));
  }
  return text;
}

String cpu65_FileNameFromMemory(int64_t address, int64_t count, const String& extension) {
  return cpu65_WithExtension(cpu65_StringFromMemory(address, count), extension);
}

String cpu65_WithExtension(String name, const String& extension) {
  if (extension.empty()) return name;
  const String dotted = "." + AsciiLower(extension);
  if (name.size() >= dotted.size() && AsciiLower(name.substr(name.size() - dotted.size())) == dotted)
    name.resize(name.size() - dotted.size());
  if (name.empty()) return name;
  return name + dotted;
}

cpu65_BasicToken cpu65_BasicTokenKind(uint8_t token) {
  const int t = token | 0x80;
  for (const auto& range : kTokenRanges) {
    if (t > range.last) continue;
    if (range.tableBase == 0) return {0, 0, range.kind};
    const int64_t address = range.tableBase + 2 * t;
    const auto word = mmu_GetWordLittleEndin(address, true);
    return {address, word < 0 ? 0 : word, range.kind};
  }
  return {0, 0, {}};  // not reached: the last range ends at $FF
}
