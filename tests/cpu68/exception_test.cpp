// The exception and interrupt entry: frames, vectors, masks and log lines.
#include <gtest/gtest.h>

#include "cpu68/handlers.h"
#include "cpu68/machine68.h"
#include "support/log_capture.h"

namespace {

using namespace machine68;

// The frame from SP upwards: instruction address, return PC, old SP, old SR.
struct Frame {
  // Each field is 8 bytes, so a frame takes 32 bytes and SP drops by 32 on entry.
  int64_t instruction, pc, sp, sr;
};
// Reads the four 8-byte fields upwards from sp, in the order of Frame.
Frame FrameAt(int64_t sp) { return {PeekX(sp), PeekX(sp + 8), PeekX(sp + 16), PeekX(sp + 24)}; }

// ILLEGAL is two bytes long, so the frame holds kCode as the instruction address and kCode + 2 as
// the return PC. The saved SR is S | N | C: the flags set here plus the S that Open left.
// Exception -3 fetches its vector from $FF90.
TEST(Exception, IllegalInstructionFrameVectorAndLogLine) {
  const LogCapture log;
  Open();
  Reg(cpu68_SR) |= N | C;
  Execute({0x01, 0x03});  // ILLEGAL
  EXPECT_EQ(Reg(cpu68_PC), kHandler);
  EXPECT_EQ(Reg(cpu68_SP), kStack - 32);
  EXPECT_EQ(Reg(cpu68_LastException), -3);
  const Frame f = FrameAt(kStack - 32);
  EXPECT_EQ(f.instruction, kCode);
  EXPECT_EQ(f.pc, kCode + 2);
  EXPECT_EQ(f.sp, kStack);
  EXPECT_EQ(f.sr, S | N | C);
  EXPECT_TRUE(log.contains("cpu68_Exception: Illegal Instruction at $0000000000001000, vector = "
                           "$000000000000FF90, PC = $0000001002, new PC = $0000008000"));
}

// Starting from SR 0, entry saves the user SP 0x6000 in cpu68_SavedUSP and takes the new SP from
// cpu68_SavedSSP less the 32-byte frame. It then sets S, and the frame records the user SP and the
// SR of 0.
TEST(Exception, FromUserStateSwitchesTheStacks) {
  const LogCapture log;
  Open();
  Reg(cpu68_SR) = 0;
  Reg(cpu68_SP) = 0x6000;            // user stack
  Reg(cpu68_SavedSSP) = 0x30000;     // supervisor stack
  Reg(cpu68_SavedUSP) = 0x1234;
  Execute({0x01, 0x03});
  EXPECT_EQ(Reg(cpu68_SavedUSP), 0x6000);
  EXPECT_EQ(Reg(cpu68_SP), 0x30000 - 32);
  EXPECT_EQ(Reg(cpu68_SR) & S, S);
  EXPECT_EQ(FrameAt(0x30000 - 32).sp, 0x6000);
  EXPECT_EQ(FrameAt(0x30000 - 32).sr, 0);
  EXPECT_TRUE(log.contains("cpu68_Exception: Switching to supervisor mode."));
}

TEST(Exception, InSupervisorStateTheSavedStacksStay) {
  const LogCapture log;
  Open();
  Reg(cpu68_SavedUSP) = 0x1111;
  Reg(cpu68_SavedSSP) = 0x2222;
  Execute({0x01, 0x03});
  EXPECT_EQ(Reg(cpu68_SavedUSP), 0x1111);
  EXPECT_EQ(Reg(cpu68_SavedSSP), 0x2222);
  EXPECT_EQ(FrameAt(kStack - 32).sp, kStack);
}

// Vectors lie 8 bytes apart. Traps 0 to 15 start at $FF00, and numbers from 16 are interrupts from
// $FE00, so 21 is interrupt 5 at $FE00 + 5 * 8 = $FE28. The errors -1, -2, -4, -5 and -6 use
// $FF80, $FF88, $FF98, $FFA0 and $FFA8, while -7 and 99 both go to $FFF0. Interrupt 5 is taken
// under mask 5, so only lower levels are masked.
TEST(Exception, NumbersTextsAndVectors) {
  struct Entry {
    int64_t n;
    int64_t vector;
    std::string text;
  };
  const Entry entries[] = {
      {0, 0xFF00, "TRAP #0"},        {15, 0xFF78, "TRAP #15"},
      {21, 0xFE28, "Interrupt #5, Mask #5"}, {47, 0xFEF8, "Interrupt #31, Mask #5"},
      {-1, 0xFF80, "Address Error"}, {-2, 0xFF88, "Privilege Violation"},
      {-4, 0xFF98, "Division By Zero"}, {-5, 0xFFA0, "MMU Exception"},
      {-6, 0xFFA8, "GPU Exception"}, {-7, 0xFFF0, "Hardware Exception"},
      {99, 0xFFF0, "Hardware Exception"},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.text);
    const LogCapture log;
    Open();
    PokeX(e.vector, 0x9000 + e.vector);  // a vector of its own, to tell them apart
    Reg(cpu68_SR) = S | (int64_t{5} << cpu68_MaskShift);
    Reg(cpu68_InstructionAddress) = kCode;
    cpu68_Exception(e.n);
    EXPECT_EQ(Reg(cpu68_PC), 0x9000 + e.vector);
    EXPECT_EQ(Reg(cpu68_LastException), e.n);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().rfind("cpu68_Exception: " + e.text + " at $0000000000001000,", 0), 0u)
        << log.lines().back();
  }
}

