// The executor behind every command-table entry: a template over the entry,
// which takes its operation, working size and operand sizes from the entry's
// row in cpu68/instruction_set.h. Short bodies are here so that each entry
// compiles to straight code for its size; long and rare ones are out of line
// (cpu68/handlers.h).
//
// Every body follows one frame: read the supervisor flag (SR bit 31), fetch
// the operands, compute, store through a setter; any negative status raises
// that exception and ends the instruction, keeping the register steps and PC
// advances made so far.
#pragma once

#include <cstdint>

#include "cpu68/alu.h"
#include "cpu68/core.h"
#include "cpu68/handlers.h"
#include "cpu68/instruction_set.h"
#include "cpu68/operands.h"

[[gnu::always_inline]] inline bool cpu68_Failed(cpu68_Core& core, int64_t status) {
  if (status < 0) [[unlikely]] {
    cpu68_Exception(core, status);
    return true;
  }
  return false;
}

inline constexpr cpu68_Role cpu68_S = cpu68_Role::Source;
inline constexpr cpu68_Role cpu68_D = cpu68_Role::Destination;
inline constexpr cpu68_Role cpu68_A = cpu68_Role::Address;

// ---- Register operands -------------------------------------------------------------------------------
// The common case of two register (or quick immediate) operands takes a short
// path of its own; every other form goes through the fetchers out of line.

// The value of a register or quick-immediate mode byte at the size.
template <uint8_t Size>
[[gnu::always_inline]] inline uint64_t cpu68_SimpleValue(const int64_t* r, uint64_t b) {
  const uint64_t v = cpu68_IsQuickMode(b) ? cpu68_QuickValue(b) : static_cast<uint64_t>(r[b & 15]);
  return v & cpu68_Mask<Size>;
}

// When byte 1 is a simple source and the next mode byte names a register:
// that register's number, the PC moved past the byte; otherwise -1.
[[gnu::always_inline]] inline int cpu68_RegisterPair(cpu68_Core& core, bool supervisor) {
  int64_t* r = core.Registers;
  if (!cpu68_IsSimpleSource(static_cast<uint64_t>(r[cpu68_SecondByte]))) return -1;
  const int64_t pc = r[cpu68_PC];
  const cpu68_Read d = cpu68_ReadCode<1>(core, pc, supervisor);
  if (d.Status != 0 || !cpu68_IsRegisterMode(d.Value)) return -1;
  r[cpu68_PC] = pc + 1;
  return static_cast<int>(d.Value & 15);
}

template <uint8_t Size>
[[gnu::always_inline]] inline void cpu68_PutRegister(int64_t* r, int n, uint64_t v) {
  if constexpr (Size == cpu68_SizeX)
    r[n] = static_cast<int64_t>(v);
  else
    r[n] = static_cast<int64_t>((static_cast<uint64_t>(r[n]) & ~cpu68_Mask<Size>) | v);
}

template <uint8_t Size>
[[gnu::always_inline]] inline void cpu68_PutFlags(cpu68_Core& core, int64_t keep, int64_t flags) {
  cpu68_PutSR(core, (cpu68_GetSR(core) & (keep & ~cpu68_Bit63)) | flags);
}

// ---- Arithmetic and logic on a source and a destination ------------------------------------------
enum class cpu68_BinaryOp : uint8_t { Add, AddC, Sub, SubC, And, Or, Eor, Move };

// The operations of a row that are such a binary operation.
constexpr bool cpu68_IsBinary(cpu68_Op op) {
  using enum cpu68_Op;
  return op == Add || op == AddC || op == Sub || op == SubC || op == And || op == Or || op == Eor || op == Move;
}
constexpr cpu68_BinaryOp cpu68_BinaryOpOf(cpu68_Op op) {
  using enum cpu68_Op;
  using B = cpu68_BinaryOp;
  switch (op) {
    case Add: return B::Add;
    case AddC: return B::AddC;
    case Sub: return B::Sub;
    case SubC: return B::SubC;
    case And: return B::And;
    case Or: return B::Or;
    case Eor: return B::Eor;
    default: return B::Move;
  }
}

