// Running core 0: run, trace, call and step; the event hand-over.
#include <gtest/gtest.h>

#include "cpu68/machine68.h"
#include "support/log_capture.h"
#include "windows/events.h"
#include "windows/window_table.h"

namespace {

using namespace machine68;

const std::vector<uint8_t> kStop = {0x01, 0x02};
const std::vector<uint8_t> kRts = {0x01, 0x07};

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The lines the run loops and the core write (machine set-up writes others).
std::vector<std::string> CoreLines(const LogCapture& log) {
  std::vector<std::string> lines;
  for (const auto& line : log.lines())
    if (line.rfind("cpu68_", 0) == 0) lines.push_back(line);
  return lines;
}

TEST(Run, RunsUntilSTOPClearsTheRunningFlag) {
  const LogCapture log;
  Open();
  // MOVE.X #3,R0; loop: SUB.X #1,R0; BNE loop; STOP
  Load(kCode, std::vector<uint8_t>{0xD3, Quick(3), R(0), 0xDC, Quick(1), R(0), 0x06, 0x05, 0xFA} + kStop);
  EXPECT_EQ(cpu68_Run(), 1 + 3 * 2 + 1);
  EXPECT_EQ(Reg(0), 0);
  EXPECT_EQ(Reg(cpu68_SR) & cpu68_RunningFlag, 0);
  const std::vector<std::string> want = {
      "cpu68_Run: _Core00 started",
      "cpu68_CMD00_102: _Core00 STOP at $1009",
      "cpu68_CMD00_102: _Core00 stopped",
      "cpu68_Run: _Core00 stopped on Running-Flag cleared",
  };
  EXPECT_EQ(CoreLines(log), want);
}

TEST(Run, StopInUserStateIsAPrivilegeViolation) {
  const LogCapture log;
  Open();
  Reg(cpu68_SR) = 0;
  Reg(cpu68_SavedSSP) = kStack;
  Load(kCode, kStop);
  Load(kHandler, kStop);
  EXPECT_EQ(cpu68_Run(), 2);
  EXPECT_EQ(Reg(cpu68_LastException), -2);
  EXPECT_TRUE(log.contains("cpu68_CMD00_102: _Core00 not in supervisor mode"));
}

TEST(Run, GoesOnAtTheHandlerAfterAnException) {
  const LogCapture log;
  Open();
  Load(kCode, {0x01, 0x03});  // ILLEGAL
  Load(kHandler, kStop);
  EXPECT_EQ(cpu68_Run(), 2);
  EXPECT_EQ(Reg(cpu68_LastException), -3);
}

TEST(Run, AnUnreadableInstructionIsIllegalInTheRunAndAnAddressErrorInAStep) {
  const LogCapture log;
  Open();
  Unmap(0x50000);
  Load(kHandler, kStop);
  Reg(cpu68_PC) = 0x50000;
  EXPECT_EQ(cpu68_Run(), 2);
  EXPECT_EQ(PeekX(kStack - 32), 0x50000);  // the instruction address in the frame
  EXPECT_EQ(PeekX(kStack - 24), 0x50002);  // the PC had moved past the word
  EXPECT_TRUE(log.contains("cpu68_Exception: Illegal Instruction at $0000000000050000, vector = "
                           "$000000000000FF90, PC = $0000050002, new PC = $0000008000"));
  Reg(cpu68_PC) = 0x50000;
  cpu68_Step();
  EXPECT_EQ(Reg(cpu68_LastException), -1);
  EXPECT_TRUE(log.contains("cpu68_Step: _Core00 PC = 00050000, Instruction = FF FF"));
}

TEST(Run, AProgramThatWritesSRCanStopItself) {
  const LogCapture log;
  Open();
  Load(kCode, {0xC8, SR});  // CLR.X SR: leaves supervisor state and clears the Running-Flag
  Reg(cpu68_SavedUSP) = 0x6000;
  EXPECT_EQ(cpu68_Run(), 1);
  EXPECT_EQ(Reg(cpu68_SP), 0x6000);
}

TEST(Trace, LogsEveryInstructionAndStopsOnTheReturn) {
  const LogCapture log;
  Open();
  // MOVE.X #5,R0; RTS
  Load(kCode, std::vector<uint8_t>{0xD3, Quick(5), R(0)} + kRts);
  PokeX(kStack, 0x2000);
  Load(0x2000, kStop);
  EXPECT_EQ(cpu68_Trace(), 2);
  const std::vector<std::string> want = {
      "cpu68_Trace: _Core00 started",
      "cpu68_Trace: PC = 00001000, Instruction = D3 05, JSR/RTS Level = 1, SR = 82000000",
      "cpu68_Trace: PC = 00001003, Instruction = 01 07, JSR/RTS Level = 1, SR = 82000000",
      "cpu68_Trace: _Core00 stopped on RTS",
  };
  EXPECT_EQ(CoreLines(log), want);
  EXPECT_EQ(Reg(cpu68_PC), 0x2000);
}

TEST(Call, StopsOnTheReturnOfTheSubroutine) {
  const LogCapture log;
  Open();
  // BSR.B sub; RTS (level 0 here); sub: ADD.X #1,R0; RTS
  Load(kCode, std::vector<uint8_t>{0x06, 0x01, 0x02} + kRts + std::vector<uint8_t>{0xC2, Quick(1), R(0)} + kRts);
  PokeX(kStack, 0x3000);
  Load(0x3000, kStop);
  EXPECT_EQ(cpu68_Call(), 4);
  EXPECT_EQ(Reg(0), 1);
  EXPECT_TRUE(log.contains("cpu68_Call: _Core00 stopped on RTS"));
  EXPECT_EQ(Reg(cpu68_PC), 0x3000);
}

TEST(Call, ATrapZeroDoesNotEndItATrapOneDoes) {
  const LogCapture log;
  Open();
  PokeX(0xFF00, 0x4000);  // TRAP #0 handler: RTS-free, falls into STOP
  Load(0x4000, {0x01, 0x00, 0x01});  // TRAP #1 from inside the handler
  Load(kCode, {0x01, 0x00, 0x00});
  EXPECT_EQ(cpu68_Call(), 2);
  EXPECT_EQ(Reg(cpu68_LastException), 1);
  EXPECT_EQ(Reg(cpu68_PC), kHandler);
  EXPECT_TRUE(log.contains("cpu68_Call: _Core00 stopped on exception"));
}

// Instruction bytes are read through the page last fetched from; a change of
// the page table, of the state's rights or of the code itself must show at
// the next read.
TEST(CodeWindow, FollowsThePageTableTheRightsAndTheCode) {
  const LogCapture log;
  Open();
  Load(kCode, {0xD3, Quick(1), R(0), 0xD3, Quick(2), R(0), 0xD3, Quick(3), R(0)});
  Step();
  EXPECT_EQ(Reg(0), 1);
  Load(kCode + 4, {Quick(5)});  // the next MOVE now moves 5
  Step();
  EXPECT_EQ(Reg(0), 5);
  Unmap(kCode);
  Step();
  EXPECT_EQ(Reg(cpu68_LastException), -3);
  // Supervisor-only code is not readable once the core is in user state.
  Open();
  SetPageRights(kCode, mmu_SupervisorRead | mmu_SupervisorWrite);
  Load(kCode, {0xD3, Quick(1), R(0), 0xD3, Quick(2), R(0)});
  Step();
  EXPECT_EQ(Reg(0), 1);
  Reg(cpu68_SR) = 0;
  Reg(cpu68_SavedSSP) = kStack;
  Step();
  EXPECT_EQ(Reg(0), 1);
  EXPECT_EQ(Reg(cpu68_LastException), -3);
}

TEST(Step, OneInstructionWithoutTheRunningFlag) {
  const LogCapture log;
  Open();
  Load(kCode, {0xD3, Quick(2), R(1)});
  Reg(cpu68_LastException) = 7;
  cpu68_Step();
  EXPECT_EQ(Reg(1), 2);
  EXPECT_EQ(Reg(cpu68_LastException), 0);
  EXPECT_EQ(Reg(cpu68_SR) & cpu68_RunningFlag, 0);
  EXPECT_EQ(CoreLines(log), std::vector<std::string>{"cpu68_Step: _Core00 PC = 00001000, Instruction = D3 02"});
}

TEST(Events, OneMenuEventPerInstructionThenTheCallback) {
  const LogCapture log;
  Open();
  std::vector<int64_t> seenAt;
  cpu_RunMenuCallback = [&] { seenAt.push_back(Reg(cpu68_PC)); };
  for (const char* item : {"Stop", "NMI"}) {
    t_MenuEvent event;
    event.MenuTitle = "Ausführung";
    event.ItemTitle = item;
    t_MenuQueue.Append(event);
  }
  Load(kCode, std::vector<uint8_t>{0x00, 0x00, 0x00} + kStop);
  EXPECT_EQ(cpu68_Run(), 4);
  EXPECT_EQ(seenAt, (std::vector<int64_t>{kCode + 1, kCode + 2}));
  EXPECT_EQ(t_CurrentMenuEvent.ItemTitle, "NMI");
  cpu_RunMenuCallback = [] {};
}

TEST(Events, TheMenuCallbackCanStopTheRun) {
  const LogCapture log;
  Open();
  cpu_RunMenuCallback = [] { cpu68_ClearSRBits(cpu68_Cores[0], cpu68_RunningFlag); };
  t_MenuQueue.Append(t_MenuEvent{});
  Load(kCode, {0x06, 0x00, 0xFD});  // WAIT
  EXPECT_EQ(cpu68_Run(), 1);
  cpu_RunMenuCallback = [] {};
}

// The run keeps the PC at hand between instructions; a callback that moves
// it (as a reset from the menu does) is followed.
TEST(Events, TheRunGoesOnWhereTheMenuCallbackPutThePC) {
  const LogCapture log;
  Open();
  cpu_RunMenuCallback = [] { Reg(cpu68_PC) = kCode + 0x100; };
  t_MenuQueue.Append(t_MenuEvent{});
  Load(kCode, std::vector<uint8_t>{0x00, 0x00} + kStop);
  Load(kCode + 0x100, std::vector<uint8_t>{0xD3, Quick(5), R(0)} + kStop);  // MOVE.X #5,R0
  EXPECT_EQ(cpu68_Run(), 3);
  EXPECT_EQ(Reg(0), 5);
  EXPECT_EQ(Reg(cpu68_InstructionAddress), kCode + 0x103);
  cpu_RunMenuCallback = [] {};
}

TEST(Events, ACloseBoxClickHidesItsWindow) {
  const LogCapture log;
  Open();
  t_WindowTable[3].Visible = true;
  t_Event close = t_EventDefault();
  close.CloseBox = true;
  close.Window = 3;
  t_MouseQueue.Append(close);
  Load(kCode, kStop);
  EXPECT_EQ(cpu68_Run(), 1);
  EXPECT_FALSE(t_WindowTable[3].Visible);
}

}  // namespace
