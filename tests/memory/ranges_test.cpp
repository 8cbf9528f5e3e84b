// Whole ranges, one translation per page, against the accessors byte by byte:
// the same values, the same stores, the same io handler calls in the same
// order and the same log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/mmu.h"
#include "memory/ranges.h"
#include "support/log_capture.h"

namespace {

using Lines = std::vector<std::string>;

// What the io handlers of slot 1 saw: reads as "r<register>", writes as
// "w<register>=<byte>". A read gives a value that depends on how many
// accesses came before, so a call made twice or out of order shows.
std::vector<std::string> g_io;
void ioRead() {
  g_io.push_back("r" + std::to_string(mmu_IoRegister));
  mmu_IoData = (mmu_IoRegister * 3 + static_cast<int64_t>(g_io.size())) & 0xFF;
}
void ioWrite() { g_io.push_back("w" + std::to_string(mmu_IoRegister) + "=" + std::to_string(mmu_IoData)); }

// 256-byte pages from $4000: plain, unmapped, protected, io (slot 1), the
// page-table view, ROM, a page that may be written but not read, plain.
constexpr int64_t kBase = 0x4000;
constexpr int64_t kPages = 8;

class Ranges : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mmu_Init(5, 8));
    mmu_IoReadSlots[1] = ioRead;
    mmu_IoWriteSlots[1] = ioWrite;
    const uint32_t entries[kPages] = {0x40F2, 0, 0x4202, 0x100C5, 0x0C4, 0x10F3, 0x4652, 0x47F2};
    for (int64_t p = 0; p < kPages; ++p) mmu_StoreEntry((kBase >> 8) + p, entries[p]);
    Pattern(0);
    g_io.clear();
    log.clear();
  }
  void TearDown() override {
    mmu_IoReadSlots[1] = mmu_IoDefaultHandler;
    mmu_IoWriteSlots[1] = mmu_IoDefaultHandler;
  }

  // Every byte that can be written, written with a pattern.
  static void Pattern(int seed) {
    for (int64_t a = kFirst; a < kEnd; ++a)
      if (mmu_CanSetByte(a, true) && (a >> 8) != 0x43) mmu_SetByte(a, (a * 7 + seed) & 0xFF, true);
  }

  // The memory behind the stretch, read directly: the terminal memory at the
  // same addresses (also where the accessor refuses reads) and the ROM page.
  static std::vector<uint8_t> Contents() {
    const uint8_t* terminal = mmu_Memory(mmu_TypeTerminal);
    const uint8_t* rom = mmu_Memory(mmu_TypeROM) + 0x1000;
    std::vector<uint8_t> bytes(terminal + kFirst, terminal + kEnd);
    bytes.insert(bytes.end(), rom, rom + 0x100);
    return bytes;
  }

  static constexpr int64_t kFirst = kBase - 0x100;
  static constexpr int64_t kEnd = kBase + (kPages + 1) * 0x100;

  LogCapture log;
};

struct Span {
  int64_t start;
  int64_t count;
};

// Page edges, a byte, runs inside one page, and the whole mixed stretch.
const Span kSpans[] = {
    {kBase, 1},          {kBase + 0xFF, 2},   {kBase - 3, 0x106},        {kBase + 0x2FE, 4},
    {kBase + 0x310, 9},  {kBase + 0x3FF, 3},  {kBase + 0x4FE, 0x104},    {kBase + 1, kPages * 0x100 - 2},
    {kBase - 0x100, (kPages + 2) * 0x100},    {kBase + 5, 0},            {kBase + 5, -4},
};

