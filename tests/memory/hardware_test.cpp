// Hardware windows and the io slots behind io pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/mmu.h"
#include "support/log_capture.h"
#include "windows/events.h"
#include "windows/terminal_memory.h"

namespace {

using Lines = std::vector<std::string>;

class Hardware : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mmu_Init(6, 16));
    log.clear();
  }
  static void queueKey(int64_t value, int64_t mods) {
    t_Event key = t_EventDefault();
    key.Kind = 1;
    key.Value = value;
    key.Mods = mods;
    t_KeyQueue.Append(key);
  }
  LogCapture log;
};

// With 64 KiB pages, size 0x20000 at start 0x10000 covers virtual pages 1 and 2, one log line
// each. Entry 0xC5 is physical page 0 with rights 0xC0 (supervisor read and write only) and type
// 5. Entry 0x1C5 is physical page 1, so each page maps the next io slot.
TEST_F(Hardware, IoWindowMapsItsPagesAndInstallsTheSlotHandlers) {
  ASSERT_TRUE(mmu_AllocateHardware(5, 0x20000, 0x10000));
  EXPECT_EQ(mmu_LoadEntry(1), 0xC5u);
  EXPECT_EQ(mmu_LoadEntry(2), 0x1C5u);
  EXPECT_EQ(mmu_LoadEntry(3), 0x3F1u);  // the machine's own mapping beyond the window
  EXPECT_EQ(mmu_HardwareStart[5].load(), 0x10000);
  EXPECT_EQ(log.lines(),
            (Lines{"mmu_AllocateHardware: io_memory start = $10000, Index #0, page 000001/2 set with io_memory.",
                   "mmu_AllocateHardware: io_memory start = $10000, Index #1, page 000002/2 set with io_memory."}));
  log.clear();
  // Slot 0 gives no log line for this read; the slot 1 read does.
  EXPECT_EQ(mmu_GetByte(0x10000, true), 0);  // keyboard: no key waiting
  EXPECT_EQ(mmu_GetByte(0x20005, true), 0);  // slot 1, register 5
  EXPECT_EQ(log.lines(), Lines{"Slot #1: Get $5 = 0"});
  // The window's entries lack the user bits 5 and 4, so user accesses fail with -2.
  EXPECT_EQ(mmu_GetByte(0x10000, false), -2);
  EXPECT_EQ(mmu_GetByte(0x20005, false), -2);
  EXPECT_EQ(mmu_SetByte(0x20005, 1, false), -2);
  // Io pages serve only single bytes; wider accesses give -1.
  EXPECT_EQ(mmu_SetWord(0x10000, 1, true), -1);
  EXPECT_EQ(mmu_GetLong(0x10000, true), -1);
}

TEST_F(Hardware, SlotHandlersLogTheirAccesses) {
  // 0x80000 bytes is eight 64 KiB pages. The slot is the page index within the window and the
  // register is the offset in the page: 0x12ABCD is slot 2, register $ABCD.
  ASSERT_TRUE(mmu_AllocateHardware(5, 0x80000, 0x100000));  // slots 0 to 7 at 0x100000
  log.clear();
  struct Row {
    int64_t address;
    bool write;
    int64_t result;  // -3: a random value 0 to 255
    Lines lines;
  };
  const Row table[] = {
      {0x110005, false, 0, {"Slot #1: Get $5 = 0"}},
      {0x1200FF, false, 0, {"Slot #2: Get $FF = 0"}},
      {0x130100, false, -3, {}},
      {0x140000, false, -3, {}},  // slots 4 to 7 read random values without a line
      {0x170000, false, -3, {}},
      {0x100007, true, 0, {"Slot #0: Set $7 to 66"}},
      {0x12ABCD, true, 0, {"Slot #2: Set $ABCD to 66"}},
      {0x130000, true, 0, {}},  // slots 3 to 7 ignore writes
      {0x100004, false, 0, {"Slot #0: Get $4 = 0"}},
      {0x1000FF, false, 0, {"Slot #0: Get $FF = 0"}},
  };
  for (const Row& row : table) {
    log.clear();
    // Every row writes 0x42, which is the 66 in the expected "Set" lines.
    const int64_t result = row.write ? mmu_SetByte(row.address, 0x42, true) : mmu_GetByte(row.address, true);
    if (row.result == -3) {
      EXPECT_GE(result, 0) << std::hex << row.address;
      EXPECT_LE(result, 255) << std::hex << row.address;
    } else {
      EXPECT_EQ(result, row.result) << std::hex << row.address;
    }
    // This is the one random read that logs, so its expected line is built from the value actually
    // returned.
    if (row.address == 0x130100) {
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_EQ(log.lines()[0], "Slot #3: Get $100 = " + std::to_string(result));
    } else {
      EXPECT_EQ(log.lines(), row.lines) << std::hex << row.address;
    }
  }
  // Writes to io pages change no memory.
  EXPECT_EQ(mmu_GetByte(0x0000007, true), 0xFF);
}

