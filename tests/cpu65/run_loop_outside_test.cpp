// What code outside the run loop sees of a run and what it may change in the
// middle of one: the coprocessor hook, io handlers that remap pages, handlers
// put into the column, writes into the code being run, refused and unmapped
// pages. The loop keeps registers and translations of its own; each case
// shows that it gives them up and takes them back at the right moment.
#include <gtest/gtest.h>

#include <vector>

#include "machine65.h"
#include "windows/events.h"

namespace {

using namespace machine65::flags;

// COP #1 records the registers and replaces some, COP #2 ends the run, and
// COP #3 remaps page $30 onto physical page $40.
struct Seen {
  int64_t pc, s;
  uint8_t a, x, y, p;
};
std::vector<Seen> seen;

void Coprocessor() {
  const uint8_t command = machine65::Peek(cpu65_PC);
  cpu65_PC += 1;
  if (command == 1) {
    seen.push_back({cpu65_PC, cpu65_S, cpu65_A, cpu65_X, cpu65_Y, cpu65_GetP()});
    cpu65_A = 0xAA;
    cpu65_X = 0xBB;
    cpu65_SetP(N | V);
  } else if (command == 2) {
    cpu65_Running = false;
  } else if (command == 3) {
    mmu_StoreEntry(0x30, (0x40u << 8) | mmu_EntryTerminal);
  }
}

// Io slot 7 at page $C0: a write remaps page $30 (the data) onto $40 and
// page $10 (the code) onto $50; a read counts.
int ioReads = 0;
void RemapOnWrite() {
  mmu_StoreEntry(0x30, (0x40u << 8) | mmu_EntryTerminal);
  mmu_StoreEntry(0x10, (0x50u << 8) | mmu_EntryTerminal);
}
void CountRead() {
  ++ioReads;
  mmu_IoData = 0x80;
}

class RunLoopOutside : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    machine65::Open(static_cast<cpu_CPUType>(GetParam()));
    cpu65_CoprocessorHook = Coprocessor;
    seen.clear();
    ioReads = 0;
  }
  void TearDown() override {
    cpu65_CoprocessorHook = cpu65_CoprocessorHookDefault;
    cpu65_MenuEventHook = [] {};
    mmu_IoReadSlots[7].store(mmu_IoDefaultHandler);
    mmu_IoWriteSlots[7].store(mmu_IoDefaultHandler);
  }
  static void MapIoAtC000() {
    mmu_StoreEntry(0xC0, (0x700u << 8) | mmu_EntryIo);
    mmu_IoReadSlots[7].store(CountRead);
    mmu_IoWriteSlots[7].store(RemapOnWrite);
  }
  static int64_t Run(int64_t at) {
    cpu65_PC = at;
    return cpu65_Run();
  }
};

TEST_P(RunLoopOutside, TheCoprocessorSeesAndChangesTheRegisters) {
  machine65::Load(0x1000, {
                              0xA9, 0x12,        // LDA #$12
                              0xA2, 0x34,        // LDX #$34
                              0xA0, 0x56,        // LDY #$56
                              0x38,              // SEC
                              0x02, 0x01,        // COP #1
                              0x8D, 0x00, 0x03,  // STA $0300
                              0x8E, 0x01, 0x03,  // STX $0301
                              0x08,              // PHP
                              0x02, 0x02,        // COP #2
                          });
  cpu65_S = 0x01FF;
  cpu65_SetP(0);
  EXPECT_EQ(Run(0x1000), 9);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].pc, 0x1009);
  EXPECT_EQ(seen[0].s, 0x01FF);
  EXPECT_EQ(seen[0].a, 0x12);
  EXPECT_EQ(seen[0].x, 0x34);
  EXPECT_EQ(seen[0].y, 0x56);
  EXPECT_EQ(seen[0].p, P0 | C);
  EXPECT_EQ(machine65::MemoryDifferences({{0x0300, 0xAA}, {0x0301, 0xBB}, {0x01FF, P0 | 0x10 | N | V}}), "");
  EXPECT_EQ(machine65::Differences({.A = 0xAA, .X = 0xBB, .Y = 0x56, .S = 0x01FE, .PC = 0x1012, .P = P0 | N | V}),
            "");
}

