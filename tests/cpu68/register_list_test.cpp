// MOVEM, PUSHM and POPM: memory order, register steps, trace lines, failures.
#include <gtest/gtest.h>

#include "cpu68/machine68.h"
#include "support/log_capture.h"

namespace {

using namespace machine68;

TEST(RegisterList, PushmPutsTheLowestRegisterHighest) {
  Open();
  Reg(0) = 0x1000000000000000;
  Reg(1) = 0x1111;
  Reg(2) = 0x2222;
  // PUSHM pre-decrements SP by 8 per register. R0, the lowest register, lands at the highest
  // address kStack-8 and R2 at kStack-24, so SP ends 24 lower and the PC moves past the 4-byte
  // instruction.
  Execute({0xD4, 0x00, 0x07, PreDec(14)});  // PUSHM.X <R012>
  EXPECT_EQ(PeekX(kStack - 8), 0x1000000000000000);
  EXPECT_EQ(PeekX(kStack - 16), 0x1111);
  EXPECT_EQ(PeekX(kStack - 24), 0x2222);
  EXPECT_EQ(Reg(cpu68_SP), kStack - 24);
  EXPECT_EQ(Reg(cpu68_PC), kCode + 4);
}

TEST(RegisterList, PopmOfTheSameListRestoresEveryRegister) {
  for (const uint8_t size : {B, W, L, X}) {
    SCOPED_TRACE(int{size});
    const LogCapture log;
    Open();
    const int64_t values[3] = {0x0102030405060708, -2, 0x7F};
    for (int i = 0; i < 3; ++i) Reg(i + 3) = values[i];
    // PUSHM <R345>; clear them; POPM <R345>.
    Load(kCode, {Op(0x14, size), 0x00, 0x38, PreDec(14), 0xD3, Quick(0), R(3), 0xD3, Quick(0), R(4), 0xD3,
                 Quick(0), R(5), Op(0x15, size), PostInc(14), 0x00, 0x38});
    // Five steps: the PUSHM, the three clearing MOVEs and the POPM.
    Step(5);
    // For B, W and L the mask keeps 8 << (size >> 6) bits, so L keeps 0xFFFFFFFF and -2 comes back
    // as 0xFFFFFFFE; X keeps all 64 bits through its own case. The registers were cleared before
    // the POPM, so the bits above the size read as zero.
    const uint64_t mask = size == X ? ~uint64_t{0} : (uint64_t{1} << (8 << (size >> 6))) - 1;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<uint64_t>(Reg(i + 3)), values[i] & mask) << i;
    EXPECT_EQ(Reg(cpu68_SP), kStack);
    EXPECT_EQ(Reg(cpu68_LastException), 0);
  }
}

TEST(RegisterList, PopmReadsTheHighestRegisterFirstWithATraceLine) {
  const LogCapture log;
  Open();
  PokeX(kStack - 24, 0x2222);
  PokeX(kStack - 16, 0x1111);
  PokeX(kStack - 8, 0x12345678);
  Reg(cpu68_SP) = kStack - 24;
  // Memory is big-endian, so each 8-byte slot holds its value in its last 4 bytes. Reading in
  // 4-byte steps from $1FFE8 therefore gives 0, 0x2222 and 0 for R2, R1 and R0.
  Execute({0x95, PostInc(14), 0x00, 0x07});  // POPM.L <R012>, 4-byte steps
  EXPECT_EQ(Reg(2), 0);
  EXPECT_EQ(Reg(1), 0x2222);
  EXPECT_EQ(Reg(0), 0);
  EXPECT_EQ(Reg(cpu68_SP), kStack - 24 + 12);
  std::vector<std::string> lines;
  // Only the MOVEM trace lines are kept; the log holds other lines too.
  for (const auto& line : log.lines())
    if (line.rfind("MOVEM", 0) == 0) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "MOVEM.L: $1FFE8 = $00000000 --> R2");
  EXPECT_EQ(lines[1], "MOVEM.L: $1FFEC = $00002222 --> R1");
  EXPECT_EQ(lines[2], "MOVEM.L: $1FFF0 = $00000000 --> R0");
}

