// The accessors over every memory type, right and supervisor flag, at the ends
// of each memory and outside the virtual range.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "memory/mmu.h"
#include "support/log_capture.h"
#include "windows/terminal_memory.h"

namespace {

struct Accessor {
  const char* name;
  bool write;
  unsigned bytes;
  std::function<int64_t(int64_t address, bool supervisor)> call;
};

// Writes store a value whose bytes are all 0x5A, so a successful store reads back.
const std::vector<Accessor>& accessors() {
  static const std::vector<Accessor> all = {
      {"mmu_GetByte", false, 1, [](int64_t a, bool s) { return mmu_GetByte(a, s); }},
      {"mmu_SetByte", true, 1, [](int64_t a, bool s) { return mmu_SetByte(a, 0x5A, s); }},
      {"mmu_GetWord", false, 2, [](int64_t a, bool s) { return mmu_GetWord(a, s); }},
      {"mmu_GetLong", false, 4, [](int64_t a, bool s) { return mmu_GetLong(a, s); }},
      {"mmu_GetExtended", false, 8,
       [](int64_t a, bool s) {
         // On failure the value repeats the status.
         auto [value, status] = mmu_GetExtended(a, s);
         return status == 0 ? 0 : (value == status ? status : -99);
       }},
      {"mmu_SetWord", true, 2, [](int64_t a, bool s) { return mmu_SetWord(a, 0x5A5A, s); }},
      {"mmu_SetLong", true, 4, [](int64_t a, bool s) { return mmu_SetLong(a, 0x5A5A5A5A, s); }},
      {"mmu_SetExtended", true, 8,
       [](int64_t a, bool s) { return mmu_SetExtended(a, 0x5A5A5A5A5A5A5A5A, s); }},
      {"mmu_GetWordLittleEndin", false, 2, [](int64_t a, bool s) { return mmu_GetWordLittleEndin(a, s); }},
      {"mmu_GetLongLittleEndian", false, 4, [](int64_t a, bool s) { return mmu_GetLongLittleEndian(a, s); }},
      {"mmu_SetLongLittleEndian", true, 4,
       [](int64_t a, bool s) { return mmu_SetLongLittleEndian(a, 0x5A5A5A5A, s); }},
  };
  return all;
}

// With the 256-byte pages in force at start, virtual page p begins at p << 8.
int64_t pageAddress(int64_t page) { return page << 8; }

class Accessors : public ::testing::Test {
 protected:
  LogCapture log;
};

// Which memory types each accessor serves: O succeeds, - gives -1 (types 0 to 7,
// all rights, supervisor).
TEST_F(Accessors, ServeTheirMemoryTypes) {
  const std::vector<std::pair<std::string, std::string>> table = {
      {"mmu_GetByte", "-OOOOO--"},
      {"mmu_SetByte", "-OOO-O--"},
      {"mmu_GetWord", "-OOO----"},
      {"mmu_GetLong", "-OOO----"},
      {"mmu_GetExtended", "-OOO----"},
      {"mmu_SetWord", "-OOO----"},
      {"mmu_SetLong", "-OOO----"},
      {"mmu_SetExtended", "-OOO----"},
      {"mmu_GetWordLittleEndin", "-OOO----"},
      {"mmu_GetLongLittleEndian", "-OOO----"},
      {"mmu_SetLongLittleEndian", "-OOO----"},
  };
  for (uint32_t type = 0; type < 8; ++type) mmu_StoreEntry(0x40 + type, 0xF0 | type);
  for (const auto& [name, served] : table) {
    const Accessor* op = nullptr;
    for (const auto& a : accessors())
      if (name == a.name) op = &a;
    ASSERT_NE(op, nullptr) << name;
    for (uint32_t type = 0; type < 8; ++type) {
      const int64_t result = op->call(pageAddress(0x40 + type), true);
      if (served[type] == 'O')
        EXPECT_GE(result, 0) << name << " type " << type;
      else
        EXPECT_EQ(result, -1) << name << " type " << type;
    }
  }
  EXPECT_TRUE(log.lines().empty());
}

// Rights: a read needs bit 7 (supervisor) or bit 5 (user), a write bit 6 or bit 4.
TEST_F(Accessors, CheckTheRightOfTheirDirectionAndState) {
  struct Row {
    uint32_t rights;
    bool supervisor;
    int64_t read, write;
  };
  const Row table[] = {
      {0x80, true, 0, -2},  {0x80, false, -2, -2}, {0x40, true, -2, 0},  {0x40, false, -2, -2},
      {0x20, true, -2, -2}, {0x20, false, 0, -2},  {0x10, true, -2, -2}, {0x10, false, -2, 0},
      {0x00, true, -2, -2}, {0x00, false, -2, -2}, {0xF0, true, 0, 0},   {0xF0, false, 0, 0},
  };
  for (uint32_t type = 1; type <= 3; ++type) {
    for (const Row& row : table) {
      mmu_StoreEntry(0x50, (0x50 << 8) | row.rights | type);
      for (const Accessor& op : accessors()) {
        const int64_t result = op.call(pageAddress(0x50), row.supervisor);
        const int64_t expected = op.write ? row.write : row.read;
        if (expected == 0)
          EXPECT_GE(result, 0) << op.name << " type " << type << " rights " << row.rights;
        else
          EXPECT_EQ(result, expected) << op.name << " type " << type << " rights " << row.rights;
      }
    }
  }
}

TEST_F(Accessors, UserAccessToIoAndPageTablePagesIsRefused) {
  mmu_StoreEntry(0x60, mmu_EntryPageTable);
  mmu_StoreEntry(0x61, mmu_EntryIo);
  EXPECT_EQ(mmu_GetByte(pageAddress(0x60), false), -2);
  EXPECT_EQ(mmu_GetByte(pageAddress(0x61), false), -2);
  EXPECT_EQ(mmu_SetByte(pageAddress(0x61), 1, false), -2);
  // The page-table view cannot be written, whatever the rights.
  EXPECT_EQ(mmu_SetByte(pageAddress(0x60), 1, true), -1);
  // The type is tested before the rights, the rights before the limit.
  mmu_StoreEntry(0x62, 0x06);
  EXPECT_EQ(mmu_GetByte(pageAddress(0x62), false), -1);
  mmu_StoreEntry(0x63, (0x40000u << 8) | 0x01);
  EXPECT_EQ(mmu_GetByte(pageAddress(0x63), true), -2);
}

// The last byte of each memory, reached through a page that maps its last
// physical page: an access whose last byte is the memory's last succeeds, one
// byte further fails.
TEST_F(Accessors, StopAtTheEndOfEachMemory) {
  struct Row {
    uint32_t entry;
  };
  const Row table[] = {
      {(0x3FFFFu << 8) | mmu_EntryCPU},
      {(0xFFFFu << 8) | mmu_EntryTerminal},
      {(0xFFFFu << 8) | mmu_EntryROM},
  };
  for (const Row& row : table) {
    mmu_StoreEntry(0x70, row.entry);
    const int64_t last = pageAddress(0x70) + 0xFF;
    for (const Accessor& op : accessors()) {
      EXPECT_GE(op.call(last - op.bytes + 1, true), 0) << op.name << " entry " << std::hex << row.entry;
      if (op.bytes > 1) {
        EXPECT_EQ(op.call(last - op.bytes + 2, true), -1) << op.name << " entry " << std::hex << row.entry;
      }
    }
    // The next physical page lies beyond the memory.
    mmu_StoreEntry(0x71, row.entry + 0x100);
    EXPECT_EQ(mmu_GetByte(pageAddress(0x71), true), -1);
    EXPECT_EQ(mmu_SetByte(pageAddress(0x71), 0, true), -1);
  }
  // Page-table view: offsets up to 0x3FFFF; io slots: up to 0x7FFFF.
  mmu_StoreEntry(0x72, (0x3FFu << 8) | mmu_EntryPageTable);
  mmu_StoreEntry(0x73, (0x400u << 8) | mmu_EntryPageTable);
  EXPECT_EQ(mmu_GetByte(pageAddress(0x72) + 0xFF, true), 0);
  EXPECT_EQ(mmu_GetByte(pageAddress(0x73), true), -1);
  mmu_StoreEntry(0x74, (0x800u << 8) | mmu_EntryIo);
  EXPECT_EQ(mmu_GetByte(pageAddress(0x74), true), -1);
  EXPECT_EQ(mmu_SetByte(pageAddress(0x74), 0, true), -1);
}

TEST_F(Accessors, LogTheirOwnNameOutsideTheVirtualRange) {
  for (const Accessor& op : accessors()) {
    log.clear();
    EXPECT_EQ(op.call(0x100000000, true), -1) << op.name;
    EXPECT_EQ(op.call(-1, true), -1) << op.name;
    const std::string prefix = std::string(op.name) + ": Address not in virtual address range ($";
    EXPECT_EQ(log.lines(), (std::vector<std::string>{prefix + "0000000100000000)", prefix + "FFFFFFFFFFFFFFFF)"}));
  }
}

TEST_F(Accessors, FailWithoutLogBeforeAnyMapping) {
  for (const Accessor& op : accessors()) {
    EXPECT_EQ(op.call(0, true), -1) << op.name;
    EXPECT_EQ(op.call(0xFFFFFFFF - 7, true), -1) << op.name;
  }
  EXPECT_TRUE(log.lines().empty());
}

class ByteOrder : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mmu_Init(6, 16)); }
  static int64_t byte(int64_t address) { return mmu_GetByte(address, true); }
  LogCapture log;
};

