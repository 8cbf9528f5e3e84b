// The 65xx word macros: LDI, STI, PHI and PLI move a 16-bit word through A
// (low byte) and Y (high byte). Each expands into fixed 65xx opcodes written
// straight into memory, one listing line per instruction.
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "assembler/assembly_state.h"
#include "assembler/expressions.h"
#include "assembler/listing.h"
#include "assembler/options.h"
#include "assembler/statement_parts.h"
#include "assembler/symbols.h"
#include "memory/mmu.h"

namespace {

// Where an instruction's operand comes from, for the word v.
enum class Arg : uint8_t {
  None,     // no operand
  One,      // the byte 1
  Low,      // v AND $FF
  High,     // v >> 8
  Zp,       // v as a direct-page byte
  ZpNext,   // (v + 1) AND $FF
  Abs,      // v as an address
  AbsNext,  // (v + 1) AND $FFFF
};

struct Step {
  uint8_t Opcode;
  Arg Operand;
  std::string_view Mnemonic;
  std::string_view Before = {};  // operand text around the hex digits
  std::string_view After = {};
};

using Expansion = std::span<const Step>;

constexpr Step kLdiIndirect[] = {{0xA0, Arg::One, "LDY.B", "#"},
                                {0xB1, Arg::Zp, "LDA.B", "(", "),Y"},
                                {0xA8, Arg::None, "TAY"},
                                {0xB2, Arg::Zp, "LDA.B", "(", ")"}};
constexpr Step kLdiImmediate[] = {{0xA0, Arg::High, "LDY.B", "#"}, {0xA9, Arg::Low, "LDA.B", "#"}};
constexpr Step kLdiZpX[] = {{0xB4, Arg::ZpNext, "LDY.B", "", ",X"}, {0xB5, Arg::Zp, "LDA.B", "", ",X"}};
constexpr Step kLdiAbsX[] = {{0xBC, Arg::AbsNext, "LDY.B", "", ",X"}, {0xBD, Arg::Abs, "LDA.B", "", ",X"}};
constexpr Step kLdiZp[] = {{0xA4, Arg::ZpNext, "LDY.B"}, {0xA5, Arg::Zp, "LDA.B"}};
constexpr Step kLdiAbs[] = {{0xAC, Arg::AbsNext, "LDY.B"}, {0xAD, Arg::Abs, "LDA.B"}};
constexpr Step kStiZpX[] = {{0x94, Arg::ZpNext, "STY.B", "", ",X"}, {0x95, Arg::Zp, "STA.B", "", ",X"}};
constexpr Step kStiZp[] = {{0x84, Arg::ZpNext, "STY.B"}, {0x85, Arg::Zp, "STA.B"}};
constexpr Step kStiAbs[] = {{0x8C, Arg::AbsNext, "STY.B"}, {0x8D, Arg::Abs, "STA.B"}};
// PHI pushes the high byte first, so the word lies on the stack low byte lowest.
constexpr Step kPhi[] = {{0x5A, Arg::None, "PHY.B"}, {0x48, Arg::None, "PHA.B"}};
constexpr Step kPli[] = {{0x68, Arg::None, "PLA.B"}, {0x7A, Arg::None, "PLY.B"}};

// The operand bytes of a step (count and value, low byte first).
std::pair<int, uint32_t> OperandOf(Arg arg, uint32_t v) {
  switch (arg) {
    case Arg::None: return {0, 0};
    case Arg::One: return {1, 1};
    case Arg::Low: return {1, v & 0xFF};
    case Arg::High: return {1, v >> 8};
    case Arg::Zp: return {1, v & 0xFF};
    case Arg::ZpNext: return {1, (v + 1) & 0xFF};
    case Arg::Abs: return {2, v};
    case Arg::AbsNext: return {2, (v + 1) & 0xFFFF};
  }
  return {0, 0};
}

// Writes the expansion at the statement's address and lists it; the first
// line carries the statement, with the operand only where it means something.
int64_t Expand(const asm_StatementText& s, Bytes& text, Expansion steps, uint32_t v, bool showOperand) {
  int64_t address = s.Address;
  for (const Step& step : steps) {
    if (!text.empty()) text.push_back('\r');
    const size_t start = text.size();
    asm_AppendListingAddress(text, address);
    const auto [count, operand] = OperandOf(step.Operand, v);
    mmu_SetByte(address++, step.Opcode, true);
    asm_AppendHex(text, step.Opcode, 2);
    for (int i = 0; i < count; ++i) {
      const uint32_t b = (operand >> (8 * i)) & 0xFF;
      mmu_SetByte(address++, b, true);
      text.push_back(' ');
      asm_AppendHex(text, b, 2);
    }
    asm_PadColumn(text, start + asm_ListingAddressWidth, asm_listBannerWidth);
    if (step.Operand == Arg::None) {
      asm_AppendText(text, step.Mnemonic);
    } else {
      asm_AppendMnemonicField(text, step.Mnemonic);
      asm_AppendText(text, step.Before);
      if (step.Operand == Arg::One) text.push_back('1');
      else asm_AppendHex(text, operand, 2 * count);
      asm_AppendText(text, step.After);
    }
    if (start == 0) asm_CompleteListingLine(text, s.Mnemonic, showOperand ? s.Operand : Bytes{});
  }
  return address - s.Address;
}

int64_t Failed(const std::string& message) {
  asm_errorText = message;
  return 0;
}

// How a macro's term is checked: the room its fix-up reserves and the range.
struct Parameter {
  std::string_view Term;
  bool Byte;                 // 0...255; else a word, -32768...65535
  const char* RangeMessage;  // after "*** Error: "
};

// A term with "<" or ">" in front stands for one byte, known or not.
bool ByteSelected(std::string_view term) { return term.size() >= 2 && (term[0] == '<' || term[0] == '>'); }

// The word (or byte) the parameter stands for. A forward reference takes the
// placeholder of its own width (a byte for a byte form or a selected byte)
// and leaves a fix-up record, so it passes the range test and the link phase
// assembles the statement again.
std::optional<uint32_t> Evaluate(const Parameter& p) {
  const asm_TermValue t = asm_EvaluateTerm(p.Term, true);
  if (!asm_errorText.empty()) return std::nullopt;
  int64_t value = t.Value;
  if (t.Unresolved) {
    asm_AddFixup(p.Term, p.Byte ? 1 : 2, 0, 0);
    value = p.Byte || ByteSelected(p.Term) ? 0xFF : 0xFFFF;
  }
  const bool inRange = p.Byte ? (value >= 0 && value <= 0xFF) : (value >= -32768 && value <= 0xFFFF);
  if (!inRange) {
    asm_errorText = std::string("*** Error: ") + p.RangeMessage;
    return std::nullopt;
  }
  return static_cast<uint32_t>(value) & 0xFFFF;
}

bool EndsWithX(std::string_view operand) {
  if (operand.size() < 2) return false;
  const char x = operand.back();
  return operand[operand.size() - 2] == ',' && (x == 'X' || x == 'x');
}

// The plain and indexed forms: direct page for a word below 256, unless the
// pass reserved two bytes for it (a forward reference keeps its long form).
// A selected byte is below 256 in the pass and after it, so it keeps the
// direct-page form throughout.
Expansion ByWidth(const asm_StatementText& s, std::string_view term, uint32_t v, Expansion zp, Expansion abs) {
  return v < 0x100 && (s.ReservedSize != 2 || ByteSelected(term)) ? zp : abs;
}

int64_t Ldi(const asm_StatementText& s, Bytes& text) {
  const std::string_view operand = asm_View(s.Operand);
  if (operand.empty()) return Failed("*** Error: LDI.W parameter missing");
  if (operand[0] == '(') {
    if (operand.size() < 2 || operand.back() != ')') return Failed("*** Error: LDI.W () close parenthesis missing");
    const std::string_view term = operand.substr(1, operand.size() - 2);
    if (term.empty()) return Failed("*** Error: LDI.W () parameter missing");
    const auto v = Evaluate({term, true, "LDI.W () parameter must be in byte-range (0...255)"});
    return v ? Expand(s, text, kLdiIndirect, *v, true) : 0;
  }
  if (operand[0] == '#') {
    const std::string_view term = operand.substr(1);
    if (term.empty()) return Failed("*** Error: LDI.W # parameter missing");
    const auto v = Evaluate({term, false, "LDI.W # parameter must be in word-range (-32768...65535)"});
    return v ? Expand(s, text, kLdiImmediate, *v, true) : 0;
  }
  const char* const range = "LDI.W parameter must be in word-range (-32768...65535)";
  if (EndsWithX(operand)) {
    const std::string_view term = operand.substr(0, operand.size() - 2);
    if (term.empty()) return Failed("*** Error: LDI.W ,X parameter missing");
    const auto v = Evaluate({term, false, range});
    return v ? Expand(s, text, ByWidth(s, term, *v, kLdiZpX, kLdiAbsX), *v, true) : 0;
  }
  const auto v = Evaluate({operand, false, range});
  return v ? Expand(s, text, ByWidth(s, operand, *v, kLdiZp, kLdiAbs), *v, true) : 0;
}

int64_t Sti(const asm_StatementText& s, Bytes& text) {
  const std::string_view operand = asm_View(s.Operand);
  if (operand.empty()) return Failed("*** Error: STI.W parameter missing");
  if (EndsWithX(operand)) {
    // There is no absolute indexed store of Y.
    const std::string_view term = operand.substr(0, operand.size() - 2);
    if (term.empty()) return Failed("*** Error: STI.W ,X parameter missing");
    const auto v = Evaluate({term, true, "STI.W ,X parameter must be in byte-range (0...255)"});
    return v ? Expand(s, text, kStiZpX, *v, true) : 0;
  }
  const auto v = Evaluate({operand, false, "STI.W parameter must be in word-range (-32768...65535)"});
  return v ? Expand(s, text, ByWidth(s, operand, *v, kStiZp, kStiAbs), *v, true) : 0;
}

}  // namespace

int64_t asm_WordMacro(const asm_StatementText& s, Bytes& whole) {
  const std::string_view name = s.UpperMnemonic.substr(0, 3);
  if (name == "LDI") return Ldi(s, whole);
  if (name == "STI") return Sti(s, whole);
  // PHI and PLI take no operand; one written after them is ignored.
  return Expand(s, whole, name == "PHI" ? kPhi : kPli, 0, false);
}
