#include "cpu65/opcode_rows_ext.h"

#include <iterator>
#include <utility>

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

// Operand forms: the operand texts around the value and the operand code.
struct Form {
  std::string_view Prefix, Suffix;
  uint8_t OperandCode;
};
constexpr Form Impl{"", "", 0};
constexpr Form Imm8{"#", "", 1}, Imm16{"#", "", 2}, Imm32{"#", "", 4};
constexpr Form Dp{"", "", 1}, DpX{"", ",X", 1}, DpY{"", ",Y", 1};
constexpr Form Abs{"", "", 2}, AbsX{"", ",X", 2}, AbsY{"", ",Y", 2};
constexpr Form Long{"", "", 3}, LongX{"", ",X", 3};
constexpr Form DpInd{"(", ")", 1}, DpIndX{"(", "),X", 1};
constexpr Form DpIndLong{"[", "]", 1}, DpIndLongX{"[", "],X", 1};
constexpr Form AbsInd{"(", ")", 2}, AbsIndX{"(", "),X", 2};
constexpr Form AbsIndLong{"[", "]", 2}, AbsIndLongX{"[", "],X", 2};
// The vector instructions of page 3: two, three or four direct-page bytes.
constexpr Form Vec2{"", "", 32}, Vec3{"", "", 33}, Vec4{"", "", 34};

struct SizedRow {
  std::string_view MnemonicSized;
  Form Operand;
};
constexpr SizedRow R(std::string_view sized, Form form = Impl) { return {sized, form}; }
constexpr SizedRow Unused = R("???");

