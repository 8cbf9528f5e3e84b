// The 640 instructions of the 65QV24's prefixed opcode pages ($100-$37F) as
// data: each slot is one operation at one width through one operand form.
// The generic executor (cpu65ext/ext_executor.h) turns each row into a
// handler; slots $380-$3FF hold no instruction.
#pragma once

#include <array>
#include <cstdint>

enum class cpu65_ExtOp : uint8_t {
  None,  // no instruction: the slot runs cpu65_NOP
  Load, Store, StoreZero,
  Ora, And, Eor, Adc, Sbc, Compare,
  Asl, Lsr, Rol, Ror, Inc, Dec,  // of memory, or of Reg in the impl form
  Exchange,                      // Reg and Reg2 change places
  Push, Pull,
  Mul, Div,
  Wait, Stop,
  Jump,      // within the program bank: the form's address plus the bank
  Call,      // as Jump, with a two-byte return address for RTS
  CallLong,  // through a 24-bit pointer, four-byte return address for RTL
  VecMove, VecZero, VecFill, VecRotate, VecAdd, VecSubtract,
};

// Operand forms: the operand bytes and the address (or value) they give.
enum class cpu65_ExtForm : uint8_t {
  Impl, Imm8, Imm16, Imm32,
  Dp, DpX, DpY, Abs, AbsX, AbsY, Long, LongX,
  DpInd, DpIndX, DpIndLong, DpIndLongX,
  AbsInd, AbsIndX, AbsIndLong, AbsIndLongX,
  Vec2, Vec3, Vec4,  // two, three or four direct-page offsets
};

// Register views: 8-bit A, B, X, Y; 16-bit C, Z, B:A, Y:X; 32-bit C:B:A, Z:Y:X.
enum class cpu65_ExtReg : uint8_t { None, A, B, X, Y, C, Z, BA, YX, CBA, ZYX };

struct cpu65_ExtSlot {
  cpu65_ExtOp Op = cpu65_ExtOp::None;
  uint8_t Width = 0;  // bytes of the operation: 1, 2 or 4
  cpu65_ExtForm Form = cpu65_ExtForm::Impl;
  cpu65_ExtReg Reg = cpu65_ExtReg::None;   // the register operated on, if any
  cpu65_ExtReg Reg2 = cpu65_ExtReg::None;  // the second register of an exchange
};

inline constexpr int cpu65_ExtFirstSlot = 0x100;
inline constexpr int cpu65_ExtSlotCount = 0x280;  // $100-$37F

