/*
 * Drives the 65 coprocessor's BASIC file services LOAD, SAVE, DEL, RENAME, BLOAD and BSAVE against
 * a root folder and checks what each leaves on disk, in memory and in the error cell at D+222. A
 * service receives a name in one of two ways: a length in A plus a text at the address in D+94/95,
 * or the host text buffer. The cases test refusal of names that leave the root, folders, named
 * pipes, control characters, and locked or empty files. They also check that a failing service
 * keeps what was already there. Error numbers are compared raw, 0 meaning success.
 */
#include <sys/stat.h>

#include "coprocessor/cop65_files.h"
#include "memory/binary_files.h"
#include "windows/text_output.h"

namespace {

using namespace cop65;

// Command numbers passed to Cop; kNameText is where Call places a name in memory.
constexpr uint8_t kLoad = 0x40, kSave = 0x41, kDel = 0x43, kRename = 0x45, kBLoad = 0x4B, kBSave = 0x4C;
constexpr int64_t kNameText = 0x0300;

class Cop65BasicFilesTest : public Cop65FileTest {
 protected:
  void SetUp() override {
    Cop65FileTest::SetUp();
    // Base of the direct page that the SetDirect and Direct offsets in this fixture are taken
    // from.
    cpu65_D = 0x0A00;
  }
  // Runs a service with a name of memory (A bytes at the address in D+94/95)
  // and returns D+222; the error cell starts at a value no service writes.
  static int Call(uint8_t command, const std::string& name) {
    SetDirect(94, {kNameText & 0xFF, kNameText >> 8});
    PokeText(kNameText, name);
    // A carries only the low byte of the length, so a name longer than 255 characters cannot be
    // passed whole.
    cpu65_A = static_cast<uint8_t>(name.size());
    SetDirect(222, {0xEE});
    Cop(command);
    return Direct(222);
  }
  // The BASIC program pointers: start D+103/104, end D+175/176.
  static void Program(uint16_t start, uint16_t end) {
    // Both pointers are stored little-endian, low byte first.
    SetDirect(103, {uint8_t(start), uint8_t(start >> 8)});
    SetDirect(175, {uint8_t(end), uint8_t(end >> 8)});
  }
  static int Word(uint8_t offset) { return Direct(offset) | Direct(offset + 1) << 8; }
  // Runs a service whose name is the host text buffer.
  static int CallWithBuffer(uint8_t command, const std::string& name) {
    cpu_TextBuffer = B(name);
    SetDirect(222, {0xEE});
    Cop(command);
    return Direct(222);
  }
  // ASSERT inside a void helper ends only this helper; the calling test carries on.
  void MakeFifo(const String& path) const { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }
};

TEST_F(Cop65BasicFilesTest, SaveThenLoadRestoresTheProgram) {
  PokeText(0x0801, "10 PRINT 1234567");
  Program(0x0801, 0x0811);
  // Save lowers the extension but keeps the case of the name, giving Test.fpbas.
  EXPECT_EQ(Call(kSave, "Test.FPBAS"), 0);
  EXPECT_TRUE(Exists(Root() + "Test.fpbas"));
  EXPECT_FALSE(Exists(Root() + "Test.FPBAS"));

  PokeText(0x0801, std::string(16, '\0'));
  // A start pointer of 0 lets Load place the program at the address recorded in the file.
  Program(0, 0);
  cpu_TextBuffer = B("left");
  EXPECT_EQ(Call(kLoad, "Test"), 0);  // loaded where the file says
  EXPECT_EQ(PeekText(0x0801, 16), "10 PRINT 1234567");
  EXPECT_EQ(Word(103), 0x0801);
  EXPECT_EQ(Word(175), 0x0811);
  // D+105/106 is set to the program end as well.
  EXPECT_EQ(Word(105), 0x0811);
  EXPECT_TRUE(cpu_TextBuffer.empty());

  // A start pointer loads there, in the data bank, whatever the file records.
  cpu65_DBR = 0x050000;
  // With start $0901 the 16 bytes go to $050901 and the end pointer becomes $0911, the file's
  // length added to the new start.
  Program(0x0901, 0);
  EXPECT_EQ(Call(kLoad, "test.fpbas"), 6);  // names keep their case
  EXPECT_EQ(Call(kLoad, "Test.fpbas"), 0);
  EXPECT_EQ(PeekText(0x050901, 16), "10 PRINT 1234567");
  EXPECT_EQ(Word(103), 0x0901);
  EXPECT_EQ(Word(175), 0x0911);
}

// Each refused name gives 6, except the empty file, which gives 13, and in every case Load empties
// the text buffer.
TEST_F(Cop65BasicFilesTest, LoadRefusesWhatIsNoFileOfTheFolder) {
  MakeFolder(Root() + "Dir.fpbas");
  WriteText(Outside() + "out.fpbas", "Filename: out");
  WriteText(Root() + "empty.fpbas", "");
  MakeFifo(Root() + "pipe.fpbas");
  const std::pair<std::string, int> cases[] = {
      {"missing", 6}, {"Dir", 6},  {"../out", 6}, {Outside() + "out", 6},
      {"pi\x01pe", 6}, {"pipe", 6}, {"empty", 13},
  };
  for (const auto& [name, error] : cases) {
    cpu_TextBuffer = B("left");
    EXPECT_EQ(Call(kLoad, name), error) << name;
    EXPECT_TRUE(cpu_TextBuffer.empty());
  }
}

TEST_F(Cop65BasicFilesTest, LoadWithoutANameAsks) {
  PokeText(0x0801, "ABCD");
  // The file is written directly, so it is already present when Load asks for a name.
  cpu_SaveBinHex(Root() + "Prog.fpbas", 0x0801, 4, "65x", 5);
  PokeText(0x0801, "----");
  Program(0, 0);
  // Escape is queued before the call so that the name dialog is answered with a cancel.
  Key(27);
  EXPECT_EQ(Call(kLoad, ".fpbas"), 6);  // only the extension: no name; then cancelled
  // Enter accepts the chooser's selection, which loads Prog.fpbas back over the dashes.
  Key(13);
  EXPECT_EQ(Call(kLoad, ""), 0);
  EXPECT_EQ(PeekText(0x0801, 4), "ABCD");
}

TEST_F(Cop65BasicFilesTest, SaveKeepsTheOldFileWhenItCannotWrite) {
  WriteText(Root() + "locked.fpbas", "old");
  Lock(Root() + "locked.fpbas");
  MakeFolder(Root() + "Dir.fpbas");
  MakeFifo(Root() + "pipe.fpbas");
  Program(0x0801, 0x0811);
  const std::pair<std::string, int> cases[] = {
      {"locked", 10}, {"Dir", 26}, {"pipe", 26}, {"no/such/folder", 26}, {"../out", 6}, {"a\rb", 6},
  };
  // A locked target gives 10, an unwritable target 26, and a name leaving the root or holding a CR
  // 6.
  for (const auto& [name, error] : cases) EXPECT_EQ(Call(kSave, name), error) << name;
  EXPECT_EQ(ReadText(Root() + "locked.fpbas"), "old");
  EXPECT_TRUE(std::filesystem::is_directory(Root() + "Dir.fpbas"));
  EXPECT_TRUE(std::filesystem::is_fifo(Root() + "pipe.fpbas"));
  EXPECT_FALSE(Exists(Outside() + "out.fpbas"));
  // A program that ends where it starts has nothing to save.
  Program(0x0801, 0x0801);
  EXPECT_EQ(Call(kSave, "nothing"), 13);
  EXPECT_FALSE(Exists(Root() + "nothing.fpbas"));
}

TEST_F(Cop65BasicFilesTest, SaveWithoutANameAsks) {
  PokeText(0x0801, "xy");
  Program(0x0801, 0x0803);
  Keys("Typed\r");
  EXPECT_EQ(Call(kSave, ""), 0);
  EXPECT_TRUE(Exists(Root() + "Typed.fpbas"));
  // Cancelling the typed name gives 13 here, where LOAD's cancel gave 6.
  Key(27);
  EXPECT_EQ(Call(kSave, ""), 13);
}

TEST_F(Cop65BasicFilesTest, Delete) {
  WriteText(Root() + "gone.txt", "x");
  WriteText(Root() + "locked.txt", "x");
  Lock(Root() + "locked.txt");
  WriteText(Outside() + "out.txt", "x");
  MakeFolder(Root() + "Dir");
  const std::pair<std::string, int> cases[] = {
      {"gone.txt", 0}, {"gone.txt", 6}, {"Dir", 6}, {"locked.txt", 10}, {"../out.txt", 6}, {Outside() + "out.txt", 6},
  };
  // Delete leaves the host text buffer as it was, and a second delete of the same name finds
  // nothing and gives 6.
  for (const auto& [name, error] : cases) {
    cpu_TextBuffer = B("kept");
    EXPECT_EQ(Call(kDel, name), error) << name;
    EXPECT_EQ(Buffer(), "kept");
  }
  EXPECT_TRUE(Exists(Root() + "locked.txt"));
  EXPECT_TRUE(Exists(Outside() + "out.txt"));
  EXPECT_TRUE(Exists(Root() + "Dir"));
}

TEST_F(Cop65BasicFilesTest, RenameTakesAPlainNewName) {
  WriteText(Root() + "old.txt", "old");
  WriteText(Root() + "other.txt", "other");
  struct Case {
    std::string from;  // the host text buffer
    std::string to;    // the name in memory
    int error;
  };
  // A target that exists, including the source itself, gives 17 and touches neither file; bad
  // sources and targets give 6.
  const Case cases[] = {
      {"old.txt", "other.txt", 17},  // taken: both files stay
      {"missing", "x", 6},
      {"old.txt", "../escape.txt", 6},
      {"old.txt", "sub/x", 6},
      {"old.txt", "a\rb", 6},
      {"old.txt", "..", 6},
      {"old.txt", "old.txt", 17},  // its own name is taken too
      {"../old.txt", "x", 6},
      {"old.txt", "new.txt", 0},
  };
  // Each call empties the text buffer whether or not the rename succeeds.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + " -> " + c.to);
    cpu_TextBuffer = B(c.from);
    EXPECT_EQ(Call(kRename, c.to), c.error);
    EXPECT_TRUE(cpu_TextBuffer.empty());
  }
  EXPECT_EQ(ReadText(Root() + "new.txt"), "old");
  EXPECT_EQ(ReadText(Root() + "other.txt"), "other");
  EXPECT_FALSE(Exists(Root() + "old.txt"));
  EXPECT_FALSE(Exists(Outside() + "escape.txt"));
  EXPECT_FALSE(Exists(Root() + "a\rb"));
}

