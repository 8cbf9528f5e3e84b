/*
 * Tests the byte and string calls on the buffer of an open file, and what reaches the disk when
 * the file is closed. Table tests go through BufferCases::Run. For each case it reopens table
 * entry 1 with the case's bytes and sets Position. It then captures the log and checks six things
 * afterwards: the result, FSErrorNumber, the buffer, the position, BufferModified and the logged
 * lines. The other tests open files by hand and check reads into program memory, the 255-byte
 * string limit, calls on closed numbers and write-back on close.
 */
#include <atomic>

#include "filesystem/fs_fixture.h"

namespace {

using BufferOpsTest = fstest::FileSystemTest;
using fstest::kResult;
using fstest::kValue;
using Lines = std::vector<std::string>;

// One call on a buffer: the bytes and Position before, the call, and what
// must hold afterwards.
struct Case {
  // Label added to every failure message, so a failing row can be found in the table.
  const char* what;
  Bytes buffer;
  int64_t position;
  std::function<FSResult()> call;
  // Raw code the call must return; the tables use 1 for done, 256 for end of file and 0 for a
  // search without a match.
  FSResult result;
  // Expected FSErrorNumber; Run presets -1, so an expected 0 shows that the call cleared it even
  // on success.
  int64_t error;
  Bytes after;
  int64_t positionAfter;
  // Expected BufferModified; "insert 0" and "delete 0" set it although no byte changes, while
  // calls refused at end of file leave it false.
  bool modified;
  Lines lines;
};

class BufferCases : public BufferOpsTest {
 protected:
  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // A fresh entry, so the buffer, position or modified flag of the previous case cannot carry
      // over.
      cpu_FileTable[1] = cpu_File{};
      ASSERT_EQ(OpenWith("buffer.bin", c.buffer, 1, 1), FSSuccess) << c.what;
      // Set after OpenWith so that it overrides the position the open left behind.
      cpu_FileTable[1].Position = c.position;
      LogCapture log;
      FSErrorNumber = -1;
      EXPECT_EQ(c.call(), c.result) << c.what;
      EXPECT_EQ(FSErrorNumber, c.error) << c.what;
      EXPECT_EQ(BufferOf(1), c.after) << c.what;
      EXPECT_EQ(PositionOf(1), c.positionAfter) << c.what;
      EXPECT_EQ(cpu_FileTable[1].BufferModified, c.modified) << c.what;
      EXPECT_EQ(log.lines(), c.lines) << c.what;
    }
  }
  // Stores the bytes at kValue and returns the address PutBytes gives, which the string calls take
  // as their argument.
  static int64_t Str(const Bytes& bytes) { return PutBytes(kValue, bytes); }
};

// Worked example: "insert 3" at position 0 of XY gives AAAXY with the position at 3, past the new
// bytes, while deletes leave the position where it was. "delete past end" from position 1 of "abc"
// keeps only "a".
TEST_F(BufferCases, ByteCalls) {
  const Bytes xy = {88, 89};
  Run({
      {"read last byte", B("abc"), 2, [] { return FSReadByte(17); }, 1, 0, B("abc"), 3, false, {}},
      {"read at end", B("abc"), 3, [] { return FSReadByte(1); }, 256, 23, B("abc"), 3, false,
       {"FSReadByte: End of file."}},
      {"write", B("abc"), 1, [] { return FSWriteByte(1, 'X'); }, 1, 0, B("aXc"), 2, true, {}},
      {"write at end", B("abc"), 3, [] { return FSWriteByte(1, 'X'); }, 256, 23, B("abc"), 3, false,
       {"FSWriteByte: End of file."}},
      {"write empty", {}, 0, [] { return FSWriteByte(1, 'X'); }, 256, 23, {}, 0, false,
       {"FSWriteByte: End of file."}},
      {"insert 3", xy, 0, [] { return FSInsertBytes(1, 3, 65); }, 1, 0, {65, 65, 65, 88, 89}, 3, true, {}},
      {"insert 0", xy, 1, [] { return FSInsertBytes(1, 0, 65); }, 1, 0, xy, 1, true, {}},
      {"insert at end", xy, 2, [] { return FSInsertBytes(1, 3, 65); }, 256, 23, xy, 2, false,
       {"FSInsertBytes: End of file."}},
      {"delete past end", B("abc"), 1, [] { return FSDeleteBytes(1, 10); }, 1, 0, B("a"), 1, true, {}},
      {"delete 1", B("abc"), 0, [] { return FSDeleteBytes(1, 1); }, 1, 0, B("bc"), 0, true, {}},
      {"delete 0", B("abc"), 0, [] { return FSDeleteBytes(1, 0); }, 1, 0, B("abc"), 0, true, {}},
      {"delete at end", B("abc"), 3, [] { return FSDeleteBytes(1, 1); }, 256, 23, B("abc"), 3, false,
       {"FSDeleteBytes: End of file."}},
  });
}

