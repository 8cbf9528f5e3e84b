// Interrupts, the stack, jumps, calls, block moves and processor control,
// including where this machine departs from the published chips.
#include <gtest/gtest.h>

#include "machine65.h"
#include "support/log_capture.h"

namespace {

using machine65::Case;
using namespace machine65::flags;

// Each Case gives, in order, its name, the processor type number, the code bytes, the registers
// and memory before, the registers and memory after, and optionally how many instructions to run,
// as in the RTI, RTS and RTL cases, which need 2.
class ControlFlow : public ::testing::TestWithParam<Case> {};

// RunCase does all the work, so this single body serves every table instantiated with ControlFlow
// below.
TEST_P(ControlFlow, ChangesRegistersAndMemory) { machine65::RunCase(GetParam()); }

// BRK example: at $1000 with S = $01FF and C set, it pushes $10 then $02 (return address $1002,
// one byte past the signature byte), then status $31 (C plus bits 4 and 5). It then sets I, leaves
// S at $01FC and jumps through $FFFE/$FFFF to $3000. PlpIgnoresBits4And5 pulls $FF and gets $EF:
// bit 4 ends up clear and bit 5 set.
const Case kInterrupts[] = {
    {"BrkPushesReturnAndStatus", 0, {0x00, 0xEA}, {.S = 0x01FF, .P = C}, {{0xFFFE, 0x00}, {0xFFFF, 0x30}},
     {.S = 0x01FC, .PC = 0x3000, .P = P0 | I | C}, {{0x01FF, 0x10}, {0x01FE, 0x02}, {0x01FD, 0x31}}},
    {"BrkLeavesDecimalAlone", 2, {0x00}, {.P = D}, {}, {.P = P0 | D | I}},
    {"RtiReturnsBehindBrkSignature", 0, {0x00, 0xEA}, {.S = 0x01FF, .P = C | N},
     {{0xFFFE, 0x00}, {0xFFFF, 0x30}, {0x3000, 0x40}}, {.S = 0x01FF, .PC = 0x1002, .P = P0 | C | N}, {}, 2},
    {"PhpSetsBit4", 0, {0x08}, {.S = 0x01FF, .P = 0}, {}, {.S = 0x01FE}, {{0x01FF, 0x30}}},
    {"PlpIgnoresBits4And5", 0, {0x28}, {.S = 0x01FE}, {{0x01FF, 0xFF}}, {.P = 0xEF}},
};
// The case name becomes the gtest name, so each name must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Interrupts, ControlFlow, ::testing::ValuesIn(kInterrupts),
                         [](const auto& info) { return std::string(info.param.name); });