// Register 0 gives 255 while a key waits and 0 otherwise. Register 1 takes the next key and gives
// its low byte, or 255 when the queue is empty. Registers 2 and 3 give the taken key's low byte
// and its mods again. Only registers 2 and 3 log.
TEST_F(Hardware, KeyboardRegistersHandOutTheQueuedKeys) {
  ASSERT_TRUE(mmu_AllocateHardware(5, 0x10000, 0x10000));
  // Value 0x141 reads back as 0x41 because only its low byte fits a register.
  queueKey(0x141, 0x12);
  queueKey(0x0D, 0x08);
  log.clear();
  EXPECT_EQ(mmu_GetByte(0x10000, true), 255);
  EXPECT_EQ(mmu_GetByte(0x10001, true), 0x41);
  // The second key is still queued, so the flag stays set until register 1 takes it.
  EXPECT_TRUE(t_KeyAvailable.load());
  EXPECT_EQ(mmu_GetByte(0x10002, true), 0x41);  // the key taken last, again
  EXPECT_EQ(mmu_GetByte(0x10003, true), 0x12);
  EXPECT_EQ(mmu_GetByte(0x10001, true), 0x0D);
  EXPECT_FALSE(t_KeyAvailable.load());
  EXPECT_EQ(mmu_GetByte(0x10000, true), 0);
  EXPECT_EQ(mmu_GetByte(0x10001, true), 255);
  EXPECT_EQ(mmu_GetByte(0x10002, true), 0x0D);
  EXPECT_EQ(t_CurrentKey.Value, 0x0D);
  EXPECT_EQ(log.lines(), (Lines{"Slot #0: Get $2 = 65", "Slot #0: Get $3 = 18", "Slot #0: Get $2 = 13"}));
}

TEST_F(Hardware, KeyboardRegisterAboveTheFirstPageIsRandom) {
  ASSERT_TRUE(mmu_AllocateHardware(5, 0x10000, 0x10000));
  log.clear();
  const int64_t value = mmu_GetByte(0x10100, true);
  EXPECT_GE(value, 0);
  EXPECT_LE(value, 255);
  EXPECT_EQ(log.lines(), Lines{"Slot #0: Get $100 = " + std::to_string(value)});
}

// An io entry set by hand, with no index-5 window allocated, gives random bytes and accepts writes
// silently.
TEST_F(Hardware, IoPagesBeforeAnyIoWindowAnswerRandomlyWithoutLog) {
  mmu_StoreEntry(0x10, mmu_EntryIo);
  for (int64_t address : {0x100000, 0x100001, 0x100002}) {
    const int64_t value = mmu_GetByte(address, true);
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 255);
  }
  EXPECT_EQ(mmu_SetByte(0x100000, 1, true), 0);
  EXPECT_TRUE(log.lines().empty());
}

// A size of 0x1000000 is 256 pages from page 0x200 to 0x2FF. Entry 0x200 (0xF3) is physical page 0
// with all rights and type 3. Entry 0x2FF (0xFFF3) is physical page 0xFF.
TEST_F(Hardware, RomWindowShowsRomMemoryFromItsStart) {
  ASSERT_TRUE(mmu_AllocateHardware(3, 0x1000000, 0x2000000));
  const Lines lines = log.lines();
  ASSERT_EQ(lines.size(), 256u);
  EXPECT_EQ(lines.front(),
            "mmu_AllocateHardware: rom_memory start = $2000000, Index #0, page 000200/256 set with rom_memory.");
  EXPECT_EQ(lines.back(),
            "mmu_AllocateHardware: rom_memory start = $2000000, Index #255, page 0002FF/256 set with rom_memory.");
  EXPECT_EQ(mmu_LoadEntry(0x200), 0xF3u);
  EXPECT_EQ(mmu_LoadEntry(0x2FF), 0xFFF3u);
  EXPECT_EQ(mmu_LoadEntry(0x300), 0x300F1u);  // the machine's own mapping goes on
  EXPECT_EQ(mmu_GetByte(0x2000000, false), 0xFF);
  // Virtual 0x2FFFFFC is rom offset 0xFF << 16 | 0xFFFC. The big-endian store puts 1 at 0xFFFFFC
  // and 4 at 0xFFFFFF.
  EXPECT_EQ(mmu_SetLong(0x2FFFFFC, 0x01020304, false), 0);
  EXPECT_EQ(rom_memory[0xFFFFFC], 1);
  EXPECT_EQ(rom_memory[0xFFFFFF], 4);
}

// The page-table view holds four bytes per entry, most significant first. Entry 0x500 is the first
// page of the terminal window at 0x5000000 (page 0x500), so its low byte is 0xF2: all rights, type
// 2.
TEST_F(Hardware, TerminalAndPageTableWindows) {
  ASSERT_TRUE(mmu_AllocateHardware(2, 0x20000, 0x5000000));
  t_memory[0x10001] = 0x99;
  EXPECT_EQ(mmu_GetByte(0x5010001, false), 0x99);
  EXPECT_EQ(mmu_HardwareStart[2].load(), 0x5000000);
  ASSERT_TRUE(mmu_AllocateHardware(4, 0x10000, 0x6000000));
  EXPECT_EQ(mmu_GetByte(0x6000000 + 4 * 0x500 + 3, true), 0xF2);  // low byte of entry 0x500
  // Page-table window entries carry only supervisor rights.
  EXPECT_EQ(mmu_GetByte(0x6000000, false), -2);
  EXPECT_EQ(log.lines().back(),
            "mmu_AllocateHardware: mmu_memory start = $6000000, Index #0, page 000600/1 set with mmu_memory.");
}

