// The value lists (DCB, DCW, DCL, DCX) and the filled block (DSB).
#include <string>

#include "assembler/assembly_state.h"
#include "assembler/cpu_directive.h"
#include "assembler/expressions.h"
#include "assembler/listing.h"
#include "assembler/options.h"
#include "assembler/statement_parts.h"
#include "assembler/symbols.h"
#include "memory/mmu.h"
#include "memory/ranges.h"

namespace {

// What a value list accepts and how it reports a refusal, per unit.
struct Unit {
  int Bytes;
  const char* Name;  // the dotted name the listing shows
  int64_t Lowest;
  uint64_t Highest;  // read unsigned after the lowest was tested
  const char* RangeError;
  const char* UnresolvedError;
};

constexpr Unit kByte{1, "DCD.B", 0, 0xFF, "*** Error: DCD.B parameter must be in byte-range (0...255)",
                     "*** Error: DCD.B parameter cannot be an unresolved symbol except with < or > prefix"};
constexpr Unit kWord{2, "DCD.W", -32768, 0xFFFF,
                     "*** Error: DCD.W parameter must be in word-range (-32768...65535)",
                     "*** Error: DCD.W parameter can be an unresolved symbol only in 16-bit-mode"};
constexpr Unit kLong{4, "DCD.L", 0, 0xFFFFFFFF,
                     "*** Error: DCD.L parameter must be in longword-range (0...4294967295)",
                     "*** Error: DCD.L parameter can be an unresolved symbol only in 16, 24 or 32-bit-mode"};
constexpr Unit kEight{8, "DCD.X", 0, 0, "", ""};  // takes any value

const Unit& UnitOf(int bytes) {
  switch (bytes) {
    case 1: return kByte;
    case 2: return kWord;
    case 4: return kLong;
    default: return kEight;
  }
}

bool InRange(const Unit& u, int64_t value) {
  if (u.Bytes == 8) return true;
  return value >= u.Lowest && asm_Unsigned(value) <= u.Highest;
}

// Whether a forward reference may stand in a unit of this size.
bool MayDefer(const Unit& u, std::string_view term) {
  switch (u.Bytes) {
    case 1: return term[0] == '<' || term[0] == '>';
    case 2: return asm_unresolvedBits == 16;
    case 4: return asm_unresolvedBits <= 32;
    default: return true;
  }
}

// The first term of the rest and what remains after it: the text before the
// first comma outside double quotes; when that is empty (no comma, or a comma
// first), the whole text after the split is the last term.
std::string_view NextTerm(std::string_view& rest) {
  bool quoted = false;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '"') quoted = !quoted;
    else if (!quoted && rest[i] == ',') {
      if (i > 0) {
        const std::string_view term = rest.substr(0, i);
        rest.remove_prefix(i + 1);
        return term;
      }
      const std::string_view term = rest.substr(1);
      rest = {};
      return term;
    }
  }
  const std::string_view term = rest;
  rest = {};
  return term;
}

// Stores one value at the address in the family's byte order and shows its
// bytes in the hex column.
void StoreValue(const Unit& u, int64_t address, uint64_t value, Bytes& hex) {
  if (asm_cpuFamily == asm_Family68 && u.Bytes > 1) {
    if (u.Bytes == 2) mmu_SetWord(address, static_cast<int64_t>(value), true);
    if (u.Bytes == 4) mmu_SetLong(address, static_cast<int64_t>(value), true);
    if (u.Bytes == 8) {
      mmu_SetLong(address, static_cast<int64_t>(value >> 32), true);
      mmu_SetLong(address + 4, static_cast<int64_t>(value & 0xFFFFFFFF), true);
    }
    asm_AppendHex(hex, value, 2 * u.Bytes);
    hex.push_back(' ');
    return;
  }
  for (int i = 0; i < u.Bytes; ++i) {
    const uint64_t b = (value >> (8 * i)) & 0xFF;
    mmu_SetByte(address + i, static_cast<int64_t>(b), true);
    asm_AppendHex(hex, b, 2);
    hex.push_back(' ');
  }
}

// One listing line of a value list: address, hex column, dotted name,
// values. The hex column is written into the text as the values come; the
// values wait for the dotted name, in a buffer kept from line to line.
struct ListLine {
  size_t Start = 0;
  size_t HexStart = 0;
  Bytes& Values;
};
// Never destroyed: the program thread may still assemble while exit() runs.
Bytes& lineValues = *new Bytes();

