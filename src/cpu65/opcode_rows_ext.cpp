// The rows of texts of pages 1 to 3, built at compile time from the slot
// descriptions (cpu65ext/ext_slots.h) and the mode table: the mnemonics from
// operation, width and registers, the operand texts and code from the mode.
#include "cpu65/opcode_rows_ext.h"

#include <utility>

#include "cpu65ext/ext_slots.h"

namespace {

// Short mnemonics of the sized forms .W, .L and .V. The .B forms and the
// forms without a size drop the suffix instead (LDA.B is LDA).
constexpr std::pair<std::string_view, std::string_view> kShortOfSized[] = {
    {"ADC.L", "ALC"}, {"ADC.V", "@AC"}, {"ADC.W", "AWC"}, {"AND.L", "ALD"},
    {"AND.W", "AWD"}, {"ASL.L", "ALL"}, {"ASL.W", "AWL"}, {"CMP.L", "CLA"},
    {"CMP.W", "CWA"}, {"CPX.L", "CLX"}, {"CPX.W", "CWX"}, {"DEC.L", "DLC"},
    {"DEC.W", "DWC"}, {"DEX.L", "DLX"}, {"DEX.W", "DWX"}, {"DIV.L", "DLV"},
    {"DIV.W", "DWV"}, {"EOR.L", "ELR"}, {"EOR.W", "EWR"}, {"INC.L", "ILC"},
    {"INC.W", "IWC"}, {"INX.L", "ILX"}, {"INX.W", "IWX"}, {"JMP.W", "JMP"},
    {"JSR.L", "JSL"}, {"JSR.W", "JSR"}, {"LDA.L", "LLA"}, {"LDA.W", "LWA"},
    {"LDX.L", "LLX"}, {"LDX.W", "LWX"}, {"LSR.L", "LLR"}, {"LSR.W", "LWR"},
    {"MOV.V", "@MV"}, {"MUL.L", "MLL"}, {"MUL.W", "MWL"}, {"ORA.L", "OLA"},
    {"ORA.W", "OWA"}, {"PHA.L", "PHL"}, {"PHA.W", "PHW"}, {"PHC.W", "PHC"},
    {"PHX.L", "PHZ"}, {"PHX.W", "PHV"}, {"PHZ.W", "PHZ"}, {"PLA.L", "PLL"},
    {"PLA.W", "PLW"}, {"PLC.W", "PLC"}, {"PLX.L", "PLZ"}, {"PLX.W", "PLV"},
    {"PLZ.W", "PLZ"}, {"ROL.L", "RLL"}, {"ROL.V", "@RL"}, {"ROL.W", "RWL"},
    {"ROR.L", "RLR"}, {"ROR.W", "RWR"}, {"SBC.L", "SLC"}, {"SBC.V", "@SC"},
    {"SBC.W", "SWC"}, {"STA.L", "SLA"}, {"STA.W", "SWA"}, {"STB.V", "@SB"},
    {"STX.L", "SLX"}, {"STX.W", "SWX"}, {"STZ.L", "SLZ"}, {"STZ.V", "@SZ"},
    {"STZ.W", "SWZ"}, {"XAX.L", "LAX"}, {"XAX.W", "WAX"}, {"XAZ.W", "XAZ"},
    {"XCA.W", "XCA"}, {"XCX.W", "XCX"}, {"XCZ.W", "XCZ"}, {"XZX.W", "XZX"},
};

constexpr std::string_view ShortMnemonic(std::string_view sized) {
  const auto dot = sized.find('.');
  if (dot == std::string_view::npos) return sized;
  if (sized.substr(dot) == ".B") return sized.substr(0, dot);
  for (const auto& [longName, shortName] : kShortOfSized)
    if (longName == sized) return shortName;
  return {};
}

using Op = cpu65_ExtOp;
using R = cpu65_ExtReg;

// The letter a register view goes by in a mnemonic: the accumulator views
// are A, the index views X.
constexpr char LetterOf(R reg) {
  switch (reg) {
    case R::A: case R::BA: case R::CBA: return 'A';
    case R::X: case R::YX: case R::ZYX: return 'X';
    case R::B: return 'B';
    case R::Y: return 'Y';
    case R::C: return 'C';
    case R::Z: return 'Z';
    case R::None: break;
  }
  return '?';
}

// A sized mnemonic of at most five characters, kept in static storage so
// that the rows can point at it.
struct Name {
  char Text[5]{};
  uint8_t Length = 0;
  constexpr void Add(std::string_view part) {
    for (char c : part) Text[Length++] = c;
  }
  constexpr void Add(char c) { Text[Length++] = c; }
  constexpr std::string_view View() const { return {Text, Length}; }
};

// The base mnemonic of an operation on its registers: "LDX", "CMP", "XAX".
constexpr Name BaseName(const cpu65_ExtSlot& s) {
  Name n;
  const char r = LetterOf(s.Reg);
  switch (s.Op) {
    case Op::None: n.Add("???"); break;
    case Op::Load: n.Add("LD"); n.Add(r); break;
    case Op::Store: n.Add("ST"); n.Add(r); break;
    case Op::StoreZero: case Op::VecZero: n.Add("STZ"); break;
    case Op::Ora: n.Add("ORA"); break;
    case Op::And: n.Add("AND"); break;
    case Op::Eor: n.Add("EOR"); break;
    case Op::Adc: case Op::VecAdd: n.Add("ADC"); break;
    case Op::Sbc: case Op::VecSubtract: n.Add("SBC"); break;
    case Op::Compare:
      if (r == 'A') {
        n.Add("CMP");
      } else {
        n.Add("CP");
        n.Add(r);
      }
      break;
    case Op::Asl: n.Add("ASL"); break;
    case Op::Lsr: n.Add("LSR"); break;
    case Op::Rol: case Op::VecRotate: n.Add("ROL"); break;
    case Op::Ror: n.Add("ROR"); break;
    case Op::Inc: n.Add(r == 'X' ? "INX" : "INC"); break;
    case Op::Dec: n.Add(r == 'X' ? "DEX" : "DEC"); break;
    case Op::Exchange: n.Add('X'); n.Add(r); n.Add(LetterOf(s.Reg2)); break;
    case Op::Push: n.Add("PH"); n.Add(r); break;
    case Op::Pull: n.Add("PL"); n.Add(r); break;
    case Op::Mul: n.Add("MUL"); break;
    case Op::Div: n.Add("DIV"); break;
    case Op::Wait: n.Add("WAI"); break;
    case Op::Stop: n.Add("STP"); break;
    case Op::Jump: n.Add("JMP"); break;
    case Op::Call: case Op::CallLong: n.Add("JSR"); break;
    case Op::VecMove: n.Add("MOV"); break;
    case Op::VecFill: n.Add("STB"); break;
  }
  return n;
}

// The base mnemonic and the size: ".B", ".W", ".L" by width, ".V" for the
// vector operations; the empty slots and WAI and STP carry none.
constexpr Name SizedName(const cpu65_ExtSlot& s) {
  Name n = BaseName(s);
  if (s.Op == Op::None || s.Op == Op::Wait || s.Op == Op::Stop) return n;
  n.Add('.');
  if (s.Op >= Op::VecMove) n.Add('V');
  else n.Add(s.Width == 1 ? 'B' : s.Width == 2 ? 'W' : 'L');
  return n;
}

constexpr std::array<Name, 768> BuildNames() {
  std::array<Name, 768> names{};
  for (size_t i = 0; i < names.size(); ++i)
    names[i] = i < cpu65_ExtSlots.size() ? SizedName(cpu65_ExtSlots[i]) : SizedName(cpu65_ExtSlot{});
  return names;
}
constexpr std::array<Name, 768> kNames = BuildNames();

constexpr std::array<cpu65_ExtRow, 768> BuildRows() {
  std::array<cpu65_ExtRow, 768> rows{};
  for (size_t i = 0; i < rows.size(); ++i) {
    const cpu65_Mode mode = i < cpu65_ExtSlots.size() ? cpu65_ExtSlots[i].Mode : cpu65_Mode::Impl;
    const cpu65_ModeRow& m = cpu65_ModeOf(mode);
    const std::string_view sized = kNames[i].View();
    rows[i] = {ShortMnemonic(sized), sized, m.Prefix, m.Suffix, m.Code};
  }
  return rows;
}

constexpr bool EveryRowHasShortMnemonic(const std::array<cpu65_ExtRow, 768>& rows) {
  for (const auto& row : rows)
    if (row.Mnemonic.empty()) return false;
  return true;
}

constexpr std::array<cpu65_ExtRow, 768> kExtRows = BuildRows();
static_assert(EveryRowHasShortMnemonic(kExtRows), "a sized mnemonic lacks its short form");

}  // namespace

constinit const std::array<cpu65_ExtRow, 768> cpu65_ExtOpcodeRows = kExtRows;

std::string_view cpu65_ShortMnemonic(std::string_view sized) { return ShortMnemonic(sized); }