namespace cpu65_ext_table {
using Op = cpu65_ExtOp;
using F = cpu65_ExtForm;
using R = cpu65_ExtReg;

// cpu65_ExtSlots[slot - $100]. Immediates narrower than the width are
// zero-extended; Mul and Div put their results in Reg and the register above it.
inline constexpr std::array<cpu65_ExtSlot, cpu65_ExtSlotCount> kSlots = {{
    // Page 1 (prefix $42)
    {Op::Wait, 0, F::Impl},                     // $100 WAI
    {Op::Ora, 4, F::Imm32, R::CBA},             // $101 ORA.L #32
    {Op::Asl, 1, F::LongX},                     // $102 ASL.B long,X
    {Op::Ora, 2, F::Imm16, R::BA},              // $103 ORA.W #16
    {Op::Push, 4, F::Impl, R::ZYX},             // $104 PHX.L
    {Op::Ora, 4, F::Long, R::CBA},              // $105 ORA.L long
    {Op::Asl, 2, F::LongX},                     // $106 ASL.W long,X
    {Op::Ora, 2, F::Long, R::BA},               // $107 ORA.W long
    {Op::Push, 4, F::Impl, R::CBA},             // $108 PHA.L
    {Op::Ora, 4, F::Abs, R::CBA},               // $109 ORA.L abs
    {Op::Asl, 4, F::LongX},                     // $10A ASL.L long,X
    {Op::Ora, 2, F::Abs, R::BA},                // $10B ORA.W abs
    {Op::Ora, 4, F::AbsX, R::CBA},              // $10C ORA.L abs,X
    {Op::Ora, 4, F::LongX, R::CBA},             // $10D ORA.L long,X
    {Op::Ora, 2, F::AbsX, R::BA},               // $10E ORA.W abs,X
    {Op::Ora, 2, F::LongX, R::BA},              // $10F ORA.W long,X
    {Op::Inc, 2, F::Impl, R::YX},               // $110 INX.W
    {Op::Ora, 4, F::Imm8, R::CBA},              // $111 ORA.L #8
    {Op::Asl, 2, F::Impl, R::BA},               // $112 ASL.W
    {Op::Ora, 2, F::Imm8, R::BA},               // $113 ORA.W #8
    {Op::Inc, 4, F::Impl, R::ZYX},              // $114 INX.L
    {Op::Ora, 4, F::Dp, R::CBA},                // $115 ORA.L dp
    {Op::Asl, 4, F::Impl, R::CBA},              // $116 ASL.L
    {Op::Ora, 2, F::Dp, R::BA},                 // $117 ORA.W dp
    {Op::Exchange, 2, F::Impl, R::BA, R::YX},   // $118 XAX.W
    {Op::Ora, 4, F::DpX, R::CBA},               // $119 ORA.L dp,X
    {Op::Ora, 4, F::Imm16, R::CBA},             // $11A ORA.L #16
    {Op::Ora, 2, F::DpX, R::BA},                // $11B ORA.W dp,X
    {Op::Ora, 4, F::DpIndX, R::CBA},            // $11C ORA.L (dp),X
    {Op::Ora, 4, F::DpIndLongX, R::CBA},        // $11D ORA.L [dp],X
    {Op::Ora, 2, F::DpIndX, R::BA},             // $11E ORA.W (dp),X
    {Op::Ora, 2, F::DpIndLongX, R::BA},         // $11F ORA.W [dp],X
    {Op::CallLong, 4, F::AbsIndLong},           // $120 JSR.L [abs]
    {Op::And, 4, F::Imm32, R::CBA},             // $121 AND.L #32
    {Op::Lsr, 1, F::LongX},                     // $122 LSR.B long,X
    {Op::And, 2, F::Imm16, R::BA},              // $123 AND.W #16
    {Op::Pull, 4, F::Impl, R::ZYX},             // $124 PLX.L
    {Op::And, 4, F::Long, R::CBA},              // $125 AND.L long
    {Op::Lsr, 2, F::LongX},                     // $126 LSR.W long,X
    {Op::And, 2, F::Long, R::BA},               // $127 AND.W long
    {Op::Pull, 4, F::Impl, R::CBA},             // $128 PLA.L
    {Op::And, 4, F::Abs, R::CBA},               // $129 AND.L abs
    {Op::Lsr, 4, F::LongX},                     // $12A LSR.L long,X
    {Op::And, 2, F::Abs, R::BA},                // $12B AND.W abs
    {Op::And, 4, F::AbsX, R::CBA},              // $12C AND.L abs,X
    {Op::And, 4, F::LongX, R::CBA},             // $12D AND.L long,X
    {Op::And, 2, F::AbsX, R::BA},               // $12E AND.W abs,X
    {Op::And, 2, F::LongX, R::BA},              // $12F AND.W long,X
    {Op::Dec, 2, F::Impl, R::YX},               // $130 DEX.W
    {Op::And, 4, F::Imm8, R::CBA},              // $131 AND.L #8
    {Op::Lsr, 2, F::Impl, R::BA},               // $132 LSR.W
    {Op::And, 2, F::Imm8, R::BA},               // $133 AND.W #8
    {Op::Dec, 4, F::Impl, R::ZYX},              // $134 DEX.L
    {Op::And, 4, F::Dp, R::CBA},                // $135 AND.L dp
    {Op::Lsr, 4, F::Impl, R::CBA},              // $136 LSR.L
    {Op::And, 2, F::Dp, R::BA},                 // $137 AND.W dp
    {Op::Exchange, 4, F::Impl, R::CBA, R::ZYX}, // $138 XAX.L
    {Op::And, 4, F::DpX, R::CBA},               // $139 AND.L dp,X
    {Op::And, 4, F::Imm16, R::CBA},             // $13A AND.L #16
    {Op::And, 2, F::DpX, R::BA},                // $13B AND.W dp,X
    {Op::And, 4, F::DpIndX, R::CBA},            // $13C AND.L (dp),X
    {Op::And, 4, F::DpIndLongX, R::CBA},        // $13D AND.L [dp],X
    {Op::And, 2, F::DpIndX, R::BA},             // $13E AND.W (dp),X
    {Op::And, 2, F::DpIndLongX, R::BA},         // $13F AND.W [dp],X
    {Op::Stop, 0, F::Impl},                     // $140 STP
    {Op::Eor, 4, F::Imm32, R::CBA},             // $141 EOR.L #32
    {Op::Rol, 1, F::LongX},                     // $142 ROL.B long,X
    {Op::Eor, 2, F::Imm16, R::BA},              // $143 EOR.W #16
    {Op::Push, 2, F::Impl, R::YX},              // $144 PHX.W
    {Op::Eor, 4, F::Long, R::CBA},              // $145 EOR.L long
    {Op::Rol, 2, F::LongX},                     // $146 ROL.W long,X
    {Op::Eor, 2, F::Long, R::BA},               // $147 EOR.W long
    {Op::Push, 2, F::Impl, R::BA},              // $148 PHA.W
    {Op::Eor, 4, F::Abs, R::CBA},               // $149 EOR.L abs
    {Op::Rol, 4, F::LongX},                     // $14A ROL.L long,X
    {Op::Eor, 2, F::Abs, R::BA},                // $14B EOR.W abs
    {Op::Eor, 4, F::AbsX, R::CBA},              // $14C EOR.L abs,X
    {Op::Eor, 4, F::LongX, R::CBA},             // $14D EOR.L long,X
    {Op::Eor, 2, F::AbsX, R::BA},               // $14E EOR.W abs,X
    {Op::Eor, 2, F::LongX, R::BA},              // $14F EOR.W long,X
    {Op::Jump, 1, F::Dp},                       // $150 JMP.B dp
    {Op::Eor, 4, F::Imm8, R::CBA},              // $151 EOR.L #8
    {Op::Rol, 2, F::Impl, R::BA},               // $152 ROL.W
    {Op::Eor, 2, F::Imm8, R::BA},               // $153 EOR.W #8
    {Op::Jump, 2, F::DpInd},                    // $154 JMP.W (dp)
    {Op::Eor, 4, F::Dp, R::CBA},                // $155 EOR.L dp
    {Op::Rol, 4, F::Impl, R::CBA},              // $156 ROL.L
    {Op::Eor, 2, F::Dp, R::BA},                 // $157 EOR.W dp
    {Op::Exchange, 2, F::Impl, R::C, R::BA},    // $158 XCA.W
    {Op::Eor, 4, F::DpX, R::CBA},               // $159 EOR.L dp,X
    {Op::Eor, 4, F::Imm16, R::CBA},             // $15A EOR.L #16
    {Op::Eor, 2, F::DpX, R::BA},                // $15B EOR.W dp,X
    {Op::Eor, 4, F::DpIndX, R::CBA},            // $15C EOR.L (dp),X
    {Op::Eor, 4, F::DpIndLongX, R::CBA},        // $15D EOR.L [dp],X
    {Op::Eor, 2, F::DpIndX, R::BA},             // $15E EOR.W (dp),X
    {Op::Eor, 2, F::DpIndLongX, R::BA},         // $15F EOR.W [dp],X
    {Op::Exchange, 1, F::Impl, R::B, R::Y},     // $160 XBY.B
    {Op::Adc, 4, F::Imm32, R::CBA},             // $161 ADC.L #32
    {Op::Ror, 1, F::LongX},                     // $162 ROR.B long,X
    {Op::Adc, 2, F::Imm16, R::BA},              // $163 ADC.W #16
    {Op::Pull, 2, F::Impl, R::YX},              // $164 PLX.W
    {Op::Adc, 4, F::Long, R::CBA},              // $165 ADC.L long
    {Op::Ror, 2, F::LongX},                     // $166 ROR.W long,X
    {Op::Adc, 2, F::Long, R::BA},               // $167 ADC.W long
    {Op::Pull, 2, F::Impl, R::BA},              // $168 PLA.W
    {Op::Adc, 4, F::Abs, R::CBA},               // $169 ADC.L abs
    {Op::Ror, 4, F::LongX},                     // $16A ROR.L long,X
    {Op::Adc, 2, F::Abs, R::BA},                // $16B ADC.W abs
    {Op::Adc, 4, F::AbsX, R::CBA},              // $16C ADC.L abs,X
    {Op::Adc, 4, F::LongX, R::CBA},             // $16D ADC.L long,X
    {Op::Adc, 2, F::AbsX, R::BA},               // $16E ADC.W abs,X
    {Op::Adc, 2, F::LongX, R::BA},              // $16F ADC.W long,X
    {Op::Call, 1, F::Dp},                       // $170 JSR.B dp
    {Op::Adc, 4, F::Imm8, R::CBA},              // $171 ADC.L #8
    {Op::Ror, 2, F::Impl, R::BA},               // $172 ROR.W
    {Op::Adc, 2, F::Imm8, R::BA},               // $173 ADC.W #8
    {Op::Call, 2, F::DpInd},                    // $174 JSR.W (dp)
    {Op::Adc, 4, F::Dp, R::CBA},                // $175 ADC.L dp
    {Op::Ror, 4, F::Impl, R::CBA},              // $176 ROR.L
    {Op::Adc, 2, F::Dp, R::BA},                 // $177 ADC.W dp
    {Op::Exchange, 2, F::Impl, R::Z, R::YX},    // $178 XZX.W
    {Op::Adc, 4, F::DpX, R::CBA},               // $179 ADC.L dp,X
    {Op::Adc, 4, F::Imm16, R::CBA},             // $17A ADC.L #16
    {Op::Adc, 2, F::DpX, R::BA},                // $17B ADC.W dp,X
    {Op::Adc, 4, F::DpIndX, R::CBA},            // $17C ADC.L (dp),X
    {Op::Adc, 4, F::DpIndLongX, R::CBA},        // $17D ADC.L [dp],X
    {Op::Adc, 2, F::DpIndX, R::BA},             // $17E ADC.W (dp),X
    {Op::Adc, 2, F::DpIndLongX, R::BA},         // $17F ADC.W [dp],X
    {Op::StoreZero, 4, F::Abs},                 // $180 STZ.L abs
    {Op::StoreZero, 4, F::Long},                // $181 STZ.L long
    {Op::StoreZero, 2, F::Abs},                 // $182 STZ.W abs
    {Op::StoreZero, 2, F::Long},                // $183 STZ.W long
    {Op::Store, 4, F::Long, R::ZYX},            // $184 STX.L long
    {Op::Store, 4, F::Long, R::CBA},            // $185 STA.L long
    {Op::Store, 2, F::Long, R::YX},             // $186 STX.W long
    {Op::Store, 2, F::Long, R::BA},             // $187 STA.W long
    {Op::Store, 4, F::Abs, R::ZYX},             // $188 STX.L abs
    {Op::Store, 4, F::Abs, R::CBA},             // $189 STA.L abs
    {Op::Store, 2, F::Abs, R::YX},              // $18A STX.W abs
    {Op::Store, 2, F::Abs, R::BA},              // $18B STA.W abs
    {Op::Store, 4, F::AbsX, R::CBA},            // $18C STA.L abs,X
    {Op::Store, 4, F::LongX, R::CBA},           // $18D STA.L long,X
    {Op::Store, 2, F::AbsX, R::BA},             // $18E STA.W abs,X
    {Op::Store, 2, F::LongX, R::BA},            // $18F STA.W long,X
    {Op::StoreZero, 4, F::AbsX},                // $190 STZ.L abs,X
    {Op::StoreZero, 4, F::LongX},               // $191 STZ.L long,X
    {Op::StoreZero, 2, F::AbsX},                // $192 STZ.W abs,X
    {Op::StoreZero, 2, F::LongX},               // $193 STZ.W long,X
    {Op::Store, 4, F::Dp, R::ZYX},              // $194 STX.L dp
    {Op::Store, 4, F::Dp, R::CBA},              // $195 STA.L dp
    {Op::Store, 2, F::Dp, R::YX},               // $196 STX.W dp
    {Op::Store, 2, F::Dp, R::BA},               // $197 STA.W dp
    {Op::StoreZero, 4, F::Dp},                  // $198 STZ.L dp
    {Op::Store, 4, F::DpX, R::CBA},             // $199 STA.L dp,X
    {Op::StoreZero, 2, F::Dp},                  // $19A STZ.W dp
    {Op::Store, 2, F::DpX, R::BA},              // $19B STA.W dp,X
    {Op::Store, 4, F::DpIndX, R::CBA},          // $19C STA.L (dp),X
    {Op::Store, 4, F::DpIndLongX, R::CBA},      // $19D STA.L [dp],X
    {Op::Store, 2, F::DpIndX, R::BA},           // $19E STA.W (dp),X
    {Op::Store, 2, F::DpIndLongX, R::BA},       // $19F STA.W [dp],X
    {Op::Load, 4, F::Imm32, R::ZYX},            // $1A0 LDX.L #32
    {Op::Load, 4, F::Imm32, R::CBA},            // $1A1 LDA.L #32
    {Op::Load, 2, F::Imm16, R::YX},             // $1A2 LDX.W #16
    {Op::Load, 2, F::Imm16, R::BA},             // $1A3 LDA.W #16
    {Op::Load, 4, F::Long, R::ZYX},             // $1A4 LDX.L long
    {Op::Load, 4, F::Long, R::CBA},             // $1A5 LDA.L long
    {Op::Load, 2, F::Long, R::YX},              // $1A6 LDX.W long
    {Op::Load, 2, F::Long, R::BA},              // $1A7 LDA.W long
    {Op::Load, 4, F::Abs, R::ZYX},              // $1A8 LDX.L abs
    {Op::Load, 4, F::Abs, R::CBA},              // $1A9 LDA.L abs
    {Op::Load, 2, F::Abs, R::YX},               // $1AA LDX.W abs
    {Op::Load, 2, F::Abs, R::BA},               // $1AB LDA.W abs
    {Op::Load, 4, F::AbsX, R::CBA},             // $1AC LDA.L abs,X
    {Op::Load, 4, F::LongX, R::CBA},            // $1AD LDA.L long,X
    {Op::Load, 2, F::AbsX, R::BA},              // $1AE LDA.W abs,X
    {Op::Load, 2, F::LongX, R::BA},             // $1AF LDA.W long,X
    {Op::Load, 4, F::Imm8, R::ZYX},             // $1B0 LDX.L #8
    {Op::Load, 4, F::Imm8, R::CBA},             // $1B1 LDA.L #8
    {Op::Load, 2, F::Imm8, R::YX},              // $1B2 LDX.W #8
    {Op::Load, 2, F::Imm8, R::BA},              // $1B3 LDA.W #8
    {Op::Load, 4, F::Dp, R::ZYX},               // $1B4 LDX.L dp
    {Op::Load, 4, F::Dp, R::CBA},               // $1B5 LDA.L dp
    {Op::Load, 2, F::Dp, R::YX},                // $1B6 LDX.W dp
    {Op::Load, 2, F::Dp, R::BA},                // $1B7 LDA.W dp
    {Op::Load, 4, F::Imm16, R::ZYX},            // $1B8 LDX.L #16
    {Op::Load, 4, F::DpX, R::CBA},              // $1B9 LDA.L dp,X
    {Op::Load, 4, F::Imm16, R::CBA},            // $1BA LDA.L #16
    {Op::Load, 2, F::DpX, R::BA},               // $1BB LDA.W dp,X
    {Op::Load, 4, F::DpIndX, R::CBA},           // $1BC LDA.L (dp),X
    {Op::Load, 4, F::DpIndLongX, R::CBA},       // $1BD LDA.L [dp],X
    {Op::Load, 2, F::DpIndX, R::BA},            // $1BE LDA.W (dp),X
    {Op::Load, 2, F::DpIndLongX, R::BA},        // $1BF LDA.W [dp],X
    {Op::Compare, 4, F::Imm32, R::ZYX},         // $1C0 CPX.L #32
    {Op::Compare, 4, F::Imm32, R::CBA},         // $1C1 CMP.L #32
    {Op::Compare, 2, F::Imm16, R::YX},          // $1C2 CPX.W #16
    {Op::Compare, 2, F::Imm16, R::BA},          // $1C3 CMP.W #16
    {Op::Compare, 4, F::Long, R::ZYX},          // $1C4 CPX.L long
    {Op::Compare, 4, F::Long, R::CBA},          // $1C5 CMP.L long
    {Op::Compare, 2, F::Long, R::YX},           // $1C6 CPX.W long
    {Op::Compare, 2, F::Long, R::BA},           // $1C7 CMP.W long
    {Op::Compare, 4, F::Abs, R::ZYX},           // $1C8 CPX.L abs
    {Op::Compare, 4, F::Abs, R::CBA},           // $1C9 CMP.L abs
    {Op::Compare, 2, F::Abs, R::YX},            // $1CA CPX.W abs
    {Op::Compare, 2, F::Abs, R::BA},            // $1CB CMP.W abs
    {Op::Compare, 4, F::AbsX, R::CBA},          // $1CC CMP.L abs,X
    {Op::Compare, 4, F::LongX, R::CBA},         // $1CD CMP.L long,X
    {Op::Compare, 2, F::AbsX, R::BA},           // $1CE CMP.W abs,X
    {Op::Compare, 2, F::LongX, R::BA},          // $1CF CMP.W long,X
    {Op::Compare, 4, F::Imm8, R::ZYX},          // $1D0 CPX.L #8
    {Op::Compare, 4, F::Imm8, R::CBA},          // $1D1 CMP.L #8
    {Op::Compare, 2, F::Imm8, R::YX},           // $1D2 CPX.W #8
    {Op::Compare, 2, F::Imm8, R::BA},           // $1D3 CMP.W #8
    {Op::Compare, 4, F::Dp, R::ZYX},            // $1D4 CPX.L dp
    {Op::Compare, 4, F::Dp, R::CBA},            // $1D5 CMP.L dp
    {Op::Compare, 2, F::Dp, R::YX},             // $1D6 CPX.W dp
    {Op::Compare, 2, F::Dp, R::BA},             // $1D7 CMP.W dp
    {Op::Compare, 4, F::Imm16, R::ZYX},         // $1D8 CPX.L #16
    {Op::Compare, 4, F::DpX, R::CBA},           // $1D9 CMP.L dp,X
    {Op::Compare, 4, F::Imm16, R::CBA},         // $1DA CMP.L #16
    {Op::Compare, 2, F::DpX, R::BA},            // $1DB CMP.W dp,X
    {Op::Compare, 4, F::DpIndX, R::CBA},        // $1DC CMP.L (dp),X
    {Op::Compare, 4, F::DpIndLongX, R::CBA},    // $1DD CMP.L [dp],X
    {Op::Compare, 2, F::DpIndX, R::BA},         // $1DE CMP.W (dp),X
    {Op::Compare, 2, F::DpIndLongX, R::BA},     // $1DF CMP.W [dp],X
    {Op::Inc, 1, F::LongX},                     // $1E0 INC.B long,X
    {Op::Sbc, 4, F::Imm32, R::CBA},             // $1E1 SBC.L #32
    {Op::Dec, 1, F::LongX},                     // $1E2 DEC.B long,X
    {Op::Sbc, 2, F::Imm16, R::BA},              // $1E3 SBC.W #16
    {Op::Inc, 2, F::LongX},                     // $1E4 INC.W long,X
    {Op::Sbc, 4, F::Long, R::CBA},              // $1E5 SBC.L long
    {Op::Dec, 2, F::LongX},                     // $1E6 DEC.W long,X
    {Op::Sbc, 2, F::Long, R::BA},               // $1E7 SBC.W long
    {Op::Inc, 4, F::LongX},                     // $1E8 INC.L long,X
    {Op::Sbc, 4, F::Abs, R::CBA},               // $1E9 SBC.L abs
    {Op::Dec, 4, F::LongX},                     // $1EA DEC.L long,X
    {Op::Sbc, 2, F::Abs, R::BA},                // $1EB SBC.W abs
    {Op::Sbc, 4, F::AbsX, R::CBA},              // $1EC SBC.L abs,X
    {Op::Sbc, 4, F::LongX, R::CBA},             // $1ED SBC.L long,X
    {Op::Sbc, 2, F::AbsX, R::BA},               // $1EE SBC.W abs,X
    {Op::Sbc, 2, F::LongX, R::BA},              // $1EF SBC.W long,X
    {Op::Inc, 2, F::Impl, R::BA},               // $1F0 INC.W
    {Op::Sbc, 4, F::Imm8, R::CBA},              // $1F1 SBC.L #8
    {Op::Dec, 2, F::Impl, R::BA},               // $1F2 DEC.W
    {Op::Sbc, 2, F::Imm8, R::BA},               // $1F3 SBC.W #8
    {Op::Inc, 4, F::Impl, R::CBA},              // $1F4 INC.L
    {Op::Sbc, 4, F::Dp, R::CBA},                // $1F5 SBC.L dp
    {Op::Dec, 4, F::Impl, R::CBA},              // $1F6 DEC.L
    {Op::Sbc, 2, F::Dp, R::BA},                 // $1F7 SBC.W dp
    {Op::Exchange, 1, F::Impl, R::Y, R::X},     // $1F8 XYX.B
    {Op::Sbc, 4, F::DpX, R::CBA},               // $1F9 SBC.L dp,X
    {Op::Sbc, 4, F::Imm16, R::CBA},             // $1FA SBC.L #16
    {Op::Sbc, 2, F::DpX, R::BA},                // $1FB SBC.W dp,X
    {Op::Sbc, 4, F::DpIndX, R::CBA},            // $1FC SBC.L (dp),X
    {Op::Sbc, 4, F::DpIndLongX, R::CBA},        // $1FD SBC.L [dp],X
    {Op::Sbc, 2, F::DpIndX, R::BA},             // $1FE SBC.W (dp),X
    {Op::Sbc, 2, F::DpIndLongX, R::BA},         // $1FF SBC.W [dp],X
    // Page 2 (prefix $CB)
    {Op::Exchange, 1, F::Impl, R::B, R::X},     // $200 XBX.B
    {Op::Load, 2, F::DpInd, R::BA},             // $201 LDA.W (dp)
    {Op::Load, 2, F::AbsInd, R::BA},            // $202 LDA.W (abs)
    {Op::Load, 2, F::AbsIndX, R::BA},           // $203 LDA.W (abs),X
    {Op::Exchange, 2, F::Impl, R::C, R::YX},    // $204 XCX.W
    {Op::Load, 2, F::DpIndLong, R::BA},         // $205 LDA.W [dp]
    {Op::Load, 2, F::AbsIndLong, R::BA},        // $206 LDA.W [abs]
    {Op::Load, 2, F::AbsIndLongX, R::BA},       // $207 LDA.W [abs],X
    {Op::Load, 1, F::DpIndX, R::A},             // $208 LDA.B (dp),X
    {Op::Load, 4, F::DpInd, R::CBA},            // $209 LDA.L (dp)
    {Op::Load, 4, F::AbsInd, R::CBA},           // $20A LDA.L (abs)
    {Op::Load, 4, F::AbsIndX, R::CBA},          // $20B LDA.L (abs),X
    {Op::Load, 1, F::DpIndLongX, R::A},         // $20C LDA.B [dp],X
    {Op::Load, 4, F::DpIndLong, R::CBA},        // $20D LDA.L [dp]
    {Op::Load, 4, F::AbsIndLong, R::CBA},       // $20E LDA.L [abs]
    {Op::Load, 4, F::AbsIndLongX, R::CBA},      // $20F LDA.L [abs],X
    {Op::Push, 2, F::Impl, R::C},               // $210 PHC.W
    {Op::Store, 2, F::DpInd, R::BA},            // $211 STA.W (dp)
    {Op::Store, 2, F::AbsInd, R::BA},           // $212 STA.W (abs)
    {Op::Store, 2, F::AbsIndX, R::BA},          // $213 STA.W (abs),X
    {Op::Pull, 2, F::Impl, R::C},               // $214 PLC.W
    {Op::Store, 2, F::DpIndLong, R::BA},        // $215 STA.W [dp]
    {Op::Store, 2, F::AbsIndLong, R::BA},       // $216 STA.W [abs]
    {Op::Store, 2, F::AbsIndLongX, R::BA},      // $217 STA.W [abs],X
    {Op::Store, 1, F::DpIndX, R::A},            // $218 STA.B (dp),X
    {Op::Store, 4, F::DpInd, R::CBA},           // $219 STA.L (dp)
    {Op::Store, 4, F::AbsInd, R::CBA},          // $21A STA.L (abs)
    {Op::Store, 4, F::AbsIndX, R::CBA},         // $21B STA.L (abs),X
    {Op::Store, 1, F::DpIndLongX, R::A},        // $21C STA.B [dp],X
    {Op::Store, 4, F::DpIndLong, R::CBA},       // $21D STA.L [dp]
    {Op::Store, 4, F::AbsIndLong, R::CBA},      // $21E STA.L [abs]
    {Op::Store, 4, F::AbsIndLongX, R::CBA},     // $21F STA.L [abs],X
    {Op::Load, 1, F::DpInd, R::X},              // $220 LDX.B (dp)
    {Op::Load, 2, F::DpInd, R::YX},             // $221 LDX.W (dp)
    {Op::Load, 2, F::AbsInd, R::YX},            // $222 LDX.W (abs)
    {Op::Load, 1, F::Long, R::X},               // $223 LDX.B long
    {Op::Load, 1, F::DpIndLong, R::X},          // $224 LDX.B [dp]
    {Op::Load, 2, F::DpIndLong, R::YX},         // $225 LDX.W [dp]
    {Op::Load, 2, F::AbsIndLong, R::YX},        // $226 LDX.W [abs]
    {Op::Call, 2, F::AbsInd},                   // $227 JSR.W (abs)
    {Op::Push, 1, F::Impl, R::B},               // $228 PHB.B
    {Op::Load, 4, F::DpInd, R::ZYX},            // $229 LDX.L (dp)
    {Op::Load, 4, F::AbsInd, R::ZYX},           // $22A LDX.L (abs)
    {Op::Exchange, 2, F::Impl, R::BA, R::Z},    // $22B XAZ.W
    {Op::Pull, 1, F::Impl, R::B},               // $22C PLB.B
    {Op::Load, 4, F::DpIndLong, R::ZYX},        // $22D LDX.L [dp]
    {Op::Load, 4, F::AbsIndLong, R::ZYX},       // $22E LDX.L [abs]
    {Op::Exchange, 2, F::Impl, R::C, R::Z},     // $22F XCZ.W
    {Op::Store, 1, F::DpInd, R::X},             // $230 STX.B (dp)
    {Op::Store, 2, F::DpInd, R::YX},            // $231 STX.W (dp)
    {Op::Store, 2, F::AbsInd, R::YX},           // $232 STX.W (abs)
    {Op::Store, 1, F::Long, R::X},              // $233 STX.B long
    {Op::Store, 1, F::DpIndLong, R::X},         // $234 STX.B [dp]
    {Op::Store, 2, F::DpIndLong, R::YX},        // $235 STX.W [dp]
    {Op::Store, 2, F::AbsIndLong, R::YX},       // $236 STX.W [abs]
    {Op::Store, 1, F::AbsY, R::X},              // $237 STX.B abs,Y
    {Op::Push, 2, F::Impl, R::Z},               // $238 PHZ.W
    {Op::Store, 4, F::DpInd, R::ZYX},           // $239 STX.L (dp)
    {Op::Store, 4, F::AbsInd, R::ZYX},          // $23A STX.L (abs)
    {Op::Exchange, 1, F::Impl, R::A, R::X},     // $23B XAX.B
    {Op::Pull, 2, F::Impl, R::Z},               // $23C PLZ.W
    {Op::Store, 4, F::DpIndLong, R::ZYX},       // $23D STX.L [dp]
    {Op::Store, 4, F::AbsIndLong, R::ZYX},      // $23E STX.L [abs]
    {Op::Exchange, 1, F::Impl, R::A, R::Y},     // $23F XAY.B
    {Op::StoreZero, 1, F::DpInd},               // $240 STZ.B (dp)
    {Op::StoreZero, 2, F::DpInd},               // $241 STZ.W (dp)
    {Op::StoreZero, 2, F::AbsInd},              // $242 STZ.W (abs)
    {Op::StoreZero, 2, F::AbsIndX},             // $243 STZ.W (abs),X
    {Op::StoreZero, 1, F::DpIndLong},           // $244 STZ.B [dp]
    {Op::StoreZero, 2, F::DpIndLong},           // $245 STZ.W [dp]
    {Op::StoreZero, 2, F::AbsIndLong},          // $246 STZ.W [abs]
    {Op::StoreZero, 2, F::AbsIndLongX},         // $247 STZ.W [abs],X
    {Op::StoreZero, 1, F::DpIndX},              // $248 STZ.B (dp),X
    {Op::StoreZero, 4, F::DpInd},               // $249 STZ.L (dp)
    {Op::StoreZero, 4, F::AbsInd},              // $24A STZ.L (abs)
    {Op::StoreZero, 4, F::AbsIndX},             // $24B STZ.L (abs),X
    {Op::StoreZero, 1, F::DpIndLongX},          // $24C STZ.B [dp],X
    {Op::StoreZero, 4, F::DpIndLong},           // $24D STZ.L [dp]
    {Op::StoreZero, 4, F::AbsIndLong},          // $24E STZ.L [abs]
    {Op::StoreZero, 4, F::AbsIndLongX},         // $24F STZ.L [abs],X
    {Op::StoreZero, 1, F::Long},                // $250 STZ.B long
    {Op::StoreZero, 2, F::DpIndX},              // $251 STZ.W (dp),X
    {Op::StoreZero, 4, F::DpIndX},              // $252 STZ.L (dp),X
    {Op::StoreZero, 2, F::DpX},                 // $253 STZ.W dp,X
    {Op::StoreZero, 1, F::LongX},               // $254 STZ.B long,X
    {Op::StoreZero, 2, F::DpIndLongX},          // $255 STZ.W [dp],X
    {Op::StoreZero, 4, F::DpIndLongX},          // $256 STZ.L [dp],X
    {Op::StoreZero, 4, F::DpX},                 // $257 STZ.L dp,X
    {Op::Compare, 1, F::DpInd, R::X},           // $258 CPX.B (dp)
    {Op::Adc, 2, F::DpInd, R::BA},              // $259 ADC.W (dp)
    {Op::Adc, 2, F::AbsInd, R::BA},             // $25A ADC.W (abs)
    {Op::Adc, 2, F::AbsIndX, R::BA},            // $25B ADC.W (abs),X
    {Op::Compare, 1, F::DpIndLong, R::X},       // $25C CPX.B [dp]
    {Op::Adc, 2, F::DpIndLong, R::BA},          // $25D ADC.W [dp]
    {Op::Adc, 2, F::AbsIndLong, R::BA},         // $25E ADC.W [abs]
    {Op::Adc, 2, F::AbsIndLongX, R::BA},        // $25F ADC.W [abs],X
    {Op::Adc, 1, F::DpIndX, R::A},              // $260 ADC.B (dp),X
    {Op::Adc, 4, F::DpInd, R::CBA},             // $261 ADC.L (dp)
    {Op::Adc, 4, F::AbsInd, R::CBA},            // $262 ADC.L (abs)
    {Op::Adc, 4, F::AbsIndX, R::CBA},           // $263 ADC.L (abs),X
    {Op::Adc, 1, F::DpIndLongX, R::A},          // $264 ADC.B [dp],X
    {Op::Adc, 4, F::DpIndLong, R::CBA},         // $265 ADC.L [dp]
    {Op::Adc, 4, F::AbsIndLong, R::CBA},        // $266 ADC.L [abs]
    {Op::Adc, 4, F::AbsIndLongX, R::CBA},       // $267 ADC.L [abs],X
    {Op::Compare, 1, F::DpY, R::X},             // $268 CPX.B dp,Y
    {Op::Sbc, 2, F::DpInd, R::BA},              // $269 SBC.W (dp)
    {Op::Sbc, 2, F::AbsInd, R::BA},             // $26A SBC.W (abs)
    {Op::Sbc, 2, F::AbsIndX, R::BA},            // $26B SBC.W (abs),X
    {Op::Compare, 1, F::AbsY, R::X},            // $26C CPX.B abs,Y
    {Op::Sbc, 2, F::DpIndLong, R::BA},          // $26D SBC.W [dp]
    {Op::Sbc, 2, F::AbsIndLong, R::BA},         // $26E SBC.W [abs]
    {Op::Sbc, 2, F::AbsIndLongX, R::BA},        // $26F SBC.W [abs],X
    {Op::Sbc, 1, F::DpIndX, R::A},              // $270 SBC.B (dp),X
    {Op::Sbc, 4, F::DpInd, R::CBA},             // $271 SBC.L (dp)
    {Op::Sbc, 4, F::AbsInd, R::CBA},            // $272 SBC.L (abs)
    {Op::Sbc, 4, F::AbsIndX, R::CBA},           // $273 SBC.L (abs),X
    {Op::Sbc, 1, F::DpIndLongX, R::A},          // $274 SBC.B [dp],X
    {Op::Sbc, 4, F::DpIndLong, R::CBA},         // $275 SBC.L [dp]
    {Op::Sbc, 4, F::AbsIndLong, R::CBA},        // $276 SBC.L [abs]
    {Op::Sbc, 4, F::AbsIndLongX, R::CBA},       // $277 SBC.L [abs],X
    {Op::Compare, 2, F::DpInd, R::YX},          // $278 CPX.W (dp)
    {Op::Compare, 2, F::DpInd, R::BA},          // $279 CMP.W (dp)
    {Op::Compare, 2, F::AbsInd, R::BA},         // $27A CMP.W (abs)
    {Op::Compare, 2, F::AbsIndX, R::BA},        // $27B CMP.W (abs),X
    {Op::Compare, 2, F::DpIndLong, R::YX},      // $27C CPX.W [dp]
    {Op::Compare, 2, F::DpIndLong, R::BA},      // $27D CMP.W [dp]
    {Op::Compare, 2, F::AbsIndLong, R::BA},     // $27E CMP.W [abs]
    {Op::Compare, 2, F::AbsIndLongX, R::BA},    // $27F CMP.W [abs],X
    {Op::Compare, 1, F::DpIndX, R::A},          // $280 CMP.B (dp),X
    {Op::Compare, 4, F::DpInd, R::CBA},         // $281 CMP.L (dp)
    {Op::Compare, 4, F::AbsInd, R::CBA},        // $282 CMP.L (abs)
    {Op::Compare, 4, F::AbsIndX, R::CBA},       // $283 CMP.L (abs),X
    {Op::Compare, 1, F::DpIndLongX, R::A},      // $284 CMP.B [dp],X
    {Op::Compare, 4, F::DpIndLong, R::CBA},     // $285 CMP.L [dp]
    {Op::Compare, 4, F::AbsIndLong, R::CBA},    // $286 CMP.L [abs]
    {Op::Compare, 4, F::AbsIndLongX, R::CBA},   // $287 CMP.L [abs],X
    {Op::Compare, 2, F::AbsInd, R::YX},         // $288 CPX.W (abs)
    {Op::Ora, 2, F::DpInd, R::BA},              // $289 ORA.W (dp)
    {Op::Ora, 2, F::AbsInd, R::BA},             // $28A ORA.W (abs)
    {Op::Ora, 2, F::AbsIndX, R::BA},            // $28B ORA.W (abs),X
    {Op::Compare, 2, F::AbsIndLong, R::YX},     // $28C CPX.W [abs]
    {Op::Ora, 2, F::DpIndLong, R::BA},          // $28D ORA.W [dp]
    {Op::Ora, 2, F::AbsIndLong, R::BA},         // $28E ORA.W [abs]
    {Op::Ora, 2, F::AbsIndLongX, R::BA},        // $28F ORA.W [abs],X
    {Op::Ora, 1, F::DpIndX, R::A},              // $290 ORA.B (dp),X
    {Op::Ora, 4, F::DpInd, R::CBA},             // $291 ORA.L (dp)
    {Op::Ora, 4, F::AbsInd, R::CBA},            // $292 ORA.L (abs)
    {Op::Ora, 4, F::AbsIndX, R::CBA},           // $293 ORA.L (abs),X
    {Op::Ora, 1, F::DpIndLongX, R::A},          // $294 ORA.B [dp],X
    {Op::Ora, 4, F::DpIndLong, R::CBA},         // $295 ORA.L [dp]
    {Op::Ora, 4, F::AbsIndLong, R::CBA},        // $296 ORA.L [abs]
    {Op::Ora, 4, F::AbsIndLongX, R::CBA},       // $297 ORA.L [abs],X
    {Op::Compare, 4, F::DpInd, R::ZYX},         // $298 CPX.L (dp)
    {Op::And, 2, F::DpInd, R::BA},              // $299 AND.W (dp)
    {Op::And, 2, F::AbsInd, R::BA},             // $29A AND.W (abs)
    {Op::And, 2, F::AbsIndX, R::BA},            // $29B AND.W (abs),X
    {Op::Compare, 4, F::DpIndLong, R::ZYX},     // $29C CPX.L [dp]
    {Op::And, 2, F::DpIndLong, R::BA},          // $29D AND.W [dp]
    {Op::And, 2, F::AbsIndLong, R::BA},         // $29E AND.W [abs]
    {Op::And, 2, F::AbsIndLongX, R::BA},        // $29F AND.W [abs],X
    {Op::And, 1, F::DpIndX, R::A},              // $2A0 AND.B (dp),X
    {Op::And, 4, F::DpInd, R::CBA},             // $2A1 AND.L (dp)
    {Op::And, 4, F::AbsInd, R::CBA},            // $2A2 AND.L (abs)
    {Op::And, 4, F::AbsIndX, R::CBA},           // $2A3 AND.L (abs),X
    {Op::And, 1, F::DpIndLongX, R::A},          // $2A4 AND.B [dp],X
    {Op::And, 4, F::DpIndLong, R::CBA},         // $2A5 AND.L [dp]
    {Op::And, 4, F::AbsIndLong, R::CBA},        // $2A6 AND.L [abs]
    {Op::And, 4, F::AbsIndLongX, R::CBA},       // $2A7 AND.L [abs],X
    {Op::Compare, 4, F::AbsInd, R::ZYX},        // $2A8 CPX.L (abs)
    {Op::Eor, 2, F::DpInd, R::BA},              // $2A9 EOR.W (dp)
    {Op::Eor, 2, F::AbsInd, R::BA},             // $2AA EOR.W (abs)
    {Op::Eor, 2, F::AbsIndX, R::BA},            // $2AB EOR.W (abs),X
    {Op::Compare, 4, F::AbsIndLong, R::ZYX},    // $2AC CPX.L [abs]
    {Op::Eor, 2, F::DpIndLong, R::BA},          // $2AD EOR.W [dp]
    {Op::Eor, 2, F::AbsIndLong, R::BA},         // $2AE EOR.W [abs]
    {Op::Eor, 2, F::AbsIndLongX, R::BA},        // $2AF EOR.W [abs],X
    {Op::Eor, 1, F::DpIndX, R::A},              // $2B0 EOR.B (dp),X
    {Op::Eor, 4, F::DpInd, R::CBA},             // $2B1 EOR.L (dp)
    {Op::Eor, 4, F::AbsInd, R::CBA},            // $2B2 EOR.L (abs)
    {Op::Eor, 4, F::AbsIndX, R::CBA},           // $2B3 EOR.L (abs),X
    {Op::Eor, 1, F::DpIndLongX, R::A},          // $2B4 EOR.B [dp],X
    {Op::Eor, 4, F::DpIndLong, R::CBA},         // $2B5 EOR.L [dp]
    {Op::Eor, 4, F::AbsIndLong, R::CBA},        // $2B6 EOR.L [abs]
    {Op::Eor, 4, F::AbsIndLongX, R::CBA},       // $2B7 EOR.L [abs],X
    {Op::Asl, 2, F::Dp},                        // $2B8 ASL.W dp
    {Op::Asl, 4, F::Dp},                        // $2B9 ASL.L dp
    {Op::Asl, 2, F::DpX},                       // $2BA ASL.W dp,X
    {Op::Asl, 4, F::DpX},                       // $2BB ASL.L dp,X
    {Op::Asl, 2, F::Abs},                       // $2BC ASL.W abs
    {Op::Asl, 4, F::Abs},                       // $2BD ASL.L abs
    {Op::Asl, 2, F::AbsX},                      // $2BE ASL.W abs,X
    {Op::Asl, 4, F::AbsX},                      // $2BF ASL.L abs,X
    {Op::Compare, 1, F::Long, R::X},            // $2C0 CPX.B long
    {Op::Asl, 1, F::Long},                      // $2C1 ASL.B long
    {Op::Asl, 2, F::Long},                      // $2C2 ASL.W long
    {Op::Asl, 4, F::Long},                      // $2C3 ASL.L long
    {Op::Lsr, 2, F::Dp},                        // $2C4 LSR.W dp
    {Op::Lsr, 4, F::Dp},                        // $2C5 LSR.L dp
    {Op::Lsr, 2, F::DpX},                       // $2C6 LSR.W dp,X
    {Op::Lsr, 4, F::DpX},                       // $2C7 LSR.L dp,X
    {Op::Lsr, 2, F::Abs},                       // $2C8 LSR.W abs
    {Op::Lsr, 4, F::Abs},                       // $2C9 LSR.L abs
    {Op::Lsr, 2, F::AbsX},                      // $2CA LSR.W abs,X
    {Op::Lsr, 4, F::AbsX},                      // $2CB LSR.L abs,X
    {Op::Compare, 1, F::DpX, R::Y},             // $2CC CPY.B dp,X
    {Op::Lsr, 1, F::Long},                      // $2CD LSR.B long
    {Op::Lsr, 2, F::Long},                      // $2CE LSR.W long
    {Op::Lsr, 4, F::Long},                      // $2CF LSR.L long
    {Op::Rol, 2, F::Dp},                        // $2D0 ROL.W dp
    {Op::Rol, 4, F::Dp},                        // $2D1 ROL.L dp
    {Op::Rol, 2, F::DpX},                       // $2D2 ROL.W dp,X
    {Op::Rol, 4, F::DpX},                       // $2D3 ROL.L dp,X
    {Op::Rol, 2, F::Abs},                       // $2D4 ROL.W abs
    {Op::Rol, 4, F::Abs},                       // $2D5 ROL.L abs
    {Op::Rol, 2, F::AbsX},                      // $2D6 ROL.W abs,X
    {Op::Rol, 4, F::AbsX},                      // $2D7 ROL.L abs,X
    {Op::Compare, 1, F::AbsX, R::Y},            // $2D8 CPY.B abs,X
    {Op::Rol, 1, F::Long},                      // $2D9 ROL.B long
    {Op::Rol, 2, F::Long},                      // $2DA ROL.W long
    {Op::Rol, 4, F::Long},                      // $2DB ROL.L long
    {Op::Ror, 2, F::Dp},                        // $2DC ROR.W dp
    {Op::Ror, 4, F::Dp},                        // $2DD ROR.L dp
    {Op::Ror, 2, F::DpX},                       // $2DE ROR.W dp,X
    {Op::Ror, 4, F::DpX},                       // $2DF ROR.L dp,X
    {Op::Ror, 2, F::Abs},                       // $2E0 ROR.W abs
    {Op::Ror, 4, F::Abs},                       // $2E1 ROR.L abs
    {Op::Ror, 2, F::AbsX},                      // $2E2 ROR.W abs,X
    {Op::Ror, 4, F::AbsX},                      // $2E3 ROR.L abs,X
    {Op::Compare, 1, F::DpInd, R::Y},           // $2E4 CPY.B (dp)
    {Op::Ror, 1, F::Long},                      // $2E5 ROR.B long
    {Op::Ror, 2, F::Long},                      // $2E6 ROR.W long
    {Op::Ror, 4, F::Long},                      // $2E7 ROR.L long
    {Op::Inc, 2, F::Dp},                        // $2E8 INC.W dp
    {Op::Inc, 4, F::Dp},                        // $2E9 INC.L dp
    {Op::Inc, 2, F::DpX},                       // $2EA INC.W dp,X
    {Op::Inc, 4, F::DpX},                       // $2EB INC.L dp,X
    {Op::Inc, 2, F::Abs},                       // $2EC INC.W abs
    {Op::Inc, 4, F::Abs},                       // $2ED INC.L abs
    {Op::Inc, 2, F::AbsX},                      // $2EE INC.W abs,X
    {Op::Inc, 4, F::AbsX},                      // $2EF INC.L abs,X
    {Op::Compare, 1, F::DpIndLong, R::Y},       // $2F0 CPY.B [dp]
    {Op::Inc, 1, F::Long},                      // $2F1 INC.B long
    {Op::Inc, 2, F::Long},                      // $2F2 INC.W long
    {Op::Inc, 4, F::Long},                      // $2F3 INC.L long
    {Op::Dec, 2, F::Dp},                        // $2F4 DEC.W dp
    {Op::Dec, 4, F::Dp},                        // $2F5 DEC.L dp
    {Op::Dec, 2, F::DpX},                       // $2F6 DEC.W dp,X
    {Op::Dec, 4, F::DpX},                       // $2F7 DEC.L dp,X
    {Op::Dec, 2, F::Abs},                       // $2F8 DEC.W abs
    {Op::Dec, 4, F::Abs},                       // $2F9 DEC.L abs
    {Op::Dec, 2, F::AbsX},                      // $2FA DEC.W abs,X
    {Op::Dec, 4, F::AbsX},                      // $2FB DEC.L abs,X
    {Op::Store, 1, F::AbsX, R::Y},              // $2FC STY.B abs,X
    {Op::Dec, 1, F::Long},                      // $2FD DEC.B long
    {Op::Dec, 2, F::Long},                      // $2FE DEC.W long
    {Op::Dec, 4, F::Long},                      // $2FF DEC.L long
    // Page 3 (prefix $DB)
    {Op::Mul, 1, F::Imm8, R::A},                // $300 MUL.B #8
    {Op::Div, 1, F::Imm8, R::A},                // $301 DIV.B #8
    {Op::VecMove, 1, F::Vec3},                  // $302 MOV.V dp,dp,dp
    {},                                         // $303 ???
    {Op::Mul, 1, F::Dp, R::A},                  // $304 MUL.B dp
    {Op::Div, 1, F::Dp, R::A},                  // $305 DIV.B dp
    {Op::VecZero, 1, F::Vec2},                  // $306 STZ.V dp,dp
    {},                                         // $307 ???
    {Op::Mul, 1, F::DpX, R::A},                 // $308 MUL.B dp,X
    {Op::Div, 1, F::DpX, R::A},                 // $309 DIV.B dp,X
    {Op::VecFill, 1, F::Vec2},                  // $30A STB.V dp,dp
    {},                                         // $30B ???
    {Op::Mul, 1, F::DpInd, R::A},               // $30C MUL.B (dp)
    {Op::Div, 1, F::DpInd, R::A},               // $30D DIV.B (dp)
    {},                                         // $30E ???
    {},                                         // $30F ???
    {Op::Mul, 1, F::DpIndX, R::A},              // $310 MUL.B (dp),X
    {Op::Div, 1, F::DpIndX, R::A},              // $311 DIV.B (dp),X
    {},                                         // $312 ???
    {},                                         // $313 ???
    {Op::Mul, 1, F::DpIndLong, R::A},           // $314 MUL.B [dp]
    {Op::Div, 1, F::DpIndLong, R::A},           // $315 DIV.B [dp]
    {},                                         // $316 ???
    {},                                         // $317 ???
    {Op::Mul, 1, F::DpIndLongX, R::A},          // $318 MUL.B [dp],X
    {Op::Div, 1, F::DpIndLongX, R::A},          // $319 DIV.B [dp],X
    {},                                         // $31A ???
    {},                                         // $31B ???
    {Op::Mul, 1, F::Abs, R::A},                 // $31C MUL.B abs
    {Op::Div, 1, F::Abs, R::A},                 // $31D DIV.B abs
    {},                                         // $31E ???
    {},                                         // $31F ???
    {Op::Mul, 1, F::AbsX, R::A},                // $320 MUL.B abs,X
    {Op::Div, 1, F::AbsX, R::A},                // $321 DIV.B abs,X
    {},                                         // $322 ???
    {},                                         // $323 ???
    {Op::Mul, 1, F::Long, R::A},                // $324 MUL.B long
    {Op::Div, 1, F::Long, R::A},                // $325 DIV.B long
    {Op::VecRotate, 1, F::Vec2},                // $326 ROL.V dp,dp
    {},                                         // $327 ???
    {Op::Mul, 1, F::LongX, R::A},               // $328 MUL.B long,X
    {Op::Div, 1, F::LongX, R::A},               // $329 DIV.B long,X
    {},                                         // $32A ???
    {},                                         // $32B ???
    {Op::Mul, 2, F::Imm8, R::BA},               // $32C MUL.W #8
    {Op::Div, 2, F::Imm8, R::BA},               // $32D DIV.W #8
    {},                                         // $32E ???
    {},                                         // $32F ???
    {Op::Mul, 2, F::Imm16, R::BA},              // $330 MUL.W #16
    {Op::Div, 2, F::Imm16, R::BA},              // $331 DIV.W #16
    {},                                         // $332 ???
    {},                                         // $333 ???
    {Op::Mul, 2, F::Dp, R::BA},                 // $334 MUL.W dp
    {Op::Div, 2, F::Dp, R::BA},                 // $335 DIV.W dp
    {},                                         // $336 ???
    {},                                         // $337 ???
    {Op::Mul, 2, F::DpX, R::BA},                // $338 MUL.W dp,X
    {Op::Div, 2, F::DpX, R::BA},                // $339 DIV.W dp,X
    {Op::VecAdd, 1, F::Vec4},                   // $33A ADC.V dp,dp,dp,dp
    {},                                         // $33B ???
    {Op::Mul, 2, F::DpInd, R::BA},              // $33C MUL.W (dp)
    {Op::Div, 2, F::DpInd, R::BA},              // $33D DIV.W (dp)
    {Op::VecSubtract, 1, F::Vec4},              // $33E SBC.V dp,dp,dp,dp
    {},                                         // $33F ???
    {Op::Mul, 2, F::DpIndX, R::BA},             // $340 MUL.W (dp),X
    {Op::Div, 2, F::DpIndX, R::BA},             // $341 DIV.W (dp),X
    {},                                         // $342 ???
    {},                                         // $343 ???
    {Op::Mul, 2, F::DpIndLong, R::BA},          // $344 MUL.W [dp]
    {Op::Div, 2, F::DpIndLong, R::BA},          // $345 DIV.W [dp]
    {},                                         // $346 ???
    {},                                         // $347 ???
    {Op::Mul, 2, F::DpIndLongX, R::BA},         // $348 MUL.W [dp],X
    {Op::Div, 2, F::DpIndLongX, R::BA},         // $349 DIV.W [dp],X
    {},                                         // $34A ???
    {},                                         // $34B ???
    {Op::Mul, 2, F::Abs, R::BA},                // $34C MUL.W abs
    {Op::Div, 2, F::Abs, R::BA},                // $34D DIV.W abs
    {},                                         // $34E ???
    {},                                         // $34F ???
    {Op::Mul, 2, F::AbsX, R::BA},               // $350 MUL.W abs,X
    {Op::Div, 2, F::AbsX, R::BA},               // $351 DIV.W abs,X
    {},                                         // $352 ???
    {},                                         // $353 ???
    {Op::Mul, 2, F::Long, R::BA},               // $354 MUL.W long
    {Op::Div, 2, F::Long, R::BA},               // $355 DIV.W long
    {},                                         // $356 ???
    {},                                         // $357 ???
    {Op::Mul, 2, F::LongX, R::BA},              // $358 MUL.W long,X
    {Op::Div, 2, F::LongX, R::BA},              // $359 DIV.W long,X
    {},                                         // $35A ???
    {},                                         // $35B ???
    {Op::Mul, 4, F::Imm8, R::CBA},              // $35C MUL.L #8
    {Op::Div, 4, F::Imm8, R::CBA},              // $35D DIV.L #8
    {},                                         // $35E ???
    {},                                         // $35F ???
    {Op::Mul, 4, F::Imm16, R::CBA},             // $360 MUL.L #16
    {Op::Div, 4, F::Imm16, R::CBA},             // $361 DIV.L #16
    {},                                         // $362 ???
    {},                                         // $363 ???
    {Op::Mul, 4, F::Imm32, R::CBA},             // $364 MUL.L #32
    {Op::Div, 4, F::Imm32, R::CBA},             // $365 DIV.L #32
    {},                                         // $366 ???
    {},                                         // $367 ???
    {Op::Mul, 4, F::Dp, R::CBA},                // $368 MUL.L dp
    {Op::Div, 4, F::Dp, R::CBA},                // $369 DIV.L dp
    {},                                         // $36A ???
    {},                                         // $36B ???
    {Op::Mul, 4, F::DpInd, R::CBA},             // $36C MUL.L (dp)
    {Op::Div, 4, F::DpInd, R::CBA},             // $36D DIV.L (dp)
    {},                                         // $36E ???
    {},                                         // $36F ???
    {Op::Mul, 4, F::DpIndLong, R::CBA},         // $370 MUL.L [dp]
    {Op::Div, 4, F::DpIndLong, R::CBA},         // $371 DIV.L [dp]
    {},                                         // $372 ???
    {},                                         // $373 ???
    {Op::Mul, 4, F::Abs, R::CBA},               // $374 MUL.L abs
    {Op::Div, 4, F::Abs, R::CBA},               // $375 DIV.L abs
    {},                                         // $376 ???
    {},                                         // $377 ???
    {Op::Mul, 4, F::Long, R::CBA},              // $378 MUL.L long
    {Op::Div, 4, F::Long, R::CBA},              // $379 DIV.L long
    {},                                         // $37A ???
    {},                                         // $37B ???
    {},                                         // $37C ???
    {},                                         // $37D ???
    {},                                         // $37E ???
    {},                                         // $37F ???
}};
}  // namespace cpu65_ext_table

inline constexpr const auto& cpu65_ExtSlots = cpu65_ext_table::kSlots;
