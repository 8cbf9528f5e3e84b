// Generic operation bodies of page 0: one per operation shape, with the
// addressing mode and the operation as template parameters, so each
// instantiation is one straight handler. A page-0 row names its mode and a
// body (cpu65_Body below); cpu65_BindBody turns the two into the handler.
#pragma once

#include <cstdint>

#include "cpu65/addressing.h"
#include "cpu65/alu.h"
#include "cpu65/modes.h"
#include "cpu65/opcode_table.h"

using cpu65_ValueOperation = void (*)(uint8_t);
using cpu65_ModifyOperation = uint8_t (*)(uint8_t);

// register = B(ea()); Z, N.
template <cpu65_Mode M, uint8_t& Register>
void cpu65_LoadByteEA() {
  cpu65_SetZN(Register = cpu65_ReadByte(cpu65_EA<M>()));
}

template <uint8_t& Register>
void cpu65_LoadImmediate() {
  cpu65_SetZN(Register = cpu65_FetchByte());
}

template <cpu65_Mode M, uint8_t& Register>
void cpu65_StoreByteEA() {
  cpu65_WriteByte(cpu65_EA<M>(), Register);
}

template <cpu65_Mode M>
void cpu65_StoreZeroEA() {
  cpu65_WriteByte(cpu65_EA<M>(), 0);
}

// alu(operand byte at the PC).
template <cpu65_ValueOperation ALU>
void cpu65_ALUImmediate() {
  ALU(cpu65_FetchByte());
}

// alu(B(ea())).
template <cpu65_Mode M, cpu65_ValueOperation ALU>
void cpu65_ALUByteEA() {
  ALU(cpu65_ReadByte(cpu65_EA<M>()));
}

// Reads the byte at ea(), writes the operation's result back to the same address.
template <cpu65_Mode M, cpu65_ModifyOperation OP>
void cpu65_ModifyByteEA() {
  const int64_t address = cpu65_EA<M>();
  cpu65_WriteByte(address, OP(cpu65_ReadByte(address)));
}

template <cpu65_ModifyOperation OP, uint8_t& Register>
void cpu65_ModifyRegister() {
  Register = OP(Register);
}

// Copies one 8-bit register into another; Z, N from the byte.
template <uint8_t& From, uint8_t& To>
void cpu65_Transfer() {
  cpu65_SetZN(To = From);
}

template <uint8_t& Flag, uint8_t Value>
void cpu65_SetFlag() {
  Flag = Value;
}

// The conditional branches: taken when the flag has the value.
template <uint8_t& Flag, uint8_t Value>
void cpu65_BranchIf() {
  cpu65_PC = cpu65_BranchTarget(Flag == Value);
}

// ---- Bodies as data ------------------------------------------------------------------

enum class cpu65_BodyKind : uint8_t {
  Own,        // a handler of its own, which reads its operand itself
  Alu,        // Value(operand byte): immediate or at the mode's address
  Modify,     // the byte at the mode's address
  ModifyRegister,  // Register, in the implied mode
  Load,       // Register from the operand byte
  Store,      // Register to the mode's address
  StoreZero,  // 0 to the mode's address
  Transfer,   // Register to Register2
  SetFlag,    // Register (a flag) = Bit
  BranchIf,   // taken when Register (a flag) == Bit
};

// What a page-0 handler does, as constant data that cpu65_BindBody reads.
struct cpu65_Body {
  cpu65_BodyKind Kind = cpu65_BodyKind::Own;
  cpu65_Handler Handler = nullptr;
  cpu65_ValueOperation Value = nullptr;
  cpu65_ModifyOperation Modify = nullptr;
  uint8_t* Register = nullptr;
  uint8_t* Register2 = nullptr;
  uint8_t Bit = 0;
};

namespace cpu65_bodies {
using K = cpu65_BodyKind;
constexpr cpu65_Body Own(cpu65_Handler h) { return {.Kind = K::Own, .Handler = h}; }
constexpr cpu65_Body Alu(cpu65_ValueOperation op) { return {.Kind = K::Alu, .Value = op}; }
constexpr cpu65_Body Modify(cpu65_ModifyOperation op) { return {.Kind = K::Modify, .Modify = op}; }
constexpr cpu65_Body Modify(cpu65_ModifyOperation op, uint8_t& r) {
  return {.Kind = K::ModifyRegister, .Modify = op, .Register = &r};
}
constexpr cpu65_Body Load(uint8_t& r) { return {.Kind = K::Load, .Register = &r}; }
constexpr cpu65_Body Store(uint8_t& r) { return {.Kind = K::Store, .Register = &r}; }
constexpr cpu65_Body StoreZero() { return {.Kind = K::StoreZero}; }
constexpr cpu65_Body Transfer(uint8_t& from, uint8_t& to) {
  return {.Kind = K::Transfer, .Register = &from, .Register2 = &to};
}
constexpr cpu65_Body SetFlag(uint8_t& flag, uint8_t value) {
  return {.Kind = K::SetFlag, .Register = &flag, .Bit = value};
}
constexpr cpu65_Body BranchIf(uint8_t& flag, uint8_t value) {
  return {.Kind = K::BranchIf, .Register = &flag, .Bit = value};
}
}  // namespace cpu65_bodies

// The handler of a body in a mode, for a description D with the static
// members Mode and Body. A body that does not fit its mode fails to compile,
// so a row cannot show one operand and fetch another.
template <typename D>
constexpr cpu65_Handler cpu65_BindBody() {
  using enum cpu65_BodyKind;
  constexpr cpu65_Mode M = D::Mode;
  constexpr cpu65_Body B = D::Body;
  constexpr bool immediate = M == cpu65_Mode::Imm8;
  constexpr bool implied = M == cpu65_Mode::Impl;
  if constexpr (B.Kind == Own) {
    return B.Handler;
  } else if constexpr (B.Kind == Alu) {
    if constexpr (immediate) return cpu65_ALUImmediate<D::Body.Value>;
    else return cpu65_ALUByteEA<M, D::Body.Value>;
  } else if constexpr (B.Kind == Modify) {
    return cpu65_ModifyByteEA<M, D::Body.Modify>;
  } else if constexpr (B.Kind == ModifyRegister) {
    static_assert(implied, "a register instruction has no operand");
    return cpu65_ModifyRegister<D::Body.Modify, *D::Body.Register>;
  } else if constexpr (B.Kind == Load) {
    if constexpr (immediate) return cpu65_LoadImmediate<*D::Body.Register>;
    else return cpu65_LoadByteEA<M, *D::Body.Register>;
  } else if constexpr (B.Kind == Store) {
    return cpu65_StoreByteEA<M, *D::Body.Register>;
  } else if constexpr (B.Kind == StoreZero) {
    return cpu65_StoreZeroEA<M>;
  } else if constexpr (B.Kind == Transfer) {
    static_assert(implied, "a transfer has no operand");
    return cpu65_Transfer<*D::Body.Register, *D::Body.Register2>;
  } else if constexpr (B.Kind == SetFlag) {
    static_assert(implied, "a flag instruction has no operand");
    return cpu65_SetFlag<*D::Body.Register, D::Body.Bit>;
  } else {
    static_assert(M == cpu65_Mode::Rel8, "a conditional branch takes an 8-bit displacement");
    return cpu65_BranchIf<*D::Body.Register, D::Body.Bit>;
  }
}
