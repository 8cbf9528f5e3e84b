/*
 * Tests the file calls an emulated program uses: opening, closing, flushing and creating files,
 * finding a free file number, reading and setting entry info, and length-prefixed strings in
 * emulated memory. Each test starts from the fixture's fresh temporary root folder and a cleared
 * cpu_FileTable. Names go into emulated memory with PutName, and each call is checked by its
 * result, FSErrorNumber, the captured log lines, the affected cpu_FileTable entry and the host
 * file. Only the low four bits of a file number pick the entry, so 17 + 2 and 16 + 3 both address
 * entries below 16. Table-driven loops set FSErrorNumber to -1 first, so a call that succeeds must
 * write 0 rather than leave the value alone.
 */
#include <sys/stat.h>

#include "filesystem/fs_fixture.h"
#include "tools/hostfile.h"

namespace {

using FileCallsTest = fstest::FileSystemTest;
using fstest::kName;
using fstest::kResult;
using fstest::kValue;
using Lines = std::vector<std::string>;

// Builds all 256 byte values followed by an escape group. A round trip that passed the buffer
// through any text conversion would come back changed or shorter.
Bytes AllByteValues() {
  Bytes bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<uint8_t>(b));
  // An escape group that the text conversions would turn into one character.
  for (uint8_t b : B("\x1b" "00E9\x1d")) bytes.push_back(b);
  return bytes;
}

// Mode 1 asks for a writable entry and mode 0 for a read-only one. A locked file opens read-only
// only in mode 0. A missing name, a folder and the empty name all fail the same way, with error 6
// and "does not exist".
TEST_F(FileCallsTest, OpenCases) {
  WriteFile(Root() + "data.bin", B("abc"));
  WriteFile(Root() + "locked.txt", B("lock"));
  Lock(Root() + "locked.txt");
  MakeFolder(Root() + "folder");
  struct Case {
    uint8_t number;
    uint8_t mode;
    const char* name;
    FSResult result;
    int64_t error;
    std::string line;
    int entry;           // the entry that opens, -1 none
    bool readOnly;
  };
  // Row three opens number 19 (17 + 2). Its low four bits are 3, so entry 3 opens and the log line
  // names #3.
  const Case cases[] = {
      {1, 1, "data.bin", 1, 0, "FSOpen: File „data.bin“ opened as #1.", 1, false},
      {2, 0, "data.bin", 1, 0, "FSOpen: File „data.bin“ opened as #2.", 2, true},
      {17 + 2, 1, "data.bin", 1, 0, "FSOpen: File „data.bin“ opened as #3.", 3, false},
      {0, 1, "data.bin", 1, 0, "FSOpen: File „data.bin“ opened as #0.", 0, false},
      {4, 1, "missing.txt", 0, 6, "FSOpen: File „missing.txt“ does not exist.", -1, false},
      {4, 1, "folder", 0, 6, "FSOpen: File „folder“ does not exist.", -1, false},
      {4, 1, "", 0, 6, "FSOpen: File „“ does not exist.", -1, false},
      {4, 0, "locked.txt", 1, 0, "FSOpen: File „locked.txt“ opened as #4.", 4, true},
      // The mode never makes a locked file writable.
      {5, 1, "locked.txt", 0, 10, "FSOpen: File „locked.txt“ is locked.", -1, false},
  };
  // Each row gets its own LogCapture, so it sees only its own line.
  for (const Case& c : cases) {
    LogCapture log;
    FSErrorNumber = -1;
    EXPECT_EQ(FSOpen(c.number, c.mode, PutName(c.name)), c.result) << c.name << " #" << int(c.number);
    EXPECT_EQ(FSErrorNumber, c.error) << c.name;
    EXPECT_EQ(log.lines(), Lines{c.line});
    // An opened entry holds the whole host file as its buffer, starts at Position 0, is unmodified
    // and keeps the name as given.
    if (c.entry >= 0) {
      const cpu_File& entry = cpu_FileTable[c.entry];
      EXPECT_TRUE(entry.FileIsOpen);
      EXPECT_FALSE(entry.BufferModified);
      EXPECT_EQ(entry.Position, 0);
      EXPECT_EQ(entry.Info.ReadOnly, c.readOnly) << c.name;
      EXPECT_EQ(entry.Info.Name, c.name);
      EXPECT_EQ(entry.Buffer.Elements, ReadFile(Root() + c.name));
    }
  }
  // The last row fails before entry 5 is touched. The entry stays closed and keeps Position -1,
  // the value of a fresh entry.
  EXPECT_FALSE(cpu_FileTable[5].FileIsOpen);
  EXPECT_EQ(cpu_FileTable[5].Position, -1);
}