template <cpu68_BinaryOp Op>
inline constexpr bool cpu68_Arithmetic =
    Op == cpu68_BinaryOp::Add || Op == cpu68_BinaryOp::AddC || Op == cpu68_BinaryOp::Sub || Op == cpu68_BinaryOp::SubC;

// The result of d op s, with its V and C for the arithmetic ones.
template <cpu68_BinaryOp Op, uint8_t Size>
[[gnu::always_inline]] inline cpu68_AluResult cpu68_BinaryResult(cpu68_Core& core, uint64_t s, uint64_t d) {
  using enum cpu68_BinaryOp;
  if constexpr (cpu68_Arithmetic<Op>) {
    const unsigned c = (Op == AddC || Op == SubC) ? (cpu68_GetSR(core) & cpu68_FlagC) : 0;
    return (Op == Add || Op == AddC) ? cpu68_Add<Size>(s, d, c) : cpu68_Subtract<Size>(s, d, c);
  } else {
    uint64_t r;
    if constexpr (Op == And) r = s & d;
    else if constexpr (Op == Or) r = s | d;
    else if constexpr (Op == Eor) r = s ^ d;
    else r = s;  // a wide immediate counts only with its low bits, flags included
    return {r & cpu68_Mask<Size>, false, false};
  }
}

template <cpu68_BinaryOp Op, uint8_t Size>
[[gnu::noinline]] void cpu68_BinaryGeneral(cpu68_Core& core, bool supervisor) {
  const auto f = cpu68_Fetch<Size, cpu68_S, cpu68_D>(core, supervisor);
  if (cpu68_Failed(core, f.Status)) return;
  const cpu68_AluResult r =
      cpu68_BinaryResult<Op, Size>(core, static_cast<uint64_t>(f.Op[0].Value), static_cast<uint64_t>(f.Op[1].Value));
  const int64_t location = f.Op[1].Location;
  if constexpr (cpu68_Arithmetic<Op>)
    cpu68_Failed(core, cpu68_SetResultNZVC<Size>(core, r.Value, location, r.Overflow, r.Carry, supervisor));
  else
    cpu68_Failed(core, cpu68_SetResultNZ<Size>(core, r.Value, location, supervisor));
}

// The SR bits an operation leaves: all four flags for the arithmetic ones,
// N and Z for the others.
template <cpu68_BinaryOp Op>
inline constexpr int64_t cpu68_FlagsSet = cpu68_Arithmetic<Op> ? 15 : cpu68_FlagN | cpu68_FlagZ;

// d op s with its flags. InSize: s is reduced to the size (a register, quick
// or memory value), so ADD and SUB take their flags from the host.
template <cpu68_BinaryOp Op, uint8_t Size, bool InSize>
[[gnu::always_inline]] inline cpu68_Flagged cpu68_BinaryFlagged(cpu68_Core& core, uint64_t s, uint64_t d) {
  if constexpr (InSize && (Op == cpu68_BinaryOp::Add || Op == cpu68_BinaryOp::Sub)) {
    return cpu68_ArithmeticInSize<Size, Op == cpu68_BinaryOp::Sub>(s, d);
  } else {
    const cpu68_AluResult r = cpu68_BinaryResult<Op, Size>(core, s, d);
    if constexpr (cpu68_Arithmetic<Op>)
      return {r.Value, cpu68_NZOf<Size>(r.Value) | (r.Overflow ? cpu68_FlagV : 0) | (r.Carry ? cpu68_FlagC : 0)};
    else
      return {r.Value, cpu68_NZFlags<Size>(r.Value)};
  }
}

// A source s into register n: a register or quick value reduced to the size
// (InSize), or an immediate as it stands.
template <cpu68_BinaryOp Op, uint8_t Size, bool InSize = true>
[[gnu::always_inline]] inline void cpu68_BinaryOnRegisters(cpu68_Core& core, uint64_t s, int n) {
  int64_t* r = core.Registers;
  const uint64_t d = static_cast<uint64_t>(r[n]) & cpu68_Mask<Size>;
  const cpu68_Flagged result = cpu68_BinaryFlagged<Op, Size, InSize>(core, s, d);
  cpu68_PutRegister<Size>(r, n, result.Value);
  cpu68_PutFlags<Size>(core, ~cpu68_FlagsSet<Op>, result.Flags);
}