// Evaluates, checks and writes one term of a value list and shows it in the
// line; false when the term is skipped (its message is in asm_errorText).
bool EmitValue(const Unit& u, std::string_view term, int64_t address, ListLine& line, Bytes& text) {
  String earlier = std::move(asm_errorText);
  asm_errorText.clear();
  asm_TermValue v = asm_EvaluateTerm(term, true);
  // A term whose evaluation failed has no value to test or write; its own
  // message says more than a range message about the placeholder would.
  if (v.Unresolved && !asm_errorText.empty()) return false;
  if (asm_errorText.empty()) asm_errorText = std::move(earlier);
  if (u.Bytes == 2 && v.Value < 0 && v.Value >= -32768) v.Value += 65536;
  if (!InRange(u, v.Value)) {
    asm_errorText = u.RangeError;
    return false;
  }
  if (v.Unresolved && asm_errorText.empty()) {
    if (MayDefer(u, term)) asm_AddFixup(term, u.Bytes, 0, 0);
    else asm_errorText = u.UnresolvedError;
  }
  StoreValue(u, address, asm_Unsigned(v.Value), text);
  if (!line.Values.empty()) line.Values.push_back(',');
  asm_AppendHexFewest(line.Values, asm_Unsigned(v.Value));
  return true;
}

void CloseLine(Bytes& text, ListLine& line, const Unit& u, const asm_StatementText& s) {
  asm_PadColumn(text, line.HexStart, asm_listBannerWidth);
  asm_AppendMnemonicField(text, u.Name);
  text.insert(text.end(), line.Values.begin(), line.Values.end());
  if (line.Start == 0) asm_FinishFirstLine(text, s);
}

// A count the emulated address space can hold; beyond it a fill could only
// run for ages over memory that is not there.
constexpr int64_t kMaxFillCount = 0x1000000;

}  // namespace

int64_t asm_ValueList(const asm_StatementText& s, int unitBytes, Bytes& text) {
  const Unit& u = UnitOf(unitBytes);
  int64_t size = 0;
  std::string_view rest = asm_View(s.Operand);
  if (rest.empty()) return size;
  text.reserve(static_cast<size_t>(asm_listCodeWidth) + 3 + s.Mnemonic.size() + s.Operand.size() + 1);
  const int64_t perLine = asm_listBytesPerLine > 0 ? asm_listBytesPerLine : 16;
  int64_t address = s.Address;
  ListLine line{0, 0, lineValues};
  while (true) {
    const std::string_view term = NextTerm(rest);
    if (size % perLine == 0) {
      line.Start = text.size();
      asm_AppendListingAddress(text, address);
      line.HexStart = text.size();
      line.Values.clear();
    }
    if (EmitValue(u, term, address, line, text)) {
      address += u.Bytes;
      size += u.Bytes;
    }
    if (size % perLine != 0 && !rest.empty()) continue;
    CloseLine(text, line, u, s);
    if (rest.empty()) break;
    text.push_back('\r');
  }
  return size;
}

int64_t asm_FillBlock(const asm_StatementText& s, Bytes& text) {
  const auto [fillTerm, countTerm] = [&] {
    const std::string_view operand = asm_View(s.Operand);
    bool quoted = false;
    for (size_t i = 0; i < operand.size(); ++i) {
      if (operand[i] == '"') quoted = !quoted;
      else if (!quoted && operand[i] == ',') return std::pair(operand.substr(0, i), operand.substr(i + 1));
    }
    return std::pair(std::string_view(), operand);
  }();
  if (fillTerm.empty()) asm_errorText = "*** Error: DSD.B parameter missing";
  else if (countTerm.empty()) asm_errorText = "*** Error: DSD.B count missing";
  if (fillTerm.empty() || countTerm.empty()) return 0;
  const asm_TermValue fill = asm_EvaluateTerm(fillTerm, false);
  const asm_TermValue count = asm_EvaluateTerm(countTerm, false);
  // A failed term has no meaningful byte or count to fill with.
  if (!asm_errorText.empty()) return 0;
  if (count.Value < 0 || count.Value > kMaxFillCount) {
    asm_errorText = "*** Error: DSD.B count must be in range (0..." + std::to_string(kMaxFillCount) + ")";
    return 0;
  }
  // An empty block places nothing, wherever it stands.
  if (count.Value > 0 && !asm_FamilyMemoryHolds(s.Address, s.Address + count.Value)) {
    asm_errorText = "*** Error: DSD.B block beyond the memory of the CPU-family";
    return 0;
  }
  if (asm_Unsigned(fill.Value) > 0xFF) {
    asm_errorText = "*** Error: DSD.B parameter must be in byte-range (0...255)";
    return count.Value;
  }
  mmu_FillBytes(s.Address, static_cast<uint8_t>(fill.Value), count.Value, true);
  const size_t start = text.size();
  if (count.Value > asm_listBytesPerLine) {
    asm_AppendHex(text, asm_Unsigned(fill.Value), 2);
    asm_AppendText(text, " (" + std::to_string(count.Value) + " Bytes)");
  } else {
    for (int64_t i = 0; i < count.Value; ++i) {
      asm_AppendHex(text, asm_Unsigned(fill.Value), 2);
      text.push_back(' ');
    }
  }
  asm_PadColumn(text, start, asm_listBannerWidth);
  asm_AppendMnemonicField(text, "DSD.B");
  asm_AppendHex(text, asm_Unsigned(fill.Value), 2);
  text.push_back(',');
  asm_AppendHexFewest(text, asm_Unsigned(count.Value));
  return count.Value;
}