TEST_P(RunLoopOutside, AJumpOfTheCoprocessorIsFollowed) {
  cpu65_CoprocessorHook = [] {
    cpu65_PC = 0x2000;
    cpu65_CoprocessorHook = Coprocessor;
  };
  machine65::Load(0x1000, {0x02, 0x00, 0xE8, 0xE8});  // COP, then INX INX not reached
  machine65::Load(0x2000, {0xC8, 0x02, 0x02});        // INY, COP #2
  EXPECT_EQ(Run(0x1000), 3);
  EXPECT_EQ(machine65::Differences({.X = 0, .Y = 1, .PC = 0x2003}), "");
}

TEST_P(RunLoopOutside, AMappingChangedByTheCoprocessorIsSeenAtOnce) {
  machine65::Load(0x3000, {0x11});
  machine65::Load(0x4000, {0x22});
  machine65::Load(0x1000, {
                              0xAD, 0x00, 0x30,  // LDA $3000
                              0x8D, 0x00, 0x03,  // STA $0300
                              0x02, 0x03,        // COP #3: page $30 now shows $40
                              0xAD, 0x00, 0x30,  // LDA $3000
                              0x8D, 0x01, 0x03,  // STA $0301
                              0x02, 0x02,
                          });
  Run(0x1000);
  EXPECT_EQ(machine65::MemoryDifferences({{0x0300, 0x11}, {0x0301, 0x22}}), "");
}

TEST_P(RunLoopOutside, AnIoWriteThatRemapsDataAndCodeIsSeenByTheNextInstruction) {
  MapIoAtC000();
  machine65::Load(0x3000, {0x11});
  machine65::Load(0x4000, {0x22});
  const std::vector<uint8_t> code = {
      0xAD, 0x00, 0x30,  // LDA $3000
      0x8D, 0x00, 0x03,  // STA $0300
      0x8D, 0x00, 0xC0,  // STA $C000: the io write remaps both pages
      0xAD, 0x00, 0x30,  // LDA $3000
      0x8D, 0x01, 0x03,  // STA $0301
      0xA2, 0x01,        // LDX #1 (#2 where the code page now lies)
      0x02, 0x02,
  };
  for (size_t i = 0; i < code.size(); ++i) {
    mmu_SetByte(0x1000 + static_cast<int64_t>(i), code[i], true);
    t_memory[0x5000 + i] = code[i];
  }
  t_memory[0x5010] = 0x02;
  Run(0x1000);
  EXPECT_EQ(machine65::MemoryDifferences({{0x0300, 0x11}, {0x0301, 0x22}}), "");
  EXPECT_EQ(cpu65_X, 2);
}

// An io handler runs in the middle of an instruction and sees the registers
// as they stand there; what it changes holds for the rest of the run.
TEST_P(RunLoopOutside, AnIoHandlerSeesAndChangesTheRegisters) {
  static Seen atRead{};
  mmu_StoreEntry(0xC0, (0x700u << 8) | mmu_EntryIo);
  mmu_IoReadSlots[7].store([] {
    atRead = {cpu65_PC, cpu65_S, cpu65_A, cpu65_X, cpu65_Y, cpu65_GetP()};
    cpu65_Y = 0x99;
    cpu65_SetP(cpu65_GetP() | C);
    mmu_IoData = 0x42;
  });
  machine65::Load(0x1000, {
                              0xA9, 0x12,        // LDA #$12
                              0xA2, 0x34,        // LDX #$34
                              0xA0, 0x56,        // LDY #$56
                              0x48,              // PHA
                              0xAD, 0x00, 0xC0,  // LDA $C000
                              0x8C, 0x00, 0x03,  // STY $0300
                              0x08,              // PHP
                              0x02, 0x02,
                          });
  cpu65_S = 0x01FF;
  cpu65_SetP(0);
  Run(0x1000);
  EXPECT_EQ(atRead.pc, 0x100A);
  EXPECT_EQ(atRead.s, 0x01FE);
  EXPECT_EQ(atRead.a, 0x12);
  EXPECT_EQ(atRead.x, 0x34);
  EXPECT_EQ(atRead.y, 0x56);
  EXPECT_EQ(atRead.p, P0);
  EXPECT_EQ(machine65::MemoryDifferences({{0x0300, 0x99}, {0x01FE, P0 | 0x10 | C}, {0x01FF, 0x12}}), "");
  EXPECT_EQ(machine65::Differences({.A = 0x42, .X = 0x34, .Y = 0x99, .S = 0x01FD, .PC = 0x1010, .P = P0 | C}), "");
}