template <cpu68_BinaryOp Op, uint8_t Size>
[[gnu::always_inline]] inline void cpu68_Binary(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const int n = cpu68_RegisterPair(core, supervisor);
  if (n < 0) [[unlikely]] {
    cpu68_BinaryGeneral<Op, Size>(core, supervisor);
    return;
  }
  const int64_t* r = core.Registers;
  cpu68_BinaryOnRegisters<Op, Size>(core, cpu68_SimpleValue<Size>(r, static_cast<uint64_t>(r[cpu68_SecondByte])), n);
}

// CMP: flags of d - s into the scratch slot; nothing else is written.
template <uint8_t Size>
[[gnu::always_inline]] inline void cpu68_Compare(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const auto f = cpu68_Fetch<Size, cpu68_S, cpu68_S>(core, supervisor);
  if (cpu68_Failed(core, f.Status)) return;
  const cpu68_AluResult r =
      cpu68_Subtract<Size>(static_cast<uint64_t>(f.Op[0].Value), static_cast<uint64_t>(f.Op[1].Value), 0);
  cpu68_Failed(core, cpu68_SetResultNZVC<Size>(core, r.Value, cpu68_LocationScratch, r.Overflow, r.Carry, supervisor));
}

// ---- One destination ------------------------------------------------------------------------------
enum class cpu68_UnaryOp : uint8_t { Clr, Neg, Swap, BSwap, Tst };

// The operations of a row that are such a one-operand operation at the size;
// CLR.X is not (it reports its failures itself).
constexpr bool cpu68_IsUnary(cpu68_Op op, uint8_t size) {
  using enum cpu68_Op;
  return (op == Clr && size != cpu68_SizeX) || op == Neg || op == Swap || op == BSwap || op == Tst;
}
constexpr cpu68_UnaryOp cpu68_UnaryOpOf(cpu68_Op op) {
  using enum cpu68_Op;
  using U = cpu68_UnaryOp;
  switch (op) {
    case Clr: return U::Clr;
    case Neg: return U::Neg;
    case Swap: return U::Swap;
    case BSwap: return U::BSwap;
    default: return U::Tst;
  }
}

// The result of the operation on d, reduced to the size.
template <cpu68_UnaryOp Op, uint8_t Size>
[[gnu::always_inline]] inline uint64_t cpu68_UnaryResult(uint64_t d) {
  using enum cpu68_UnaryOp;
  uint64_t r;
  if constexpr (Op == Clr) r = 0;
  else if constexpr (Op == Neg) r = 0 - d;
  else if constexpr (Op == Swap) r = cpu68_SwapHalves<Size>(d & cpu68_Mask<Size>);
  else if constexpr (Op == BSwap) r = cpu68_ByteSwap<Size>(d);
  else r = d;
  return r & cpu68_Mask<Size>;
}

// TST writes only the flags (through the scratch slot); the others write back.
template <cpu68_UnaryOp Op>
inline constexpr bool cpu68_WritesBack = Op != cpu68_UnaryOp::Tst;

template <cpu68_UnaryOp Op, uint8_t Size>
[[gnu::always_inline]] inline void cpu68_Unary(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  constexpr cpu68_Role role = cpu68_WritesBack<Op> ? cpu68_D : cpu68_S;
  const auto f = cpu68_Fetch<Size, role>(core, supervisor);
  if (cpu68_Failed(core, f.Status)) return;
  const uint64_t r = cpu68_UnaryResult<Op, Size>(static_cast<uint64_t>(f.Op[0].Value));
  const int64_t location = cpu68_WritesBack<Op> ? f.Op[0].Location : cpu68_LocationScratch;
  cpu68_Failed(core, cpu68_SetResultNZ<Size>(core, r, location, supervisor));
}