// An empty list still moves SP by 8. Storing through (R1), R0 takes the lowest address and R1
// stays unchanged. Loading, R2 comes from $3000 before R0 from $3001. The PC, mask bit 15, comes
// from the first 8 bytes and replaces the advanced PC.
TEST(RegisterList, CasesOfBothDirections) {
  const LogCapture log;
  RunCases({
      {"EmptyListStillStepsOnce", {0xD4, 0x00, 0x00, PreDec(14)}, {}, {.SP = kStack - 8, .PC = kCode + 4}},
      {"WordsToMemoryTakeTheBaseRegisterAsItIs", {0x54, 0x00, 0x03, Ind(1)}, {.R0 = 0xAABB, .R1 = 0x3000},
       {.R1 = 0x3000}, {}, {{0x3000, 0xAA}, {0x3001, 0xBB}, {0x3002, 0x30}, {0x3003, 0x00}}},
      {"BytesFromMemoryKeepTheUpperBits", {0x15, Ind(1), 0x00, 0x05}, {.R0 = 0x1100, .R1 = 0x3000, .R2 = 0x2200},
       {.R0 = 0x1101, .R2 = 0x2202, .PC = kCode + 4}, {{0x3000, 0x02}, {0x3001, 0x01}}},
      {"ExtendedFromMemoryLoadsThePCLast", {0xD5, Ind(1), 0x80, 0x01}, {.R1 = 0x3000},
       {.R0 = 0x5555, .PC = 0x4000}, {{0x3006, 0x40}, {0x3008 + 6, 0x55}, {0x3008 + 7, 0x55}}},
  });
}

TEST(RegisterList, NarrowPopOfSPOrPCIsIllegalAfterTheOthersAreLoaded) {
  const LogCapture log;
  Open();
  PokeX(0x3000, 0);
  mmu_SetWord(0x3000, 0xBEEF, true);
  Reg(1) = 0x3000;
  Reg(cpu68_SR) |= cpu68_FlagE;  // masked: the instruction runs to its end
  // The mask 0xC001 picks R0, SP and PC. R0 gets 0xBEEF, the PC stays past the instruction, and a
  // masked exception #3 is logged for each narrow pop of SP and PC.
  Execute({0x55, Ind(1), 0xC0, 0x01});  // MOVEM.W (R1),<R0,SP,PC>
  EXPECT_EQ(Reg(0), 0xBEEF);
  EXPECT_EQ(Reg(cpu68_PC), kCode + 4);
  int masked = 0;
  for (const auto& line : log.lines())
    if (line.rfind("cpu68_Exception: Exception #3 (masked) at $", 0) == 0) ++masked;
  EXPECT_EQ(masked, 2);
}

TEST(RegisterList, FailedWriteEndsTheListAndFailedReadsGoOn) {
  const LogCapture log;
  Open();
  // The page at $30000 is made readable but not writable.
  SetPageRights(0x30000, mmu_SupervisorRead | mmu_UserRead);
  Reg(cpu68_SR) |= cpu68_FlagE;
  Reg(0) = 1;
  Reg(1) = 0x2FFF8;  // R0 goes below the read-only page, R1 into it
  // R0 is written at $2FFF8 first. R1's write at $30000 fails, so that quad keeps 0.
  Execute({0xD4, 0x00, 0x03, Ind(1)});
  EXPECT_EQ(PeekX(0x2FFF8), 1);
  EXPECT_EQ(PeekX(0x30000), 0);
  // From memory: R1 cannot be read (unmapped), R0 still is.
  Unmap(0x50000);
  PokeX(0x4FFF8, 0x77);
  Reg(0) = 0;
  Reg(1) = 5;
  Reg(2) = 0x4FFF8;
  // Loading reverses the order: R1 reads $4FFF8. R0 would read the unmapped $50000, so it keeps 0,
  // and a masked exception #1 is logged at the instruction's address.
  Execute({0xD5, Ind(2), 0x00, 0x03});  // R1 from 0x4FFF8, R0 from 0x50000
  EXPECT_EQ(Reg(1), 0x77);
  EXPECT_EQ(Reg(0), 0);
  EXPECT_TRUE(log.contains("cpu68_Exception: Exception #1 (masked) at $0000000000001000"));
}

}  // namespace
