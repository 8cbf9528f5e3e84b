/*
 * Tests the whole-file calls of the emulated file system: catalogue loading and listing, delete,
 * rename and lock, and saving, inspecting, loading and running hex-text binary files. Each test
 * builds files under the fixture's Root folder, and sometimes its Outside folder. It passes names,
 * values and result addresses through emulated memory with PutName, PutValue and PutBytes. It then
 * checks the call's 1 or 0 result, the global FSErrorNumber, the captured log lines and the files
 * or memory left behind. FSCatInfo and FSCatToBuf read the f_CatList that an earlier FSCatLoad
 * filled, and the binary tests write memory with mmu_SetByte before FSBinSave.
 */
#include "filesystem/whole_file_calls.h"

#include "filesystem/catalogue_lines.h"
#include "filesystem/fs_fixture.h"
#include "memory/binary_files.h"
#include "tools/conversion.h"
#include "tools/hostfile.h"
#include "tools/text_buffer.h"
#include "windows/terminal_memory.h"

namespace {

using WholeFileCallsTest = fstest::FileSystemTest;
using fstest::kName;
using fstest::kResult;
using fstest::kValue;
using Lines = std::vector<std::string>;

// Copies each byte into one character, so text read back from emulated memory can be compared with
// plain string literals.
String Str(const Bytes& bytes) { return String(bytes.begin(), bytes.end()); }

// ---- Catalogue ---------------------------------------------------------------------

TEST_F(WholeFileCallsTest, CatLoadListsTheCurrentFolderThroughTheFilter) {
  WriteFile(Root() + "b.asm", B("x"));
  WriteFile(Root() + "a.txt", B("xy"));
  MakeFolder(Root() + "Sub");
  // The filter "DIR,asm" keeps the folder and the .asm file and drops a.txt, so two of the three
  // entries remain, with the file listed first.
  EXPECT_EQ(FSCatLoad(PutName("DIR,asm")), 1);
  EXPECT_EQ(FSErrorNumber, 0);
  ASSERT_EQ(f_CatList.size(), 2u);
  EXPECT_EQ(f_CatList[0].Name, "b.asm");
  EXPECT_EQ(f_CatList[1].Name, "Sub");
  // Passing 0 instead of a name address loads without a filter, so a.txt comes back and the count
  // rises to three.
  EXPECT_EQ(FSCatLoad(0), 1);  // no filter
  EXPECT_EQ(f_CatList.size(), 3u);
}

TEST_F(WholeFileCallsTest, CatLoadOfAVanishedFolderFails) {
  MakeFolder(Root() + "gone");
  FSPrefix = Root() + "gone/";
  // The folder is removed after FSPrefix points at it, so FSCatLoad reads a current folder that no
  // longer exists and reports error 11.
  std::filesystem::remove(Root() + "gone");
  EXPECT_EQ(FSCatLoad(0), 0);
  EXPECT_EQ(FSErrorNumber, 11);
}

TEST_F(WholeFileCallsTest, CatToBufWritesPrefixHeadingAndLines) {
  WriteFile(Root() + "one.asm", B("abc"));
  MakeFolder(Root() + "Two");
  ASSERT_EQ(FSCatLoad(0), 1);
  // Pre-filling the buffer with "old" shows that FSCatToBuf replaces the text rather than
  // appending to it.
  cpu_TextBuffer = B("old");
  EXPECT_EQ(FSCatToBuf(), 1);
  EXPECT_EQ(FSErrorNumber, 0);
  // The expected text is the prefix, an empty line, the width-80 heading and then one line per
  // entry, all separated by carriage returns.
  const String expected = Root() + "\r\r" + f_CatHeader(true, 80, false) + "\r" +
                          f_CatStr(f_CatList[0], 80, false) + "\r" + f_CatStr(f_CatList[1], 80, false);
  EXPECT_EQ(cpu_TextBuffer, bytesfromstring(expected));
  // The own glyphs arrive as single bytes: underline 156, folder 130 131 131 132.
  const Bytes buf = cpu_TextBuffer.bytes();
  const Bytes underline = {156, 156};
  EXPECT_NE(std::search(buf.begin(), buf.end(), underline.begin(), underline.end()), buf.end());
  const Bytes folderKind = {130, 131, 131, 132};
  EXPECT_NE(std::search(buf.begin(), buf.end(), folderKind.begin(), folderKind.end()), buf.end());
  // The last entry carries no trailing carriage return.
  EXPECT_NE(buf.back(), 13);
}

TEST_F(WholeFileCallsTest, CatToBufOfAnEmptyFolderAndWithoutCatalogue) {
  ASSERT_EQ(FSCatLoad(0), 1);
  // An empty folder still loads, but listing it returns 0 without an error, and the buffer holds
  // only the prefix and its two returns.
  EXPECT_EQ(FSCatToBuf(), 0);
  EXPECT_EQ(FSErrorNumber, 0);
  EXPECT_EQ(cpu_TextBuffer, B(Root() + "\r\r"));

  // With the catalogue emptied, FSCatToBuf fails with 12, leaves the buffer as it was and logs
  // nothing.
  f_CatEmpty();
  cpu_TextBuffer = B("kept");
  LogCapture log;
  EXPECT_EQ(FSCatToBuf(), 0);
  EXPECT_EQ(FSErrorNumber, 12);
  EXPECT_EQ(cpu_TextBuffer, B("kept"));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(WholeFileCallsTest, CatInfoReadsEntriesAndRefusesOthers) {
  WriteFile(Root() + "a.asm", B("abc"));
  WriteFile(Root() + "b.asm", B("abcd"));
  ASSERT_EQ(FSCatLoad(0), 1);
  // Entry numbers count from 0, so entry 1 with type 1 gives the name of the second file, b.asm.
  EXPECT_EQ(FSCatInfo(1, 1, kResult), 1);
  EXPECT_EQ(PString(kResult), B("b.asm"));
  // Type 5 of entry 0 gives the text "3", the same as the three bytes written to a.asm.
  EXPECT_EQ(FSCatInfo(0, 5, kResult), 1);
  EXPECT_EQ(PString(kResult), B("3"));
  // Entry 2 is one past the end of the two-entry list and -1 is below its start. Both fail with
  // 14, log the number as given and leave the result memory untouched.
  for (int64_t entry : {int64_t{2}, int64_t{-1}}) {
    PutBytes(kResult, B("untouched"));
    LogCapture log;
    EXPECT_EQ(FSCatInfo(entry, 1, kResult), 0);
    EXPECT_EQ(FSErrorNumber, 14);
    EXPECT_EQ(log.lines(), Lines{"FSCatInfo: Entry #" + std::to_string(entry) + " does not exist."});
    EXPECT_EQ(PString(kResult), B("untouched"));
  }
  // A valid entry with the unknown info type 99 fails with error 7 instead.
  EXPECT_EQ(FSCatInfo(0, 99, kResult), 0);
  EXPECT_EQ(FSErrorNumber, 7);
}

// ---- Delete, rename, lock ------------------------------------------------------------

TEST_F(WholeFileCallsTest, FolderMissingAndRefusedNamesForEveryFileCall) {
  MakeFolder(Root() + "folder");
  struct Call {
    const char* name;
    std::function<FSResult()> run;
  };
  // The six calls share one name at kName; FSRename also reads its new name from kValue, which is
  // set once to "new" below.
  const Call calls[] = {
      {"FSDelete", [] { return FSDelete(kName); }},
      {"FSRename", [] { return FSRename(kName, kValue); }},
      {"FSLock", [] { return FSLock(kName, 1); }},
      {"FSBinInfo", [] { return FSBinInfo(kName, 1, kResult); }},
      {"FSBinLoad", [] { return FSBinLoad(kName, 0x2000, 5); }},
      {"FSBinRun", [] { return FSBinRun(kName, 0x2000, "65x", 5); }},
  };
  struct Target {
    const char* name;
    int64_t error;
    const char* line;
  };
  // Each of the 18 call and target pairs must produce exactly one log line, prefixed by the call's
  // name.
  const Target targets[] = {
      {"folder", 13, ": File „folder“ is a folder."},
      {"missing", 6, ": File „missing“ not found."},
      {"../outside.txt", 6, ": File „../outside.txt“ not found."},
  };
  // The outside file really exists, so the "not found" for "../outside.txt" shows that names are
  // not resolved past the root.
  WriteFile(Outside() + "outside.txt", B("x"));
  PutValue("new");
  for (const Call& call : calls)
    for (const Target& t : targets) {
      PutName(t.name);
      LogCapture log;
      EXPECT_EQ(call.run(), 0) << call.name << " " << t.name;
      EXPECT_EQ(FSErrorNumber, t.error) << call.name << " " << t.name;
      EXPECT_EQ(log.lines(), Lines{String(call.name) + t.line});
    }
  // The outside file is still there after every call, so none of the deletes, renames or loads
  // reached it.
  EXPECT_EQ(pathkind(Outside() + "outside.txt"), 1);
}

TEST_F(WholeFileCallsTest, DeleteRenameAndLockAFile) {
  WriteFile(Root() + "a.txt", B("a"));
  WriteFile(Root() + "b.txt", B("b"));
  // One capture spans the rename and the lock, so the empty check below covers both of them.
  LogCapture log;
  EXPECT_EQ(FSRename(PutName("a.txt"), PutValue("c.txt")), 1);
  EXPECT_EQ(FSErrorNumber, 0);
  EXPECT_EQ(ReadFile(Root() + "c.txt"), B("a"));
  EXPECT_EQ(pathkind(Root() + "a.txt"), 0);

  EXPECT_EQ(FSLock(PutName("c.txt"), 1), 1);
  // The lock shows up as the host file's ReadOnly attribute.
  f_CatItem locked = f_FileAttributes(Root() + "c.txt");
  EXPECT_TRUE(locked.ReadOnly);
  EXPECT_TRUE(log.lines().empty());

  // A locked file can be neither deleted nor renamed.
  EXPECT_EQ(FSDelete(PutName("c.txt")), 0);
  // Deleting and renaming a locked file both fail with error 10, each with its own wording.
  EXPECT_EQ(FSErrorNumber, 10);
  EXPECT_TRUE(log.contains("FSDelete: File „c.txt“ could not be deleted."));
  EXPECT_EQ(FSRename(PutName("c.txt"), PutValue("d.txt")), 0);
  EXPECT_EQ(FSErrorNumber, 10);
  EXPECT_TRUE(log.contains("FSRename: File „c.txt“ could not be renamed."));

  EXPECT_EQ(FSLock(PutName("c.txt"), 0x80), 1);  // bit 0 clear unlocks
  EXPECT_FALSE(f_FileAttributes(Root() + "c.txt").ReadOnly);
  // Once unlocked, the same delete succeeds and the file is gone.
  EXPECT_EQ(FSDelete(PutName("c.txt")), 1);
  EXPECT_EQ(FSErrorNumber, 0);
  EXPECT_EQ(pathkind(Root() + "c.txt"), 0);
}

TEST_F(WholeFileCallsTest, RenameToAnExistingNameNamesTheNewName) {
  WriteFile(Root() + "a.txt", B("a"));
  WriteFile(Root() + "b.txt", B("b"));
  MakeFolder(Root() + "dir");
  // An existing file and an existing folder both count as a duplicate, error 17, and the log names
  // the new name, not the old one.
  for (const char* target : {"b.txt", "dir"}) {
    LogCapture log;
    EXPECT_EQ(FSRename(PutName("a.txt"), PutValue(target)), 0);
    EXPECT_EQ(FSErrorNumber, 17);
    EXPECT_EQ(log.lines(), Lines{"FSRename: Duplicate File Name „" + String(target) + "“."});
  }
  // The clash leaves the existing b.txt unchanged.
  EXPECT_EQ(ReadFile(Root() + "b.txt"), B("b"));
}

// A new name is a plain name of the file's folder: whatever exists outside,
// every other form gets the same refusal and nothing is created or probed.
TEST_F(WholeFileCallsTest, RenameRefusesNewNamesThatAreNoPlainNames) {
  WriteFile(Root() + "a.txt", B("a"));
  MakeFolder(Root() + "sub");
  WriteFile(Outside() + "there.txt", B("t"));
  struct Case {
    String name;
    String shown;  // as the log line shows it
  };
  // The cases step outside the folder, go into a subfolder, contain control bytes, or are ".",
  // ".." or empty. The shown form is the escaped text the log prints for each one.
  const Case cases[] = {
      {"../there.txt", "../there.txt"},
      {"../missing.txt", "../missing.txt"},
      {"../../../../etc/passwd", "../../../../etc/passwd"},
      {"sub/x.txt", "sub/x.txt"},
      {"x\x1b[2J.txt", "x\\x1B[2J.txt"},
      {"x\r.txt", "x\\x0D.txt"},
      {"x\n.txt", "x\\x0A.txt"},
      {"x\x85.txt", "x\\u0085.txt"},
      {".", "."},
      {"..", ".."},
      {"", ""},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // The name is a byte string in emulated memory: byte 0x85 is U+0085.
    EXPECT_EQ(FSRename(PutName("a.txt"), PutBytes(kValue, B(c.name))), 0) << c.shown;
    EXPECT_EQ(FSErrorNumber, 6) << c.shown;
    EXPECT_EQ(log.lines(), Lines{"FSRename: File „" + c.shown + "“ not found."});
  }
  // After all refusals a.txt keeps its contents under its old name.
  EXPECT_EQ(ReadFile(Root() + "a.txt"), B("a"));
  EXPECT_TRUE(std::filesystem::is_empty(Root() + "sub"));
  // Both folders keep their two entries, so no case created anything in either of them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Root()), std::filesystem::directory_iterator()), 2);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Outside()), std::filesystem::directory_iterator()), 2);
}

// ---- Hex-text files -------------------------------------------------------------------

TEST_F(WholeFileCallsTest, SavedRangeReportsItsHeader) {
  // Fills 256 bytes, $1000 to $10FF, each with the low byte of its own address.
  for (int64_t a = 0x1000; a <= 0x10FF; ++a) mmu_SetByte(a, a & 0xFF, true);
  ASSERT_EQ(FSBinSave(PutName("prog.obj"), 0x1000, 0x10FF, 5), 1);
  EXPECT_EQ(FSErrorNumber, 0);
  struct Case {
    int64_t type;
    String value;
  };
  // Types 1 to 4 give start $1000 = 4096, end $10FF = 4351, length $100 = 256 and the processor
  // text saved for code 5. Every call also logs the four header lines in hex.
  for (const Case& c : {Case{1, "4096"}, Case{2, "4351"}, Case{3, "256"}, Case{4, "65x"}}) {
    LogCapture log;
    EXPECT_EQ(FSBinInfo(PutName("prog.obj"), c.type, kResult), 1);
    EXPECT_EQ(FSErrorNumber, 0);
    EXPECT_EQ(Str(PString(kResult)), c.value) << c.type;
    EXPECT_EQ(log.lines(), (Lines{"FSBinInfo: Start  = $00001000", "FSBinInfo: End    = $000010FF",
                                  "FSBinInfo: Length = $00000100", "FSBinInfo: CPU    = '65x'"}));
  }
  LogCapture log;
  // Type 5 is refused with error 8, and the first four result bytes read zero.
  EXPECT_EQ(FSBinInfo(PutName("prog.obj"), 5, kResult), 0);
  EXPECT_EQ(FSErrorNumber, 8);
  EXPECT_EQ(Memory(kResult, 4), (Bytes{0, 0, 0, 0}));
  EXPECT_TRUE(log.contains("FSBinInfo: Illegal info type #5."));

  // Saving with code 6 records the processor text "68QV64" instead.
  ASSERT_EQ(FSBinSave(PutName("big.obj"), 0x2000, 0x2000, 6), 1);
  EXPECT_EQ(FSBinInfo(PutName("big.obj"), 4, kResult), 1);
  EXPECT_EQ(Str(PString(kResult)), "68QV64");
}

TEST_F(WholeFileCallsTest, BinInfoOnFilesThatAreNoBinHex) {
  WriteFile(Root() + "plain.txt", B("just some text\r"));
  WriteFile(Root() + "empty.obj", {});
  struct Case {
    const char* name;
    int64_t type;
    Bytes result;  // first four bytes at the result address
    const char* line;
  };
  // The result begins with a length byte. Type 3 still reports the plain file's 15 bytes as "15"
  // and the empty file as "0", other types give an empty text, and the bytes after it read 0xFF
  // rather than the 'x' written before.
  const Case cases[] = {
      {"plain.txt", 3, Bytes{2, '1', '5', 0xFF}, "FSBinInfo: File „plain.txt“ is not a binhex file."},
      {"plain.txt", 1, Bytes{0, 0xFF, 0xFF, 0xFF}, "FSBinInfo: File „plain.txt“ is not a binhex file."},
      {"empty.obj", 3, Bytes{1, '0', 0xFF, 0xFF}, "FSBinInfo: File „empty.obj“ is empty."},
      {"empty.obj", 2, Bytes{0, 0xFF, 0xFF, 0xFF}, "FSBinInfo: File „empty.obj“ is empty."},
  };
  for (const Case& c : cases) {
    PutBytes(kResult, B("xxxxxxx"));
    LogCapture log;
    EXPECT_EQ(FSBinInfo(PutName(c.name), c.type, kResult), 0);
    EXPECT_EQ(FSErrorNumber, 13);
    EXPECT_EQ(Memory(kResult, 4), c.result) << c.name << " " << c.type;
    EXPECT_EQ(log.lines(), Lines{c.line});
  }
  // A missing file also leaves the cleared result.
  PutBytes(kResult, B("xxxxxxx"));
  EXPECT_EQ(FSBinInfo(PutName("none"), 1, kResult), 0);
  EXPECT_EQ(Memory(kResult, 4), (Bytes{0, 0xFF, 0xFF, 0xFF}));
}

TEST_F(WholeFileCallsTest, BinLoadHexTextAtItsOwnOrAGivenAddress) {
  for (int64_t i = 0; i < 16; ++i) mmu_SetByte(0x3000 + i, 0x40 + i, true);
  ASSERT_EQ(FSBinSave(PutName("p.obj"), 0x3000, 0x300F, 5), 1);
  for (int64_t i = 0; i < 16; ++i) mmu_SetByte(0x3000 + i, 0, true);
  // Address -1 loads at the start stored in the file, $3000.
  EXPECT_EQ(FSBinLoad(PutName("p.obj"), -1, 5), 1);
  EXPECT_EQ(FSErrorNumber, 0);
  EXPECT_EQ(Memory(0x3000, 3), (Bytes{0x40, 0x41, 0x42}));
  // A given address moves the whole block: offset $D lands at $500D and holds $4D.
  EXPECT_EQ(FSBinLoad(PutName("p.obj"), 0x5000, 5), 1);
  EXPECT_EQ(Memory(0x500D, 3), (Bytes{0x4D, 0x4E, 0x4F}));
}

TEST_F(WholeFileCallsTest, BinLoadGenericAndEmptyFiles) {
  WriteFile(Root() + "raw.bin", B("ABCDE"));
  WriteFile(Root() + "empty.bin", {});
  {
    LogCapture log;
    // A file without a hex-text header is copied byte for byte to the given address.
    EXPECT_EQ(FSBinLoad(PutName("raw.bin"), 0x2000, 5), 1);
    EXPECT_EQ(FSErrorNumber, 0);
    EXPECT_EQ(Memory(0x2000, 5), B("ABCDE"));
  }
  {
    LogCapture log;
    // An empty generic file returns 0 but leaves the error at 0 and only logs.
    EXPECT_EQ(FSBinLoad(PutName("empty.bin"), 0x2000, 5), 0);
    EXPECT_EQ(FSErrorNumber, 0);
    EXPECT_TRUE(log.contains("FSBinLoad: Generic binary file „empty.bin“ is empty."));
  }
  {
    LogCapture log;
    // With -1 an empty file has no start address to fall back on, so error 13 is set.
    EXPECT_EQ(FSBinLoad(PutName("empty.bin"), -1, 5), 0);
    EXPECT_EQ(FSErrorNumber, 13);
    EXPECT_TRUE(log.contains("FSBinLoad: File „empty.bin“ has no default start-address."));
  }
}

TEST_F(WholeFileCallsTest, BinLoadOfABrokenHexTextIsLoadedAsGenericBytes) {
  // The header line "Start   : zz" holds no readable address, so the file is not taken as hex
  // text.
  const Bytes broken = B("Filename: x\rStart   : zz\r");
  WriteFile(Root() + "broken.obj", broken);
  LogCapture log;
  // All 25 bytes ($19) are copied verbatim, filling $2000 to $2018.
  EXPECT_EQ(FSBinLoad(PutName("broken.obj"), 0x2000, 5), 1);
  EXPECT_EQ(Memory(0x2000, static_cast<int64_t>(broken.size())), broken);
  EXPECT_TRUE(log.contains("FSBinLoad: Loading generic binary file „broken.obj“ with00000019 Bytes to "
                           "00002000...00002018."));
}

TEST_F(WholeFileCallsTest, BinLoadWhereNothingCanBeStoredFails) {
  WriteFile(Root() + "raw.bin", B("ABC"));
  WriteFile(Root() + "broken.obj", B("Filename: x\rStart   : zz\r"));
  struct Case {
    const char* name;
    int64_t address;
    const char* line;
  };
  const Case cases[] = {
      {"raw.bin", 0x7FFFFFFF, "FSBinLoad: File „raw.bin“ cannot be stored at $7FFFFFFF."},
      {"broken.obj", 0x7FFFFFFF, "FSBinLoad: Generic binary file „broken.obj“ cannot be stored at $7FFFFFFF."},
      // Above the free memory below the windows' video blocks.
      {"broken.obj", 0xFFFFFF, "FSBinLoad: Generic binary file „broken.obj“ cannot be stored at $00FFFFFF."},
  };
  // The memory top is set before the loop, so every case runs against the same limit.
  t_param_topMemory = 0xFFFFFF;
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(FSBinLoad(PutName(c.name), c.address, 5), 0) << c.name;
    // Each unstorable load fails with 13, and the log wording depends on the file.
    EXPECT_EQ(FSErrorNumber, 13);
    EXPECT_TRUE(log.contains(c.line)) << c.name;
  }
}

TEST_F(WholeFileCallsTest, FailedSaveKeepsTheOldFile) {
  WriteFile(Root() + "keep.obj", B("old contents"));
  MakeFolder(Root() + "dir");
  struct Case {
    const char* name;
    int64_t first, last;
    int64_t error;
    const char* line;
  };
  // A last address below the first, a range up to the largest int64, a folder and a name outside
  // the root are each refused with their own error number.
  const Case cases[] = {
      {"keep.obj", 0x2000, 0x1FFF, 26, "FSBinSave: File „keep.obj“ could not be saved."},
      {"keep.obj", 0, 0x7FFFFFFFFFFFFFFF, 26, "FSBinSave: File „keep.obj“ could not be saved."},
      {"dir", 0x2000, 0x2001, 13, "FSBinSave: File „dir“ is a folder."},
      {"../out.obj", 0x2000, 0x2001, 6, "FSBinSave: File „../out.obj“ not found."},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(FSBinSave(PutName(c.name), c.first, c.last, 5), 0) << c.name;
    EXPECT_EQ(FSErrorNumber, c.error);
    EXPECT_EQ(log.lines(), Lines{c.line});
  }
  // No failed save touched the old file or created one outside the root.
  EXPECT_EQ(ReadFile(Root() + "keep.obj"), B("old contents"));
  EXPECT_EQ(pathkind(Outside() + "out.obj"), 0);

  // A locked file is not replaced.
  Lock(Root() + "keep.obj");
  LogCapture log;
  EXPECT_EQ(FSBinSave(PutName("keep.obj"), 0x2000, 0x2001, 5), 0);
  EXPECT_EQ(FSErrorNumber, 25);
  EXPECT_EQ(log.lines(), Lines{"FSBinSave: File „keep.obj“ already exists and could not be deleted."});
  EXPECT_EQ(ReadFile(Root() + "keep.obj"), B("old contents"));
}

TEST_F(WholeFileCallsTest, SaveReplacesAnExistingFile) {
  WriteFile(Root() + "p.obj", B("old"));
  mmu_SetByte(0x2000, 0xA9, true);
  EXPECT_EQ(FSBinSave(PutName("p.obj"), 0x2000, 0x2000, 5), 1);
  EXPECT_EQ(FSErrorNumber, 0);
  // Reading the saved file back at $4000 shows both the single byte and processor text "65x" for
  // code 5, so the old "old" contents were replaced.
  const cpu_LoadResult loaded = cpu_LoadBinary(Root() + "p.obj", 0x4000, 5);
  EXPECT_EQ(loaded.cpuName, "65x");
  EXPECT_EQ(mmu_GetByte(0x4000, true), 0xA9);
}

TEST_F(WholeFileCallsTest, RunChecksTheProcessorText) {
  mmu_SetByte(0x2000, 0x60, true);
  ASSERT_EQ(FSBinSave(PutName("p65.obj"), 0x2000, 0x2000, 5), 1);
  ASSERT_EQ(FSBinSave(PutName("p68.obj"), 0x2000, 0x2000, 6), 1);
  WriteFile(Root() + "raw.bin", B("\x60"));
  WriteFile(Root() + "empty.bin", {});
  // The processor text matches "65x", so the byte is loaded at $3000 and the call succeeds.
  EXPECT_EQ(FSBinRun(PutName("p65.obj"), 0x3000, "65x", 5), 1);
  EXPECT_EQ(FSErrorNumber, 0);
  EXPECT_EQ(mmu_GetByte(0x3000, true), 0x60);
  struct Case {
    const char* name;
    const char* line;
  };
  // The code-6 file and the headerless raw.bin both fail the processor check, and the empty file
  // cannot be loaded at all. Every one of them sets error 13.
  for (const Case& c : {Case{"p68.obj", "FSBinRun: Binary file has the wrong cpu-type."},
                        Case{"raw.bin", "FSBinRun: Binary file has the wrong cpu-type."},
                        Case{"empty.bin", "FSBinRun: Binary file „empty.bin“ could not be loaded."}}) {
    // Clearing $4000 before each case keeps one case's load from showing up in the next.
    mmu_SetByte(0x4000, 0, true);
    LogCapture log;
    EXPECT_EQ(FSBinRun(PutName(c.name), 0x4000, "65x", 5), 0) << c.name;
    EXPECT_EQ(FSErrorNumber, 13);
    EXPECT_TRUE(log.contains(c.line)) << c.name;
  }
  // The other family's file was loaded all the same.
  EXPECT_EQ(FSBinRun(PutName("p68.obj"), 0x4000, "65x", 5), 0);
  // The loop's last case left $4000 at 0, so the $60 read here was written by this failed run.
  EXPECT_EQ(mmu_GetByte(0x4000, true), 0x60);
}

}  // namespace
