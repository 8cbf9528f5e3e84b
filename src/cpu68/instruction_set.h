// The 68QV64 instruction set as data: the one description of the machine-code
// format. The core's command table is built from these rows (cpu68/
// command_table.cpp binds each entry to the executor of its row), and the
// disassembler and both assemblers read the same rows, so an instruction is
// described exactly once. Add an instruction here, never in a reader.
//
// Format in brief: byte 0 is the opcode, bits 7-6 the size group (.B .W .L .X),
// bits 5-0 the operation. 0x00 is the one-byte NOP. 0x01 is a prefix: byte 1 is
// an extension code xx and the instruction is entry 0x100 + xx. Operands follow
// in the order of a row's Operands; an effective address is a mode byte (mode
// in the high nibble, register in the low one) followed by the data its mode
// needs (cpu68_ModeOf below). Every multi-byte field is big-endian.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// ---- Sizes ---------------------------------------------------------------------------
// Size codes: the size group of an opcode and the width of a data field.
inline constexpr uint8_t cpu68_SizeB = 0x00;
inline constexpr uint8_t cpu68_SizeW = 0x40;
inline constexpr uint8_t cpu68_SizeL = 0x80;
inline constexpr uint8_t cpu68_SizeX = 0xC0;
// In a row: "the size group of the opcode".
inline constexpr uint8_t cpu68_SizeOfGroup = 0xFF;

constexpr int cpu68_SizeBytes(uint8_t size) { return 1 << (size >> 6); }
constexpr std::string_view cpu68_SizeSuffix(uint8_t size) {
  constexpr std::string_view suffixes[4] = {".B", ".W", ".L", ".X"};
  return suffixes[size >> 6];
}

// ---- Effective addresses ----------------------------------------------------------------
// Operand roles: what the instruction does with an effective address.
enum class cpu68_Role : uint8_t {
  Source = 1,       // the value is read
  Destination = 2,  // read, and the location returned for the write-back
  Address = 3,      // only the effective address is used
};

enum class cpu68_Mode : uint8_t {
  Quick,             // 0x00-0x0F: #r, a signed nibble sign-extended to the operand size
  Register,          // 0x10-0x1E: Rr
  Immediate8,        // 0x1F: #hh as a source (1 byte); VOID as a destination (no data)
  Indirect,          // 0x20-0x2E: (Rr)
  Immediate16,       // 0x2F: 2 bytes
  PostIncrement,     // 0x30-0x3E: (Rr)+
  Immediate32,       // 0x3F: 4 bytes
  PreDecrement,      // 0x40-0x4E: -(Rr)
  Immediate64,       // 0x4F: 8 bytes
  ScaledIndex,       // 0x50-0x5D: (Xi,Rr*S): extension byte x, S = R(x & 15) for 0-13,
                     //   the next byte for 14, the next 3 bytes for 15
  StatusRegister,    // 0x5E: SR (CCR at .B and .W)
  UserStackPointer,  // 0x5F: USP, the saved user SP; privileged
  Displacement,      // 0x60-0x9F: d(Rr), d of 1, 2, 4 or 8 bytes
  Indexed,           // 0xA0-0xDD (not 0xxE/0xxF): d(Xi,Rr): a field of 1, 2, 4 or 8 bytes whose
                     //   top nibble names Xi and whose remaining 4, 12, 28 or 60 bits are d
  Absolute,          // 0xAE, 0xBE, 0xCE, 0xDE: an address of 1, 2, 4 or 8 bytes
  AbsoluteIndirect,  // 0xAF, 0xBF, 0xCF, 0xDF: the 8-byte pointer stored at such an address
  FPRegister,        // 0xE0-0xEF: FPr
  Illegal,           // 0xF0-0xFF
};

struct cpu68_ModeInfo {
  cpu68_Mode Mode;
  uint8_t DataBytes;  // bytes after the mode byte (ScaledIndex: without the 0, 1 or 3 scale bytes)
  uint8_t Roles;      // bit r set: role r allowed
};

inline constexpr uint8_t cpu68_RolesSource = 1 << 1;
inline constexpr uint8_t cpu68_RolesSourceDestination = (1 << 1) | (1 << 2);
inline constexpr uint8_t cpu68_RolesAll = (1 << 1) | (1 << 2) | (1 << 3);

