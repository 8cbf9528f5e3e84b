// Generic operation bodies of page 0: one per operation shape, with the
// addressing mode, the operation and the core as template parameters, so each
// instantiation is one straight handler. A page-0 description names its mode
// and a body (cpu65_Body below); cpu65_Execute runs the two on a core, and
// cpu65_BindBody gives the handler that runs them on the globals.
#pragma once

#include <cstdint>

#include "cpu65/addressing.h"
#include "cpu65/alu.h"
#include "cpu65/control_flow.h"
#include "cpu65/modes.h"
#include "cpu65/opcode_table.h"

// The operations that take a value: A (or the register of a compare) with
// the operand byte.
enum class cpu65_Alu : uint8_t { ORA, AND, EOR, ADC, SBC, CMP, BIT, BITImmediate };

// The read-modify-write operations: the new byte from the old one.
enum class cpu65_Rmw : uint8_t { ASL, ROL, LSR, ROR, INC, DEC, TSB, TRB };

enum class cpu65_BodyKind : uint8_t {
  Own,             // a handler of its own (cpu65_Own), which reads its operand itself
  Alu,             // Alu(operand byte): immediate or at the mode's address
  Modify,          // the byte at the mode's address
  ModifyRegister,  // Register, in the implied mode
  Load,            // Register from the operand byte
  Store,           // Register to the mode's address
  StoreZero,       // 0 to the mode's address
  Transfer,        // Register to Register2
  SetFlag,         // Flag = Bit
  BranchIf,        // taken when Flag == Bit
};

// What a page-0 handler does, as constant data.
struct cpu65_Body {
  cpu65_BodyKind Kind = cpu65_BodyKind::Own;
  cpu65_Own Own = cpu65_Own::NOP;
  cpu65_Alu Alu = cpu65_Alu::ORA;
  cpu65_Rmw Rmw = cpu65_Rmw::ASL;
  cpu65_ExtReg Register = cpu65_ExtReg::None;
  cpu65_ExtReg Register2 = cpu65_ExtReg::None;
  cpu65_Flag Flag = cpu65_Flag::C;
  uint8_t Bit = 0;
};

namespace cpu65_bodies {
using K = cpu65_BodyKind;
constexpr cpu65_Body Own(cpu65_Own op) { return {.Kind = K::Own, .Own = op}; }
constexpr cpu65_Body Alu(cpu65_Alu op) { return {.Kind = K::Alu, .Alu = op}; }
constexpr cpu65_Body Compare(cpu65_ExtReg r) {
  return {.Kind = K::Alu, .Alu = cpu65_Alu::CMP, .Register = r};
}
constexpr cpu65_Body Modify(cpu65_Rmw op) { return {.Kind = K::Modify, .Rmw = op}; }
constexpr cpu65_Body Modify(cpu65_Rmw op, cpu65_ExtReg r) {
  return {.Kind = K::ModifyRegister, .Rmw = op, .Register = r};
}
constexpr cpu65_Body Load(cpu65_ExtReg r) { return {.Kind = K::Load, .Register = r}; }
constexpr cpu65_Body Store(cpu65_ExtReg r) { return {.Kind = K::Store, .Register = r}; }
constexpr cpu65_Body StoreZero() { return {.Kind = K::StoreZero}; }
constexpr cpu65_Body Transfer(cpu65_ExtReg from, cpu65_ExtReg to) {
  return {.Kind = K::Transfer, .Register = from, .Register2 = to};
}
constexpr cpu65_Body SetFlag(cpu65_Flag flag, uint8_t value) {
  return {.Kind = K::SetFlag, .Flag = flag, .Bit = value};
}
constexpr cpu65_Body BranchIf(cpu65_Flag flag, uint8_t value) {
  return {.Kind = K::BranchIf, .Flag = flag, .Bit = value};
}
}  // namespace cpu65_bodies

// ---- The operations by name -------------------------------------------------------------