// 16 + 3 addresses the open entry 3. Error 19 and "already open", rather than "does not exist" for
// the missing name, show that the number is checked first. The buffer of entry 3 is left as it
// was.
TEST_F(FileCallsTest, OpenOfAnOpenNumberIsRefusedBeforeTheNameIsLookedUp) {
  ASSERT_EQ(OpenWith("a.txt", B("a"), 3, 1), FSSuccess);
  LogCapture log;
  EXPECT_EQ(FSOpen(16 + 3, 1, PutName("missing.txt")), FSFailure);
  EXPECT_EQ(FSErrorNumber, 19);
  EXPECT_EQ(log.lines(), Lines{"FSOpen: File #3 is already open."});
  EXPECT_EQ(BufferOf(3), B("a"));
}

TEST_F(FileCallsTest, UnreadableFileIsRefusedAndLeavesTheEntryFree) {
  // A FIFO exists but is not a regular file. Opening it fails with error 6, and entry 1 is not
  // claimed.
  ASSERT_EQ(mkfifo((Root() + "pipe").c_str(), 0644), 0);
  LogCapture log;
  EXPECT_EQ(FSOpen(1, 0, PutName("pipe")), FSFailure);
  EXPECT_EQ(FSErrorNumber, 6);
  EXPECT_TRUE(log.contains("FSOpen: File „pipe“ could not be read."));
  EXPECT_FALSE(cpu_FileTable[1].FileIsOpen);
}

TEST_F(FileCallsTest, FileWithoutReadPermissionIsRefused) {
  // Mode 0 of chmod removes every permission, so the open must fail as it does for a missing file.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteFile(Root() + "closed.txt", B("data"));
  chmod((Root() + "closed.txt").c_str(), 0);
  EXPECT_EQ(FSOpen(2, 0, PutName("closed.txt")), FSFailure);
  EXPECT_EQ(FSErrorNumber, 6);
  EXPECT_FALSE(cpu_FileTable[2].FileIsOpen);
}

// After the first byte is changed, close first flushes and then closes, in that log order.
// Reopening read-only reads back exactly the changed bytes, so no byte value is lost on the way to
// disk or back.
TEST_F(FileCallsTest, EveryByteSurvivesOpenChangeAndClose) {
  const Bytes bytes = AllByteValues();
  ASSERT_EQ(OpenWith("all.bin", bytes, 1, 1), FSSuccess);
  EXPECT_EQ(BufferOf(1), bytes);
  cpu_FileTable[1].Buffer.Elements[0] = 0xAA;
  cpu_FileTable[1].BufferModified = true;
  LogCapture log;
  EXPECT_EQ(FSClose(1), FSSuccess);
  EXPECT_EQ(log.lines(), (Lines{"FSClose: File #1 flushed.", "FSClose: File #1 closed."}));
  Bytes expected = bytes;
  expected[0] = 0xAA;
  EXPECT_EQ(ReadFile(Root() + "all.bin"), expected);
  ASSERT_EQ(FSOpen(1, 0, PutName("all.bin")), FSSuccess);
  EXPECT_EQ(BufferOf(1), expected);
}