// EXTB, EXTW, EXTL: the operand at the smaller size, sign-extended and
// written back at the larger one to the same place.
template <uint8_t From, uint8_t To>
[[gnu::always_inline]] inline void cpu68_Extend(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const auto f = cpu68_Fetch<From, cpu68_D>(core, supervisor);
  if (cpu68_Failed(core, f.Status)) return;
  const uint64_t r = static_cast<uint64_t>(cpu68_SignExtend<From>(static_cast<uint64_t>(f.Op[0].Value))) & cpu68_Mask<To>;
  cpu68_Failed(core, cpu68_SetResultNZ<To>(core, r, f.Op[0].Location, supervisor));
}

// ---- Shifts and rotations ---------------------------------------------------------------------------
template <cpu68_ShiftOp Op, uint8_t Size>
[[gnu::always_inline]] inline void cpu68_ShiftInstruction(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const auto f = cpu68_Fetch<Size, cpu68_S, cpu68_D>(core, supervisor);
  if (cpu68_Failed(core, f.Status)) return;
  const bool carry = cpu68_GetSR(core) & cpu68_FlagC;
  const cpu68_AluResult r =
      cpu68_Shift<Op, Size>(static_cast<uint64_t>(f.Op[1].Value), static_cast<uint64_t>(f.Op[0].Value), carry);
  cpu68_Failed(core, cpu68_SetResultNZVC<Size>(core, r.Value, f.Op[1].Location, r.Overflow, r.Carry, supervisor));
}

// ---- Bit instructions (all operands 64 bits) -----------------------------------------------------------
enum class cpu68_BitOp : uint8_t { Chg, Clr, Set };

template <cpu68_BitOp Op>
inline void cpu68_BitChange(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const auto f = cpu68_Fetch<cpu68_SizeX, cpu68_S, cpu68_S, cpu68_D>(core, supervisor);
  if (cpu68_Failed(core, f.Status)) return;
  const uint64_t mask = uint64_t{1} << (f.Op[0].Value & 63);
  const auto v = static_cast<uint64_t>(f.Op[1].Value);
  uint64_t r;
  if constexpr (Op == cpu68_BitOp::Chg) r = v ^ mask;
  else if constexpr (Op == cpu68_BitOp::Clr) r = v & ~mask;
  else r = v | mask;
  cpu68_Failed(core, cpu68_SetResultBit(core, static_cast<int64_t>(r), f.Op[2].Location, (v & mask) == 0, supervisor));
}

inline void cpu68_BitTest(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const auto f = cpu68_Fetch<cpu68_SizeX, cpu68_S, cpu68_S>(core, supervisor);
  if (cpu68_Failed(core, f.Status)) return;
  const uint64_t mask = uint64_t{1} << (f.Op[0].Value & 63);
  const bool zero = (static_cast<uint64_t>(f.Op[1].Value) & mask) == 0;
  cpu68_PutSR(core, (cpu68_GetSR(core) & ~(cpu68_FlagN | cpu68_FlagZ | cpu68_Bit63)) | (zero ? cpu68_FlagZ : 0));
}

// ---- Branches ----------------------------------------------------------------------------------------
// The displacement of 1, 2 or 4 bytes behind the condition byte, sign-extended;
// the PC moves past it. A displacement that cannot be read raises the read's
// status rather than branching somewhere.
template <uint8_t Size>
[[gnu::always_inline]] inline cpu68_Read cpu68_BranchDisplacement(cpu68_Core& core, bool supervisor) {
  const cpu68_Read d = cpu68_ReadAtPC<cpu68_Bytes<Size>>(core, supervisor);
  return {static_cast<uint64_t>(cpu68_SignExtend<Size>(d.Value)), d.Status};
}

// BSR: the return address pushed, one level deeper; 1, or the push's status.
[[gnu::noinline]] inline int64_t cpu68_BranchToSubroutine(cpu68_Core& core, uint64_t displacement, bool supervisor) {
  int64_t* r = core.Registers;
  r[cpu68_SP] -= 8;
  const int64_t status = mmu_SetExtended(r[cpu68_SP], r[cpu68_PC], supervisor);
  if (status != 0) return status;
  r[cpu68_PC] = static_cast<int64_t>(static_cast<uint64_t>(r[cpu68_PC]) + displacement);
  ++r[cpu68_Level];
  return 1;
}