// Writing may grow the buffer: "abc" at position 2 with WXYZ gives abWXYZ at position 6. A search
// that finds the string moves Position to the start of the match. Missing, case-different, empty
// or earlier strings return 0 and leave Position alone. CD from position 2 of ABCD reports end of
// file instead.
TEST_F(BufferCases, StringCalls) {
  const Bytes abcd = B("ABCD");
  Run({
      {"write past end", B("abc"), 2, [] { return FSWriteStr(1, Str(B("WXYZ"))); }, 1, 0, B("abWXYZ"), 6,
       true, {}},
      {"write inside", B("abcdef"), 1, [] { return FSWriteStr(1, Str(B("XY"))); }, 1, 0, B("aXYdef"), 3,
       true, {}},
      {"write empty string", B("abc"), 1, [] { return FSWriteStr(1, Str({})); }, 1, 0, B("abc"), 1, true, {}},
      {"write at end", B("abc"), 3, [] { return FSWriteStr(1, Str(B("X"))); }, 256, 23, B("abc"), 3, false,
       {"FSWriteStr: End of file."}},
      {"insert", B("abc"), 1, [] { return FSInsertStr(1, Str(B("XY"))); }, 1, 0, B("aXYbc"), 3, true, {}},
      {"insert empty", B("abc"), 1, [] { return FSInsertStr(1, Str({})); }, 1, 0, B("abc"), 1, true, {}},
      {"insert at end", B("abc"), 3, [] { return FSInsertStr(1, Str(B("X"))); }, 256, 23, B("abc"), 3, false,
       {"FSInsertStr: End of file."}},
      {"search found", abcd, 0, [] { return FSSearchStr(1, Str(B("BC"))); }, 1, 0, abcd, 1, false, {}},
      {"search stays on match", abcd, 1, [] { return FSSearchStr(1, Str(B("BC"))); }, 1, 0, abcd, 1, false, {}},
      {"search ends at end", abcd, 2, [] { return FSSearchStr(1, Str(B("CD"))); }, 256, 23, abcd, 2, false,
       {"FSSearchStr: End of file."}},
      {"search missing", abcd, 0, [] { return FSSearchStr(1, Str(B("ZZ"))); }, 0, 0, abcd, 0, false, {}},
      {"search case", abcd, 0, [] { return FSSearchStr(1, Str(B("bc"))); }, 0, 0, abcd, 0, false, {}},
      {"search empty", abcd, 0, [] { return FSSearchStr(1, Str({})); }, 0, 0, abcd, 0, false, {}},
      {"search behind", abcd, 2, [] { return FSSearchStr(1, Str(B("A"))); }, 0, 0, abcd, 2, false, {}},
  });
}