// A masked interrupt is only logged: PC, SP and the last exception stay as they were.
TEST(Exception, MaskedInterruptsAndInternalExceptionsOnlyLog) {
  const LogCapture log;
  Open();
  Reg(cpu68_SR) = S | (int64_t{5} << cpu68_MaskShift);
  Reg(cpu68_InstructionAddress) = 0x1234;
  Reg(cpu68_PC) = 0x1236;
  cpu68_Exception(20);  // interrupt 4 below the mask 5
  EXPECT_TRUE(log.contains("cpu68_Exception: Interrupt #4 (masked) at $0000000000001234"));
  EXPECT_EQ(Reg(cpu68_PC), 0x1236);
  EXPECT_EQ(Reg(cpu68_SP), kStack);
  EXPECT_EQ(Reg(cpu68_LastException), 0);
  // The E bit masks the internal exceptions, not traps.
  Reg(cpu68_SR) |= cpu68_FlagE;
  cpu68_Exception(-4);
  EXPECT_TRUE(log.contains("cpu68_Exception: Exception #4 (masked) at $0000000000001234"));
  EXPECT_EQ(Reg(cpu68_PC), 0x1236);
  cpu68_Exception(3);
  EXPECT_EQ(Reg(cpu68_PC), kHandler);
  EXPECT_EQ(Reg(cpu68_LastException), 3);
}

// Page 0 is writable but not readable, so fetching the vector fails and the status -2 itself
// becomes the new PC, logged as $FFFFFFFFFE.
TEST(Exception, UnreadableVectorLeavesItsFailureInThePC) {
  const LogCapture log;
  Open();
  SetPageRights(0, mmu_SupervisorWrite);  // page 0 holds the vectors
  Reg(cpu68_InstructionAddress) = kCode;
  cpu68_Exception(-3);
  EXPECT_EQ(Reg(cpu68_PC), -2);
  EXPECT_TRUE(log.lines().back().ends_with("new PC = $FFFFFFFFFE")) << log.lines().back();
}

// TRAP carries a number byte, so the return PC is kCode + 3 and trap 15 uses the vector at $FF78.
// The number 16 is out of range and raises -3 instead.
TEST(Exception, Traps) {
  const LogCapture log;
  Open();
  PokeX(0xFF78, 0x9999);
  Execute({0x01, 0x00, 0x0F});  // TRAP #15
  EXPECT_EQ(Reg(cpu68_PC), 0x9999);
  EXPECT_EQ(FrameAt(Reg(cpu68_SP)).pc, kCode + 3);
  EXPECT_TRUE(log.contains("cpu68_CMD00_100: TRAP #15"));
  Execute({0x01, 0x00, 0x10});  // TRAP #16
  EXPECT_EQ(Reg(cpu68_LastException), -3);
}

}  // namespace