// An io write that raises an NMI in the middle of STA: the NMI pushes the
// PC behind STA and the status, and the run goes on at its vector.
TEST_P(RunLoopOutside, AnNmiRaisedByAnIoWriteTakesTheRunToItsVector) {
  mmu_StoreEntry(0xC0, (0x700u << 8) | mmu_EntryIo);
  mmu_IoWriteSlots[7].store([] { cpu65_NMI(); });
  machine65::Load(0xFFFA, {0x00, 0x20});
  machine65::Load(0x1000, {0xA2, 0x05, 0x8D, 0x00, 0xC0, 0xE8});  // LDX #5, STA $C000, INX
  machine65::Load(0x2000, {0xC8, 0x02, 0x02});                    // INY, COP #2
  cpu65_S = 0x01FF;
  cpu65_SetP(0);
  EXPECT_EQ(Run(0x1000), 4);
  EXPECT_EQ(machine65::MemoryDifferences({{0x01FF, 0x10}, {0x01FE, 0x05}, {0x01FD, P0}}), "");
  EXPECT_EQ(machine65::Differences({.X = 5, .Y = 1, .S = 0x01FC, .PC = 0x2003}), "");
}

// Both accesses of INC on an io page: the write handler sees what the read
// handler changed.
TEST_P(RunLoopOutside, TheSecondIoAccessOfAnInstructionSeesWhatTheFirstChanged) {
  static int64_t yAtWrite = -1, dataAtWrite = -1;
  mmu_StoreEntry(0xC0, (0x700u << 8) | mmu_EntryIo);
  mmu_IoReadSlots[7].store([] {
    cpu65_Y = 0x99;
    mmu_IoData = 0x41;
  });
  mmu_IoWriteSlots[7].store([] {
    yAtWrite = cpu65_Y;
    dataAtWrite = mmu_IoData;
  });
  machine65::Load(0x1000, {0xEE, 0x00, 0xC0, 0x02, 0x02});  // INC $C000
  Run(0x1000);
  EXPECT_EQ(yAtWrite, 0x99);
  EXPECT_EQ(dataAtWrite, 0x42);
  EXPECT_EQ(cpu65_Y, 0x99);
}

// An io write that puts a handler into the column: the next instruction
// already runs it.
TEST_P(RunLoopOutside, AHandlerPutIntoTheColumnByAnIoWriteRunsNext) {
  mmu_StoreEntry(0xC0, (0x700u << 8) | mmu_EntryIo);
  mmu_IoWriteSlots[7].store([] { cpu65_OpHandler[0xEA] = [] { cpu65_Y = 0x77; }; });
  machine65::Load(0x1000, {0x8D, 0x00, 0xC0, 0xEA, 0x02, 0x02});  // STA $C000, NOP
  Run(0x1000);
  EXPECT_EQ(cpu65_Y, 0x77);
}

TEST_P(RunLoopOutside, EveryIoReadReachesItsHandler) {
  MapIoAtC000();
  machine65::Load(0x1000, {
                              0xA2, 0x0A,        // LDX #10
                              0xAD, 0x00, 0xC0,  // loop: LDA $C000
                              0xCA,              // DEX
                              0xD0, 0xFA,        // BNE loop
                              0x02, 0x02,
                          });
  Run(0x1000);
  EXPECT_EQ(ioReads, 10);
  EXPECT_EQ(cpu65_A, 0x80);
}