// Bcc once its displacement is read and the PC stands behind it: 1 when the
// branch (or the subroutine call BSR, condition 1) was taken, 0 when not, a
// negative status on failure.
[[gnu::always_inline]] inline int64_t cpu68_Branch(cpu68_Core& core, int64_t condition, uint64_t displacement,
                                                  bool supervisor) {
  int64_t* r = core.Registers;
  if (condition == 1) [[unlikely]]
    return cpu68_BranchToSubroutine(core, displacement, supervisor);
  const int64_t t = cpu68_TestCondition(core, condition);
  if (t <= 0) return t;
  r[cpu68_PC] = static_cast<int64_t>(static_cast<uint64_t>(r[cpu68_PC]) + displacement);
  return 1;
}

template <uint8_t Size>
[[gnu::always_inline]] inline int64_t cpu68_BranchConditional(cpu68_Core& core, int64_t condition, bool supervisor) {
  const cpu68_Read d = cpu68_BranchDisplacement<Size>(core, supervisor);
  if (d.Status < 0) [[unlikely]]
    return d.Status;
  return cpu68_Branch(core, condition, d.Value, supervisor);
}

// DBcc once its displacement is read: unless the condition holds, counts the
// register down in the size (bits 32-63 of the register are cleared) and
// branches while the count did not pass 0.
template <uint8_t Size>
[[gnu::always_inline]] inline int64_t cpu68_CountAndBranch(cpu68_Core& core, int64_t b, uint64_t displacement) {
  if (cpu68_TestCondition(core, b & 15) == 1) return 1;
  if (b > 0xDF) return -3;
  int64_t* r = core.Registers;
  const int n = static_cast<int>(b >> 4);
  const uint64_t old = static_cast<uint64_t>(r[n]);
  const uint64_t counter = old & cpu68_Mask<Size>;
  const uint64_t next = (counter - 1) & cpu68_Mask<Size>;
  r[n] = static_cast<int64_t>(((old & 0xFFFFFFFF) & ~cpu68_Mask<Size>) | next);
  if (counter == 0) return 0;
  r[cpu68_PC] = static_cast<int64_t>(static_cast<uint64_t>(r[cpu68_PC]) + displacement);
  return 1;
}

template <uint8_t Size>
inline int64_t cpu68_DecrementAndBranch(cpu68_Core& core, int64_t b, bool supervisor) {
  const cpu68_Read d = cpu68_BranchDisplacement<Size>(core, supervisor);
  if (d.Status < 0) [[unlikely]]
    return d.Status;
  return cpu68_CountAndBranch<Size>(core, b, d.Value);
}

template <uint8_t Size, bool Decrement>
[[gnu::always_inline]] inline void cpu68_BranchInstruction(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const int64_t b = core.Registers[cpu68_SecondByte];
  const int64_t result = Decrement ? cpu68_DecrementAndBranch<Size>(core, b, supervisor)
                                   : cpu68_BranchConditional<Size>(core, b, supervisor);
  cpu68_Failed(core, result);
}

// JMP.X: the address operand, decoded at .L, becomes the PC.
inline void cpu68_JmpInstruction(cpu68_Core& core) {
  const bool supervisor = cpu68_Supervisor(core);
  const auto f = cpu68_Fetch<cpu68_SizeL, cpu68_A>(core, supervisor);
  if (cpu68_Failed(core, f.Status)) return;
  core.Registers[cpu68_PC] = f.Op[0].Location;
}

// ---- The entries that are no instruction family ------------------------------------------------------
// NOP is one byte long: the fetched second byte starts the next instruction.
inline void cpu68_NopInstruction(cpu68_Core& core) { core.Registers[cpu68_PC] -= 1; }

// The prefix: the extension entry of byte 1 runs with the PC behind it.
inline void cpu68_PrefixInstruction(cpu68_Core& core) {
  core.Commands[0x100 + (core.Registers[cpu68_SecondByte] & 0xFF)](core);
}

// ---- Binding ------------------------------------------------------------------------------------------
// The extension page's frame (cpu68/extension.h).
template <int Entry>
void cpu68_ExecuteExtension(cpu68_Core& core);