TEST_F(Ranges, GetBytesGivesWhatEachByteReads) {
  for (const bool supervisor : {true, false}) {
    for (const Span& s : kSpans) {
      std::vector<int16_t> expected;
      for (int64_t i = 0; i < s.count; ++i) expected.push_back(static_cast<int16_t>(mmu_GetByte(s.start + i, supervisor)));
      const auto expectedIo = g_io;
      g_io.clear();
      std::vector<int16_t> got(static_cast<size_t>(std::max<int64_t>(s.count, 0)), 999);
      mmu_GetBytes(s.start, s.count, supervisor, got.data());
      EXPECT_EQ(got, expected) << std::hex << s.start << " " << s.count << " " << supervisor;
      EXPECT_EQ(g_io, expectedIo) << std::hex << s.start << " " << s.count << " " << supervisor;
      g_io.clear();
    }
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(Ranges, SetAndFillStoreWhatEachByteStores) {
  std::vector<uint8_t> source;
  for (int i = 0; i < (kPages + 2) * 0x100; ++i) source.push_back(static_cast<uint8_t>(i * 13 + 1));
  for (const bool supervisor : {true, false}) {
    for (const bool fill : {false, true}) {
      for (const Span& s : kSpans) {
        const auto byteOf = [&](int64_t i) { return fill ? 0x5A : source[static_cast<size_t>(i)]; };
        Pattern(1);
        int64_t expectedRefused = 0;
        for (int64_t i = 0; i < s.count; ++i) expectedRefused += mmu_SetByte(s.start + i, byteOf(i), supervisor) < 0;
        const auto expected = Contents();
        const auto expectedIo = g_io;
        Pattern(1);
        g_io.clear();
        const int64_t refused = fill ? mmu_FillBytes(s.start, 0x5A, s.count, supervisor)
                                     : mmu_SetBytes(s.start, source.data(), s.count, supervisor);
        const std::string what = std::to_string(s.start) + " " + std::to_string(s.count) + (fill ? " fill" : " set") +
                                 (supervisor ? " supervisor" : " user");
        EXPECT_EQ(refused, expectedRefused) << what;
        EXPECT_EQ(Contents(), expected) << what;
        EXPECT_EQ(g_io, expectedIo) << what;
        g_io.clear();
      }
    }
  }
  EXPECT_TRUE(log.lines().empty());
}

// An io handler that maps plain memory over the next page (the page-table
// view, which takes no stores): the range sees the new mapping, as the
// accessor byte by byte would.
void remapNext() {
  ioWrite();
  mmu_StoreEntry((kBase >> 8) + 4, 0x44F2);
}

TEST_F(Ranges, AHandlerThatRemapsIsSeenByTheRestOfTheRange) {
  mmu_IoWriteSlots[1] = remapNext;
  EXPECT_EQ(mmu_FillBytes(kBase + 0x3FE, 0x11, 4, true), 0);
  EXPECT_EQ(g_io, (std::vector<std::string>{"w254=17", "w255=17"}));
  EXPECT_EQ(mmu_GetByte(kBase + 0x401, true), 0x11);
}

// Beyond the virtual range the reads log a line per byte, as the accessor
// does; stores are counted without a line. Addresses wrap from the top of
// the 64-bit range to 0.
TEST_F(Ranges, BeyondTheVirtualRange) {
  std::vector<int16_t> got(3);
  mmu_GetBytes(0xFFFFFFFF, 3, true, got.data());
  EXPECT_EQ(got[1], -1);
  EXPECT_EQ(got[2], -1);
  EXPECT_EQ(log.lines(), (Lines{"mmu_GetByte: Address not in virtual address range ($0000000100000000)",
                                "mmu_GetByte: Address not in virtual address range ($0000000100000001)"}));
  log.clear();
  mmu_SetByte(0, 0x77, true);
  EXPECT_EQ(mmu_FillBytes(-2, 0x33, 3, true), 2);
  EXPECT_EQ(mmu_GetByte(0, true), 0x33);
  EXPECT_TRUE(log.lines().empty());
}

// One page larger than the memory it maps: the bytes past the memory's end
// give -1, the rest of the page is plain memory.
TEST_F(Ranges, APageThatRunsPastItsMemory) {
  ASSERT_TRUE(mmu_Init(6, 28));
  mmu_SetByte(0x3FFFFFF, 0x42, true);
  std::vector<int16_t> got(4);
  mmu_GetBytes(0x3FFFFFE, 4, true, got.data());
  EXPECT_EQ(got, (std::vector<int16_t>{0xFF, 0x42, -1, -1}));
  EXPECT_EQ(mmu_FillBytes(0x3FFFFFE, 0x24, 4, true), 2);
  EXPECT_EQ(mmu_GetByte(0x3FFFFFF, true), 0x24);
}

}  // namespace