// At log level 0 the end-of-file lines of FSWriteStr, FSInsertStr and FSSearchStr are dropped, but
// FSReadStr and FSReadByte still log theirs.
TEST_F(BufferCases, EndOfFileLinesOfStringCallsFollowTheLogLevel) {
  FSLogLevel = 0;
  Run({
      {"write", B("a"), 1, [] { return FSWriteStr(1, Str(B("X"))); }, 256, 23, B("a"), 1, false, {}},
      {"insert", B("a"), 1, [] { return FSInsertStr(1, Str(B("X"))); }, 256, 23, B("a"), 1, false, {}},
      {"search", B("a"), 0, [] { return FSSearchStr(1, Str(B("X"))); }, 256, 23, B("a"), 0, false, {}},
      {"read string", B("a"), 1, [] { return FSReadStr(1, 0, kResult); }, 256, 23, B("a"), 1, false,
       {"FSReadStr: End of file."}},
      {"read byte", B("a"), 1, [] { return FSReadByte(1); }, 256, 23, B("a"), 1, false,
       {"FSReadByte: End of file."}},
  });
}

// The byte read lands at address 1; at end of file that address gets 0.
TEST_F(BufferOpsTest, ReadByteWritesAddressOne) {
  ASSERT_EQ(OpenWith("r.bin", {7, 8, 0xE9}, 1, 0), FSSuccess);
  cpu_FileTable[1].Position = 2;
  EXPECT_EQ(FSReadByte(1), FSSuccess);
  EXPECT_EQ(Memory(1, 1), Bytes{0xE9});
  EXPECT_EQ(FSReadByte(1), FSEndOfFile);
  EXPECT_EQ(Memory(1, 1), Bytes{0});
  EXPECT_EQ(FSErrorNumber, 23);
}

// Trace of A B CR LF C with end byte 0: "AB" stops at CR with the position at 3, and the LF gives
// an empty string at 4. "C" then ends at 5, and the fourth read hits end of file with an empty
// string.
TEST_F(BufferOpsTest, ReadStrSplitsAtControlBytesOrTheEndByte) {
  ASSERT_EQ(OpenWith("lines.txt", {65, 66, 13, 10, 67}, 1, 0), FSSuccess);
  struct Step {
    FSResult result;
    Bytes text;
    int64_t position;
  };
  const Step steps[] = {
      {1, B("AB"), 3},
      {1, {}, 4},
      {1, B("C"), 5},
      {256, {}, 5},
  };
  for (const Step& s : steps) {
    // A stale length byte of 99, so each read is seen to rewrite it.
    mmu_SetByte(kResult, 99, true);
    EXPECT_EQ(FSReadStr(1, 0, kResult), s.result);
    EXPECT_EQ(PString(kResult), s.text);
    EXPECT_EQ(PositionOf(1), s.position);
  }
  EXPECT_EQ(FSErrorNumber, 23);

  ASSERT_EQ(OpenWith("csv.txt", B("ab,\rc"), 2, 0), FSSuccess);
  EXPECT_EQ(FSReadStr(2, ',', kResult), FSSuccess);
  EXPECT_EQ(PString(kResult), B("ab"));
  EXPECT_EQ(FSReadStr(2, ',', kResult), FSSuccess);
  EXPECT_EQ(PString(kResult), B("\rc"));  // only the end byte ends it
  EXPECT_EQ(PositionOf(2), 5);
  EXPECT_FALSE(cpu_FileTable[2].BufferModified);
}

// 300 bytes with no end byte (44): the first read stops at 255 bytes, the second takes the
// remaining 45.
TEST_F(BufferOpsTest, ReadStrStopsAt255Bytes) {
  ASSERT_EQ(OpenWith("long.txt", Bytes(300, 'x'), 1, 0), FSSuccess);
  EXPECT_EQ(FSReadStr(1, 44, kResult), FSSuccess);
  EXPECT_EQ(PString(kResult), Bytes(255, 'x'));
  EXPECT_EQ(PositionOf(1), 255);
  EXPECT_EQ(FSReadStr(1, 44, kResult), FSSuccess);
  EXPECT_EQ(PString(kResult), Bytes(45, 'x'));
  EXPECT_EQ(PositionOf(1), 300);
}