template <cpu65_Alu Op, cpu65_ExtReg R, class K>
[[gnu::always_inline]] inline void cpu65_ApplyAlu(K& k, uint8_t m) {
  using enum cpu65_Alu;
  if constexpr (Op == ORA) cpu65_OpORA(k, m);
  else if constexpr (Op == AND) cpu65_OpAND(k, m);
  else if constexpr (Op == EOR) cpu65_OpEOR(k, m);
  else if constexpr (Op == ADC) cpu65_ADC_B(k, m);
  else if constexpr (Op == SBC) cpu65_SBC_B(k, m);
  else if constexpr (Op == CMP) cpu65_OpCompare<R>(k, m);
  else if constexpr (Op == BIT) cpu65_OpBIT(k, m);
  else cpu65_OpBITImmediate(k, m);
}

template <cpu65_Rmw Op, class K>
[[gnu::always_inline]] inline uint8_t cpu65_ApplyRmw(K& k, uint8_t m) {
  using enum cpu65_Rmw;
  if constexpr (Op == ASL) return cpu65_OpASL(k, m);
  else if constexpr (Op == ROL) return cpu65_OpROL(k, m);
  else if constexpr (Op == LSR) return cpu65_OpLSR(k, m);
  else if constexpr (Op == ROR) return cpu65_OpROR(k, m);
  else if constexpr (Op == INC) return cpu65_OpINC(k, m);
  else if constexpr (Op == DEC) return cpu65_OpDEC(k, m);
  else if constexpr (Op == TSB) return cpu65_OpTSB(k, m);
  else return cpu65_OpTRB(k, m);
}

// ---- Running a body in a mode -----------------------------------------------------------

// The body B in the mode M on the core k. A body that does not fit its mode
// fails to compile, so a row cannot show one operand and fetch another.
template <cpu65_Mode M, cpu65_Body B, class K>
[[gnu::always_inline]] inline void cpu65_Execute(K& k) {
  using enum cpu65_BodyKind;
  constexpr bool immediate = M == cpu65_Mode::Imm8;
  constexpr bool implied = M == cpu65_Mode::Impl;
  if constexpr (B.Kind == Own) {
    cpu65_RunOwn<B.Own>(k);
  } else if constexpr (B.Kind == Alu) {
    if constexpr (immediate) cpu65_ApplyAlu<B.Alu, B.Register>(k, k.FetchByte());
    else cpu65_ApplyAlu<B.Alu, B.Register>(k, k.Read(cpu65_Where<M>(k)));
  } else if constexpr (B.Kind == Modify) {
    const auto at = cpu65_Where<M>(k);
    k.Write(at, cpu65_ApplyRmw<B.Rmw>(k, k.Read(at)));
  } else if constexpr (B.Kind == ModifyRegister) {
    static_assert(implied, "a register instruction has no operand");
    uint8_t& r = cpu65_Byte<B.Register>(k);
    r = cpu65_ApplyRmw<B.Rmw>(k, r);
  } else if constexpr (B.Kind == Load) {
    uint8_t m;
    if constexpr (immediate) m = k.FetchByte();
    else m = k.Read(cpu65_Where<M>(k));
    k.SetZN(cpu65_Byte<B.Register>(k) = m);
  } else if constexpr (B.Kind == Store) {
    // The register is read after the address is formed, during which an io
    // handler may have changed it.
    const auto at = cpu65_Where<M>(k);
    k.Write(at, cpu65_Byte<B.Register>(k));
  } else if constexpr (B.Kind == StoreZero) {
    k.Write(cpu65_Where<M>(k), 0);
  } else if constexpr (B.Kind == Transfer) {
    static_assert(implied, "a transfer has no operand");
    k.SetZN(cpu65_Byte<B.Register2>(k) = cpu65_Byte<B.Register>(k));
  } else if constexpr (B.Kind == SetFlag) {
    static_assert(implied, "a flag instruction has no operand");
    cpu65_SetFlag<B.Flag>(k, B.Bit);
  } else {
    static_assert(M == cpu65_Mode::Rel8, "a conditional branch takes an 8-bit displacement");
    cpu65_Branch(k, cpu65_FlagIs<B.Flag>(k) == B.Bit);
  }
}

// The handler of the column: the body on the globals.
template <cpu65_Mode M, cpu65_Body B>
void cpu65_GlobalHandler() {
  cpu65_GlobalCore k;
  cpu65_Execute<M, B>(k);
}

template <cpu65_Mode M, cpu65_Body B>
constexpr cpu65_Handler cpu65_BindBody() {
  return cpu65_GlobalHandler<M, B>;
}
