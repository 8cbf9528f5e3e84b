// Shared set-up of the 68QV64 tests: core 0 over the 64 MiB of cpu_memory in
// 64 KiB pages, zeroed, every vector pointing at a handler address, and
// helpers to load bytes, run instructions and compare registers.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cpu68/core.h"
#include "cpu68/instruction_set.h"
#include "cpu68/run_loop.h"
#include "memory/mmu.h"

#include <gtest/gtest.h>

namespace machine68 {

inline constexpr int64_t kCode = 0x1000;     // where test code goes
inline constexpr int64_t kHandler = 0x8000;  // where every vector points
inline constexpr int64_t kStack = 0x20000;   // supervisor SP at the start

// Flag bits of SR.
inline constexpr int64_t C = cpu68_FlagC, V = cpu68_FlagV, Z = cpu68_FlagZ, N = cpu68_FlagN;
inline constexpr int64_t S = cpu68_FlagS;

inline cpu68_Core& Core() { return cpu68_Cores[0]; }
inline int64_t& Reg(int slot) { return cpu68_Registers[slot]; }

inline void Load(int64_t address, const std::vector<uint8_t>& bytes) {
  for (uint8_t b : bytes) mmu_SetByte(address++, b, true);
}
inline uint8_t Peek(int64_t address) { return static_cast<uint8_t>(mmu_GetByte(address, true)); }
inline int64_t PeekX(int64_t address) { return mmu_GetExtended(address, true).first; }
inline void PokeX(int64_t address, int64_t value) { mmu_SetExtended(address, value, true); }

// Vectors $FE00-$FFF8 (interrupts, traps, internal exceptions, $FFF0) all
// lead to kHandler.
inline void SetVectors(int64_t handler = kHandler) {
  for (int64_t v = 0xFE00; v <= 0xFFF8; v += 8) PokeX(v, handler);
}

inline bool& PagesChanged() {
  static bool changed = true;
  return changed;
}

// The machine as a test starts it: supervisor state, SP at kStack, code at
// kCode, the first MiB of memory (all that the tests use) zeroed. The page
// table is built again only when a test changed it.
inline void Open() {
  if (PagesChanged()) {
    mmu_Init(6, 16);
    PagesChanged() = false;
  }
  std::memset(mmu_Memory(mmu_TypeCPU), 0, 0x100000);
  cpu68_InitCore0();
  SetVectors();
  Reg(cpu68_SP) = kStack;
  Reg(cpu68_PC) = kCode;
}

// The 64 KiB page of an address unmapped, or with only the given rights
// (mmu rights bits 4-7).
inline void Unmap(int64_t address) {
  PagesChanged() = true;
  mmu_StoreEntry(address >> 16, 0);
}
inline void SetPageRights(int64_t address, uint32_t rights) {
  PagesChanged() = true;
  const int64_t page = address >> 16;
  mmu_StoreEntry(page, (mmu_LoadEntry(page) & ~0xF0u) | rights);
}

// Executes n instructions as the run loop does, without the event hand-over.
inline void Step(int n = 1) {
  for (int i = 0; i < n; ++i) cpu68_FetchAndDispatch<-3>(Core());
}

inline void Execute(const std::vector<uint8_t>& code, int n = 1) {
  Load(kCode, code);
  Reg(cpu68_PC) = kCode;
  Step(n);
}

// Registers of a case: only the fields given are set or checked. SR compares
// only the condition codes unless Sr is given.
struct Regs {
  std::optional<int64_t> R0{}, R1{}, R2{}, R3{}, R4{}, R5{}, R6{}, R7{}, R8{}, R9{}, RA{}, RB{}, RC{}, RD{};
  std::optional<int64_t> SP{}, PC{};
  std::optional<int64_t> Flags{};  // C, V, Z, N
  std::optional<int64_t> Sr{};     // the whole SR
  std::optional<int64_t> Level{}, Exception{};
};

inline constexpr std::optional<int64_t> Regs::* kGeneral[14] = {
    &Regs::R0, &Regs::R1, &Regs::R2, &Regs::R3, &Regs::R4, &Regs::R5, &Regs::R6,
    &Regs::R7, &Regs::R8, &Regs::R9, &Regs::RA, &Regs::RB, &Regs::RC, &Regs::RD};

inline void Apply(const Regs& r) {
  for (int i = 0; i < 14; ++i)
    if (r.*kGeneral[i]) Reg(i) = *(r.*kGeneral[i]);
  if (r.SP) Reg(cpu68_SP) = *r.SP;
  if (r.PC) Reg(cpu68_PC) = *r.PC;
  if (r.Sr) Reg(cpu68_SR) = *r.Sr;
  if (r.Flags) Reg(cpu68_SR) = (Reg(cpu68_SR) & ~int64_t{15}) | *r.Flags;
  if (r.Level) Reg(cpu68_Level) = *r.Level;
}

// Every field that differs, "R1=$12 (want $34)"; empty when all match.
inline std::string Differences(const Regs& want) {
  std::ostringstream out;
  auto check = [&](const std::string& name, const std::optional<int64_t>& w, int64_t got) {
    if (w && *w != got) out << name << "=$" << std::hex << got << " (want $" << *w << ") ";
  };
  for (int i = 0; i < 14; ++i) check("R" + std::to_string(i), want.*kGeneral[i], Reg(i));
  check("SP", want.SP, Reg(cpu68_SP));
  check("PC", want.PC, Reg(cpu68_PC));
  check("Flags", want.Flags, Reg(cpu68_SR) & 15);
  check("SR", want.Sr, Reg(cpu68_SR));
  check("Level", want.Level, Reg(cpu68_Level));
  check("Exception", want.Exception, Reg(cpu68_LastException));
  return out.str();
}

using Memory = std::vector<std::pair<int64_t, uint8_t>>;  // (address, byte)

inline void Poke(const Memory& bytes) {
  for (const auto& [address, value] : bytes) mmu_SetByte(address, value, true);
}

inline std::string MemoryDifferences(const Memory& want) {
  std::ostringstream out;
  for (const auto& [address, value] : want)
    if (Peek(address) != value)
      out << std::hex << "$" << address << "=$" << int{Peek(address)} << " (want $" << int{value} << ") ";
  return out.str();
}

// One instruction case: code at kCode, registers and memory before and after.
// Unless the case says otherwise, no exception may be taken (slot 38 stays 0).
struct Case {
  const char* name;
  std::vector<uint8_t> code;
  Regs before;
  Regs after;
  Memory memoryBefore = {};
  Memory memoryAfter = {};
  int steps = 1;
};

inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Each case runs twice: from a cold fetch, which goes through the
// command-table entry, and behind a NOP that brings the page into the code
// window, so that the run loop's short form of the instruction runs it.
inline void RunCase(const Case& c) {
  SCOPED_TRACE(c.name);
  for (const bool warm : {false, true}) {
    SCOPED_TRACE(warm ? "from the read-ahead bytes" : "through the command table");
    Open();
    Load(kCode, c.code);
    Apply(c.before);
    Poke(c.memoryBefore);
    if (warm) {
      Load(kCode - 1, {0x00});
      Reg(cpu68_PC) = kCode - 1;
      Step();
    }
    Step(c.steps);
    Regs after = c.after;
    if (!after.Exception) after.Exception = 0;
    EXPECT_EQ(Differences(after), "");
    EXPECT_EQ(MemoryDifferences(c.memoryAfter), "");
  }
}

inline void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) RunCase(c);
}