TEST_F(Cop65BasicFilesTest, RenameAsksForWhatIsMissing) {
  WriteText(Root() + "only.txt", "x");
  // An empty text buffer makes Rename ask for the file first.
  cpu_TextBuffer.clear();
  Key(13);  // the file
  EXPECT_EQ(Call(kRename, "picked.txt"), 0);
  EXPECT_TRUE(Exists(Root() + "picked.txt"));
  // The new name's box starts with the old name.
  cpu_TextBuffer = B("picked.txt");
  // The typed 2 is appended to the prefilled old name, so the result is picked.txt2.
  Keys("2\r");
  EXPECT_EQ(Call(kRename, ""), 0);
  EXPECT_TRUE(Exists(Root() + "picked.txt2"));
}

TEST_F(Cop65BasicFilesTest, BSaveThenBLoad) {
  PokeText(0x1000, std::string(256, 'm'));
  // B:A give the start $1000 and Y:X the length $0100; afterwards D+60/61 holds the start and
  // D+62/63 the last address, $10FF, not the end.
  cpu65_B = 0x10;
  cpu65_A = 0x00;
  cpu65_Y = 0x01;
  cpu65_X = 0x00;
  EXPECT_EQ(CallWithBuffer(kBSave, "DATA.BIN"), 0);
  EXPECT_TRUE(Exists(Root() + "DATA.bin"));
  EXPECT_EQ(Word(60), 0x1000);
  EXPECT_EQ(Word(62), 0x10FF);
  EXPECT_TRUE(cpu_TextBuffer.empty());

  PokeText(0x1000, std::string(256, '\0'));
  // With B:A zero, BLOAD uses the address stored in the file.
  cpu65_B = 0;
  cpu65_A = 0;
  EXPECT_EQ(CallWithBuffer(kBLoad, "DATA.bin"), 0);  // at its own address
  EXPECT_EQ(PeekText(0x10FF, 1), "m");
  EXPECT_EQ(Word(60), 0x1000);
  EXPECT_EQ(Word(62), 0x10FF);
  // A nonzero B:A of $2000 overrides the file's address, and the data bank adds $030000, so the
  // last byte lands at $0320FF.
  cpu65_DBR = 0x030000;
  cpu65_B = 0x20;
  EXPECT_EQ(CallWithBuffer(kBLoad, "DATA.bin"), 0);
  EXPECT_EQ(PeekText(0x0320FF, 1), "m");
  EXPECT_EQ(Word(60), 0x2000);
  EXPECT_EQ(Word(62), 0x20FF);
  // A failed load clears both address words.
  EXPECT_EQ(CallWithBuffer(kBLoad, "missing.bin"), 6);
  EXPECT_EQ(Word(60), 0);
  EXPECT_EQ(Word(62), 0);
}