TEST_P(RunLoopOutside, RefusedAndUnmappedPagesKeepTheirRules) {
  mmu_StoreEntry(0x20, (0x20u << 8) | 0xA2);  // t_memory, supervisor read only
  mmu_StoreEntry(0x21, 0);                    // unmapped
  mmu_StoreEntry(0x22, mmu_EntryPageTable);   // the page-table view
  t_memory[0x2000] = 0x33;
  t_memory[0x2100] = 0x44;
  machine65::Load(0x1000, {
                              0xA9, 0x99,        // LDA #$99
                              0x8D, 0x00, 0x20,  // STA $2000: refused
                              0x8D, 0x00, 0x21,  // STA $2100: unmapped
                              0xAD, 0x00, 0x20,  // LDA $2000
                              0x8D, 0x00, 0x03,  // STA $0300
                              0xAD, 0x00, 0x21,  // LDA $2100: reads 0
                              0x8D, 0x01, 0x03,  // STA $0301
                              0xAD, 0x06, 0x22,  // LDA $2206: entry 1, its third byte
                              0x8D, 0x02, 0x03,  // STA $0302
                              0x02, 0x02,
                          });
  Run(0x1000);
  EXPECT_EQ(t_memory[0x2000], 0x33);
  EXPECT_EQ(t_memory[0x2100], 0x44);
  EXPECT_EQ(machine65::MemoryDifferences({{0x0300, 0x33}, {0x0301, 0x00}, {0x0302, 0x01}}), "");
}

TEST_P(RunLoopOutside, WritesIntoTheRunningCodeTakeEffect) {
  machine65::Load(0x1000, {
                              0xA9, 0xE8,        // LDA #$E8 (INX)
                              0x8D, 0x0A, 0x10,  // STA $100A: the NOP below becomes INX
                              0xA9, 0x05,        // LDA #5
                              0x8D, 0x0C, 0x10,  // STA $100C: the operand of LDY
                              0xEA,              // NOP, now INX
                              0xA0, 0x00,        // LDY #0, now LDY #5
                              0x02, 0x02,
                          });
  Run(0x1000);
  EXPECT_EQ(machine65::Differences({.X = 1, .Y = 5}), "");
}

TEST_P(RunLoopOutside, AHandlerPutIntoTheColumnRunsOnTheGlobals) {
  static int64_t handlerPc = -1;
  static uint8_t handlerX = 0;
  cpu65_OpHandler[0xEA] = [] {
    handlerPc = cpu65_PC;
    handlerX = cpu65_X;
    cpu65_Y = 0x77;
  };
  machine65::Load(0x1000, {0xA2, 0x09, 0xEA, 0x98, 0x02, 0x02});  // LDX #9, NOP, TYA
  Run(0x1000);
  EXPECT_EQ(handlerPc, 0x1003);
  EXPECT_EQ(handlerX, 9);
  EXPECT_EQ(cpu65_A, 0x77);
}

TEST_P(RunLoopOutside, AMenuEventQueuedByTheCoprocessorFollowsItsInstruction) {
  static int64_t menuPc = -1;
  cpu65_CoprocessorHook = [] {
    cpu65_PC += 1;
    t_MenuQueue.Append(t_MenuEvent{});
  };
  cpu65_MenuEventHook = [] {
    menuPc = cpu65_PC;
    cpu65_Running = false;
  };
  machine65::Load(0x1000, {0xE8, 0x02, 0x00, 0xE8, 0xE8});
  EXPECT_EQ(Run(0x1000), 2);
  EXPECT_EQ(menuPc, 0x1003);
  EXPECT_EQ(cpu65_X, 1);
}

INSTANTIATE_TEST_SUITE_P(Types, RunLoopOutside, ::testing::Values(0, 5),
                         [](const auto& info) { return "Type" + std::to_string(info.param); });

// On the 16-bit types an instruction across $FFFF takes its operand from
// $0000, and the run goes on at $0001.
TEST(RunLoopWrap, AnInstructionAcrossFFFFWrapsOnThe16BitTypes) {
  machine65::Open(cpu_Type6502);
  cpu65_CoprocessorHook = Coprocessor;
  machine65::Load(0xFFFE, {0xAD, 0x34});  // LDA $xx34, high byte at $0000
  machine65::Load(0x0000, {0x12, 0x02, 0x02});
  machine65::Load(0x1234, {0x5A});
  machine65::Load(0x10034, {0xEE});
  cpu65_PC = 0xFFFE;
  EXPECT_EQ(cpu65_Run(), 2);
  EXPECT_EQ(cpu65_A, 0x5A);
  EXPECT_EQ(cpu65_PC, 0x0003);
  cpu65_CoprocessorHook = cpu65_CoprocessorHookDefault;
}

}  // namespace