// What a mode byte means, how many data bytes follow it and which roles may use it.
constexpr cpu68_ModeInfo cpu68_ModeOf(uint8_t b) {
  using enum cpu68_Mode;
  const unsigned hi = b >> 4, r = b & 15;
  switch (hi) {
    case 0x0: return {Quick, 0, cpu68_RolesSource};
    case 0x1: return r == 15 ? cpu68_ModeInfo{Immediate8, 1, cpu68_RolesSourceDestination}
                             : cpu68_ModeInfo{Register, 0, cpu68_RolesSourceDestination};
    case 0x2: return r == 15 ? cpu68_ModeInfo{Immediate16, 2, cpu68_RolesSource}
                             : cpu68_ModeInfo{Indirect, 0, cpu68_RolesAll};
    case 0x3: return r == 15 ? cpu68_ModeInfo{Immediate32, 4, cpu68_RolesSource}
                             : cpu68_ModeInfo{PostIncrement, 0, cpu68_RolesAll};
    case 0x4: return r == 15 ? cpu68_ModeInfo{Immediate64, 8, cpu68_RolesSource}
                             : cpu68_ModeInfo{PreDecrement, 0, cpu68_RolesAll};
    case 0x5: return r == 14   ? cpu68_ModeInfo{StatusRegister, 0, cpu68_RolesSourceDestination}
                     : r == 15 ? cpu68_ModeInfo{UserStackPointer, 0, cpu68_RolesSourceDestination}
                               : cpu68_ModeInfo{ScaledIndex, 1, cpu68_RolesAll};
    case 0x6: case 0x7: case 0x8: case 0x9:
      return {Displacement, static_cast<uint8_t>(1 << (hi - 6)), cpu68_RolesAll};
    case 0xA: case 0xB: case 0xC: case 0xD: {
      const auto bytes = static_cast<uint8_t>(1 << (hi - 0xA));
      return r == 14   ? cpu68_ModeInfo{Absolute, bytes, cpu68_RolesAll}
             : r == 15 ? cpu68_ModeInfo{AbsoluteIndirect, bytes, cpu68_RolesAll}
                       : cpu68_ModeInfo{Indexed, bytes, cpu68_RolesAll};
    }
    case 0xE: return {FPRegister, 0, cpu68_RolesSourceDestination};
    default: return {Illegal, 0, 0};
  }
}

constexpr bool cpu68_ModeAllows(uint8_t b, cpu68_Role role) {
  return (cpu68_ModeOf(b).Roles >> static_cast<unsigned>(role)) & 1;
}

// ---- Conditions ---------------------------------------------------------------------------
// Condition codes 0-15 of Bcc, DBcc and SETcc. Codes 0 and 1 read "RA" and "SR"
// in a branch (always; subroutine call) and "T" and "F" elsewhere.
inline constexpr std::array<std::string_view, 16> cpu68_BranchConditionNames = {
    "RA", "SR", "CC", "CS", "EQ", "NE", "LS", "HI", "PL", "MI", "VC", "VS", "GE", "LT", "GT", "LE"};
inline constexpr std::array<std::string_view, 16> cpu68_ConditionNames = {
    "T", "F", "CC", "CS", "EQ", "NE", "LS", "HI", "PL", "MI", "VC", "VS", "GE", "LT", "GT", "LE"};

