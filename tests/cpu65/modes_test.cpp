// The mode table as the disassembler and the assemblers read it: the operand
// bytes and kind that each operand code of the opcode table stands for.
#include <gtest/gtest.h>

#include "cpu65/modes.h"

namespace {

TEST(OperandCodes, BytesAndKind) {
  using K = cpu65_OperandKind;
  const struct {
    int code, bytes;
    K kind;
  } cases[] = {
      {0, 0, K::None},       {1, 1, K::Value},     {2, 2, K::Value},      {3, 3, K::Value},
      {4, 4, K::Value},      {5, 1, K::BitDirect}, {11, 1, K::Branch},    {12, 2, K::Branch},
      {13, 2, K::BitBranch}, {32, 2, K::ByteList}, {33, 3, K::ByteList},  {34, 4, K::ByteList},
      {6, 0, K::None},       {31, 0, K::None},     {255, 0, K::None},  // no such code
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(cpu65_OperandBytes(static_cast<uint8_t>(c.code)), c.bytes);
    EXPECT_EQ(cpu65_OperandOf(static_cast<uint8_t>(c.code)).Kind, c.kind);
  }
}

}  // namespace
