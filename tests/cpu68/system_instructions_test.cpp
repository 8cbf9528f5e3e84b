// The extension page's system instructions: privilege, COP, RESET, stack
// frames and returns, memory blocks, the memory map, revision, clock, random
// numbers, SUSPEND and the core-control instructions.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <vector>

#include "cpu68/machine.h"
#include "cpu68/machine68.h"
#include "support/log_capture.h"

namespace {

using namespace machine68;

TEST(Privileged, UserStateRaisesThePrivilegeViolationAndReadsNothing) {
  // COP, RESET, RTE, MMUSET .. MMUINFO, CORERUN .. CORESR.
  const std::vector<uint8_t> codes = {0x01, 0x04, 0x08, 0x10, 0x11, 0x12, 0x13, 0x14, 0x60, 0x61, 0x62, 0x63, 0x64};
  for (uint8_t code : codes) {
    SCOPED_TRACE(int{code});
    Open();
    Reg(cpu68_SR) = 0;  // user state
    Reg(cpu68_SavedSSP) = kStack;
    Execute({0x01, code, R(1), R(2), R(3)});
    EXPECT_EQ(Reg(cpu68_LastException), -2);
    EXPECT_EQ(PeekX(Reg(cpu68_SP) + 8), kCode + 2);  // the return PC: no operand byte was read
  }
}

TEST(Cop, CallsTheHookWithTheExecutingCore) {
  Open();
  int64_t called = -1;
  cpu68_CoprocessorHook = [&](int64_t core) { called = core; };
  Execute({0x01, 0x01, 0x05});
  cpu68_CoprocessorHook = [](int64_t) {};
  EXPECT_EQ(called, 0);
  EXPECT_EQ(Reg(cpu68_PC), kCode + 2);  // the command byte is the dispatcher's to read
  EXPECT_EQ(Reg(cpu68_LastException), 0);
}

TEST(Reset, RestartsAtTheResetVectorAndKeepsTheRunningFlag) {
  Open();
  PokeX(0xFFF8, 0x4000);
  Reg(1) = 11;
  Reg(cpu68_SR) = cpu68_FlagS | cpu68_RunningFlag | 0x0F;
  Execute({0x01, 0x04});
  EXPECT_EQ(Reg(cpu68_PC), 0x4000);
  EXPECT_EQ(Reg(cpu68_SR), cpu68_FlagS | cpu68_RunningFlag);
  EXPECT_EQ(Reg(1), 11);
  Reg(cpu68_SR) = cpu68_FlagS | 0x0F;  // a stopped core stays stopped
  Execute({0x01, 0x04});
  EXPECT_EQ(Reg(cpu68_SR), cpu68_FlagS);
}

TEST(Frames, LinkAndUnlinkRestoreBothRegisters) {
  Open();
  Reg(cpu68_SP) = 0x3000;
  Reg(6) = 0x1234;
  Execute({0x01, 0x05, 0x3F, 0, 0, 0, 32, 0xE6});  // LINK #32,SP,R6
  EXPECT_EQ(Reg(cpu68_SP), 0x3000 - 48);
  EXPECT_EQ(Reg(6), Reg(cpu68_SP) + 16);
  EXPECT_EQ(PeekX(Reg(cpu68_SP)), 0x1234);
  EXPECT_EQ(PeekX(Reg(cpu68_SP) + 8), 0x3000);
  Execute({0x01, 0x06, 0xE6});  // UNLINK SP,R6
  EXPECT_EQ(Reg(cpu68_SP), 0x3000);
  EXPECT_EQ(Reg(6), 0x1234);
  // The frame register alone (both nibbles alike) frames on SP.
  Reg(6) = 0x1234;
  Execute({0x01, 0x05, 0x3F, 0, 0, 0, 32, 0x66});  // LINK #32,R6
  EXPECT_EQ(Reg(cpu68_SP), 0x3000 - 48);
  EXPECT_EQ(Reg(6), Reg(cpu68_SP) + 16);
  EXPECT_EQ(PeekX(Reg(cpu68_SP)), 0x1234);
  Execute({0x01, 0x06, 0x66});  // UNLINK R6
  EXPECT_EQ(Reg(cpu68_SP), 0x3000);
  EXPECT_EQ(Reg(6), 0x1234);
  for (const std::vector<uint8_t>& code : {std::vector<uint8_t>{0x01, 0x05, 0x00, 0xEE},  // y = SP
                                          {0x01, 0x05, 0x00, 0x6F}, {0x01, 0x05, 0x00, 0xF3},
                                          {0x01, 0x05, 0x00, 0xF1}, {0x01, 0x06, 0xFF}}) {
    Open();
    Execute(code);
    EXPECT_EQ(Reg(cpu68_LastException), -3);
  }
}

TEST(Frames, TheFirstModeByteOfAnExtensionInstructionStaysInSlot37) {
  const struct {
    const char* name;
    std::vector<uint8_t> code;
  } cases[] = {
      {"LINK #$10,SP,R5", {0x01, 0x05, Imm8, 0x10, 0xE5}},
      {"LINK #4,R5", {0x01, 0x05, Quick(4), 0x55}},
      {"RANDSEED R1", {0x01, 0x27, R(1)}},
      {"INTTOFP #5,FP1", {0x01, 0x80, Quick(5), 0xE1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    Reg(cpu68_SP) = 0x3000;
    Execute(c.code);
    EXPECT_EQ(Reg(cpu68_LastException), 0);
    EXPECT_EQ(Reg(cpu68_SecondByte), c.code[2]);
  }
}

TEST(Returns, RtdRtrAndRte) {
  const LogCapture log;
  Open();
  // JSR to a subroutine that returns with RTD #16.
  Reg(cpu68_SP) = 0x3000;
  Load(0x2000, {0x01, 0x09, 0x00, 0x10});
  Execute({0x80, 0xBE, 0x20, 0x00});  // JSR.X $2000
  Step();
  EXPECT_EQ(Reg(cpu68_PC), kCode + 4);
  EXPECT_EQ(Reg(cpu68_SP), 0x3000 + 16);
  // RTR: a word of condition codes, then the return address.
  Reg(cpu68_SP) = 0x3000;
  Load(0x3000, {0xAB, 0xCD});
  PokeX(0x3002, 0x5000);
  Reg(cpu68_SR) = cpu68_FlagS | 0x1234;
  Execute({0x01, 0x0A});
  EXPECT_EQ(Reg(cpu68_SR), cpu68_FlagS | 0xABCD);
  EXPECT_EQ(Reg(cpu68_PC), 0x5000);
  EXPECT_EQ(Reg(cpu68_SP), 0x300A);
  EXPECT_TRUE(log.contains("RTR: PC = $0000000000005000, CCR = $ABCD, SR = $000000008000ABCD"));
  // RTE back into user state through the frame of an exception entry.
  Open();
  Reg(cpu68_SR) = 0;
  Reg(cpu68_SP) = 0x7000;  // user SP
  Reg(cpu68_SavedSSP) = kStack;
  Load(kHandler, {0x01, 0x08});
  Execute({0x01, 0x03}, 2);  // ILLEGAL, then the handler's RTE
  EXPECT_EQ(Reg(cpu68_SR), 0);
  EXPECT_EQ(Reg(cpu68_SP), 0x7000);
  EXPECT_EQ(Reg(cpu68_PC), kCode + 2);
  EXPECT_EQ(Reg(cpu68_SavedSSP), kStack);
  EXPECT_TRUE(log.contains("RTE: PC = 0000000000001002, SP = 0000000000007000, SR = 0000000000000000"));
}

TEST(Blocks, ClearSetAndOverlappingMoves) {
  Open();
  // CLRBLK $2010,$2000: both bounds included, in either order.
  Poke({{0x1FFF, 1}, {0x2000, 1}, {0x2010, 1}, {0x2011, 1}});
  Execute({0x01, 0x0D, 0xBE, 0x20, 0x10, 0xBE, 0x20, 0x00});
  EXPECT_EQ(MemoryDifferences({{0x1FFF, 1}, {0x2000, 0}, {0x2010, 0}, {0x2011, 1}}), "");
  // SETBLK #$1AB,$2000,$2000: one byte, the value's low byte.
  Execute({0x01, 0x0E, 0x2F, 0x01, 0xAB, 0xBE, 0x20, 0x00, 0xBE, 0x20, 0x00});
  EXPECT_EQ(MemoryDifferences({{0x1FFF, 1}, {0x2000, 0xAB}, {0x2001, 0}}), "");
  // MOVEBLK #4,$1000,$1002 copies downwards; #4,$1002,$1000 upwards.
  Poke({{0x3000, 1}, {0x3001, 2}, {0x3002, 3}, {0x3003, 4}, {0x3004, 5}, {0x3005, 6}});
  Execute({0x01, 0x0F, 0x04, 0xBE, 0x30, 0x00, 0xBE, 0x30, 0x02});
  EXPECT_EQ(MemoryDifferences({{0x3002, 1}, {0x3003, 2}, {0x3004, 3}, {0x3005, 4}}), "");
  Execute({0x01, 0x0F, 0x04, 0xBE, 0x30, 0x02, 0xBE, 0x30, 0x00});
  EXPECT_EQ(MemoryDifferences({{0x3000, 1}, {0x3001, 2}, {0x3002, 3}, {0x3003, 4}}), "");
  // A count below 1 moves nothing.
  Execute({0x01, 0x0F, 0x0F, 0xBE, 0x30, 0x00, 0xBE, 0x30, 0x01});
  EXPECT_EQ(MemoryDifferences({{0x3001, 2}}), "");
  EXPECT_EQ(Reg(cpu68_LastException), 0);
}

TEST(Blocks, StopAtTheFirstFaultingByte) {
  Open();
  Unmap(0x10000);
  Poke({{0xFFFE, 9}, {0xFFFF, 9}});
  // CLRBLK $FFFE to the end of the address space: two bytes, then -1.
  Execute({0x01, 0x0D, 0xBE, 0xFF, 0xFE, 0xDE, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(Reg(cpu68_LastException), -1);
  EXPECT_EQ(MemoryDifferences({{0xFFFE, 0}, {0xFFFF, 0}}), "");
  // MOVEBLK of 2^62 bytes out of the unmapped page: nothing is stored.
  Open();
  Unmap(0x10000);
  Poke({{0x5000, 7}});
  Execute({0x01, 0x0F, 0x4F, 0x40, 0, 0, 0, 0, 0, 0, 0, 0xCE, 0x00, 0x01, 0x00, 0x00, 0xBE, 0x50, 0x00});
  EXPECT_EQ(Reg(cpu68_LastException), -1);
  EXPECT_EQ(Peek(0x5000), 7);
}

TEST(MemoryMap, SetGetBitsAllocAndInfo) {
  LogCapture log;
  Open();
  PagesChanged() = true;
  // MMUSET #$12345F1,$20 then MMUGET $20,R1.
  Execute({0x01, 0x10, 0x3F, 0x01, 0x23, 0x45, 0xF1, 0xAE, 0x20});
  EXPECT_EQ(mmu_LoadEntry(0x20), 0x12345F1u);
  Execute({0x01, 0x11, 0xAE, 0x20, R(1)});
  EXPECT_EQ(Reg(1), 0x12345F1);
  // Page numbers beyond the table and page sizes outside 8 to 32 are MMU exceptions.
  const std::vector<std::vector<uint8_t>> refused = {
      {0x01, 0x10, 0x00, 0xCE, 0x01, 0x00, 0x00, 0x00},        // MMUSET #0,$1000000
      {0x01, 0x11, 0xCE, 0x01, 0x00, 0x00, 0x00, R(1)},        // MMUGET $1000000,R1
      {0x01, 0x12, 0x07},                                      // MMUBITS #7
      {0x01, 0x12, 0x1F, 33},                                  // MMUBITS #33
      {0x01, 0x13, 0x02, 0x3F, 0, 1, 0, 0, 0xBE, 0xFF, 0x00},  // MMUALLOC #2,#$10000,$FF00
      {0x01, 0x13, 0x07, 0x3F, 0, 1, 0, 0, 0xCE, 0, 2, 0, 0},  // MMUALLOC #7,...
  };
  for (const auto& code : refused) {
    Open();
    Execute(code);
    EXPECT_EQ(Reg(cpu68_LastException), -5);
  }
  // MMUALLOC #2,#$10000,$200000: the terminal memory's window; MMUINFO reads it.
  Open();
  Execute({0x01, 0x13, 0x02, 0x3F, 0, 1, 0, 0, 0xCE, 0, 0x20, 0, 0});
  EXPECT_EQ(Reg(cpu68_LastException), 0);
  struct Info {
    int selector;
    int64_t value;
  };
  for (const Info& c : {Info{0, 16}, Info{1, 0}, Info{2, 0x200000}, Info{5, -1}}) {
    Reg(1) = 99;
    Execute({0x01, 0x14, static_cast<uint8_t>(c.selector), R(1)});
    EXPECT_EQ(Reg(1), c.value);
  }
  EXPECT_EQ(Reg(cpu68_SR) & (N | Z), N);
  // MMUINFO #1: 0 and Z; #6 logs, then raises.
  log.clear();
  Execute({0x01, 0x14, 0x01, R(1)});
  EXPECT_EQ(Reg(cpu68_SR) & Z, Z);
  Execute({0x01, 0x14, 0x06, R(1)});
  EXPECT_EQ(Reg(cpu68_LastException), -5);
  EXPECT_EQ(log.lines()[0], "cpu68_CMD00_114: Source = 1, DestinationAddr = -11, error = 0");
  EXPECT_EQ(log.lines()[1], "cpu68_CMD00_114: Source = 6, DestinationAddr = -11, error = 0");
  // MMUBITS #12: pages of 4 KiB.
  Execute({0x01, 0x12, 0x1F, 12});
  EXPECT_EQ(mmu_PageBits.load(), 12);
}

TEST(Clock, RevisionClockCountersAndRandom) {
  const LogCapture log;
  Open();
  Execute({0x01, 0x1F, R(1)});  // CPUREV R1
  EXPECT_EQ(Reg(1), 0x400000004);
  // GETCLOCK R1: the fields of the local time, read before and after.
  const std::time_t before = std::time(nullptr);
  Execute({0x01, 0x20, R(1)});
  const std::time_t after = std::time(nullptr);
  auto packed = [](std::time_t t) {
    std::tm l{};
    localtime_r(&t, &l);
    return int64_t{l.tm_year + 1900} << 48 | int64_t{l.tm_mon + 1} << 40 | int64_t{l.tm_mday} << 32 |
           int64_t{l.tm_wday + 1} << 24 | int64_t{l.tm_hour} << 16 | int64_t{l.tm_min} << 8 | l.tm_sec;
  };
  EXPECT_TRUE(Reg(1) == packed(before) || Reg(1) == packed(after)) << std::hex << Reg(1);
  // SECONDS, MILLISEC, MICROSEC, NANOSEC: one clock in four units.
  const auto unix2001 = static_cast<int64_t>(before) - 978307200;
  int64_t unit = 1;
  for (uint8_t code = 0x22; code <= 0x25; ++code, unit *= 1000) {
    Execute({0x01, code, R(1)});
    EXPECT_GE(Reg(1) / unit, unix2001 - 1);
    EXPECT_LE(Reg(1) / unit, unix2001 + 60);
  }
  Execute({0x01, 0x21, 0x2F, 0x12, 0x34});  // SETCLOCK #$1234
  EXPECT_TRUE(log.contains("cpu68_CMD00_121: SETCLOCK #$0000000000001234 (not implemented)"));
  // RANDOM: 64 bits that differ from draw to draw; RANDSEED changes nothing.
  Execute({0x01, 0x26, R(1)});
  const int64_t first = Reg(1);
  Execute({0x01, 0x27, 0x05});
  Execute({0x01, 0x26, R(1)});
  EXPECT_NE(Reg(1), first);
  EXPECT_EQ(Reg(cpu68_LastException), 0);
}

TEST(Suspend, WaitsWhileRunningAndNotAtAllWhenStopped) {
  Open();
  Reg(cpu68_SR) |= cpu68_RunningFlag;
  const auto start = std::chrono::steady_clock::now();
  Execute({0x01, 0x28, 0x3F, 0x00, 0x98, 0x96, 0x80});  // SUSPEND #10000000 (10 ms)
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10));
  // A stopped core, a count of 0 or less, and the largest count on a stopped core end at once.
  Reg(cpu68_SR) &= ~cpu68_RunningFlag;
  Execute({0x01, 0x28, 0x4F, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  Reg(cpu68_SR) |= cpu68_RunningFlag;
  Execute({0x01, 0x28, 0x0F});  // SUSPEND #-1
  EXPECT_EQ(Reg(cpu68_LastException), 0);
}

TEST(CoreControl, InstructionsOnTheCores) {
  LogCapture log;
  Open();
  log.clear();
  for (int n = 1; n < cpu68_CoreCount; ++n) cpu68_ClearRegisters(cpu68_Cores[n]);
  // CORERUN #2,$3000 without a task: core 2's PC and Running-Flag.
  Execute({0x01, 0x60, 0x02, 0xBE, 0x30, 0x00});
  EXPECT_EQ(cpu68_GetCoreRegister(2, cpu68_PC), 0x3000);
  EXPECT_TRUE(cpu68_GetCoreRegister(2, cpu68_SR) & cpu68_RunningFlag);
  // CORESR #2,R1: its SR without the low 16 bits and bit 63.
  cpu68_SetCoreRegister(2, cpu68_SR, cpu68_Bit63 | cpu68_FlagS | cpu68_RunningFlag | 0xFFFF);
  Execute({0x01, 0x64, 0x02, R(1)});
  EXPECT_EQ(Reg(1), cpu68_FlagS | cpu68_RunningFlag);
  Execute({0x01, 0x61, 0x02});  // CORESTOP #2
  Execute({0x01, 0x61, 0x02});
  EXPECT_FALSE(cpu68_GetCoreRegister(2, cpu68_SR) & cpu68_RunningFlag);
  Execute({0x01, 0x62, 0x03});  // CORECONT #3
  Execute({0x01, 0x62, 0x03});
  EXPECT_TRUE(cpu68_GetCoreRegister(3, cpu68_SR) & cpu68_RunningFlag);
  EXPECT_EQ(cpu68_GetCoreRegister(3, cpu68_PC), 0);
  Execute({0x01, 0x62, 0x02});                    // CORECONT #2
  Execute({0x01, 0x60, 0x02, 0xBE, 0x20, 0x00});  // CORERUN #2,$2000 of the running core
  EXPECT_EQ(cpu68_GetCoreRegister(2, cpu68_PC), 0x2000);
  EXPECT_TRUE(cpu68_GetCoreRegister(2, cpu68_SR) & cpu68_RunningFlag);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "cpu68_CORERUN: Starting _Core02 with address $3000",
                             "cpu68_CORESTOP: Stopping _Core02",
                             "cpu68_CORESTOP: _Core02 is not running",
                             "cpu68_CORECONT: Starting _Core03",
                             "cpu68_CORECONT: _Core03 is already running",
                             "cpu68_CORECONT: Starting _Core02",
                             "cpu68_CORERUN: Suspending _Core02",
                             "cpu68_CORERUN: Starting _Core02 with address $2000",
                         }));
  // Core numbers above 3 are privilege violations; CORENUM names core 0.
  for (const std::vector<uint8_t>& code : {std::vector<uint8_t>{0x01, 0x61, 0x04}, {0x01, 0x62, 0x0F},
                                          {0x01, 0x60, 0x04, 0xBE, 0x20, 0x00}, {0x01, 0x64, 0x04, R(1)}}) {
    Open();
    Execute(code);
    EXPECT_EQ(Reg(cpu68_LastException), -2);
  }
  Reg(1) = 5;
  Execute({0x01, 0x63, R(1)});
  EXPECT_EQ(Reg(1), 0);
  EXPECT_EQ(Reg(cpu68_SR) & Z, Z);
}

TEST(CoreControl, CoreStopZeroEndsTheRun) {
  const LogCapture log;
  Open();
  Load(kCode, {0x01, 0x61, 0x00, 0x01, 0x00, 0x05});  // CORESTOP #0, then a TRAP #5 never reached
  EXPECT_EQ(cpu68_Run(), 1);
  EXPECT_TRUE(log.contains("cpu68_CORESTOP: Stopping _Core00"));
}

}  // namespace
