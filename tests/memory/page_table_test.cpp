// mmu_Init: page sizes, the two machine mappings and their log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/mmu.h"
#include "support/log_capture.h"
#include "windows/terminal_memory.h"

namespace {

using Lines = std::vector<std::string>;

TEST(PageTable, StartsWithEightBitPagesAndNothingMapped) {
  EXPECT_EQ(mmu_PageBits.load(), 8);
  EXPECT_EQ(mmu_OffsetMask.load(), 0xFF);
  EXPECT_EQ(mmu_topV.load(), 0xFFFFFFFF);
  LogCapture log;
  EXPECT_EQ(mmu_GetByte(0, true), -1);
  EXPECT_EQ(mmu_GetByte(0xFFFFFFFF, true), -1);
  EXPECT_TRUE(log.lines().empty());
}

TEST(MmuInit, LogsTheMappingOfEachMachine) {
  struct Row {
    uint8_t cpu;
    int64_t bits;
    Lines lines;
  };
  const Row table[] = {
      {5, 8,
       {"mmu_Init: MMU-page-size:    8 bit (256 bytes), 16.777.216 total pages = 4 giga-bytes virtual memory",
        "mmu_Init: Available Memory: 65536 pages t_memory (65536 pages initialized), CPU65QV24",
        "mmu_Init: Terminal-Memory:  000000-FFFFFF"}},
      {0, 12,
       {"mmu_Init: MMU-page-size:    12 bit (4.096 bytes), 16.777.216 total pages = 64 giga-bytes virtual memory",
        "mmu_Init: Available Memory: 4096 pages t_memory (4096 pages initialized), CPU65QV24",
        "mmu_Init: Terminal-Memory:  000000-FFFFFF"}},
      {6, 16,
       {"mmu_Init: MMU-page-size:    16 bit (65.536 bytes), 16.777.216 total pages = 1.024 giga-bytes virtual memory",
        "mmu_Init: Available Memory: 1.024 pages cpu_memory (1.024 pages initialized), CPU68QV64",
        "mmu_Init: CPU-Memory:       0000000000-0003FFFFFF"}},
      {6, 32,
       {"mmu_Init: MMU-page-size:    32 bit (4.294.967.296 bytes), 16.777.216 total pages = 67.108.864 giga-bytes "
        "virtual memory",
        "mmu_Init: Available Memory: 0 pages cpu_memory (0 pages initialized), CPU68QV64",
        "mmu_Init: CPU-Memory:       0000000000-0003FFFFFF"}},
      {7, 16,
       {"mmu_Init: MMU-page-size:    16 bit (65.536 bytes), 16.777.216 total pages = 1.024 giga-bytes virtual memory",
        "mmu_Init: Illegal cpu (7)"}},
      {255, 8,
       {"mmu_Init: MMU-page-size:    8 bit (256 bytes), 16.777.216 total pages = 4 giga-bytes virtual memory",
        "mmu_Init: Illegal cpu (255)"}},
      {6, 7, {"mmu_Init: Illegal page-size (7 bit)"}},
      {6, 33, {"mmu_Init: Illegal page-size (33 bit)"}},
  };
  for (const Row& row : table) {
    LogCapture log;
    EXPECT_EQ(mmu_Init(row.cpu, row.bits), row.cpu <= 6 && row.bits >= 8 && row.bits <= 32)
        << int(row.cpu) << "/" << row.bits;
    EXPECT_EQ(log.lines(), row.lines);
  }
}

TEST(MmuInit, RefusedPageSizeChangesNothingAndRefusedCpuKeepsThePageSize) {
  LogCapture log;
  ASSERT_TRUE(mmu_Init(5, 8));
  EXPECT_FALSE(mmu_Init(6, 40));
  EXPECT_EQ(mmu_PageBits.load(), 8);
  EXPECT_FALSE(mmu_Init(7, 16));
  EXPECT_EQ(mmu_PageBits.load(), 16);
  EXPECT_EQ(mmu_OffsetMask.load(), 0xFFFF);
  EXPECT_EQ(mmu_topV.load(), 0xFFFFFFFFFF);
  EXPECT_EQ(mmu_LoadEntry(1), 0x1F2u);  // no entry set
}

TEST(MmuInit, The65xxMapsSixteenMebibytesOfTerminalMemory) {
  LogCapture log;
  ASSERT_TRUE(mmu_Init(5, 8));
  EXPECT_EQ(mmu_LoadEntry(0), 0xF2u);
  EXPECT_EQ(mmu_LoadEntry(0xFFFF), 0xFFFFF2u);
  EXPECT_EQ(mmu_LoadEntry(0x10000), 0u);
  EXPECT_EQ(mmu_GetByte(0, true), 0xFF);  // the memory is created, every byte 0xFF
  EXPECT_EQ(mmu_SetByte(0xFFFFFF, 0x12, false), 0);
  EXPECT_EQ(t_memory[0xFFFFFF], 0x12);
  EXPECT_EQ(mmu_GetWordLittleEndin(0xFFFFFF, true), -1);
  EXPECT_EQ(mmu_GetByte(0x1000000, true), -1);
}

TEST(MmuInit, The68QV64MapsCpuMemoryAndThePageAboveIt) {
  LogCapture log;
  ASSERT_TRUE(mmu_Init(6, 16));
  EXPECT_EQ(mmu_LoadEntry(0), 0xF1u);
  EXPECT_EQ(mmu_LoadEntry(1024), 0x400F1u);
  EXPECT_EQ(mmu_GetByte(0x3FFFFFF, false), 0xFF);
  EXPECT_EQ(mmu_GetWord(0x3FFFFFF, false), -1);
  EXPECT_EQ(mmu_GetByte(0x4000000, false), -1);
  EXPECT_TRUE(log.lines().size() == 3);
}

TEST(MmuInit, HugePagesLeaveOnlyEntryZeroForTheWholeMemory) {
  LogCapture log;
  ASSERT_TRUE(mmu_Init(6, 28));
  EXPECT_EQ(mmu_LoadEntry(0), 0xF1u);
  EXPECT_EQ(mmu_LoadEntry(1), 0u);
  EXPECT_EQ(mmu_SetByte(0x3FFFFFF, 7, true), 0);
  EXPECT_EQ(mmu_GetByte(0x3FFFFFF, true), 7);
  EXPECT_EQ(mmu_GetByte(0x4000000, true), -1);
  EXPECT_EQ(mmu_GetByte(0xFFFFFFF, true), -1);
  EXPECT_EQ(mmu_GetByte(0x10000000, true), -1);  // page 1: unmapped
}

TEST(MmuInit, KeepsEntriesAboveItsOwnMapping) {
  LogCapture log;
  ASSERT_TRUE(mmu_Init(5, 8));
  ASSERT_TRUE(mmu_Init(6, 16));
  EXPECT_EQ(mmu_LoadEntry(1025), (1025u << 8) | 0xF2);
  EXPECT_EQ(mmu_LoadEntry(65535), (65535u << 8) | 0xF2);
  // With 64 KiB pages those t_memory entries point beyond the memory.
  EXPECT_EQ(mmu_GetByte(int64_t{1025} << 16, true), -1);
  // The contents of the memories survive.
  ASSERT_EQ(mmu_SetByte(0x1234, 0x77, true), 0);
  ASSERT_TRUE(mmu_Init(6, 16));
  EXPECT_EQ(mmu_GetByte(0x1234, true), 0x77);
  // And the 65xx mapping keeps what a 68QV64 mapping left above it.
  ASSERT_TRUE(mmu_Init(6, 8));
  ASSERT_TRUE(mmu_Init(5, 8));
  EXPECT_EQ(mmu_LoadEntry(0x10000), (0x10000u << 8) | 0xF1);
}

// Whatever a 68QV64 machine mapped above the 65xx memory (its own larger
// memory, a window, an entry set by its page-table instruction) is gone once
// the 65xx machine set-up has unmapped the pages above its own: no 65xx
// access reaches the 68QV64's bytes.
TEST(MmuUnmapFrom, LeavesNoPageAboveThe65xxMemoryMapped) {
  struct Row {
    const char* name;
    void (*before)();  // what a 68QV64 machine left
    int64_t bits;      // of the 65xx mapping
    int64_t probe;     // a page above the 65xx memory that was mapped
  };
  const Row table[] = {
      {"68QV64 in 256-byte pages", [] { mmu_Init(6, 8); }, 8, 0x10000},
      {"its last page", [] { mmu_Init(6, 8); }, 8, 0x40000},
      {"ROM window at $100000000",
       [] {
         mmu_Init(6, 16);
         mmu_AllocateHardware(3, 0x1000000, 0x100000000);
       },
       8, 0x10000},
      {"page-table instruction", [] {
         mmu_Init(6, 16);
         mmu_StoreEntry(0xFFFFFF, 0xF1);
       }, 8, 0xFFFFFF},
      {"4 KiB pages", [] { mmu_Init(6, 8); }, 12, 0x1000},
      {"a 65xx mapping in 256-byte pages", [] { mmu_Init(5, 8); }, 12, 0x1000},
  };
  LogCapture log;
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    row.before();
    ASSERT_NE(mmu_LoadEntry(row.probe), 0u);
    ASSERT_TRUE(mmu_Init(5, row.bits));
    const int64_t n = 0x1000000 >> row.bits;
    mmu_UnmapFrom(n);
    EXPECT_EQ(mmu_LoadEntry(n - 1), static_cast<uint32_t>((n - 1) << 8) | mmu_EntryTerminal);
    EXPECT_EQ(mmu_LoadEntry(n), 0u);
    EXPECT_EQ(mmu_LoadEntry(row.probe), 0u);
    EXPECT_EQ(mmu_GetByte(0x1000000, true), -1);
    EXPECT_EQ(mmu_GetByte(row.probe << row.bits, true), -1);
    EXPECT_EQ(mmu_SetByte(row.probe << row.bits, 1, true), -1);
  }
}