TEST_F(FileCallsTest, CloseCases) {
  LogCapture log;
  // Entry 5 was never opened, so closing it fails with error 20.
  EXPECT_EQ(FSClose(5), FSFailure);
  EXPECT_EQ(FSErrorNumber, 20);
  EXPECT_EQ(log.lines(), Lines{"FSClose: File #5 is not open."});

  // Read-only: changes are dropped without a message.
  ASSERT_EQ(OpenWith("ro.txt", B("abc"), 2, 0), FSSuccess);
  cpu_FileTable[2].Buffer.Elements = B("xyz");
  cpu_FileTable[2].BufferModified = true;
  cpu_FileTable[2].Position = 2;
  log.clear();
  // 16 + 2 selects entry 2. Because it is read-only, the modified "xyz" is dropped, the host file
  // keeps "abc" and only the closed line is logged.
  EXPECT_EQ(FSClose(16 + 2), FSSuccess);
  EXPECT_EQ(FSErrorNumber, 0);
  EXPECT_EQ(log.lines(), Lines{"FSClose: File #2 closed."});
  EXPECT_EQ(ReadFile(Root() + "ro.txt"), B("abc"));
  // Closing clears the open flag, the modified flag, the buffer and the info, but leaves Position
  // as it was.
  const cpu_File& closed = cpu_FileTable[2];
  EXPECT_FALSE(closed.FileIsOpen);
  EXPECT_FALSE(closed.BufferModified);
  EXPECT_TRUE(closed.Buffer.Elements.empty());
  EXPECT_EQ(closed.Position, 2);  // kept
  EXPECT_EQ(closed.Info.Name, "");
  EXPECT_FALSE(closed.Info.ReadOnly);

  // Writable but unchanged: nothing written.
  ASSERT_EQ(OpenWith("rw.txt", B("abc"), 3, 1), FSSuccess);
  log.clear();
  // A writable entry that was never marked modified writes nothing, so there is no flushed line.
  EXPECT_EQ(FSClose(3), FSSuccess);
  EXPECT_EQ(log.lines(), Lines{"FSClose: File #3 closed."});
}

// The entry remembers the folder it was opened from. Setting FSPrefix back to the root before
// closing does not move the write-back: sub/f.txt gets "new" and no f.txt appears in the root.
TEST_F(FileCallsTest, WriteBackGoesToTheFolderTheFileWasOpenedFrom) {
  MakeFolder(Root() + "sub");
  WriteFile(Root() + "sub/f.txt", B("old"));
  FSPrefix = Root() + "sub/";
  ASSERT_EQ(FSOpen(1, 1, PutName("f.txt")), FSSuccess);
  FSPrefix = Root();
  cpu_FileTable[1].Buffer.Elements = B("new");
  cpu_FileTable[1].BufferModified = true;
  EXPECT_EQ(FSClose(1), FSSuccess);
  EXPECT_EQ(ReadFile(Root() + "sub/f.txt"), B("new"));
  EXPECT_EQ(pathkind(Root() + "f.txt"), 0);
}

TEST_F(FileCallsTest, FlushCases) {
  LogCapture log;
  // The order of checks is open first, then writable, then modified. An unopened number gives
  // error 20, a read-only entry gives error 10 even when unchanged, and an unchanged writable one
  // succeeds with "was not modified".
  EXPECT_EQ(FSFlush(7), FSFailure);
  EXPECT_EQ(FSErrorNumber, 20);
  EXPECT_EQ(log.lines(), Lines{"FSFlush: File #7 is not open."});

  ASSERT_EQ(OpenWith("ro.txt", B("abc"), 1, 0), FSSuccess);
  log.clear();
  EXPECT_EQ(FSFlush(1), FSFailure);
  EXPECT_EQ(FSErrorNumber, 10);
  EXPECT_EQ(log.lines(), Lines{"FSFlush: File #1 is locked."});

  ASSERT_EQ(OpenWith("rw.txt", B("abc"), 2, 1), FSSuccess);
  log.clear();
  EXPECT_EQ(FSFlush(2), FSSuccess);
  EXPECT_EQ(log.lines(), Lines{"FSFlush: File #2 was not modified."});

  cpu_FileTable[2].Buffer.Elements = B("abcd");
  cpu_FileTable[2].BufferModified = true;
  cpu_FileTable[2].Position = 3;
  log.clear();
  // A flush writes the buffer but keeps the entry open, clears only the modified flag and leaves
  // Position at 3.
  EXPECT_EQ(FSFlush(2), FSSuccess);
  EXPECT_EQ(FSErrorNumber, 0);
  EXPECT_EQ(log.lines(), Lines{"FSFlush: File #2 flushed."});
  EXPECT_EQ(ReadFile(Root() + "rw.txt"), B("abcd"));
  EXPECT_TRUE(cpu_FileTable[2].FileIsOpen);
  EXPECT_FALSE(cpu_FileTable[2].BufferModified);
  EXPECT_EQ(cpu_FileTable[2].Position, 3);
}