// On type 4 a push with S = $0200 writes $0200 and leaves S at $01FF, out of page 2. PLB puts the
// pulled byte in bits 16-23 of DBR, so $80 gives $800000 and N. PHD pushes only D's upper two
// bytes ($12, $34 from $123400), and PLD shifts the pulled word back up. PER at $1000 with offset
// $0010 pushes $1013: the address after the three-byte instruction plus the offset, high byte
// first.
const Case kStack[] = {
    // The stack stays in page 1 while S lies there, else it wraps in 24 bits.
    {"PushAtPageStartWrapsInPage", 0, {0x48}, {.A = 0x77, .S = 0x0100}, {}, {.S = 0x01FF}, {{0x0100, 0x77}}},
    {"PullAtPageEndWrapsInPage", 0, {0x68}, {.S = 0x01FF}, {{0x0100, 0x66}}, {.A = 0x66, .S = 0x0100}},
    {"PushFromPage2LeavesPage2", 4, {0x48}, {.A = 0x55, .S = 0x0200}, {}, {.S = 0x01FF}, {{0x0200, 0x55}}},
    {"PushFromZeroWraps24Bits", 4, {0x48}, {.A = 0x55, .S = 0x0000}, {}, {.S = 0xFFFFFF}, {{0x0000, 0x55}}},
    {"PlbNegative", 4, {0xAB}, {.S = 0x01FE, .P = Z}, {{0x01FF, 0x80}}, {.DBR = 0x800000, .P = P0 | N}},
    {"PlbZero", 4, {0xAB}, {.S = 0x01FE, .P = N}, {{0x01FF, 0x00}}, {.DBR = 0, .P = P0 | Z}},
    {"PhkPushesTwoBytes", 4, {0x4B, 0xAB}, {.S = 0x01FF, .PC = 0x021000}, {}, {.S = 0x01FE, .DBR = 0x020000},
     {{0x01FF, 0x00}}, 2},
    {"PhdPushesUpperBytesOfD", 4, {0x0B}, {.D = 0x123400, .S = 0x01FF}, {}, {.S = 0x01FD},
     {{0x01FF, 0x12}, {0x01FE, 0x34}}},
    {"PldShiftsTheWord", 4, {0x2B}, {.S = 0x01FD, .P = Z}, {{0x01FE, 0x34}, {0x01FF, 0x92}},
     {.D = 0x923400, .P = P0 | N}},
    {"PeaPushesHighThenLow", 4, {0xF4, 0x34, 0x12}, {.S = 0x01FF}, {}, {.S = 0x01FD},
     {{0x01FF, 0x12}, {0x01FE, 0x34}}},
    {"PeiPushesDirectWord", 4, {0xD4, 0x10}, {.S = 0x01FF}, {{0x10, 0x34}, {0x11, 0x12}}, {.S = 0x01FD},
     {{0x01FF, 0x12}, {0x01FE, 0x34}}},
    {"PerPushesRelativeAddress", 4, {0x62, 0x10, 0x00}, {.S = 0x01FF}, {}, {.S = 0x01FD},
     {{0x01FF, 0x10}, {0x01FE, 0x13}}},
};
INSTANTIATE_TEST_SUITE_P(Stack, ControlFlow, ::testing::ValuesIn(kStack),
                         [](const auto& info) { return std::string(info.param.name); });