// Refused because number 4 is not open: error 20, and the length byte at kResult goes from 9 to 0.
TEST_F(BufferOpsTest, ReadStrLeavesAnEmptyStringWhenRefused) {
  LogCapture log;
  mmu_SetByte(kResult, 9, true);
  EXPECT_EQ(FSReadStr(4, 0, kResult), FSFailure);
  EXPECT_EQ(FSErrorNumber, 20);
  EXPECT_EQ(Memory(kResult, 1), Bytes{0});
  EXPECT_EQ(log.lines(), Lines{"FSReadStr: File #4 is not open."});
}

TEST_F(BufferOpsTest, EveryCallReportsAClosedNumber) {
  const std::pair<const char*, std::function<FSResult()>> calls[] = {
      {"FSReadByte", [] { return FSReadByte(18); }},
      {"FSWriteByte", [] { return FSWriteByte(18, 1); }},
      {"FSInsertBytes", [] { return FSInsertBytes(18, 1, 1); }},
      {"FSDeleteBytes", [] { return FSDeleteBytes(18, 1); }},
      {"FSReadStr", [] { return FSReadStr(18, 0, kResult); }},
      {"FSWriteStr", [] { return FSWriteStr(18, kValue); }},
      {"FSInsertStr", [] { return FSInsertStr(18, kValue); }},
      {"FSSearchStr", [] { return FSSearchStr(18, kValue); }},
  };
  // The string arguments lie on an io page whose reads are counted: a call
  // on a closed number reports it before it reads anything of the program's.
  static std::atomic<int> reads{0};
  for (auto& slot : mmu_IoReadSlots) slot = [] {
    ++reads;
    mmu_IoData = 0;
  };
  // Maps the page holding kValue to io, so any read of the string argument runs the slots above
  // and counts.
  mmu_StoreEntry(kValue >> 8, mmu_EntryIo);
  for (const auto& [name, call] : calls) {
    LogCapture log;
    EXPECT_EQ(call(), FSFailure) << name;
    EXPECT_EQ(FSErrorNumber, 20) << name;
    EXPECT_EQ(log.lines(), Lines{String(name) + ": File #2 is not open."});
    EXPECT_EQ(reads.load(), 0) << name;
  }
}

// Opened read-only (last argument 0): the buffer changes in memory, yet FSClose leaves the file's
// "abc" as it was.
TEST_F(BufferOpsTest, ChangesToAReadOnlyBufferNeverReachTheFile) {
  ASSERT_EQ(OpenWith("ro.txt", B("abc"), 1, 0), FSSuccess);
  EXPECT_EQ(FSWriteByte(1, 'X'), FSSuccess);
  EXPECT_EQ(BufferOf(1), B("Xbc"));
  EXPECT_EQ(FSClose(1), FSSuccess);
  EXPECT_EQ(ReadFile(Root() + "ro.txt"), B("abc"));
}

// Trace: inserting 6 bytes before "ab" gives 8 bytes, and position 7 is 'b'. Writing 3 bytes there
// replaces 'b' and grows the buffer to 10. All 10 bytes, 0x00 and 0xFF included, reach the file.
TEST_F(BufferOpsTest, GrownBufferIsWrittenBackWhole) {
  ASSERT_EQ(OpenWith("grow.txt", B("ab"), 1, 1), FSSuccess);
  EXPECT_EQ(FSInsertStr(1, PutBytes(kValue, {0x1B, '0', '0', 'E', '9', 0x1D})), FSSuccess);
  cpu_FileTable[1].Position = 7;
  EXPECT_EQ(FSWriteStr(1, PutBytes(kValue, {0xFF, 0x00, 0x80})), FSSuccess);
  EXPECT_EQ(FSClose(1), FSSuccess);
  EXPECT_EQ(ReadFile(Root() + "grow.txt"), (Bytes{0x1B, '0', '0', 'E', '9', 0x1D, 'a', 0xFF, 0x00, 0x80}));
}

}  // namespace
