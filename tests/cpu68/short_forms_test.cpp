// The run loop's short forms against the command-table entries they stand
// for: one instruction from one state, executed from its read-ahead bytes and
// by a single step through the entry, must leave every register slot, the
// stack and the memory operand alike.
#include <gtest/gtest.h>

#include <array>

#include "cpu68/machine68.h"
#include "support/log_capture.h"

namespace {

using namespace machine68;

constexpr int64_t kData = 0x10000;  // R12 points here

struct State {
  std::array<int64_t, cpu68_RegisterCount> Registers;
  std::vector<uint8_t> Memory;  // the 128 bytes below kStack, then 8 at kData
};

State Snapshot() {
  State s;
  std::copy(std::begin(cpu68_Registers), std::end(cpu68_Registers), s.Registers.begin());
  for (int64_t a = kStack - 128; a < kStack; ++a) s.Memory.push_back(Peek(a));
  for (int64_t a = kData; a < kData + 8; ++a) s.Memory.push_back(Peek(a));
  return s;
}

std::string Differences(const State& shortForm, const State& entry) {
  std::ostringstream out;
  for (int i = 0; i < cpu68_RegisterCount; ++i)
    if (shortForm.Registers[i] != entry.Registers[i])
      out << "slot " << i << ": $" << std::hex << shortForm.Registers[i] << " (entry $" << entry.Registers[i] << ") "
          << std::dec;
  if (shortForm.Memory != entry.Memory) out << "memory differs";
  return out.str();
}

// Values around every size's sign and carry boundaries.
void Prepare(const std::vector<uint8_t>& code, int64_t at, int64_t flags, bool user) {
  Open();
  constexpr int64_t values[14] = {0,          1,          -1,         INT64_MAX, INT64_MIN, 0x80,  0x7F,
                                  0xFFFF,     0x8000,     0x80000000, 0x7FFFFFFF, 0x123456789ABCDEF0, kData, 2};
  for (int i = 0; i < 14; ++i) Reg(i) = values[i];
  Load(at, code);
  PokeX(kData, 0x0102030405060708);
  Reg(cpu68_SR) = (user ? 0 : cpu68_FlagS) | flags;
  Reg(cpu68_SavedSSP) = kStack;
  Reg(cpu68_LastException) = 0;
  Reg(cpu68_Level) = 1;
}

// A NOP just before the instruction brings its page into the code window, so
// the instruction itself runs from the read-ahead bytes.
State ThroughShortForm(const std::vector<uint8_t>& code, int64_t at, int64_t flags, bool user) {
  Prepare(code, at, flags, user);
  Load(at - 1, {0x00});
  Reg(cpu68_PC) = at - 1;
  Step();
  uint64_t bytes = 0;
  EXPECT_TRUE(cpu68_ReadAhead(Core(), at, Reg(cpu68_SR), bytes));
  Step();
  return Snapshot();
}

State ThroughEntry(const std::vector<uint8_t>& code, int64_t at, int64_t flags, bool user) {
  Prepare(code, at, flags, user);
  Reg(cpu68_PC) = at;
  cpu68_Step();
  return Snapshot();
}

// Each instruction at every offset from an 8-byte boundary (the read-ahead
// joins two aligned words), with all flags clear and all set, in both states.
void ExpectAlike(const std::vector<uint8_t>& code) {
  for (int offset = 1; offset <= 8; ++offset) {
    for (const int64_t flags : {int64_t{0}, int64_t{15}}) {
      for (const bool user : {false, true}) {
        SCOPED_TRACE("offset " + std::to_string(offset) + ", flags " + std::to_string(flags) +
                     (user ? ", user state" : ""));
        const int64_t at = kCode + offset;
        const State shortForm = ThroughShortForm(code, at, flags, user);
        EXPECT_EQ(Differences(shortForm, ThroughEntry(code, at, flags, user)), "");
      }
    }
  }
}

std::string Hex(const std::vector<uint8_t>& code) {
  std::ostringstream out;
  for (uint8_t b : code) out << std::hex << int{b} << " ";
  return out.str();
}

// Every instruction of two or of one effective address, from the rows:
// those with a short form and those that pass every operand on alike.
const std::vector<uint8_t> kTwoOperandOpcodes = OpcodesOfRows(WithAddressOperands(2));
const std::vector<uint8_t> kOneOperandOpcodes = OpcodesOfRows(WithAddressOperands(1));

TEST(ShortForms, TwoOperandInstructionsOnRegistersAndQuickImmediates) {
  const LogCapture log;
  const std::array<uint8_t, 2> operands[] = {
      {R(1), R(2)}, {R(4), R(3)}, {Quick(-8), R(5)}, {Quick(7), R(9)}, {R(6), R(5)}, {R(11), R(0)},
      {R(2), Quick(1)}, {Quick(0), Quick(-1)}};  // a quick second operand: CMP only, an error elsewhere
  for (const uint8_t opcode : kTwoOperandOpcodes)
    for (const auto& [first, second] : operands) {
      const std::vector<uint8_t> code = {opcode, first, second};
      SCOPED_TRACE(Hex(code));
      ExpectAlike(code);
    }
}

// Immediates count whole at every size (a wide one too) for ADD, SUB and
// CMP, and with their low bits for the others.
TEST(ShortForms, ImmediateSources) {
  const LogCapture log;
  const std::vector<uint8_t> operands[] = {
      {Imm8, 0x80, R(1)},         {Imm8, 0x01, R(0)},     {Imm16, 0x12, 0x34, R(2)},
      {Imm16, 0xFF, 0xFF, R(7)},  {Imm32, 0x80, 0x00, 0x00, 0x00, R(4)},
      {Imm32, 0x7F, 0xFF, 0xFF, 0xFF, R(10)},
      {Imm16, R(3), R(2), R(1)},      // data bytes that look like registers
      {Imm16, 0x00, 0x01, Quick(3)},  // a quick second operand: CMP only
      {Imm16, 0x00, 0x01, Ind(12)}};  // memory: the entry's way
  for (const uint8_t opcode : kTwoOperandOpcodes)
    for (const auto& operand : operands) {
      std::vector<uint8_t> code = {opcode};
      code.insert(code.end(), operand.begin(), operand.end());
      SCOPED_TRACE(Hex(code));
      ExpectAlike(code);
    }
}

TEST(ShortForms, OneOperandInstructionsOnRegisters) {
  const LogCapture log;
  for (const uint8_t opcode : kOneOperandOpcodes)
    for (const uint8_t operand : {R(0), R(1), R(4), R(8), R(11), Quick(3), Ind(12), Void}) {
      const std::vector<uint8_t> code = {opcode, operand};
      SCOPED_TRACE(Hex(code));
      ExpectAlike(code);
    }
}

TEST(ShortForms, OperandsTheyLeaveToTheEntry) {
  const LogCapture log;
  const std::vector<uint8_t> cases[] = {
      {Op(0x02, X), R(1), Ind(12)},      // memory destination
      {Op(0x02, X), Ind(12), R(1)},      // memory source
      {Op(0x13, X), R(1), Void},         // VOID destination
      {Op(0x13, L), R(1), SR},           // SR destination
      {Op(0x13, X), Imm64, 0, 0, 0, 0, 0, 0, 0, 1, R(2)},  // 8 data bytes
      {Op(0x09, W), R(1), Ind(12)},      // CMP with memory
      {Op(0x09, L), Ind(12), R(1)},      // ... first
      {Op(0x02, B), 0xF3, R(1)},         // an illegal mode byte
      {0x00},                            // NOP: one byte
      {0x20, R(1), R(2)},                // no instruction
      {0x01, 0x00, 0x05},                // TRAP #5 behind the prefix
  };
  for (const auto& code : cases) {
    SCOPED_TRACE(Hex(code));
    ExpectAlike(code);
  }
}

// Bcc and DBcc in each size group, a displacement back and one forward.
// Byte 1: for Bcc always, subroutine, EQ, NE, GT and conditions beyond 15;
// for DBcc counter R3 with F, R0 (0) with EQ, R13 with T, counters beyond RD.
TEST(ShortForms, BranchesAndCountedBranches) {
  const LogCapture log;
  const std::vector<uint8_t> displacements[4][2] = {
      {{0xF0}, {0x10}}, {{0x80, 0x00}, {0x01, 0x23}}, {{0xFF, 0xFF, 0x00, 0x10}, {0x00, 0x01, 0x00, 0x00}}, {}};
  for (const uint8_t opcode : OpcodesOfRows(Branching))
    for (const uint8_t second : {0x00, 0x01, 0x04, 0x05, 0x0E, 0x20, 0x31, 0xD0, 0xE1, 0xE0})
      for (const auto& displacement : displacements[opcode >> 6]) {
        std::vector<uint8_t> code = {opcode, second};
        code.insert(code.end(), displacement.begin(), displacement.end());
        SCOPED_TRACE(Hex(code));
        ExpectAlike(code);
      }
}

// The read-ahead never reaches past the window: instructions at the end of a
// page before an unmapped one run (or fail) byte by byte as before.
TEST(ShortForms, TheLastBytesOfAPageBeforeAnUnmappedOne) {
  const LogCapture log;
  Open();
  Unmap(0x10000);
  Load(0xFFF0, {0x00});
  Reg(cpu68_PC) = 0xFFF0;
  Step();
  Load(0xFFFD, {Op(0x02, X), R(1), R(2)});
  Reg(1) = 5;
  Reg(2) = 7;
  Reg(cpu68_PC) = 0xFFFD;
  Step();
  EXPECT_EQ(Reg(2), 12);
  EXPECT_EQ(Reg(cpu68_PC), 0x10000);
  EXPECT_EQ(Reg(cpu68_LastException), 0);
  // Its last mode byte on the unmapped page.
  Load(0xFFFE, {Op(0x02, X), R(1)});
  Reg(cpu68_PC) = 0xFFFE;
  Step();
  EXPECT_EQ(Reg(cpu68_LastException), -1);
  EXPECT_EQ(Reg(cpu68_InstructionAddress), 0xFFFE);
  EXPECT_EQ(Reg(2), 12);
}

}  // namespace