TEST_F(FileCallsTest, FailedWriteBackKeepsTheBufferOpenAndModified) {
  ASSERT_EQ(OpenWith("w.txt", B("old"), 1, 1), FSSuccess);
  cpu_FileTable[1].Buffer.Elements = B("new");
  cpu_FileTable[1].BufferModified = true;
  // With the host file locked, write-back fails with error 26. Both calls must keep the entry
  // open, modified and holding "new", so what the program wrote survives.
  ASSERT_EQ(lockfile(Root() + "w.txt", true), 1);
  // Both calls run against the same entry because the first failure leaves it unchanged. After
  // unlocking, a plain close writes "new".
  for (auto call : {&FSFlush, &FSClose}) {
    LogCapture log;
    EXPECT_EQ(call(1), FSFailure);
    EXPECT_EQ(FSErrorNumber, 26);
    // Picks the call's name to match its log prefix.
    const String name = call == &FSFlush ? "FSFlush" : "FSClose";
    EXPECT_TRUE(log.contains(name + ": File #1 could not be written back.")) << name;
    EXPECT_TRUE(cpu_FileTable[1].FileIsOpen);
    EXPECT_TRUE(cpu_FileTable[1].BufferModified);
    EXPECT_EQ(BufferOf(1), B("new"));
  }
  EXPECT_EQ(ReadFile(Root() + "w.txt"), B("old"));
  ASSERT_EQ(lockfile(Root() + "w.txt", false), 1);
  EXPECT_EQ(FSClose(1), FSSuccess);
  EXPECT_EQ(ReadFile(Root() + "w.txt"), B("new"));
}

TEST_F(FileCallsTest, CreateCases) {
  WriteFile(Root() + "exists.txt", B("keep"));
  MakeFolder(Root() + "folder");
  // A link is an entry like any other: nothing is created through it, not
  // even inside.
  ASSERT_EQ(symlink("folder/made.txt", (Root() + "dangling").c_str()), 0);
  struct Case {
    const char* name;
    FSResult result;
    int64_t error;
    Lines lines;
  };
  // A new name is created silently, and empty gives error 18. An existing file, folder or dangling
  // link gives error 17. A missing parent folder gives error 24, and a name leaving the root
  // through ".." gives error 6.
  const Case cases[] = {
      {"new.txt", 1, 0, {}},
      {"", 0, 18, {"FSCreate: Filename is empty."}},
      {"exists.txt", 0, 17, {"FSCreate: File „exists.txt“ already exists."}},
      {"folder", 0, 17, {"FSCreate: File „folder“ already exists."}},
      {"missing/new.txt", 0, 24, {"FSCreate: File „missing/new.txt“ could not be created."}},
      {"dangling", 0, 17, {"FSCreate: File „dangling“ already exists."}},
      {"../new.txt", 0, 6, {"FSCreate: File „../new.txt“ could not be created."}},
  };
  for (const Case& c : cases) {
    LogCapture log;
    FSErrorNumber = -1;
    EXPECT_EQ(FSCreate(PutName(c.name)), c.result) << c.name;
    EXPECT_EQ(FSErrorNumber, c.error) << c.name;
    EXPECT_EQ(log.lines(), c.lines) << c.name;
  }
  // The created file is empty and regular (pathkind 1). The link's target inside folder and the
  // folder outside the root stay absent.
  EXPECT_EQ(ReadFile(Root() + "new.txt"), Bytes{});
  EXPECT_EQ(pathkind(Root() + "new.txt"), 1);
  EXPECT_EQ(ReadFile(Root() + "exists.txt"), B("keep"));
  EXPECT_EQ(pathkind(Root() + "folder/made.txt"), 0);
  EXPECT_EQ(pathkind(Outside() + "new.txt"), 0);
  // Creating never opens an entry.
  for (const cpu_File& entry : cpu_FileTable) EXPECT_FALSE(entry.FileIsOpen);
}