// With 256-byte pages, start 0x10080 falls in page 0x100, so rom byte 0 shows at 0x10000. The
// recorded start keeps 0x10080 unrounded.
TEST_F(Hardware, WindowsBeginAtTheStartOfThePageThatHoldsTheirStart) {
  ASSERT_TRUE(mmu_Init(5, 8));
  ASSERT_TRUE(mmu_AllocateHardware(3, 0x100, 0x10080));
  rom_memory[0] = 0x5A;
  EXPECT_EQ(mmu_GetByte(0x10000, true), 0x5A);
  EXPECT_EQ(mmu_HardwareStart[3].load(), 0x10080);
}

// Each refusal logs one line prefixed "mmu_Init". Afterward no start is recorded, and entries 0
// and 1 keep the machine mapping (physical page equal to the virtual page, 0xF0 rights, type 1).
TEST_F(Hardware, RefusedRequestsChangeNothing) {
  struct Row {
    int64_t index, size, start;
    std::string line;
  };
  const Row table[] = {
      {6, 0x10000, 0x10000, "mmu_Init: Illegal hardware index (6)"},
      {1, 0x10000, 0x10000, "mmu_Init: Illegal hardware index (1)"},
      {-1, 0x10000, 0x10000, "mmu_Init: Illegal hardware index (-1)"},
      {2, 0x10000, 0xFFFF, "mmu_Init: Start address must be greater than $FFFF ($FFFF)"},
      {5, 0x10000, -1, "mmu_Init: Start address must be greater than $FFFF ($FFFFFFFFFFFFFFFF)"},
  };
  for (const Row& row : table) {
    log.clear();
    EXPECT_FALSE(mmu_AllocateHardware(row.index, row.size, row.start));
    EXPECT_EQ(log.lines(), Lines{row.line});
  }
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mmu_HardwareStart[i].load(), -1);
  EXPECT_EQ(mmu_LoadEntry(0), 0xF1u);
  EXPECT_EQ(mmu_LoadEntry(1), 0x1F1u);
}

// 0xFFFF is less than a 64 KiB page, so no page is mapped or logged. Entry 0x20 (start 0x200000 >>
// 16) keeps the zero stored before. A negative size also maps nothing.
TEST_F(Hardware, SizesBelowOnePageMapNothingButCount) {
  mmu_StoreEntry(0x20, 0);
  ASSERT_TRUE(mmu_AllocateHardware(5, 0xFFFF, 0x200000));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(mmu_LoadEntry(0x20), 0u);
  EXPECT_EQ(mmu_HardwareStart[5].load(), 0x200000);
  // The slot handlers are installed all the same.
  EXPECT_EQ(mmu_IoReadSlots[0].load(), &mmu_IoSlot0Get);
  ASSERT_TRUE(mmu_AllocateHardware(3, -5, 0x200000));
  EXPECT_EQ(mmu_LoadEntry(0x20), 0u);
}

// The log still reports the requested count of 4 pages.
TEST_F(Hardware, WindowsMapOnlyThePagesInsideTheVirtualSpace) {
  // The last virtual page is 0xFFFFFF: of a 4-page window starting there only one fits.
  ASSERT_TRUE(mmu_AllocateHardware(3, 0x40000, int64_t{0xFFFFFF} << 16));
  EXPECT_EQ(log.lines(),
            Lines{"mmu_AllocateHardware: rom_memory start = $FFFFFF0000, Index #0, page FFFFFF/4 set with rom_memory."});
  EXPECT_EQ(mmu_LoadEntry(0xFFFFFF), 0xF3u);
  EXPECT_EQ(mmu_LoadEntry(0x1000000), 0u);
  log.clear();
  // Starts at 1 << 60 or INT64_MAX are accepted but map nothing and log nothing. The page mapped
  // above stays on rom physical page 0, whose fresh bytes read 0xFF.
  ASSERT_TRUE(mmu_AllocateHardware(3, int64_t{1} << 40, int64_t{1} << 60));
  ASSERT_TRUE(mmu_AllocateHardware(2, INT64_MAX, INT64_MAX));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(mmu_GetByte((int64_t{0xFFFFFF} << 16) + 5, true), 0xFF);
}

// Page 0x800 keeps its rom entry and its recorded start after mmu_Init rebuilds the mapping.
TEST_F(Hardware, WindowsAboveTheMachineMappingSurviveItsRebuild) {
  ASSERT_TRUE(mmu_AllocateHardware(3, 0x20000, 0x8000000));
  ASSERT_TRUE(mmu_Init(6, 16));
  EXPECT_EQ(mmu_LoadEntry(0x800), 0xF3u);
  EXPECT_EQ(mmu_HardwareStart[3].load(), 0x8000000);
}

}  // namespace