// Register names by number: R0-R9, RA-RD, then SP (14) and PC (15).
inline constexpr std::array<std::string_view, 16> cpu68_RegisterNames = {
    "R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "RA", "RB", "RC", "RD", "SP", "PC"};

// ---- Operand fields ------------------------------------------------------------------------
enum class cpu68_Field : uint8_t {
  None,
  Source,            // effective address, role source
  Destination,       // effective address, role destination
  Address,           // effective address, role address
  Condition,         // Bcc, SETcc: the condition code 0-15
  CounterCondition,  // DBcc: counter register (0-13) in the high nibble, condition in the low
  Displacement,      // branch displacement of 1, 2 or 4 bytes (size group .B, .W, .L), signed,
                     //   relative to the address after it
  RegisterList,      // 16-bit word, bit n = Rn (bit 14 SP, bit 15 PC)
  FPRegisterList,    // 16-bit word, bit n = FPn
  RegisterPair,      // LINK, UNLINK: high nibble Rx (0-14), low nibble Ry (0-13)
  TrapNumber,        // TRAP: one byte 0-15
  CommandByte,       // COP: one byte, the coprocessor command
  Word,              // RTD: a 16-bit immediate
};

struct cpu68_OperandField {
  cpu68_Field Field = cpu68_Field::None;
  uint8_t Size = cpu68_SizeOfGroup;  // size code the operand is decoded with

  constexpr bool IsEffectiveAddress() const {
    return Field == cpu68_Field::Source || Field == cpu68_Field::Destination ||
           Field == cpu68_Field::Address;
  }
};

// ---- Operations ------------------------------------------------------------------------------
// What the executor does for a row.
enum class cpu68_Op : uint8_t {
  Illegal,
  // Page 0
  Nop, Prefix, Lea, Jsr, Jmp, BSwap,
  Add, AddC, Sub, SubC, Cmp, Neg, And, Or, Eor, Clr, Tst, Move, Exg, Swap,
  ExtB, ExtW, ExtL, Tas, MulS, MulU, DivS, DivU,
  Asl, Asr, Lsr, RolC, RorC,
  Bcc, DBcc, SetCC,
  BitChg, BitClr, BitSet, BitTst,
  MovemToMemory, MovemFromMemory,
  // Extension page: system
  Trap, Cop, Stop, IllegalInstruction, Reset, Link, Unlink, Rts, Rte, Rtd, Rtr,
  ClrBlk, SetBlk, MoveBlk, MmuSet, MmuGet, MmuBits, MmuAlloc, MmuInfo,
  CpuRev, GetClock, SetClock, Seconds, Millisec, Microsec, Nanosec, Random, RandSeed, Suspend,
  // Extension page: GPU
  GpuSet, GpuGet, GpuCSet, GpuCGet, GpuChar, GpuCrsr, GpuCPlot, GpuCHLin, GpuCVLin, GpuCScrn,
  GpuPlot, GpuLine, GpuRect, GpuFRect, GpuOval, GpuFOval, GpuScrn,
  // Extension page: cores
  CoreRun, CoreStop, CoreCont, CoreNum, CoreSR,
  // Extension page: floating point
  IntToFP, FPToInt, FPMovemToMemory, FPMovemFromMemory,
  FPAdd, FPSub, FPCmp, FPMul, FPDiv, FPMod, FPExp, FPLog, FPClr, FPTst,
  FPTrunc, FPFrac, FPAbs, FPNeg, FPRecip,
  FPSin, FPCos, FPTan, FPAsin, FPAcos, FPAtan, FPSinh, FPCosh, FPTanh, FPAsinh, FPAcosh, FPAtanh,
  FPSqrt, FPExpN, FPExp2, FPExp10, FPLogN, FPLog2, FPLog10,
};

// ---- Rows --------------------------------------------------------------------------------------
// Size groups of a page-0 row, as a bit set: bit k = the opcode Entry + 0x40 * k.
inline constexpr uint8_t cpu68_GroupB = 1, cpu68_GroupW = 2, cpu68_GroupL = 4, cpu68_GroupX = 8;
inline constexpr uint8_t cpu68_GroupsAll = 15;
inline constexpr uint8_t cpu68_GroupsBWL = 7;

struct cpu68_Instruction {
  uint16_t Entry;                // page 0: the opcode of operation and size group .B; else 0x100 + code
  uint8_t Groups;                // page 0: the size groups that hold it; extension rows: cpu68_GroupB
  std::string_view Mnemonic;     // the whole mnemonic, or the stem before the suffix when Suffixed
                                 //   (Bcc, DBcc, SETcc: the stem before the condition name)
  bool Suffixed;                 // the size group's suffix follows (after the condition name)
  uint8_t Size;                  // the size the operation works at; cpu68_SizeOfGroup for the group's
  cpu68_Op Op;
  std::array<cpu68_OperandField, 3> Operands;  // in encoding order
  bool Privileged = false;       // supervisor state only: user state raises the privilege violation
  // The status register may be written at .L and .X ("SR" as a destination of
  // a long or extended form). Only the instructions made to work on SR take
  // it; elsewhere the assemblers refuse it and the disassembler shows "???".
  bool LongSR = false;
};

namespace cpu68_rows {
using enum cpu68_Op;
using F = cpu68_Field;
inline constexpr uint8_t G = cpu68_SizeOfGroup, B = cpu68_SizeB, W = cpu68_SizeW, L = cpu68_SizeL,
                         X = cpu68_SizeX;
constexpr cpu68_OperandField Src(uint8_t s = G) { return {F::Source, s}; }
constexpr cpu68_OperandField Dst(uint8_t s = G) { return {F::Destination, s}; }
constexpr cpu68_OperandField Adr(uint8_t s = G) { return {F::Address, s}; }
constexpr cpu68_OperandField Fld(F f) { return {f, G}; }
inline constexpr uint8_t All = cpu68_GroupsAll, BWL = cpu68_GroupsBWL, GB = cpu68_GroupB,
                         GW = cpu68_GroupW, GL = cpu68_GroupL, GX = cpu68_GroupX;
inline constexpr bool Unprivileged = false, OnSR = true;  // Privileged, LongSR

inline constexpr cpu68_Instruction kRows[] = {
    // Page 0: operation, size groups, mnemonic, suffixed, working size, operands; OnSR
    // for the instructions that take SR as a long or extended operand.
    {0x00, GB, "NOP", false, G, Nop, {}},
    {0x00, GW, "LEA.X", false, X, Lea, {Adr(X), Dst(X)}},
    {0x00, GL, "JSR.X", false, X, Jsr, {Adr(L)}},
    {0x00, GX, "JMP.X", false, X, Jmp, {Adr(L)}},
    {0x01, GB, "", false, G, Prefix, {}},
    {0x01, GL | GX, "BSWAP", true, G, BSwap, {Dst()}},
    {0x02, All, "ADD", true, G, Add, {Src(), Dst()}},
    {0x03, All, "ADDC", true, G, AddC, {Src(), Dst()}},
    {0x04, All, "AND", true, G, And, {Src(), Dst()}, Unprivileged, OnSR},
    {0x05, All, "ASL", true, G, Asl, {Src(), Dst()}},
    {0x06, BWL, "B", true, G, Bcc, {Fld(F::Condition), Fld(F::Displacement)}},
    {0x07, GB, "BITCHG.X", false, X, BitChg, {Src(X), Src(X), Dst(X)}, Unprivileged, OnSR},
    {0x07, GW, "BITCLR.X", false, X, BitClr, {Src(X), Src(X), Dst(X)}, Unprivileged, OnSR},
    {0x07, GL, "BITSET.X", false, X, BitSet, {Src(X), Src(X), Dst(X)}, Unprivileged, OnSR},
    {0x07, GX, "BITTST.X", false, X, BitTst, {Src(X), Src(X)}, Unprivileged, OnSR},
    {0x08, All, "CLR", true, G, Clr, {Dst()}, Unprivileged, OnSR},
    {0x09, All, "CMP", true, G, Cmp, {Src(), Src()}, Unprivileged, OnSR},
    {0x0A, BWL, "DB", true, G, DBcc, {Fld(F::CounterCondition), Fld(F::Displacement)}},
    {0x0B, All, "DIVS", true, G, DivS, {Src(), Dst(), Dst()}},
    {0x0C, All, "DIVU", true, G, DivU, {Src(), Dst(), Dst()}},
    {0x0D, All, "EOR", true, G, Eor, {Src(), Dst()}, Unprivileged, OnSR},
    {0x0E, All, "EXG", true, G, Exg, {Dst(), Dst()}, Unprivileged, OnSR},
    {0x0F, GB, "SET", true, B, SetCC, {Fld(F::Condition), Dst(B)}},
    {0x0F, GW | GL | GX, "EXTB", true, G, ExtB, {Dst(B)}},
    {0x10, All, "ASR", true, G, Asr, {Src(), Dst()}},
    // TAS works on memory only. The core decodes the operand as a source and
    // fails at the memory access when it names a register or an immediate.
    {0x11, GB, "TAS.B", false, B, Tas, {Adr(B)}},
    {0x11, GW, "EXTL.X", false, X, ExtL, {Dst(L)}},
    {0x11, GL | GX, "EXTW", true, G, ExtW, {Dst(W)}},
    {0x12, All, "LSR", true, G, Lsr, {Src(), Dst()}},
    {0x13, All, "MOVE", true, G, Move, {Src(), Dst()}, Unprivileged, OnSR},
    {0x14, All, "MOVEM", true, G, MovemToMemory, {Fld(F::RegisterList), Adr()}},
    {0x15, All, "MOVEM", true, G, MovemFromMemory, {Adr(), Fld(F::RegisterList)}},
    {0x16, All, "MULS", true, G, MulS, {Src(), Dst(), Dst()}},
    {0x17, All, "MULU", true, G, MulU, {Src(), Dst(), Dst()}},
    {0x18, All, "NEG", true, G, Neg, {Dst()}},
    {0x19, All, "OR", true, G, Or, {Src(), Dst()}, Unprivileged, OnSR},
    {0x1A, All, "ROLC", true, G, RolC, {Src(), Dst()}},
    {0x1B, All, "RORC", true, G, RorC, {Src(), Dst()}},
    {0x1C, All, "SUB", true, G, Sub, {Src(), Dst()}},
    {0x1D, All, "SUBC", true, G, SubC, {Src(), Dst()}},
    {0x1E, All, "SWAP", true, G, Swap, {Dst()}},
    {0x1F, All, "TST", true, G, Tst, {Src()}, Unprivileged, OnSR},

    // Extension page: entry, mnemonic, working size, operands, privileged.
    {0x100, GB, "TRAP", false, B, Trap, {Fld(F::TrapNumber)}},
    {0x101, GB, "COP", false, B, Cop, {Fld(F::CommandByte)}, true},
    {0x102, GB, "STOP", false, B, Stop, {}, true},
    {0x103, GB, "ILLEGAL", false, B, IllegalInstruction, {}},
    {0x104, GB, "RESET", false, B, Reset, {}, true},
    {0x105, GB, "LINK", false, L, Link, {Src(L), Fld(F::RegisterPair)}},
    {0x106, GB, "UNLINK", false, L, Unlink, {Fld(F::RegisterPair)}},
    {0x107, GB, "RTS", false, X, Rts, {}},
    {0x108, GB, "RTE", false, X, Rte, {}, true},
    {0x109, GB, "RTD", false, X, Rtd, {Fld(F::Word)}},
    {0x10A, GB, "RTR", false, X, Rtr, {}},
    {0x10D, GB, "CLRBLK", false, X, ClrBlk, {Adr(X), Adr(X)}},
    {0x10E, GB, "SETBLK", false, X, SetBlk, {Src(X), Adr(X), Adr(X)}},
    {0x10F, GB, "MOVEBLK", false, X, MoveBlk, {Src(X), Adr(X), Adr(X)}},
    {0x110, GB, "MMUSET", false, L, MmuSet, {Src(L), Adr(L)}, true},
    {0x111, GB, "MMUGET", false, L, MmuGet, {Adr(L), Dst(L)}, true},
    {0x112, GB, "MMUBITS", false, B, MmuBits, {Src(B)}, true},
    {0x113, GB, "MMUALLOC", false, X, MmuAlloc, {Src(B), Src(L), Adr(X)}, true},
    {0x114, GB, "MMUINFO", false, X, MmuInfo, {Src(X), Dst(X)}, true},
    {0x11F, GB, "CPUREV", false, X, CpuRev, {Dst(X)}},
    {0x120, GB, "GETCLOCK", false, X, GetClock, {Dst(X)}},
    {0x121, GB, "SETCLOCK", false, X, SetClock, {Src(X)}},
    {0x122, GB, "SECONDS", false, X, Seconds, {Dst(X)}},
    {0x123, GB, "MILLISEC", false, X, Millisec, {Dst(X)}},
    {0x124, GB, "MICROSEC", false, X, Microsec, {Dst(X)}},
    {0x125, GB, "NANOSEC", false, X, Nanosec, {Dst(X)}},
    {0x126, GB, "RANDOM", false, X, Random, {Dst(X)}},
    {0x127, GB, "RANDSEED", false, X, RandSeed, {Src(X)}},
    {0x128, GB, "SUSPEND", false, X, Suspend, {Src(X)}},
    {0x130, GB, "GPUSET", false, X, GpuSet, {Src(X), Adr(X)}},
    {0x131, GB, "GPUGET", false, X, GpuGet, {Adr(X), Dst(X)}},
    {0x132, GB, "GPUCSET", false, B, GpuCSet, {Src(B), Src(B), Src(B)}},
    {0x133, GB, "GPUCGET", false, B, GpuCGet, {Src(B), Src(B), Dst(B)}},
    {0x134, GB, "GPUCHAR", false, B, GpuChar, {Src(B)}},
    {0x135, GB, "GPUCRSR", false, B, GpuCrsr, {}},
    {0x136, GB, "GPUCPLOT", false, B, GpuCPlot, {Src(B), Src(B)}},
    {0x137, GB, "GPUCHLIN", false, B, GpuCHLin, {Src(B), Src(B), Src(B)}},
    {0x138, GB, "GPUCVLIN", false, B, GpuCVLin, {Src(B), Src(B), Src(B)}},
    {0x139, GB, "GPUCSCRN", false, B, GpuCScrn, {Src(B), Src(B), Dst(B)}},
    {0x140, GB, "GPUPLOT", false, W, GpuPlot, {Src(W), Src(W)}},
    {0x141, GB, "GPULINE", false, W, GpuLine, {Src(W), Src(W)}},
    {0x142, GB, "GPURECT", false, W, GpuRect, {Src(W), Src(W)}},
    {0x143, GB, "GPUFRECT", false, W, GpuFRect, {Src(W), Src(W)}},
    {0x144, GB, "GPUOVAL", false, W, GpuOval, {Src(W), Src(W)}},
    {0x145, GB, "GPUFOVAL", false, W, GpuFOval, {Src(W), Src(W)}},
    {0x146, GB, "GPUSCRN", false, W, GpuScrn, {Src(W), Src(W), Dst(W)}},
    {0x160, GB, "CORERUN", false, X, CoreRun, {Src(X), Adr(X)}, true},
    {0x161, GB, "CORESTOP", false, B, CoreStop, {Src(B)}, true},
    {0x162, GB, "CORECONT", false, B, CoreCont, {Src(B)}, true},
    {0x163, GB, "CORENUM", false, X, CoreNum, {Dst(X)}, true},
    {0x164, GB, "CORESR", false, X, CoreSR, {Src(X), Dst(X)}, true},
    {0x180, GB, "INTTOFP", false, X, IntToFP, {Src(X), Dst(X)}},
    {0x181, GB, "FPTOINT", false, X, FPToInt, {Src(X), Dst(X)}},
    {0x183, GB, "FPMOVEM", false, X, FPMovemToMemory, {Fld(F::FPRegisterList), Adr(X)}},
    {0x184, GB, "FPMOVEM", false, X, FPMovemFromMemory, {Adr(X), Fld(F::FPRegisterList)}},
    {0x188, GB, "FPADD", false, X, FPAdd, {Src(X), Dst(X)}},
    {0x189, GB, "FPSUB", false, X, FPSub, {Src(X), Dst(X)}},
    {0x18A, GB, "FPCMP", false, X, FPCmp, {Src(X), Dst(X)}},
    {0x18B, GB, "FPMUL", false, X, FPMul, {Src(X), Dst(X)}},
    {0x18C, GB, "FPDIV", false, X, FPDiv, {Src(X), Dst(X)}},
    {0x18D, GB, "FPMOD", false, X, FPMod, {Src(X), Dst(X)}},
    {0x18E, GB, "FPEXP", false, X, FPExp, {Src(X), Dst(X)}},
    {0x18F, GB, "FPLOG", false, X, FPLog, {Src(X), Dst(X)}},
    {0x190, GB, "FPCLR", false, X, FPClr, {Dst(X)}},
    {0x191, GB, "FPTST", false, X, FPTst, {Src(X)}},
    {0x198, GB, "FPTRUNC", false, X, FPTrunc, {Src(X), Dst(X)}},
    {0x199, GB, "FPFRAC", false, X, FPFrac, {Src(X), Dst(X)}},
    {0x19A, GB, "FPABS", false, X, FPAbs, {Src(X), Dst(X)}},
    {0x19B, GB, "FPNEG", false, X, FPNeg, {Src(X), Dst(X)}},
    {0x19C, GB, "FPRECIP", false, X, FPRecip, {Src(X), Dst(X)}},
    {0x1A0, GB, "FPSIN", false, X, FPSin, {Src(X), Dst(X)}},
    {0x1A1, GB, "FPCOS", false, X, FPCos, {Src(X), Dst(X)}},
    {0x1A2, GB, "FPTAN", false, X, FPTan, {Src(X), Dst(X)}},
    {0x1A3, GB, "FPASIN", false, X, FPAsin, {Src(X), Dst(X)}},
    {0x1A4, GB, "FPACOS", false, X, FPAcos, {Src(X), Dst(X)}},
    {0x1A5, GB, "FPATAN", false, X, FPAtan, {Src(X), Dst(X)}},
    {0x1A6, GB, "FPSINH", false, X, FPSinh, {Src(X), Dst(X)}},
    {0x1A7, GB, "FPCOSH", false, X, FPCosh, {Src(X), Dst(X)}},
    {0x1A8, GB, "FPTANH", false, X, FPTanh, {Src(X), Dst(X)}},
    {0x1A9, GB, "FPASINH", false, X, FPAsinh, {Src(X), Dst(X)}},
    {0x1AA, GB, "FPACOSH", false, X, FPAcosh, {Src(X), Dst(X)}},
    {0x1AB, GB, "FPATANH", false, X, FPAtanh, {Src(X), Dst(X)}},
    {0x1B0, GB, "FPSQRT", false, X, FPSqrt, {Src(X), Dst(X)}},
    {0x1B1, GB, "FPEXPN", false, X, FPExpN, {Src(X), Dst(X)}},
    {0x1B2, GB, "FPEXP2", false, X, FPExp2, {Src(X), Dst(X)}},
    {0x1B3, GB, "FPEXP10", false, X, FPExp10, {Src(X), Dst(X)}},
    {0x1B4, GB, "FPLOGN", false, X, FPLogN, {Src(X), Dst(X)}},
    {0x1B5, GB, "FPLOG2", false, X, FPLog2, {Src(X), Dst(X)}},
    {0x1B6, GB, "FPLOG10", false, X, FPLog10, {Src(X), Dst(X)}},
};
}  // namespace cpu68_rows

inline constexpr auto& cpu68_Instructions = cpu68_rows::kRows;
inline constexpr int cpu68_InstructionCount = static_cast<int>(std::size(cpu68_rows::kRows));
inline constexpr int cpu68_EntryCount = 512;

// ---- Looking up an entry ------------------------------------------------------------------------
// The row of each command-table entry, -1 for an illegal entry (page 0:
// operations 0x20-0x3F and the opcodes 0x41, 0xC6, 0xCA; extension codes
// not in a row).
inline constexpr std::array<int16_t, cpu68_EntryCount> cpu68_RowOfEntry = [] {
  std::array<int16_t, cpu68_EntryCount> rows{};
  rows.fill(-1);
  for (int i = 0; i < cpu68_InstructionCount; ++i) {
    const cpu68_Instruction& row = cpu68_Instructions[i];
    for (int group = 0; group < 4; ++group)
      if ((row.Groups >> group) & 1) rows[row.Entry + 0x40 * group] = static_cast<int16_t>(i);
  }
  return rows;
}();

// The size group of an entry (page 0: bits 7-6 of the opcode; extension entries .B).
constexpr uint8_t cpu68_GroupOfEntry(int entry) {
  return entry < 0x100 ? static_cast<uint8_t>(entry & 0xC0) : cpu68_SizeB;
}

// A row's size code resolved for an entry.
constexpr uint8_t cpu68_ResolvedSize(uint8_t size, int entry) {
  return size == cpu68_SizeOfGroup ? cpu68_GroupOfEntry(entry) : size;
}

// The row of an entry, or nullptr when the entry is illegal.
constexpr const cpu68_Instruction* cpu68_InstructionOf(int entry) {
  if (entry < 0 || entry >= cpu68_EntryCount) return nullptr;
  const int row = cpu68_RowOfEntry[entry];
  return row < 0 ? nullptr : &cpu68_Instructions[row];
}
