// Generic operation bodies: one per operation shape, with the effective-address
// function and the operation as template parameters, so each instantiation is
// one straight handler. The opcode table binds opcode -> body + operation.
#pragma once

#include <cstdint>

#include "cpu65/addressing.h"
#include "cpu65/alu.h"

using cpu65_AddressFunction = int64_t (*)();
using cpu65_ValueOperation = void (*)(uint8_t);
using cpu65_ModifyOperation = uint8_t (*)(uint8_t);

// register = B(ea()); Z, N.
template <cpu65_AddressFunction EA, uint8_t& Register>
void cpu65_LoadByteEA() {
  cpu65_SetZN(Register = cpu65_ReadByte(EA()));
}

template <uint8_t& Register>
void cpu65_LoadImmediate() {
  cpu65_SetZN(Register = cpu65_FetchByte());
}

template <cpu65_AddressFunction EA, uint8_t& Register>
void cpu65_StoreByteEA() {
  cpu65_WriteByte(EA(), Register);
}

template <cpu65_AddressFunction EA>
void cpu65_StoreZeroEA() {
  cpu65_WriteByte(EA(), 0);
}

// alu(operand byte at the PC).
template <cpu65_ValueOperation ALU>
void cpu65_ALUImmediate() {
  ALU(cpu65_FetchByte());
}

// alu(B(ea())).
template <cpu65_AddressFunction EA, cpu65_ValueOperation ALU>
void cpu65_ALUByteEA() {
  ALU(cpu65_ReadByte(EA()));
}

// Reads the byte at ea(), writes the operation's result back to the same address.
template <cpu65_AddressFunction EA, cpu65_ModifyOperation OP>
void cpu65_ModifyByteEA() {
  const int64_t address = EA();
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