TEST(MmuClearMemory, ZeroesTheWholeCpuMemory) {
  LogCapture log;
  ASSERT_TRUE(mmu_Init(6, 16));
  EXPECT_EQ(mmu_GetByte(0, true), 0xFF);
  mmu_ClearMemory();
  EXPECT_EQ(mmu_GetByte(0, true), 0);
  EXPECT_EQ(mmu_GetExtended(0x3FFFFF8, true), std::make_pair(int64_t{0}, int64_t{0}));
}

// The clear asks before each chunk whether to go on (a run's set-up gives it
// up once the end of the process begins): what it cleared is 0, the rest is
// as it was.
int gChunksLeft = 0;
bool CountDown() { return gChunksLeft-- > 0; }

TEST(MmuClearMemory, GivesUpBetweenChunksWhenAskedTo) {
  struct Row {
    int chunks;  // how many chunks the clear may clear
    bool whole;
  };
  const Row table[] = {{0, false}, {3, false}, {int(cpu_memorySize / mmu_ClearChunk) - 1, false},
                       {int(cpu_memorySize / mmu_ClearChunk), true}};
  LogCapture log;
  for (const Row& row : table) {
    SCOPED_TRACE(row.chunks);
    ASSERT_TRUE(mmu_Init(6, 16));
    for (int64_t at = 0; at < cpu_memorySize; at += mmu_ClearChunk / 2) mmu_SetByte(at, 0x5A, true);
    gChunksLeft = row.chunks;
    EXPECT_EQ(mmu_ClearMemory(CountDown), row.whole);
    const int64_t cleared = row.chunks * mmu_ClearChunk;
    for (int64_t at = 0; at < cpu_memorySize; at += mmu_ClearChunk / 2)
      ASSERT_EQ(mmu_GetByte(at, true), at < cleared ? 0 : 0x5A) << at;
  }
}

}  // namespace
