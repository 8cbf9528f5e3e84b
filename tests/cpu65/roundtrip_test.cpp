// Every instruction of every processor type, disassembled and typed back into
// the line assembler, gives its own bytes again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu65/disassembler.h"
#include "cpu65/line_assembler.h"
#include "cpu65/table_machine.h"

namespace {

constexpr int64_t kAt = 0x1000;

// The listing comments: " {+05}" after a branch target and " (name)" after
// the COP number. A " (" right after the mnemonic opens an operand instead.
std::string WithoutComments(std::string text) {
  if (const size_t brace = text.find(" {"); brace != std::string::npos) {
    const size_t close = text.find('}', brace);
    text.erase(brace, close - brace + 1);
  }
  const size_t operand = text.find(' ');
  if (const size_t name = text.find(" (", operand + 1); name != std::string::npos) text.erase(name);
  return text;
}

std::vector<uint8_t> InstructionBytes(int slot, const std::vector<uint8_t>& operand) {
  std::vector<uint8_t> bytes;
  if (slot >= 0x100) bytes.push_back(std::vector<uint8_t>{0, 0x42, 0xCB, 0xDB}[slot >> 8]);
  bytes.push_back(static_cast<uint8_t>(slot));
  bytes.insert(bytes.end(), operand.begin(), operand.end());
  return bytes;
}

void RoundTrip(cpu_CPUType type, const std::vector<uint8_t>& operand) {
  UseProcessor(type);
  int checked = 0;
  for (int slot = 0; slot < cpu65_SlotCount; ++slot) {
    if (Str(cpu65_OpMnemonicSized[slot]) == "???") continue;
    // On the 65QV24 these page-0 bytes are prefixes, not instructions.
    if (type == 5 && (slot == 0x42 || slot == 0xCB || slot == 0xDB)) continue;
    const std::vector<uint8_t> bytes = InstructionBytes(slot, operand);
    Fill(kAt, 8, 0);
    for (size_t i = 0; i < bytes.size(); ++i) mmu_SetByte(kAt + static_cast<int64_t>(i), bytes[i], true);
    const cpu65_Disassembly d = cpu65_Disassemble(kAt, true);
    const std::string text = WithoutComments(Str(d.Text));

    Fill(kAt, 8, 0xEE);
    const cpu65_AsmResult r = cpu65_AsmCommand(0, "001000:" + text);
    SCOPED_TRACE("type " + std::to_string(type) + ", slot " + std::to_string(slot) + ": " + text);
    ASSERT_TRUE(r.Ok) << r.Message;
    EXPECT_EQ(r.Address, kAt);
    const Bytes written = Peek(kAt, static_cast<int>(d.Length));
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()),
              std::vector<uint8_t>(bytes.begin(), bytes.begin() + d.Length));
    EXPECT_EQ(mmu_GetByte(kAt + d.Length, true), 0xEE) << "wrote past the instruction";
    ++checked;
  }
  EXPECT_GT(checked, 150);
}

class RoundTripTest : public ::testing::TestWithParam<int> {};

TEST_P(RoundTripTest, EveryInstructionReassemblesToItsBytes) {
  const auto type = static_cast<cpu_CPUType>(GetParam());
  RoundTrip(type, {0x12, 0x34, 0x56, 0x78});
  RoundTrip(type, {0x00, 0x00, 0x00, 0x00});
  RoundTrip(type, {0x80, 0xFF, 0x01, 0x9A});  // backward branches, high bytes set
}

INSTANTIATE_TEST_SUITE_P(AllProcessorTypes, RoundTripTest, ::testing::Values(0, 1, 2, 3, 4, 5));

}  // namespace