TEST_F(ByteOrder, BigEndianStoresPutTheHighByteFirst) {
  EXPECT_EQ(mmu_SetLong(0x100, 0x7711223344, true), 0);
  EXPECT_EQ((std::vector<int64_t>{byte(0x100), byte(0x101), byte(0x102), byte(0x103)}),
            (std::vector<int64_t>{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(mmu_GetLong(0x100, true), 0x11223344);
  EXPECT_EQ(mmu_GetWord(0x101, true), 0x2233);
  EXPECT_EQ(mmu_GetWordLittleEndin(0x101, true), 0x3322);
  EXPECT_EQ(mmu_GetLongLittleEndian(0x100, true), 0x44332211);

  EXPECT_EQ(mmu_SetWord(0x200, 0xABCDEF, true), 0);
  EXPECT_EQ(byte(0x200), 0xCD);
  EXPECT_EQ(byte(0x201), 0xEF);

  EXPECT_EQ(mmu_SetExtended(0x300, 0x0102030405060708, true), 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(byte(0x300 + i), i + 1);
  EXPECT_EQ(mmu_GetExtended(0x300, true), std::make_pair(int64_t{0x0102030405060708}, int64_t{0}));
}

// Aligned and unaligned host bytes take different paths: every offset in a
// word must give the same bytes.
TEST_F(ByteOrder, EveryAlignmentGivesTheSameBytes) {
  const int64_t value = 0x0102030405060708;
  for (int64_t offset = 0; offset < 8; ++offset) {
    const int64_t a = 0x1000 + offset;
    ASSERT_EQ(mmu_SetExtended(a, value, true), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(byte(a + i), i + 1) << offset;
    EXPECT_EQ(mmu_GetExtended(a, true).first, value) << offset;
    EXPECT_EQ(mmu_GetLong(a, true), 0x01020304) << offset;
    EXPECT_EQ(mmu_GetWord(a, true), 0x0102) << offset;
    EXPECT_EQ(mmu_GetLongLittleEndian(a, true), 0x04030201) << offset;
    EXPECT_EQ(mmu_GetWordLittleEndin(a, true), 0x0201) << offset;
    ASSERT_EQ(mmu_SetLong(a, 0x11223344, true), 0);
    ASSERT_EQ(mmu_SetWord(a + 4, 0x5566, true), 0);
    EXPECT_EQ(mmu_GetExtended(a, true).first, 0x1122334455660708) << offset;
    ASSERT_EQ(mmu_SetLongLittleEndian(a + 4, 0x8899AABB, true), 0);
    EXPECT_EQ(mmu_GetExtended(a, true).first, 0x11223344BBAA9988) << offset;
  }
}

TEST_F(ByteOrder, LittleEndianStorePutsTheLowByteFirst) {
  EXPECT_EQ(mmu_SetLongLittleEndian(0x100, 0x7711223344, true), 0);
  EXPECT_EQ((std::vector<int64_t>{byte(0x100), byte(0x101), byte(0x102), byte(0x103)}),
            (std::vector<int64_t>{0x44, 0x33, 0x22, 0x11}));
}

TEST_F(ByteOrder, LongsAreNeverNegativeAndExtendedKeepsItsSign) {
  EXPECT_EQ(mmu_SetLong(0x100, -1, true), 0);
  EXPECT_EQ(mmu_GetLong(0x100, true), 0xFFFFFFFF);
  EXPECT_EQ(mmu_GetLongLittleEndian(0x100, true), 0xFFFFFFFF);
  // Fresh cpu_memory is 0xFF: eight such bytes are the value -1 with status 0.
  EXPECT_EQ(mmu_GetExtended(0x1000, true), std::make_pair(int64_t{-1}, int64_t{0}));
  EXPECT_EQ(mmu_SetExtended(0x2000, -2, true), 0);
  EXPECT_EQ(mmu_GetExtended(0x2000, true), std::make_pair(int64_t{-2}, int64_t{0}));
}

TEST_F(ByteOrder, FailedStoresChangeNothing) {
  // The last long of cpu_memory starts three bytes before its end; one byte later fails.
  EXPECT_EQ(mmu_SetExtended(0x3FFFFFC, 0, true), -1);
  EXPECT_EQ(mmu_SetLong(0x3FFFFFD, 0, true), -1);
  EXPECT_EQ(mmu_GetLong(0x3FFFFFC, true), 0xFFFFFFFF);
}

TEST(MultiByte, TakeTheFurtherBytesFromTheMemoryOfTheFirstPage) {
  // Page 0x80 shows t_memory page 5, page 0x81 shows rom_memory: a word at the
  // last byte of page 0x80 reads t_memory bytes 0x5FF and 0x600.
  mmu_StoreEntry(0x80, (5u << 8) | mmu_EntryTerminal);
  mmu_StoreEntry(0x81, (0u << 8) | mmu_EntryROM);
  t_CreateMemory();
  t_memory[0x5FF] = 0x12;
  t_memory[0x600] = 0x34;
  EXPECT_EQ(mmu_GetWord(0x80FF, true), 0x1234);
  EXPECT_EQ(mmu_SetWord(0x80FF, 0xABCD, true), 0);
  EXPECT_EQ(t_memory[0x600], 0xCD);
  EXPECT_EQ(mmu_GetByte(0x8100, true), 0xFF);  // rom_memory untouched
}

TEST(PageTableView, ShowsEntriesMostSignificantByteFirst) {
  LogCapture log;
  ASSERT_TRUE(mmu_Init(5, 8));
  mmu_StoreEntry(0x100, mmu_EntryPageTable);  // virtual 0x10000 shows entries 0 to 63
  EXPECT_EQ(mmu_LoadEntry(1), 0x1F2u);
  const std::vector<int64_t> expected = {0x00, 0x00, 0x01, 0xF2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mmu_GetByte(0x10004 + i, true), expected[i]) << i;
  EXPECT_EQ(mmu_GetByte(0x10004, false), -2);
  EXPECT_EQ(mmu_GetWord(0x10004, true), -1);
}

TEST(FastPath, HandlesExactlyThePlainMemoryAccessesThatSucceed) {
  LogCapture log;
  ASSERT_TRUE(mmu_Init(5, 8));
  mmu_StoreEntry(0x100, mmu_EntryIo);
  mmu_StoreEntry(0x101, (0x101u << 8) | 0x32);  // t_memory, user read and write only
  EXPECT_TRUE(mmu_FastSetByte(0x1234, 0x42));
  EXPECT_EQ(mmu_FastGetByte(0x1234), 0x42);
  EXPECT_EQ(mmu_GetByte(0x1234, true), 0x42);
  EXPECT_EQ(mmu_FastGetByte(0x10000), -1);  // io: the full accessor runs the handler
  EXPECT_FALSE(mmu_FastSetByte(0x10000, 1));
  EXPECT_EQ(mmu_FastGetByte(0x10100), -1);  // no supervisor right
  EXPECT_EQ(mmu_FastGetByte(0x1000000), -1);  // unmapped
  EXPECT_EQ(mmu_FastGetByte(-1), -1);
  EXPECT_EQ(mmu_HostReadPointer(0x1234, true), &t_memory[0x1234]);
  EXPECT_EQ(mmu_HostWritePointer(0x10100, false), &t_memory[0x10100]);
  EXPECT_EQ(mmu_HostWritePointer(0x10100, true), nullptr);
  EXPECT_EQ(log.lines().size(), 3u);  // only mmu_Init's lines: the fast path never logs
}

}  // namespace