// Mode bytes and opcodes used by the cases.
constexpr uint8_t R(int n) { return static_cast<uint8_t>(0x10 + n); }        // Rn
constexpr uint8_t Ind(int n) { return static_cast<uint8_t>(0x20 + n); }      // (Rn)
constexpr uint8_t PostInc(int n) { return static_cast<uint8_t>(0x30 + n); }  // (Rn)+
constexpr uint8_t PreDec(int n) { return static_cast<uint8_t>(0x40 + n); }   // -(Rn)
constexpr uint8_t Quick(int v) { return static_cast<uint8_t>(v & 15); }      // #v, -8 to 7
inline constexpr uint8_t Imm8 = 0x1F, Void = 0x1F, Imm16 = 0x2F, Imm32 = 0x3F, Imm64 = 0x4F, SR = 0x5E, USP = 0x5F;
constexpr uint8_t Op(uint8_t operation, uint8_t size) { return static_cast<uint8_t>(operation | size); }
inline constexpr uint8_t B = 0x00, W = 0x40, L = 0x80, X = 0xC0;

// The page-0 opcodes of the instruction rows a test picks, one for each
// size group of a row, so that a test covers every instruction of a shape.
template <typename Pick>
std::vector<uint8_t> OpcodesOfRows(Pick pick) {
  std::vector<uint8_t> opcodes;
  for (const cpu68_Instruction& row : cpu68_Instructions)
    if (row.Entry < 0x100 && pick(row))
      for (int group = 0; group < 4; ++group)
        if ((row.Groups >> group) & 1) opcodes.push_back(static_cast<uint8_t>(row.Entry + 0x40 * group));
  return opcodes;
}

// The rows whose operands are n effective addresses and nothing else.
inline auto WithAddressOperands(int n) {
  return [n](const cpu68_Instruction& row) {
    int count = 0;
    for (const cpu68_OperandField& f : row.Operands) {
      if (f.IsEffectiveAddress()) ++count;
      else if (f.Field != cpu68_Field::None) return false;
    }
    return count == n;
  };
}

// The rows that end in a branch displacement (Bcc, DBcc).
inline bool Branching(const cpu68_Instruction& row) { return row.Operands[1].Field == cpu68_Field::Displacement; }

}  // namespace machine68
