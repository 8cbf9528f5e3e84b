// The instruction description: which entries hold an instruction, that the
// mode table agrees with the decoder, and the entries that are no family
// (NOP, the prefix, the illegal ones).
#include <gtest/gtest.h>

#include <set>

#include "cpu68/instruction_set.h"
#include "cpu68/machine68.h"
#include "cpu68/operands.h"
#include "support/log_capture.h"

namespace {

using namespace machine68;

TEST(InstructionSet, IllegalEntriesOfPageZero) {
  for (int opcode = 0; opcode < 0x100; ++opcode) {
    const bool illegal = (opcode & 0x3F) >= 0x20 || opcode == 0x41 || opcode == 0xC6 || opcode == 0xCA;
    EXPECT_EQ(cpu68_InstructionOf(opcode) == nullptr, illegal) << std::hex << opcode;
  }
}

TEST(InstructionSet, EntriesOfTheExtensionPage) {
  const std::set<int> legal = {
      0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12,
      0x13, 0x14, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x30, 0x31, 0x32, 0x33, 0x34,
      0x35, 0x36, 0x37, 0x38, 0x39, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x60, 0x61, 0x62, 0x63, 0x64,
      0x80, 0x81, 0x83, 0x84, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x98, 0x99, 0x9A,
      0x9B, 0x9C, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xB0, 0xB1, 0xB2,
      0xB3, 0xB4, 0xB5, 0xB6};
  for (int code = 0; code < 0x100; ++code)
    EXPECT_EQ(cpu68_InstructionOf(0x100 + code) != nullptr, legal.count(code) == 1) << std::hex << code;
}

TEST(InstructionSet, RowsNameTheirEntries) {
  struct Named {
    int entry;
    std::string_view mnemonic;
    bool suffixed;
    uint8_t workingSize;
  };
  const Named cases[] = {
      {0x00, "NOP", false, B},       {0x40, "LEA.X", false, X},  {0x80, "JSR.X", false, X},
      {0xC1, "BSWAP", true, X},      {0x82, "ADD", true, L},     {0x86, "B", true, L},
      {0x47, "BITCLR.X", false, X},  {0x0F, "SET", true, B},     {0x4F, "EXTB", true, W},
      {0x11, "TAS.B", false, B},     {0x51, "EXTL.X", false, X}, {0x91, "EXTW", true, L},
      {0xD5, "MOVEM", true, X},      {0x102, "STOP", false, B},  {0x18B, "FPMUL", false, X},
  };
  for (const Named& n : cases) {
    const cpu68_Instruction* row = cpu68_InstructionOf(n.entry);
    ASSERT_NE(row, nullptr) << std::hex << n.entry;
    EXPECT_EQ(row->Mnemonic, n.mnemonic);
    EXPECT_EQ(row->Suffixed, n.suffixed);
    EXPECT_EQ(cpu68_ResolvedSize(row->Size, n.entry), n.workingSize) << n.mnemonic;
  }
}

// The mode table that the disassembler and the encoders read must agree
// with what the decoder consumes, for every mode byte and every role.
TEST(InstructionSet, ModeTableAgreesWithTheDecoder) {
  const LogCapture log;
  Open();
  for (int mode = 0; mode < 0x100; ++mode)
    for (const cpu68_Role role : {cpu68_Role::Source, cpu68_Role::Destination, cpu68_Role::Address}) {
      const cpu68_ModeInfo info = cpu68_ModeOf(static_cast<uint8_t>(mode));
      // Scale code 1 (register R1), then data bytes of 0; the pointer modes
      // find 0 at address 0.
      Load(kCode, {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0});
      Reg(cpu68_PC) = kCode;
      for (int r = 0; r < 14; ++r) Reg(r) = 0x3000;
      const cpu68_Operand op = cpu68_GetOperand(Core(), static_cast<uint8_t>(mode), X, role, true);
      const bool allowed = cpu68_ModeAllows(static_cast<uint8_t>(mode), role);
      const bool voidDestination = mode == 0x1F && role == cpu68_Role::Destination;
      SCOPED_TRACE(::testing::Message() << std::hex << "mode " << mode << " role " << static_cast<int>(role));
      EXPECT_EQ(op.Status == -3, !allowed);
      if (allowed) EXPECT_EQ(Reg(cpu68_PC) - kCode, voidDestination ? 0 : info.DataBytes);
      else EXPECT_EQ(Reg(cpu68_PC), kCode);
    }
}

TEST(CommandTable, IllegalEntriesRaiseTheIllegalInstructionException) {
  const LogCapture log;
  for (const auto& code : std::vector<std::vector<uint8_t>>{
           {0x20, 0x11}, {0x41, 0x11}, {0xC6, 0x00}, {0xCA, 0x00}, {0xFF, 0xFF},
           {0x01, 0x0B}, {0x01, 0x82}, {0x01, 0x92}, {0x01, 0xFF}, {0x01, 0x03}}) {
    Open();
    Execute(code);
    EXPECT_EQ(Reg(cpu68_LastException), -3) << std::hex << int{code[0]} << " " << int{code[1]};
    EXPECT_EQ(Reg(cpu68_PC), kHandler);
    // The frame's return PC: behind the two bytes, no operand was read.
    EXPECT_EQ(PeekX(Reg(cpu68_SP) + 8), kCode + 2);
  }
}

TEST(CommandTable, NopIsOneByteLong) {
  Open();
  Reg(0) = 0;
  // NOP, then MOVE.B #1,R0 starting at the byte the NOP fetched with it.
  Execute({0x00, 0x13, 0x01, R(0)}, 2);
  EXPECT_EQ(Reg(0), 1);
  EXPECT_EQ(Reg(cpu68_PC), kCode + 4);
}

}  // namespace