template <int Entry>
void cpu68_Execute(cpu68_Core& core) {
  constexpr cpu68_Instruction row = cpu68_Instructions[cpu68_RowOfEntry[Entry]];
  constexpr uint8_t S = cpu68_ResolvedSize(row.Size, Entry);
  constexpr uint8_t G = cpu68_GroupOfEntry(Entry);
  using enum cpu68_Op;
  using Sh = cpu68_ShiftOp;
  if constexpr (row.Op == Nop) cpu68_NopInstruction(core);
  else if constexpr (row.Op == Prefix) cpu68_PrefixInstruction(core);
  else if constexpr (cpu68_IsBinary(row.Op)) cpu68_Binary<cpu68_BinaryOpOf(row.Op), S>(core);
  else if constexpr (row.Op == Cmp) cpu68_Compare<S>(core);
  else if constexpr (cpu68_IsUnary(row.Op, S)) cpu68_Unary<cpu68_UnaryOpOf(row.Op), S>(core);
  else if constexpr (row.Op == Clr) cpu68_ClearExtendedInstruction(core);
  else if constexpr (row.Op == ExtB || row.Op == ExtW || row.Op == ExtL)
    cpu68_Extend<row.Operands[0].Size, S>(core);
  else if constexpr (row.Op == Exg) cpu68_ExchangeInstruction<S>(core);
  else if constexpr (row.Op == Lea) cpu68_LeaInstruction(core);
  else if constexpr (row.Op == Tas) cpu68_TasInstruction(core);
  else if constexpr (row.Op == MulS) cpu68_MultiplyInstruction<S, true>(core);
  else if constexpr (row.Op == MulU) cpu68_MultiplyInstruction<S, false>(core);
  else if constexpr (row.Op == DivS) cpu68_DivideInstruction<S, true>(core);
  else if constexpr (row.Op == DivU) cpu68_DivideInstruction<S, false>(core);
  else if constexpr (row.Op == Asl) cpu68_ShiftInstruction<Sh::Asl, S>(core);
  else if constexpr (row.Op == Asr) cpu68_ShiftInstruction<Sh::Asr, S>(core);
  else if constexpr (row.Op == Lsr) cpu68_ShiftInstruction<Sh::Lsr, S>(core);
  else if constexpr (row.Op == RolC) cpu68_ShiftInstruction<Sh::RolC, S>(core);
  else if constexpr (row.Op == RorC) cpu68_ShiftInstruction<Sh::RorC, S>(core);
  else if constexpr (row.Op == Bcc) cpu68_BranchInstruction<G, false>(core);
  else if constexpr (row.Op == DBcc) cpu68_BranchInstruction<G, true>(core);
  else if constexpr (row.Op == SetCC) cpu68_SetConditionInstruction(core);
  else if constexpr (row.Op == Jsr) cpu68_JsrInstruction(core);
  else if constexpr (row.Op == Jmp) cpu68_JmpInstruction(core);
  else if constexpr (row.Op == BitChg) cpu68_BitChange<cpu68_BitOp::Chg>(core);
  else if constexpr (row.Op == BitClr) cpu68_BitChange<cpu68_BitOp::Clr>(core);
  else if constexpr (row.Op == BitSet) cpu68_BitChange<cpu68_BitOp::Set>(core);
  else if constexpr (row.Op == BitTst) cpu68_BitTest(core);
  else if constexpr (row.Op == MovemToMemory) cpu68_MovemToMemory<S>(core);
  else if constexpr (row.Op == MovemFromMemory) cpu68_MovemFromMemory<S>(core);
  else static_assert(row.Op != row.Op, "no body for this operation");
}

// The handler of one command-table entry.
template <int Entry>
constexpr cpu68_Handler cpu68_HandlerOf() {
  constexpr int index = cpu68_RowOfEntry[Entry];
  if constexpr (index < 0) {
    return &cpu68_CMD00_Illegal;
  } else if constexpr (Entry >= 0x100) {
    return &cpu68_ExecuteExtension<Entry>;
  } else {
    return &cpu68_Execute<Entry>;
  }
}