TEST_F(FileCallsTest, FreeBufferSkipsEntryZeroAndOpenEntries) {
  // FSFreNextBuf writes the lowest free number as one byte at address 0. Entry 0 is never
  // reported, so an empty table gives 1.
  EXPECT_EQ(FSFreNextBuf(), FSSuccess);
  EXPECT_EQ(Memory(0, 1), Bytes{1});
  WriteFile(Root() + "f", B("x"));
  for (uint8_t n = 0; n < 3; ++n) ASSERT_EQ(FSOpen(n, 0, PutName("f")), FSSuccess);
  // With entries 0 to 2 open, the answer is 3. Reporting does not reserve the entry.
  EXPECT_EQ(FSFreNextBuf(), FSSuccess);
  EXPECT_EQ(Memory(0, 1), Bytes{3});
  EXPECT_EQ(FSErrorNumber, 0);
  EXPECT_FALSE(cpu_FileTable[3].FileIsOpen);  // reported, not reserved
  for (uint8_t n = 3; n < 16; ++n) ASSERT_EQ(FSOpen(n, 0, PutName("f")), FSSuccess);
  // With entries 1 to 15 open and only entry 0 free, there is no number to report. The call fails
  // with error 21 and writes 0.
  ASSERT_EQ(FSClose(0), FSSuccess);
  LogCapture log;
  EXPECT_EQ(FSFreNextBuf(), FSFailure);
  EXPECT_EQ(Memory(0, 1), Bytes{0});
  EXPECT_EQ(FSErrorNumber, 21);
  EXPECT_EQ(log.lines(), Lines{"FSFreNextBuf: No free buffer."});
}