TEST_F(Cop65BasicFilesTest, BSaveChecksItsRangeAndTarget) {
  WriteText(Root() + "locked.bin", "old");
  Lock(Root() + "locked.bin");
  struct Case {
    std::string name;
    int64_t dbr;
    uint16_t start, length;
    int error;
  };
  // In bank $FF, $FFF0 plus $10 ends exactly at the last byte $FFFFFF and is accepted, while $FFF8
  // plus $10 runs 8 bytes beyond it and gives 13.
  const Case cases[] = {
      {"empty", 0, 0x1000, 0, 13},
      {"beyond", 0xFF0000, 0xFFF8, 0x10, 13},  // past the end of memory
      {"last", 0xFF0000, 0xFFF0, 0x10, 0},     // up to the last byte
      {"locked", 0, 0x1000, 1, 10},
      {"../out", 0, 0x1000, 1, 6},
      {".bin", 0, 0x1000, 1, 13},  // no name left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cpu65_DBR = c.dbr;
    cpu65_B = c.start >> 8;
    cpu65_A = c.start & 0xFF;
    cpu65_Y = c.length >> 8;
    cpu65_X = c.length & 0xFF;
    EXPECT_EQ(CallWithBuffer(kBSave, c.name), c.error);
    // A file exists afterwards only after a success, or where one existed before, as with the
    // locked file.
    EXPECT_EQ(Exists(Root() + c.name + ".bin"), c.error == 0 || c.name == "locked");
  }
  EXPECT_EQ(ReadText(Root() + "locked.bin"), "old");
  EXPECT_FALSE(Exists(Outside() + "out.bin"));
}

}  // namespace