// Branch targets count from the byte after the instruction: $12F0 + $20 = $1310, and $12F0 - $10 =
// $12E0. BRL offset $FFFD is -3 from $1003, which lands back on $1000. With pointer $10FF, JMP
// (ind) on type 0 takes the high byte from $1000 (→ $1234), while type 2 takes it from $1100 (→
// $5634). JSR pushes the address of its last operand byte ($1002), and RTS adds one. On type 4,
// JSR (addr,X) jumps to $3002 itself, not to the $9999 stored there.
const Case kJumps[] = {
    {"BranchForward", 0, {0xD0, 0x20}, {.PC = 0x12EE, .P = 0}, {}, {.PC = 0x1310}},
    {"BranchBackward", 0, {0xD0, 0xF0}, {.PC = 0x12EE, .P = 0}, {}, {.PC = 0x12E0}},
    {"BranchNotTaken", 0, {0xF0, 0x20}, {.PC = 0x12EE, .P = 0}, {}, {.PC = 0x12F0}},
    {"BraAlwaysTaken", 2, {0x80, 0x02}, {}, {}, {.PC = 0x1004}},
    {"BrlToItsOwnOpcode", 4, {0x82, 0xFD, 0xFF}, {}, {}, {.PC = 0x1000}},
    {"JmpIndirectPageBugOn6502", 0, {0x6C, 0xFF, 0x10}, {.PC = 0x2000}, {{0x10FF, 0x34}, {0x1000, 0x12}, {0x1100, 0x56}},
     {.PC = 0x1234}},
    {"JmpIndirectCrossesPageOn65C02", 2, {0x6C, 0xFF, 0x10}, {.PC = 0x2000},
     {{0x10FF, 0x34}, {0x1000, 0x12}, {0x1100, 0x56}}, {.PC = 0x5634}},
    {"JmpAddsDataBank", 4, {0x4C, 0x00, 0x20}, {.DBR = 0x010000}, {}, {.PC = 0x012000}},
    {"JmpKeepsProgramBank", 4, {0x4C, 0x00, 0x20}, {.PC = 0x031000}, {}, {.PC = 0x032000}},
    {"JmpIndexedIndirect", 2, {0x7C, 0x00, 0x30}, {.X = 2}, {{0x3002, 0x78}, {0x3003, 0x56}}, {.PC = 0x5678}},
    {"JmlLong", 4, {0x5C, 0x56, 0x34, 0x12}, {}, {}, {.PC = 0x123456}},
    {"JmlIndirectLong", 4, {0xDC, 0x00, 0x30}, {}, {{0x3000, 0x56}, {0x3001, 0x34}, {0x3002, 0x02}},
     {.PC = 0x023456}},
    {"JsrPushesLastOperandByte", 0, {0x20, 0x00, 0x20}, {.S = 0x01FF}, {}, {.S = 0x01FD, .PC = 0x2000},
     {{0x01FF, 0x10}, {0x01FE, 0x02}}},
    {"RtsReturnsBehindJsr", 0, {0x20, 0x00, 0x20}, {.S = 0x01FF}, {{0x2000, 0x60}}, {.S = 0x01FF, .PC = 0x1003},
     {}, 2},
    {"RtsKeepsProgramBank", 4, {0x60}, {.S = 0x01FD, .PC = 0x011000}, {{0x01FE, 0x02}, {0x01FF, 0x20}},
     {.PC = 0x012003}},
    {"JslPushesFourBytes", 4, {0x22, 0x00, 0x20, 0x00}, {.S = 0x01FF}, {}, {.S = 0x01FB, .PC = 0x002000},
     {{0x01FF, 0x00}, {0x01FE, 0x00}, {0x01FD, 0x10}, {0x01FC, 0x03}}},
    {"RtlPullsFourBytes", 4, {0x22, 0x00, 0x20, 0x00}, {.S = 0x01FF}, {{0x2000, 0x6B}},
     {.S = 0x01FF, .PC = 0x1004}, {}, 2},
    {"JsrIndexedJumpsToTheIndexedAddress", 4, {0xFC, 0x00, 0x30}, {.X = 2, .S = 0x01FF},
     {{0x3002, 0x99}, {0x3003, 0x99}}, {.S = 0x01FD, .PC = 0x3002}, {{0x01FF, 0x10}, {0x01FE, 0x02}}},
};
INSTANTIATE_TEST_SUITE_P(Jumps, ControlFlow, ::testing::ValuesIn(kJumps),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected line is the only core line allowed, so a second line per execution would fail this.
TEST(ControlFlowLog, JsrIndexedLogsEachTime) {
  LogCapture log;
  machine65::Open(cpu_Type65816);
  machine65::Execute(0x1000, {0xFC, 0x00, 0x30});
  EXPECT_EQ(machine65::CoreLines(log.lines()), std::vector<std::string>{"CPU 65816: JSR (0000,X) command = Old CPU 65Q24 command JSR (00)."});
}

// Count in B:A, source bank:Y:X, destination bank:Z; the bytes overlap here,
// so the direction of the copy shows in the result.
struct BlockMove {
  // Also serves as the test name, so it must be unique.
  const char* name;
  uint8_t opcode;
  // Compared as the single core line that one step writes.
  const char* logLine;
  std::vector<uint8_t> destination;  // $1001-$1003 afterwards
};

class BlockMoves : public ::testing::TestWithParam<BlockMove> {};

// Source Y:X = $1000 and destination Z = $1001 overlap, and a count of 2 in B:A changes three
// bytes, $1001-$1003, so the direction shows in whether the first byte is copied over and over.
TEST_P(BlockMoves, CopyInTheirDirectionAndLogOneLine) {
  const BlockMove& m = GetParam();
  LogCapture log;
  machine65::Open(cpu_Type65816);
  machine65::Load(0x1000, {0xA1, 0xB2, 0xC3, 0xD4});
  machine65::Load(0x3000, {m.opcode, 0x00, 0x00});
  cpu65_A = 2;
  cpu65_B = 0;
  cpu65_X = 0x00;
  cpu65_Y = 0x10;
  cpu65_Z = 0x1001;
  cpu65_PC = 0x3000;
  // A single Step runs the whole move.
  machine65::Step();
  EXPECT_EQ(machine65::CoreLines(log.lines()), std::vector<std::string>{m.logLine});
  EXPECT_EQ((std::vector<uint8_t>{machine65::Peek(0x1001), machine65::Peek(0x1002), machine65::Peek(0x1003)}),
            m.destination);
  // Count, index registers and data bank come out unchanged, and PC sits right after the
  // three-byte instruction.
  EXPECT_EQ(machine65::Differences({.A = 2, .B = 0, .X = 0, .Y = 0x10, .Z = 0x1001, .DBR = 0, .PC = 0x3003}), "");
}

// Forward copies from $1000 upward, so each read sees the A1 just written, giving A1 A1 A1.
// Backward copies $1002 to $1003 first, so A1 B2 C3 arrive intact.
INSTANTIATE_TEST_SUITE_P(
    Direction, BlockMoves,
    ::testing::Values(
        BlockMove{"MvpForward", 0x44,
                  "CPU 65816: MVP PC = $003003 Block-Move forward0002 Bytes from 001000 to 001001.",
                  {0xA1, 0xA1, 0xA1}},
        BlockMove{"MvnBackward", 0x54,
                  "CPU 65816: MVN PC = $003003 Block-Move backward0002 Bytes from 001000 to 001001.",
                  {0xA1, 0xB2, 0xC3}}),
    [](const auto& info) { return std::string(info.param.name); });

// STP clears cpu65_Running and leaves PC on its own opcode rather than after it.
TEST(ProcessorControl, StpStopsOnItsOpcodeWithItsLogLine) {
  LogCapture log;
  machine65::Open(cpu_Type65816);
  cpu65_Running = true;
  machine65::Execute(0x1000, {0xDB});
  EXPECT_FALSE(cpu65_Running);
  EXPECT_EQ(cpu65_PC, 0x1000);
  EXPECT_EQ(machine65::CoreLines(log.lines()), std::vector<std::string>{"cpu65_65816_DB: CPU 65816 STP command"});
}

// PC stays on WAI, so each further step runs WAI again while the machine keeps running.
TEST(ProcessorControl, WaiStaysOnItsOpcodeAndKeepsRunning) {
  LogCapture log;
  machine65::Open(cpu_Type65816);
  cpu65_Running = true;
  machine65::Execute(0x1000, {0xCB});
  EXPECT_TRUE(cpu65_Running);
  EXPECT_EQ(cpu65_PC, 0x1000);
  EXPECT_EQ(machine65::CoreLines(log.lines()), std::vector<std::string>{"CPU 65816: WAI command."});
}

// COP hands control to cpu65_CoprocessorHook. PC then points at the command byte, and the hook
// must step past it itself. Here PC moves $1000 → $1001 → $1002, leaving the $E8 for a later
// instruction.
TEST(ProcessorControl, CopCallsTheInstalledHook) {
  machine65::Open(cpu_Type6502);
  int calls = 0;
  cpu65_CoprocessorHook = [&calls] {
    ++calls;
    cpu65_A = machine65::Peek(cpu65_PC);  // the command byte
    cpu65_PC += 1;
  };
  machine65::Execute(0x1000, {0x02, 0x2A, 0xE8});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(cpu65_A, 0x2A);
  EXPECT_EQ(cpu65_PC, 0x1002);
  // EXPECT does not abort, so this line always runs; it keeps later tests from calling a lambda
  // whose captured local no longer exists.
  cpu65_CoprocessorHook = cpu65_CoprocessorHookDefault;
}

}  // namespace