// The entry comes from a locked 10-byte file and is set to Position 4 and modified. In the rows,
// types 1 to 13 give catalog info and 128 to 132 the entry's own state. Types 0, 14 and 127 fail
// with error 7, and 133 and above with error 8. A failing type leaves zeros in the four result
// bytes.
TEST_F(FileCallsTest, GetInfoCases) {
  WriteFile(Root() + "info.asm", B("0123456789"));
  Lock(Root() + "info.asm");
  ASSERT_EQ(FSOpen(1, 0, PutName("info.asm")), FSSuccess);
  cpu_FileTable[1].Position = 4;
  cpu_FileTable[1].BufferModified = true;
  const f_CatItem& info = cpu_FileTable[1].Info;
  const Bytes ff = {0xFF};
  struct Case {
    uint8_t type;
    FSResult result;
    int64_t error;
    Bytes written;  // the four bytes at the result address, or the string
    bool isString;
  };
  const Case cases[] = {
      {1, 1, 0, B("info.asm"), true},
      {2, 1, 0, B(std::filesystem::canonical(Root()).string() + "/"), true},
      {3, 1, 0, B("NSFileTypeRegular"), true},
      {4, 1, 0, {1, 0xFF, 0xFF, 0xFF}, false},
      {5, 1, 0, B("10"), true},
      {6, 1, 0, B(info.FileType), true},
      {7, 1, 0, B("????"), true},
      {8, 1, 0, {0, 0xFF, 0xFF, 0xFF}, false},
      {9, 1, 0, B(info.CreatedStr), true},
      {10, 1, 0, B(info.ModifiedStr), true},
      {11, 1, 0, {1, 0xFF, 0xFF, 0xFF}, false},
      {12, 1, 0, {0, 0xFF, 0xFF, 0xFF}, false},
      {13, 1, 0, {0, 0xFF, 0xFF, 0xFF}, false},
      {0, 0, 7, {0, 0, 0, 0}, false},
      {14, 0, 7, {0, 0, 0, 0}, false},
      {127, 0, 7, {0, 0, 0, 0}, false},
      {128, 1, 0, {0, 0xFF, 0xFF, 0xFF}, false},
      {129, 1, 0, {2, '1', '0', 0xFF}, false},
      {130, 1, 0, {1, '4', 0xFF, 0xFF}, false},
      {131, 1, 0, {1, 0xFF, 0xFF, 0xFF}, false},
      {132, 1, 0, {1, 0xFF, 0xFF, 0xFF}, false},
      {133, 0, 8, {0, 0, 0, 0}, false},
      {255, 0, 8, {0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    // Presetting the result to 0x12345678 makes every byte a call writes show in the row.
    mmu_SetLong(kResult, 0x12345678, true);
    FSErrorNumber = -1;
    EXPECT_EQ(FSGetInfo(1, c.type, kResult), c.result) << int(c.type);
    EXPECT_EQ(FSErrorNumber, c.error) << int(c.type);
    EXPECT_EQ(c.isString ? PString(kResult) : Memory(kResult, 4), c.written) << int(c.type);
  }
  // Type 0 is refused inside cpu_CatInfo, while type 200 is refused by FSGetInfo itself, as the
  // two log prefixes show.
  LogCapture log;
  FSGetInfo(1, 0, kResult);
  FSGetInfo(1, 200, kResult);
  EXPECT_EQ(log.lines(), (Lines{"cpu_CatInfo: Illegal info type #0.", "FSGetInfo: Illegal info type #200."}));
}

TEST_F(FileCallsTest, GetInfoEndOfFileWords) {
  ASSERT_EQ(OpenWith("empty", {}, 1, 1), FSSuccess);
  // For the empty file, Position 0 already equals the length, and types 128 and 130 both return
  // 257. For the three-byte file at Position 0, type 130 returns 1. Moving it to Position 3 makes
  // type 128 return 257.
  EXPECT_EQ(FSGetInfo(1, 128, kResult), 257);
  EXPECT_EQ(FSGetInfo(1, 130, kResult), 257);
  EXPECT_EQ(Memory(kResult, 4), (Bytes{1, '0', 0xFF, 0xFF}));
  ASSERT_EQ(OpenWith("three", B("abc"), 2, 1), FSSuccess);
  EXPECT_EQ(FSGetInfo(2, 130, kResult), 1);
  EXPECT_EQ(Memory(kResult, 4), (Bytes{1, '0', 0xFF, 0xFF}));
  cpu_FileTable[2].Position = 3;
  EXPECT_EQ(FSGetInfo(2, 128, kResult), 257);
  LogCapture log;
  mmu_SetLong(kResult, 0x12345678, true);
  // Asking about the closed entry 3 fails with error 20 and leaves the preset result bytes
  // untouched.
  EXPECT_EQ(FSGetInfo(3, 128, kResult), 0);
  EXPECT_EQ(FSErrorNumber, 20);
  EXPECT_EQ(Memory(kResult, 4), (Bytes{0x12, 0x34, 0x56, 0x78}));
  EXPECT_EQ(log.lines(), Lines{"FSGetInfo: File #3 is not open."});
}

TEST_F(FileCallsTest, SetInfoCases) {
  struct Case {
    uint8_t type;
    const char* value;
    FSResult result;
    int64_t error;
    Bytes buffer;      // afterwards
    int64_t position;  // afterwards
    bool modified;
    Lines lines;
  };
  const Bytes ten = B("0123456789");
  // Each row starts from the ten bytes "0123456789" at Position 4. Type 129 sets the length, and "
  // 12abc" reads as 12, so two spaces are appended. An equal length leaves the entry unmodified.
  // Shortening to 2 pulls Position back to 2, and "-3" or "abc" give length 0. Type 130 clamps
  // Position to 0 through 10. Types 128, 131, 132 and the catalog types are read-only and give
  // error 9.
  const Case cases[] = {
      {129, " 12abc", 1, 0, B("0123456789  "), 4, true, {}},
      {129, "10", 1, 0, ten, 4, false, {}},
      {129, "6", 1, 0, B("012345"), 4, true, {}},
      {129, "2", 1, 0, B("01"), 2, true, {}},
      {129, "-3", 1, 0, {}, 0, true, {}},
      {129, "abc", 1, 0, {}, 0, true, {}},
      {129, "99999999999", 0, 26, ten, 4, false, {"FSSetInfo: Length 99999999999 for file #1 is too large."}},
      {130, "7", 1, 0, ten, 7, false, {}},
      {130, "10", 257, 0, ten, 10, false, {}},
      {130, "4000", 257, 0, ten, 10, false, {}},
      {130, "-5", 1, 0, ten, 0, false, {}},
      {130, "99999999999", 256, 0, ten, 10, false, {}},
      {128, "1", 0, 9, ten, 4, false, {"FSSetInfo: Position is EOF info for file #1 is read-only."}},
      {131, "0", 0, 9, ten, 4, false, {"FSSetInfo: FileIsOpen info for file #1 is read-only."}},
      {132, "0", 0, 9, ten, 4, false, {"FSSetInfo: BufferModified info for file #1 is read-only."}},
      {0, "x", 0, 9, ten, 4, false, {"FSSetInfo: Catalog info for file #1 is read-only."}},
      {1, "x", 0, 9, ten, 4, false, {"FSSetInfo: Catalog info for file #1 is read-only."}},
      {133, "1", 0, 8, ten, 4, false, {"FSSetInfo: Illegal info type #133."}},
  };
  for (const Case& c : cases) {
    // The previous row left entry 1 open. Without this reset, opening number 17 would fail as
    // already open.
    cpu_FileTable[1] = cpu_File{};
    ASSERT_EQ(OpenWith("set.txt", ten, 17, 1), FSSuccess);
    cpu_FileTable[1].Position = 4;
    PutValue(c.value);
    LogCapture log;
    FSErrorNumber = -1;
    EXPECT_EQ(FSSetInfo(17, c.type, kValue), c.result) << int(c.type) << " " << c.value;
    EXPECT_EQ(FSErrorNumber, c.error) << int(c.type) << " " << c.value;
    EXPECT_EQ(BufferOf(1), c.buffer) << int(c.type) << " " << c.value;
    EXPECT_EQ(PositionOf(1), c.position) << int(c.type) << " " << c.value;
    EXPECT_EQ(cpu_FileTable[1].BufferModified, c.modified) << int(c.type) << " " << c.value;
    EXPECT_EQ(log.lines(), c.lines);
  }
  EXPECT_EQ(Memory(kValue, 4), (Bytes{0, 0, 0, 0}));  // left by type 133
}

TEST_F(FileCallsTest, LengthSetReachesTheFile) {
  ASSERT_EQ(OpenWith("len.txt", B("abcdef"), 1, 1), FSSuccess);
  // A length set through FSSetInfo marks the buffer modified, so the close writes the three
  // shortened bytes to the host file.
  ASSERT_EQ(FSSetInfo(1, 129, PutValue("3")), FSSuccess);
  ASSERT_EQ(FSClose(1), FSSuccess);
  EXPECT_EQ(ReadFile(Root() + "len.txt"), B("abc"));
}

TEST_F(FileCallsTest, CallsOnAClosedNumberReportNotOpen) {
  LogCapture log;
  // FSSetInfo on an unopened number fails with error 20 before the value is looked at.
  EXPECT_EQ(FSSetInfo(4, 129, PutValue("3")), FSFailure);
  EXPECT_EQ(FSErrorNumber, 20);
  EXPECT_EQ(log.lines(), Lines{"FSSetInfo: File #4 is not open."});
}

// FSInitFileTable writes back only the writable, modified entry 1. The modified read-only entry 2
// is dropped, and the unchanged entry 3 is left alone without a log line. Afterwards every entry
// is reset to a fresh state with Position -1.
TEST_F(FileCallsTest, MachineInitialisationWritesBackChangedWritableBuffers) {
  ASSERT_EQ(OpenWith("rw.txt", B("old"), 1, 1), FSSuccess);
  ASSERT_EQ(OpenWith("ro.txt", B("old"), 2, 0), FSSuccess);
  ASSERT_EQ(OpenWith("same.txt", B("old"), 3, 1), FSSuccess);
  for (int n : {1, 2}) {
    cpu_FileTable[n].Buffer.Elements = B("new");
    cpu_FileTable[n].BufferModified = true;
  }
  LogCapture log;
  FSInitFileTable();
  EXPECT_EQ(log.lines(), Lines{"FSInitFileTable: File #1 flushed."});
  EXPECT_EQ(ReadFile(Root() + "rw.txt"), B("new"));
  EXPECT_EQ(ReadFile(Root() + "ro.txt"), B("old"));
  EXPECT_EQ(ReadFile(Root() + "same.txt"), B("old"));
  for (const cpu_File& entry : cpu_FileTable) {
    EXPECT_FALSE(entry.FileIsOpen);
    EXPECT_FALSE(entry.BufferModified);
    EXPECT_EQ(entry.Position, -1);
    EXPECT_TRUE(entry.Buffer.Elements.empty());
    EXPECT_EQ(entry.Info.Name, "");
  }
}

TEST_F(FileCallsTest, PStringsInMemory) {
  struct Case {
    String text;
    Bytes written;  // length byte and characters
    int64_t error;
  };
  // Each character becomes one byte holding the low eight bits of its scalar. For example, € is
  // U+20AC and is stored as 0xAC. A base letter with a combining mark keeps only the base, and CR
  // LF becomes 13. Strings that fit leave FSErrorNumber at -1.
  const Case cases[] = {
      {"", {0}, -1},
      {"ABC", {3, 'A', 'B', 'C'}, -1},
      {"\xC3\xBC", {1, 0xFC}, -1},           // ü is one byte
      {"e\xCC\x81x", {2, 'e', 'x'}, -1},     // base letter of a combining pair
      {"a\r\nb", {3, 'a', 13, 'b'}, -1},     // CR LF is one character
      {"\xE2\x82\xAC", {1, 0xAC}, -1},       // low 8 bits of the scalar
  };
  for (const Case& c : cases) {
    FSErrorNumber = -1;
    cpu_SetPString(kResult, c.text);
    EXPECT_EQ(Memory(kResult, static_cast<int64_t>(c.written.size())), c.written) << c.text;
    EXPECT_EQ(FSErrorNumber, c.error);
  }
  mmu_SetByte(kResult + 256, 0x5A, true);
  // A 300-character string sets error 176 and is cut to 255 characters. The byte after them,
  // preset to 0x5A, must stay unchanged.
  cpu_SetPString(kResult, String(300, 'x'));
  EXPECT_EQ(FSErrorNumber, 176);
  EXPECT_EQ(PString(kResult), Bytes(255, 'x'));
  EXPECT_EQ(Memory(kResult + 256, 1), Bytes{0x5A});  // nothing beyond 255

  EXPECT_EQ(cpu_GetPString(0), "");
  // Places the page table does not map read as empty and take no writes.
  const int64_t unmapped = 0x2000000;
  // Confirms the address really is unmapped before relying on it, since mmu_GetByte returns a
  // negative value there.
  ASSERT_LT(mmu_GetByte(unmapped, true), 0);
  EXPECT_EQ(cpu_GetPString(unmapped), "");
  cpu_SetPString(unmapped, "lost");
  // At the end of the integer range the character addresses wrap rather
  // than overflow, and every store is refused.
  cpu_SetPString(INT64_MAX, "lost");
  EXPECT_EQ(cpu_GetPString(INT64_MAX), "");
  // Reading back, a byte above 0x7F such as 0xFC comes out as the UTF-8 form of ü, and 0x1B passes
  // through unchanged. cpu_GetPBytes returns the raw bytes.
  PutBytes(kValue, {'M', 0xFC, 'l', 0x1B});
  EXPECT_EQ(cpu_GetPString(kValue), "M\xC3\xBCl\x1B");
  EXPECT_EQ(cpu_GetPBytes(kValue), (Bytes{'M', 0xFC, 'l', 0x1B}));
}

TEST_F(FileCallsTest, CatInfoByteFormAndBadTypes) {
  f_CatItem item;
  item.ReadOnly = true;
  item.KindNum = 2;
  item.Size = -5;
  // A true ReadOnly gives 1 for type 11, and KindNum 2 gives 2 for type 4. Type 5 writes the size
  // as text, so -5 becomes "-5".
  cpu_CatInfo(item, 11, kResult);
  EXPECT_EQ(Memory(kResult, 4), (Bytes{1, 0xFF, 0xFF, 0xFF}));
  cpu_CatInfo(item, 4, kResult);
  EXPECT_EQ(Memory(kResult, 4), (Bytes{2, 0xFF, 0xFF, 0xFF}));
  EXPECT_TRUE(cpu_CatInfo(item, 5, kResult));
  EXPECT_EQ(PString(kResult), B("-5"));
  LogCapture log;
  EXPECT_FALSE(cpu_CatInfo(item, 0, kResult));
  EXPECT_EQ(FSErrorNumber, 7);
  EXPECT_EQ(Memory(kResult, 4), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(log.lines(), Lines{"cpu_CatInfo: Illegal info type #0."});
  // A successful call sets FSErrorNumber back to 0 after the earlier failure's 7.
  EXPECT_TRUE(cpu_CatInfo(item, 1, kResult));
  EXPECT_EQ(FSErrorNumber, 0);
}

}  // namespace
