// The 65QV24 on page 0: the prefixes that reach pages 1 to 3 and the 32-bit
// moves of the direct-page register.
#include <gtest/gtest.h>

#include "cpu65/machine65.h"
#include "support/log_capture.h"

namespace {

using machine65::Case;
using namespace machine65::flags;

// Each Case in kReplacements is run whole by machine65::RunCase, and the fixture adds nothing but
// the parameter.
class Replacement : public ::testing::TestWithParam<Case> {};

TEST_P(Replacement, MovesTheDirectPageAs32Bits) { machine65::RunCase(GetParam()); }

// In PldLongKeepsBits8To23 four bytes are pulled from $01FC-$01FF: $34 and $56 become bits 8 to 23
// of D, giving $563400, and $12 and $78 are dropped. The TAD rows build D the same way from the
// low byte of C and from B, so A never reaches it, and a D of 0 sets Z.
const Case kReplacements[] = {
    {"PldLongKeepsBits8To23", 5, {0x2B}, {.S = 0x01FB, .P = Z | N},
     {{0x01FC, 0x12}, {0x01FD, 0x34}, {0x01FE, 0x56}, {0x01FF, 0x78}}, {.D = 0x563400, .S = 0x01FF, .P = P0}},
    {"PhdLongPushesFourBytes", 5, {0x2B, 0x0B}, {.S = 0x01FB},
     {{0x01FC, 0x12}, {0x01FD, 0x34}, {0x01FE, 0x56}, {0x01FF, 0x78}}, {.S = 0x01FB},
     {{0x01FF, 0x00}, {0x01FE, 0x56}, {0x01FD, 0x34}, {0x01FC, 0x00}}, 2},
    {"TadTakesBAndLowByteOfC", 5, {0x5B}, {.A = 0x78, .B = 0x56, .C = 0x1234, .P = Z | N}, {},
     {.D = 0x345600, .P = P0}},
    {"TdaGivesBackWithoutLowByte", 5, {0x5B, 0x7B}, {.A = 0x78, .B = 0x56, .C = 0x1234}, {},
     {.A = 0x00, .B = 0x56, .C = 0x0034, .D = 0x345600}, {}, 2},
    {"TadZeroWhateverAHolds", 5, {0x5B}, {.A = 0xFF, .B = 0x00, .C = 0xFF00, .P = 0}, {}, {.D = 0, .P = P0 | Z}},
    {"PhnStillPushesTheDataBank", 5, {0x8B}, {.S = 0x01FF, .DBR = 0x070000}, {}, {.S = 0x01FE}, {{0x01FF, 0x07}}},
    {"AnEmptyPage3SlotConsumesTwoBytes", 5, {0xDB, 0x03}, {.A = 0x11}, {}, {.A = 0x11, .PC = 0x1002}},
    {"Type4PhdIsTheWordForm", 4, {0x0B}, {.D = 0x563400, .S = 0x01FF}, {}, {.S = 0x01FD},
     {{0x01FF, 0x56}, {0x01FE, 0x34}}},
};
INSTANTIATE_TEST_SUITE_P(Page0, Replacement, ::testing::ValuesIn(kReplacements),
                         [](const auto& info) { return std::string(info.param.name); });

// Records the PC a page handler sees on entry.
int64_t seenPc = -1;
// Installed into a handler slot in place of an instruction, so seenPc stays -1 if that slot never
// runs.
void RecordPc() { seenPc = cpu65_PC; }

TEST(PrefixDispatch, EachPrefixRunsTheSlotOfItsPage) {
  machine65::Open(cpu_Type65QV24);
  for (int page = 1; page <= 3; ++page) {
    // Index 0 is never read; $42, $CB and $DB select pages 1, 2 and 3.
    static constexpr uint8_t kPrefix[] = {0, 0x42, 0xCB, 0xDB};
    // A slot is page * 256 + opcode, so opcode $21 lands in $121, $221 and $321.
    cpu65_OpHandler[page * 256 + 0x21] = RecordPc;
    seenPc = -1;
    machine65::Execute(0x1000, {kPrefix[page], 0x21, 0xEA});
    EXPECT_EQ(seenPc, 0x1002) << "page " << page;
    EXPECT_EQ(cpu65_PC, 0x1002);
  }
}

// The prefix at $FFFFFE and the opcode at $FFFFFF put the next PC past the top of the 24-bit
// space, so the handler in slot $1EA sees it wrapped to 0.
TEST(PrefixDispatch, APrefixAtFFFFFEReadsFFFFFFAndWrapsBeforeTheHandler) {
  machine65::Open(cpu_Type65QV24);
  cpu65_OpHandler[0x1EA] = RecordPc;
  machine65::Load(0xFFFFFE, {0x42, 0xEA});
  cpu65_PC = 0xFFFFFE;
  machine65::Step();
  EXPECT_EQ(seenPc, 0);
}

TEST(PrefixDispatch, AnUnreadableOpcodeAfterThePrefixIsZero) {
  machine65::Open(cpu_Type65QV24);
  cpu65_OpHandler[0x100] = RecordPc;
  machine65::Load(0x10FF, {0x42});
  mmu_StoreEntry(0x11, 0);
  cpu65_PC = 0x10FF;
  machine65::Step();
  EXPECT_EQ(seenPc, 0x1101);  // slot $100 ran, the PC moved past the unreadable byte
}

// Without the 65QV24 the page-1 slot is never consulted: $42 runs as a two-byte instruction and
// slot $121 is left uncalled.
TEST(PrefixDispatch, Type4RunsWdmNotThePrefix) {
  machine65::Open(cpu_Type65816);
  cpu65_OpHandler[0x121] = RecordPc;
  seenPc = -1;
  machine65::Execute(0x1000, {0x42, 0x21, 0xEA});  // WDM skips its operand byte
  EXPECT_EQ(seenPc, -1);
  EXPECT_EQ(cpu65_PC, 0x1002);
}

// $42 $40 is STP on page 1, and at $FFFFFE it shows that the PC stays on the prefix instead of
// wrapping past the operand.
TEST(Stp65QV24, StopsOnThePrefixAndLogs) {
  LogCapture log;
  machine65::Open(cpu_Type65QV24);
  machine65::Load(0xFFFFFE, {0x42, 0x40});
  cpu65_PC = 0xFFFFFE;
  EXPECT_EQ(cpu65_Run(), 1);
  EXPECT_EQ(cpu65_PC, 0xFFFFFE);
  EXPECT_FALSE(cpu65_Running);
  EXPECT_EQ(machine65::CoreLines(log.lines()), std::vector<std::string>{"cpu65_65QV24_140: CPU 65QV24 STP command"});
}

}  // namespace