// Slots $100-$37F; the slots $380-$3FF hold no instructions.
constexpr SizedRow kRows[] = {
    // Page 1 (prefix $42)
    R("WAI"), R("ORA.L", Imm32), R("ASL.B", LongX), R("ORA.W", Imm16),  // $100
    R("PHX.L"), R("ORA.L", Long), R("ASL.W", LongX), R("ORA.W", Long),  // $104
    R("PHA.L"), R("ORA.L", Abs), R("ASL.L", LongX), R("ORA.W", Abs),  // $108
    R("ORA.L", AbsX), R("ORA.L", LongX), R("ORA.W", AbsX), R("ORA.W", LongX),  // $10C
    R("INX.W"), R("ORA.L", Imm8), R("ASL.W"), R("ORA.W", Imm8),  // $110
    R("INX.L"), R("ORA.L", Dp), R("ASL.L"), R("ORA.W", Dp),  // $114
    R("XAX.W"), R("ORA.L", DpX), R("ORA.L", Imm16), R("ORA.W", DpX),  // $118
    R("ORA.L", DpIndX), R("ORA.L", DpIndLongX), R("ORA.W", DpIndX), R("ORA.W", DpIndLongX),  // $11C
    R("JSR.L", AbsIndLong), R("AND.L", Imm32), R("LSR.B", LongX), R("AND.W", Imm16),  // $120
    R("PLX.L"), R("AND.L", Long), R("LSR.W", LongX), R("AND.W", Long),  // $124
    R("PLA.L"), R("AND.L", Abs), R("LSR.L", LongX), R("AND.W", Abs),  // $128
    R("AND.L", AbsX), R("AND.L", LongX), R("AND.W", AbsX), R("AND.W", LongX),  // $12C
    R("DEX.W"), R("AND.L", Imm8), R("LSR.W"), R("AND.W", Imm8),  // $130
    R("DEX.L"), R("AND.L", Dp), R("LSR.L"), R("AND.W", Dp),  // $134
    R("XAX.L"), R("AND.L", DpX), R("AND.L", Imm16), R("AND.W", DpX),  // $138
    R("AND.L", DpIndX), R("AND.L", DpIndLongX), R("AND.W", DpIndX), R("AND.W", DpIndLongX),  // $13C
    R("STP"), R("EOR.L", Imm32), R("ROL.B", LongX), R("EOR.W", Imm16),  // $140
    R("PHX.W"), R("EOR.L", Long), R("ROL.W", LongX), R("EOR.W", Long),  // $144
    R("PHA.W"), R("EOR.L", Abs), R("ROL.L", LongX), R("EOR.W", Abs),  // $148
    R("EOR.L", AbsX), R("EOR.L", LongX), R("EOR.W", AbsX), R("EOR.W", LongX),  // $14C
    R("JMP.B", Dp), R("EOR.L", Imm8), R("ROL.W"), R("EOR.W", Imm8),  // $150
    R("JMP.W", DpInd), R("EOR.L", Dp), R("ROL.L"), R("EOR.W", Dp),  // $154
    R("XCA.W"), R("EOR.L", DpX), R("EOR.L", Imm16), R("EOR.W", DpX),  // $158
    R("EOR.L", DpIndX), R("EOR.L", DpIndLongX), R("EOR.W", DpIndX), R("EOR.W", DpIndLongX),  // $15C
    R("XBY.B"), R("ADC.L", Imm32), R("ROR.B", LongX), R("ADC.W", Imm16),  // $160
    R("PLX.W"), R("ADC.L", Long), R("ROR.W", LongX), R("ADC.W", Long),  // $164
    R("PLA.W"), R("ADC.L", Abs), R("ROR.L", LongX), R("ADC.W", Abs),  // $168
    R("ADC.L", AbsX), R("ADC.L", LongX), R("ADC.W", AbsX), R("ADC.W", LongX),  // $16C
    R("JSR.B", Dp), R("ADC.L", Imm8), R("ROR.W"), R("ADC.W", Imm8),  // $170
    R("JSR.W", DpInd), R("ADC.L", Dp), R("ROR.L"), R("ADC.W", Dp),  // $174
    R("XZX.W"), R("ADC.L", DpX), R("ADC.L", Imm16), R("ADC.W", DpX),  // $178
    R("ADC.L", DpIndX), R("ADC.L", DpIndLongX), R("ADC.W", DpIndX), R("ADC.W", DpIndLongX),  // $17C
    R("STZ.L", Abs), R("STZ.L", Long), R("STZ.W", Abs), R("STZ.W", Long),  // $180
    R("STX.L", Long), R("STA.L", Long), R("STX.W", Long), R("STA.W", Long),  // $184
    R("STX.L", Abs), R("STA.L", Abs), R("STX.W", Abs), R("STA.W", Abs),  // $188
    R("STA.L", AbsX), R("STA.L", LongX), R("STA.W", AbsX), R("STA.W", LongX),  // $18C
    R("STZ.L", AbsX), R("STZ.L", LongX), R("STZ.W", AbsX), R("STZ.W", LongX),  // $190
    R("STX.L", Dp), R("STA.L", Dp), R("STX.W", Dp), R("STA.W", Dp),  // $194
    R("STZ.L", Dp), R("STA.L", DpX), R("STZ.W", Dp), R("STA.W", DpX),  // $198
    R("STA.L", DpIndX), R("STA.L", DpIndLongX), R("STA.W", DpIndX), R("STA.W", DpIndLongX),  // $19C
    R("LDX.L", Imm32), R("LDA.L", Imm32), R("LDX.W", Imm16), R("LDA.W", Imm16),  // $1A0
    R("LDX.L", Long), R("LDA.L", Long), R("LDX.W", Long), R("LDA.W", Long),  // $1A4
    R("LDX.L", Abs), R("LDA.L", Abs), R("LDX.W", Abs), R("LDA.W", Abs),  // $1A8
    R("LDA.L", AbsX), R("LDA.L", LongX), R("LDA.W", AbsX), R("LDA.W", LongX),  // $1AC
    R("LDX.L", Imm8), R("LDA.L", Imm8), R("LDX.W", Imm8), R("LDA.W", Imm8),  // $1B0
    R("LDX.L", Dp), R("LDA.L", Dp), R("LDX.W", Dp), R("LDA.W", Dp),  // $1B4
    R("LDX.L", Imm16), R("LDA.L", DpX), R("LDA.L", Imm16), R("LDA.W", DpX),  // $1B8
    R("LDA.L", DpIndX), R("LDA.L", DpIndLongX), R("LDA.W", DpIndX), R("LDA.W", DpIndLongX),  // $1BC
    R("CPX.L", Imm32), R("CMP.L", Imm32), R("CPX.W", Imm16), R("CMP.W", Imm16),  // $1C0
    R("CPX.L", Long), R("CMP.L", Long), R("CPX.W", Long), R("CMP.W", Long),  // $1C4
    R("CPX.L", Abs), R("CMP.L", Abs), R("CPX.W", Abs), R("CMP.W", Abs),  // $1C8
    R("CMP.L", AbsX), R("CMP.L", LongX), R("CMP.W", AbsX), R("CMP.W", LongX),  // $1CC
    R("CPX.L", Imm8), R("CMP.L", Imm8), R("CPX.W", Imm8), R("CMP.W", Imm8),  // $1D0
    R("CPX.L", Dp), R("CMP.L", Dp), R("CPX.W", Dp), R("CMP.W", Dp),  // $1D4
    R("CPX.L", Imm16), R("CMP.L", DpX), R("CMP.L", Imm16), R("CMP.W", DpX),  // $1D8
    R("CMP.L", DpIndX), R("CMP.L", DpIndLongX), R("CMP.W", DpIndX), R("CMP.W", DpIndLongX),  // $1DC
    R("INC.B", LongX), R("SBC.L", Imm32), R("DEC.B", LongX), R("SBC.W", Imm16),  // $1E0
    R("INC.W", LongX), R("SBC.L", Long), R("DEC.W", LongX), R("SBC.W", Long),  // $1E4
    R("INC.L", LongX), R("SBC.L", Abs), R("DEC.L", LongX), R("SBC.W", Abs),  // $1E8
    R("SBC.L", AbsX), R("SBC.L", LongX), R("SBC.W", AbsX), R("SBC.W", LongX),  // $1EC
    R("INC.W"), R("SBC.L", Imm8), R("DEC.W"), R("SBC.W", Imm8),  // $1F0
    R("INC.L"), R("SBC.L", Dp), R("DEC.L"), R("SBC.W", Dp),  // $1F4
    R("XYX.B"), R("SBC.L", DpX), R("SBC.L", Imm16), R("SBC.W", DpX),  // $1F8
    R("SBC.L", DpIndX), R("SBC.L", DpIndLongX), R("SBC.W", DpIndX), R("SBC.W", DpIndLongX),  // $1FC
    // Page 2 (prefix $CB)
    R("XBX.B"), R("LDA.W", DpInd), R("LDA.W", AbsInd), R("LDA.W", AbsIndX),  // $200
    R("XCX.W"), R("LDA.W", DpIndLong), R("LDA.W", AbsIndLong), R("LDA.W", AbsIndLongX),  // $204
    R("LDA.B", DpIndX), R("LDA.L", DpInd), R("LDA.L", AbsInd), R("LDA.L", AbsIndX),  // $208
    R("LDA.B", DpIndLongX), R("LDA.L", DpIndLong), R("LDA.L", AbsIndLong), R("LDA.L", AbsIndLongX),  // $20C
    R("PHC.W"), R("STA.W", DpInd), R("STA.W", AbsInd), R("STA.W", AbsIndX),  // $210
    R("PLC.W"), R("STA.W", DpIndLong), R("STA.W", AbsIndLong), R("STA.W", AbsIndLongX),  // $214
    R("STA.B", DpIndX), R("STA.L", DpInd), R("STA.L", AbsInd), R("STA.L", AbsIndX),  // $218
    R("STA.B", DpIndLongX), R("STA.L", DpIndLong), R("STA.L", AbsIndLong), R("STA.L", AbsIndLongX),  // $21C
    R("LDX.B", DpInd), R("LDX.W", DpInd), R("LDX.W", AbsInd), R("LDX.B", Long),  // $220
    R("LDX.B", DpIndLong), R("LDX.W", DpIndLong), R("LDX.W", AbsIndLong), R("JSR.W", AbsInd),  // $224
    R("PHB.B"), R("LDX.L", DpInd), R("LDX.L", AbsInd), R("XAZ.W"),  // $228
    R("PLB.B"), R("LDX.L", DpIndLong), R("LDX.L", AbsIndLong), R("XCZ.W"),  // $22C
    R("STX.B", DpInd), R("STX.W", DpInd), R("STX.W", AbsInd), R("STX.B", Long),  // $230
    R("STX.B", DpIndLong), R("STX.W", DpIndLong), R("STX.W", AbsIndLong), R("STX.B", AbsY),  // $234
    R("PHZ.W"), R("STX.L", DpInd), R("STX.L", AbsInd), R("XAX.B"),  // $238
    R("PLZ.W"), R("STX.L", DpIndLong), R("STX.L", AbsIndLong), R("XAY.B"),  // $23C
    R("STZ.B", DpInd), R("STZ.W", DpInd), R("STZ.W", AbsInd), R("STZ.W", AbsIndX),  // $240
    R("STZ.B", DpIndLong), R("STZ.W", DpIndLong), R("STZ.W", AbsIndLong), R("STZ.W", AbsIndLongX),  // $244
    R("STZ.B", DpIndX), R("STZ.L", DpInd), R("STZ.L", AbsInd), R("STZ.L", AbsIndX),  // $248
    R("STZ.B", DpIndLongX), R("STZ.L", DpIndLong), R("STZ.L", AbsIndLong), R("STZ.L", AbsIndLongX),  // $24C
    R("STZ.B", Long), R("STZ.W", DpIndX), R("STZ.L", DpIndX), R("STZ.W", DpX),  // $250
    R("STZ.B", LongX), R("STZ.W", DpIndLongX), R("STZ.L", DpIndLongX), R("STZ.L", DpX),  // $254
    R("CPX.B", DpInd), R("ADC.W", DpInd), R("ADC.W", AbsInd), R("ADC.W", AbsIndX),  // $258
    R("CPX.B", DpIndLong), R("ADC.W", DpIndLong), R("ADC.W", AbsIndLong), R("ADC.W", AbsIndLongX),  // $25C
    R("ADC.B", DpIndX), R("ADC.L", DpInd), R("ADC.L", AbsInd), R("ADC.L", AbsIndX),  // $260
    R("ADC.B", DpIndLongX), R("ADC.L", DpIndLong), R("ADC.L", AbsIndLong), R("ADC.L", AbsIndLongX),  // $264
    R("CPX.B", DpY), R("SBC.W", DpInd), R("SBC.W", AbsInd), R("SBC.W", AbsIndX),  // $268
    R("CPX.B", AbsY), R("SBC.W", DpIndLong), R("SBC.W", AbsIndLong), R("SBC.W", AbsIndLongX),  // $26C
    R("SBC.B", DpIndX), R("SBC.L", DpInd), R("SBC.L", AbsInd), R("SBC.L", AbsIndX),  // $270
    R("SBC.B", DpIndLongX), R("SBC.L", DpIndLong), R("SBC.L", AbsIndLong), R("SBC.L", AbsIndLongX),  // $274
    R("CPX.W", DpInd), R("CMP.W", DpInd), R("CMP.W", AbsInd), R("CMP.W", AbsIndX),  // $278
    R("CPX.W", DpIndLong), R("CMP.W", DpIndLong), R("CMP.W", AbsIndLong), R("CMP.W", AbsIndLongX),  // $27C
    R("CMP.B", DpIndX), R("CMP.L", DpInd), R("CMP.L", AbsInd), R("CMP.L", AbsIndX),  // $280
    R("CMP.B", DpIndLongX), R("CMP.L", DpIndLong), R("CMP.L", AbsIndLong), R("CMP.L", AbsIndLongX),  // $284
    R("CPX.W", AbsInd), R("ORA.W", DpInd), R("ORA.W", AbsInd), R("ORA.W", AbsIndX),  // $288
    R("CPX.W", AbsIndLong), R("ORA.W", DpIndLong), R("ORA.W", AbsIndLong), R("ORA.W", AbsIndLongX),  // $28C
    R("ORA.B", DpIndX), R("ORA.L", DpInd), R("ORA.L", AbsInd), R("ORA.L", AbsIndX),  // $290
    R("ORA.B", DpIndLongX), R("ORA.L", DpIndLong), R("ORA.L", AbsIndLong), R("ORA.L", AbsIndLongX),  // $294
    R("CPX.L", DpInd), R("AND.W", DpInd), R("AND.W", AbsInd), R("AND.W", AbsIndX),  // $298
    R("CPX.L", DpIndLong), R("AND.W", DpIndLong), R("AND.W", AbsIndLong), R("AND.W", AbsIndLongX),  // $29C
    R("AND.B", DpIndX), R("AND.L", DpInd), R("AND.L", AbsInd), R("AND.L", AbsIndX),  // $2A0
    R("AND.B", DpIndLongX), R("AND.L", DpIndLong), R("AND.L", AbsIndLong), R("AND.L", AbsIndLongX),  // $2A4
    R("CPX.L", AbsInd), R("EOR.W", DpInd), R("EOR.W", AbsInd), R("EOR.W", AbsIndX),  // $2A8
    R("CPX.L", AbsIndLong), R("EOR.W", DpIndLong), R("EOR.W", AbsIndLong), R("EOR.W", AbsIndLongX),  // $2AC
    R("EOR.B", DpIndX), R("EOR.L", DpInd), R("EOR.L", AbsInd), R("EOR.L", AbsIndX),  // $2B0
    R("EOR.B", DpIndLongX), R("EOR.L", DpIndLong), R("EOR.L", AbsIndLong), R("EOR.L", AbsIndLongX),  // $2B4
    R("ASL.W", Dp), R("ASL.L", Dp), R("ASL.W", DpX), R("ASL.L", DpX),  // $2B8
    R("ASL.W", Abs), R("ASL.L", Abs), R("ASL.W", AbsX), R("ASL.L", AbsX),  // $2BC
    R("CPX.B", Long), R("ASL.B", Long), R("ASL.W", Long), R("ASL.L", Long),  // $2C0
    R("LSR.W", Dp), R("LSR.L", Dp), R("LSR.W", DpX), R("LSR.L", DpX),  // $2C4
    R("LSR.W", Abs), R("LSR.L", Abs), R("LSR.W", AbsX), R("LSR.L", AbsX),  // $2C8
    R("CPY.B", DpX), R("LSR.B", Long), R("LSR.W", Long), R("LSR.L", Long),  // $2CC
    R("ROL.W", Dp), R("ROL.L", Dp), R("ROL.W", DpX), R("ROL.L", DpX),  // $2D0
    R("ROL.W", Abs), R("ROL.L", Abs), R("ROL.W", AbsX), R("ROL.L", AbsX),  // $2D4
    R("CPY.B", AbsX), R("ROL.B", Long), R("ROL.W", Long), R("ROL.L", Long),  // $2D8
    R("ROR.W", Dp), R("ROR.L", Dp), R("ROR.W", DpX), R("ROR.L", DpX),  // $2DC
    R("ROR.W", Abs), R("ROR.L", Abs), R("ROR.W", AbsX), R("ROR.L", AbsX),  // $2E0
    R("CPY.B", DpInd), R("ROR.B", Long), R("ROR.W", Long), R("ROR.L", Long),  // $2E4
    R("INC.W", Dp), R("INC.L", Dp), R("INC.W", DpX), R("INC.L", DpX),  // $2E8
    R("INC.W", Abs), R("INC.L", Abs), R("INC.W", AbsX), R("INC.L", AbsX),  // $2EC
    R("CPY.B", DpIndLong), R("INC.B", Long), R("INC.W", Long), R("INC.L", Long),  // $2F0
    R("DEC.W", Dp), R("DEC.L", Dp), R("DEC.W", DpX), R("DEC.L", DpX),  // $2F4
    R("DEC.W", Abs), R("DEC.L", Abs), R("DEC.W", AbsX), R("DEC.L", AbsX),  // $2F8
    R("STY.B", AbsX), R("DEC.B", Long), R("DEC.W", Long), R("DEC.L", Long),  // $2FC
    // Page 3 (prefix $DB)
    R("MUL.B", Imm8), R("DIV.B", Imm8), R("MOV.V", Vec3), Unused,  // $300
    R("MUL.B", Dp), R("DIV.B", Dp), R("STZ.V", Vec2), Unused,  // $304
    R("MUL.B", DpX), R("DIV.B", DpX), R("STB.V", Vec2), Unused,  // $308
    R("MUL.B", DpInd), R("DIV.B", DpInd), Unused, Unused,  // $30C
    R("MUL.B", DpIndX), R("DIV.B", DpIndX), Unused, Unused,  // $310
    R("MUL.B", DpIndLong), R("DIV.B", DpIndLong), Unused, Unused,  // $314
    R("MUL.B", DpIndLongX), R("DIV.B", DpIndLongX), Unused, Unused,  // $318
    R("MUL.B", Abs), R("DIV.B", Abs), Unused, Unused,  // $31C
    R("MUL.B", AbsX), R("DIV.B", AbsX), Unused, Unused,  // $320
    R("MUL.B", Long), R("DIV.B", Long), R("ROL.V", Vec2), Unused,  // $324
    R("MUL.B", LongX), R("DIV.B", LongX), Unused, Unused,  // $328
    R("MUL.W", Imm8), R("DIV.W", Imm8), Unused, Unused,  // $32C
    R("MUL.W", Imm16), R("DIV.W", Imm16), Unused, Unused,  // $330
    R("MUL.W", Dp), R("DIV.W", Dp), Unused, Unused,  // $334
    R("MUL.W", DpX), R("DIV.W", DpX), R("ADC.V", Vec4), Unused,  // $338
    R("MUL.W", DpInd), R("DIV.W", DpInd), R("SBC.V", Vec4), Unused,  // $33C
    R("MUL.W", DpIndX), R("DIV.W", DpIndX), Unused, Unused,  // $340
    R("MUL.W", DpIndLong), R("DIV.W", DpIndLong), Unused, Unused,  // $344
    R("MUL.W", DpIndLongX), R("DIV.W", DpIndLongX), Unused, Unused,  // $348
    R("MUL.W", Abs), R("DIV.W", Abs), Unused, Unused,  // $34C
    R("MUL.W", AbsX), R("DIV.W", AbsX), Unused, Unused,  // $350
    R("MUL.W", Long), R("DIV.W", Long), Unused, Unused,  // $354
    R("MUL.W", LongX), R("DIV.W", LongX), Unused, Unused,  // $358
    R("MUL.L", Imm8), R("DIV.L", Imm8), Unused, Unused,  // $35C
    R("MUL.L", Imm16), R("DIV.L", Imm16), Unused, Unused,  // $360
    R("MUL.L", Imm32), R("DIV.L", Imm32), Unused, Unused,  // $364
    R("MUL.L", Dp), R("DIV.L", Dp), Unused, Unused,  // $368
    R("MUL.L", DpInd), R("DIV.L", DpInd), Unused, Unused,  // $36C
    R("MUL.L", DpIndLong), R("DIV.L", DpIndLong), Unused, Unused,  // $370
    R("MUL.L", Abs), R("DIV.L", Abs), Unused, Unused,  // $374
    R("MUL.L", Long), R("DIV.L", Long), Unused, Unused,  // $378
    Unused, Unused, Unused, Unused,  // $37C
};
static_assert(std::size(kRows) == 0x280, "one row per slot $100-$37F");

constexpr std::array<cpu65_ExtRow, 768> BuildRows() {
  std::array<cpu65_ExtRow, 768> rows{};
  for (size_t i = 0; i < rows.size(); ++i) {
    const SizedRow& r = i < std::size(kRows) ? kRows[i] : Unused;
    rows[i] = {ShortMnemonic(r.MnemonicSized), r.MnemonicSized, r.Operand.Prefix,
               r.Operand.Suffix, r.Operand.OperandCode};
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
