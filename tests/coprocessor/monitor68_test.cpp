/*
 * Tests the 68-family monitor by typing whole lines into it on the current core and comparing the
 * text it leaves behind with what the disassembler and register formatters give for the same
 * state, or by checking the memory and registers the line changed. The fixture sets the monitor's
 * store and next addresses to zero before each test, so commands without a typed address start
 * from a known place. The helpers join byte programs, render one listing line the way the monitor
 * prints it, and wrap text in the marking the register display puts around set flags and the
 * active stack pointer.
 */
#include <bit>

#include "asm68/disassembler.h"
#include "coprocessor/cop68_machine.h"
#include "coprocessor/cop68_monitor.h"
#include "coprocessor/cop68_registers.h"
#include "coprocessor/monitor_state.h"
#include "support/log_capture.h"
#include "tools/number_text.h"
#include "windows/text_attributes.h"

namespace {

using namespace cop68;
using machine68::Imm8;
using machine68::Quick;
using machine68::R;

// Byte sequences placed behind test programs: code run with \x07 ends on kStop, code run with G or
// traced with T ends on kRts.
const Bytes kStop = {0x01, 0x02}, kRts = {0x01, 0x07};

// Takes a by value and appends b to that copy, so neither operand changes and an instruction
// sequence can be written as one expression.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Feeds the typed text as bytes to the monitor of the current core and returns the text Buffer()
// then holds, which is what each case compares against.
std::string Line(const std::string& typed) {
  cpu68_MonitorLine(machine68::Core(), B(typed));
  return Buffer();
}

// The expected form of one listing line: a CR, then the disassembly of the instruction at address
// at width 80, as L, S and T print it.
std::string Listing(int64_t address) {
  const Bytes line = cpu68_DisAsmLine(address, 80).Line;
  return "\r" + std::string(line.begin(), line.end());
}

// Wraps text in a pair of \x11 codes, the marking the register display uses for a set flag or the
// stack pointer in use.
std::string Inverse(const std::string& text) { return "\x11" + text + "\x11"; }

class Cop68MonitorTest : public Cop68Test {
 protected:
  // Without this reset the store and next addresses carry over from whatever ran before, and the
  // checks on them would depend on test order.
  void SetUp() override {
    Cop68Test::SetUp();
    cpu_Monitor_SetAdr = 0;
    cpu_Monitor_NextAdr = 0;
  }
};

TEST_F(Cop68MonitorTest, LinesGiveTheirText) {
  struct Case {
    const char* typed;
    std::string text;
  };
  // The cases run in order on one monitor state; each error message ends in a bell (\a), and the
  // line is still read to its end after it.
  const Case cases[] = {
      {"5#", "\r*** Illegal CPU core\a"},
      {"\x06", "\r" + cpu68_FPRegInfo(0)},
      {"2#", "\r" + cpu68_RegInfo(2)},
      {"#", "\r" + cpu68_RegInfo(0)},
      {"\x0B", "\r*** Illegal input slot\a"},
      {"8\x10", "\r*** Illegal output slot\a"},
      {"@I N", "\x0C\x0F\x0E"},
      // A character that selects no command says so, and the line goes on.
      {"~@", "\r*** Error: Illegal character '~' (7E) in line.\a\x0C"},
      // The bytes of a UTF-8 character select nothing, each shown as the character of its code.
      {"\xC3\xA4", "\r*** Error: Illegal character '\xC3\x83' (C3) in line.\a\r*** Error: Illegal character '\xC2\xA4' (A4) in line.\a"},
      {">", "\r*** Error: Illegal character '>' (3E) in line.\a"},
      // H J K O P Q U Y Z keep the typed value: 1, 2, k, 3 type $123.
      {"12k3:", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Line(c.typed), c.text) << c.typed;
  // Only the last case stores anything, so the store address shows that the digits typed around k
  // all went into one value.
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x123);
}

TEST_F(Cop68MonitorTest, StoreAndSlotVectors) {
  EXPECT_EQ(Line("1000:12 34"), "");
  EXPECT_EQ(Peek(0x1000), 0x12);
  EXPECT_EQ(Peek(0x1001), 0x34);
  EXPECT_EQ(cpu_Monitor_SetAdr, 0x1002);
  // The vector for input slot 3 lands at $48 and the one for output slot 7 at $40; the values are
  // the ones the slot commands write.
  EXPECT_EQ(Line("3\x0B"), "");
  EXPECT_EQ(PeekX(0x48), 0xF28C);
  EXPECT_EQ(Line("7\x10"), "");
  EXPECT_EQ(PeekX(0x40), 0xF21C);
}

TEST_F(Cop68MonitorTest, ListGoesOnWhereItEnded) {
  // MOVE.X #3,R0 (3 bytes) and NOPs (opcode 0, one byte each) behind it.
  machine68::Load(0x1000, {0xD3, Quick(3), R(0)});
  std::string want;
  int64_t a = 0x1000;
  // Twenty lines, each start found by adding the last instruction's length: $1000 takes 3 bytes,
  // then each NOP one, so lines start at $1000, $1003, $1004 and so on.
  for (int i = 0; i < 20; ++i) {
    want += Listing(a);
    a += cpu68_DisAsmLine(a, 80).Length;
  }
  EXPECT_EQ(Line("1000L"), want);
  // The next address is where the listing stopped, which is why a bare L below continues from a
  // without repeating a line.
  EXPECT_EQ(cpu_Monitor_NextAdr, a);
  EXPECT_EQ(Line("L"), [&] {
    std::string next;
    for (int i = 0; i < 20; ++i) {
      next += Listing(a);
      a += cpu68_DisAsmLine(a, 80).Length;
    }
    return next;
  }());
  // A range lists every instruction that starts at or below its end.
  EXPECT_EQ(Line("1000.1004L"), Listing(0x1000) + Listing(0x1003) + Listing(0x1004));
  // After a range listing the second parameter is back at -1, so a following L without a range
  // does not reuse the old end.
  EXPECT_EQ(cpu_MonitorParam2, -1);
}

TEST_F(Cop68MonitorTest, ARangeListingOfAllMemoryStopsAtTheTextLimit) {
  const std::string text = Line("0.7FFFFFFFFFFFFFFFL");
  // The text may pass the limit only by the line being written plus the limit message, well under
  // 200 characters.
  EXPECT_LT(text.size(), cpu_MonitorTextLimit + 200);
  EXPECT_NE(text.find("*** Output limit reached"), std::string::npos);
}

TEST_F(Cop68MonitorTest, TheInstructionSetList) {
  PokeX(0, 0x1122334455667788);
  const std::string text = Line("$");
  // The list leaves the quadword at address 0 as it was, so producing it uses no memory the test
  // can see.
  EXPECT_EQ(PeekX(0), 0x1122334455667788);
  ASSERT_GT(text.size(), 11u);
  EXPECT_EQ(text.substr(0, 11), "\rNOP       ");
  // After the leading CR every entry fills a field of 10 characters, so the rest of the text is a
  // whole number of fields.
  EXPECT_EQ((text.size() - 1) % 10, 0u);
  EXPECT_EQ(text.find('?'), std::string::npos);
  for (const char* entry : {"Bcc", "DBcc", "SETcc     ", "MOVE", "STOP", "COP"})
    EXPECT_NE(text.find(entry), std::string::npos) << entry;
}

// S at $1000 runs the first MOVE only, then shows the instruction it stopped at ($1003) and the
// registers.
TEST_F(Cop68MonitorTest, StepAndTraceShowTheNextInstructionAndTheRegisters) {
  machine68::Load(0x1000, Bytes{0xD3, Quick(3), R(0), 0xD3, Quick(4), R(1)} + kRts);
  // Cursor set so the step can be checked against bytes 36 and 37, which read 4 and 6 afterwards.
  t_Htab(0, 5);
  t_Vtab(0, 7);
  const std::string stepped = Line("1000S");
  EXPECT_EQ(stepped, Listing(0x1003) + "\r" + cpu68_RegInfo(0));
  EXPECT_EQ(Reg(0), 3);
  EXPECT_EQ(Reg(1), 0);
  EXPECT_EQ(Peek(36), 4);
  EXPECT_EQ(Peek(37), 6);
  // S without a value steps on from the PC.
  Line("S");
  EXPECT_EQ(Reg(1), 4);

  // T runs the subroutine at the address to its return, logging each instruction.
  Reg(0) = Reg(1) = 0;
  // A return frame on the stack: the SP goes down by 8 and the quadword there is set, so the
  // subroutine's final return pops it and the trace ends.
  const int64_t sp = Reg(cpu68_SP);
  machine68::PokeX(sp - 8, 0x4000);  // where the trace returns to
  Reg(cpu68_SP) = sp - 8;
  const LogCapture log;
  const std::string text = Line("1000T");
  EXPECT_EQ(Reg(0), 3);
  EXPECT_EQ(Reg(1), 4);
  EXPECT_FALSE(log.lines().empty());
  // The trace ends with the listing line at the PC it stopped at, not at the subroutine's start.
  EXPECT_EQ(text, Listing(Reg(cpu68_PC)) + "\r" + cpu68_RegInfo(0));
}

TEST_F(Cop68MonitorTest, GoAndCallRunTheCodeWhenTheCoreIsStopped) {
  machine68::Load(0x1000, Bytes{0xD3, Imm8, 7, R(2)} + kStop);
  const LogCapture log;
  // \x07 runs from $1000 until the stop and prints nothing; the next address stays at the start of
  // the run.
  EXPECT_EQ(Line("1000\x07"), "");
  EXPECT_EQ(Reg(2), 7);
  EXPECT_EQ(cpu_Monitor_NextAdr, 0x1000);
  machine68::Load(0x2000, Bytes{0xD3, Imm8, 9, R(3)} + kRts);
  EXPECT_EQ(Line("2000G"), "");
  EXPECT_EQ(Reg(3), 9);
  // The statistics line is on the screen: "... MIPS, 2 instructions, ... ms."
  EXPECT_EQ(t_Hpos(0), 1);
}

// With the running flag set in SR, S and T refuse, and G only stores its address as a procedure
// pointer at 56 and sets V for the running code to act on.
TEST_F(Cop68MonitorTest, WhileTheCoreRunsTheRomDoesTheWork) {
  Reg(cpu68_SR) |= cpu68_RunningFlag;
  EXPECT_EQ(Line("S"), "\r*** Stepping not available while running cpu-code\a");
  EXPECT_EQ(Line("T"), "\r*** Tracing not available while running cpu-code\a");
  EXPECT_EQ(Line("1234G"), "");
  EXPECT_EQ(PeekX(56), 0x1234);
  EXPECT_EQ(Flags() & V, V);
  EXPECT_EQ(Reg(cpu68_PC), kCode);  // nothing ran
  // A procedure pointer that cannot be written clears V and says so.
  machine68::SetPageRights(0, 0x10);
  EXPECT_EQ(Line("G"), "\r*** Exception while setting procedure-pointer\a");
  EXPECT_EQ(Flags() & V, 0);
}

TEST_F(Cop68MonitorTest, RegisterDisplayOfACoreInEitherState) {
  for (int i = 0; i < 16; ++i) Reg(i) = i * 0x1111;
  Reg(cpu68_SavedUSP) = 0xAAAA;
  Reg(cpu68_SavedSSP) = 0xBBBB;
  // Supervisor mode, running, interrupt mask 5, Z and C set; the rest of the expected text follows
  // from these bits.
  Reg(cpu68_SR) = cpu68_FlagS | cpu68_RunningFlag | (int64_t{5} << cpu68_MaskShift) | Z | C;
  auto h = [](int64_t v) { return hex16string(v); };
  std::string want;
  // R0 to RD, four to a line: a CR after R3, R7 and RB, a blank between the others and nothing
  // after RD.
  for (int i = 0; i < 14; ++i) {
    want += std::string("R") + "0123456789ABCD"[i] + "=" + h(i * 0x1111);
    want += i == 3 || i == 7 || i == 11 ? "\r" : i < 13 ? " " : "";
  }
  const std::string registers = want;
  // In supervisor mode R14 (0xEEEE) is shown as the marked SSP, and the saved USP follows in lower
  // case.
  want += Inverse("SSP") + "=" + h(0xEEEE) + "usp=" + h(0xAAAA) + "\r";
  // PC is R15 (0xFFFF); in SSR and CCR a set bit shows as a marked capital and a clear one as a
  // lower-case letter.
  want += "PC=" + h(0xFFFF) + " SR=" + h(Reg(cpu68_SR)) + "  I=05  SSR=" + Inverse("S") + Inverse("R") + "e" +
          "  CCR=n" + Inverse("Z") + "v" + Inverse("C") + "  Core=0";
  EXPECT_EQ(cpu68_RegInfo(0), want);

  // Without FlagS the roles swap: the saved SSP is shown in lower case and R14 as the marked USP.
  Reg(cpu68_SR) = cpu68_FlagE | N | V;
  const std::string user = cpu68_RegInfo(0);
  EXPECT_EQ(user.substr(0, registers.size()), registers);
  EXPECT_NE(user.find("ssp=" + h(0xBBBB) + Inverse("USP") + "=" + h(0xEEEE) + "\r"), std::string::npos) << user;
  EXPECT_NE(user.find("  SSR=ur" + Inverse("E") + "  CCR=" + Inverse("N") + "z" + Inverse("V") + "c"),
            std::string::npos) << user;
  // The core number passed to cpu68_RegInfo ends the display.
  EXPECT_EQ(cpu68_RegInfo(3).substr(cpu68_RegInfo(3).size() - 8), "  Core=3");
}

TEST_F(Cop68MonitorTest, FloatingPointDisplay) {
  // The registers hold the bit patterns of doubles 0, 1.5, 3 and so on, so the display must read
  // them as floating point.
  for (int i = 0; i < 16; ++i) Reg(cpu68_FP0 + i) = std::bit_cast<int64_t>(i * 1.5);
  const std::string text = cpu68_FPRegInfo(0);
  // Fields of 21 characters, three to a line.
  EXPECT_EQ(text.substr(0, 3 * 26), "FP0=0" + std::string(20, ' ') + " FP1=1,5" + std::string(18, ' ') +
                                        " FP2=3" + std::string(20, ' ') + "\r");
  // FPF holds 15 × 1.5 = 22.5, written with a decimal comma and padded like the other fields, then
  // the core number.
  EXPECT_EQ(text.substr(text.size() - 32), "FPF=22,5" + std::string(17, ' ') + " Core=0");
}

}  // namespace
