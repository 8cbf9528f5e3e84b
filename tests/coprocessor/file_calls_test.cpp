/*
 * Drives the coprocessor's file calls through Cop, with a parameter block in the direct page at D.
 * Each test checks the Z flag, the fixed result addresses 0, 1 and $200, the host files under
 * Root(), FSPrefix and FSErrorNumber. Pointers and small values go in with SetDirect and
 * SetDirectLong, and strings with PutString. Later calls often reuse what an earlier call left in
 * the block, so the order of steps inside a test matters.
 */
#include "coprocessor/cop65_files.h"
#include "filesystem/file_table.h"
#include "memory/binary_files.h"

namespace {

using namespace cop65;

// Values run on from each explicit number, so kFSCatInfo is $85, kFSCreate is $89 and kFSBinRun is
// $9E.
enum : uint8_t {
  kFSError = 0x80, kFSGetPrefix, kFSSetPrefix, kFSCatLoad, kFSCatToBuf, kFSCatInfo,
  kFSCreate = 0x89, kFSOpen, kFSClose, kFSFlush, kFSGetInfo, kFSSetInfo, kFSFreNextBuf,
  kFSReadByte, kFSWriteByte, kFSInsertBytes, kFSDeleteBytes, kFSReadStr, kFSWriteStr, kFSInsertStr,
  kFSSearchStr, kFSDelete, kFSRename, kFSLock, kFSBinInfo, kFSBinLoad, kFSBinSave, kFSBinRun,
};

class Cop65FileCallsTest : public Cop65FileTest {
 protected:
  void SetUp() override {
    Cop65FileTest::SetUp();
    // The parameter block lies away from the result addresses and runs across
    // a page boundary: the second pointer spans $0D00.
    cpu65_D = 0x0CFC;
  }
  // Runs a file call and returns Z.
  static int Call(uint8_t command) {
    // Z is primed with 2, which neither outcome uses, so a call that leaves Z untouched fails
    // instead of passing on a stale 0 or 1.
    cpu65_FlagZ = 2;
    Cop(command);
    return cpu65_FlagZ;
  }
};

TEST_F(Cop65FileCallsTest, ParametersComeFromTheDirectPageResultsGoToFixedAddresses) {
  WriteText(Root() + "a.txt", "x");
  PutString(0x2000, "a.txt");
  SetDirectLong(0, 0x2000);
  SetDirect(4, {3, 0});
  // D+0 holds the name pointer, D+4 holds file number 3 and D+5 holds mode 0.
  EXPECT_EQ(Call(kFSOpen), 1);
  EXPECT_TRUE(cpu_FileTable[3].FileIsOpen);
  Poke(0, {0xEE});
  // With file 3 open, the next free number reported is 1; writing 0xEE first shows that address 0
  // is really overwritten.
  EXPECT_EQ(Call(kFSFreNextBuf), 1);
  EXPECT_EQ(Peek(0), 1);
  EXPECT_EQ(Direct(0), 0x00);  // D+0 keeps the pointer's low byte

  // The byte read goes to address 1; at the end V tells so and FSClose leaves V alone.
  SetDirect(0, {3});
  EXPECT_EQ(Call(kFSReadByte), 1);
  EXPECT_EQ(cpu65_FlagV, 0);
  EXPECT_EQ(Peek(1), 'x');
  // Past the single byte the read gives Z = 0, V = 1 and a 0 at address 1.
  EXPECT_EQ(Call(kFSReadByte), 0);
  EXPECT_EQ(cpu65_FlagV, 1);
  EXPECT_EQ(Peek(1), 0);
  EXPECT_EQ(Call(kFSClose), 1);
  EXPECT_EQ(cpu65_FlagV, 1);

  // FSError hands over the last error number at address 0.
  PutString(0x2000, "missing");
  SetDirect(4, {4, 0});
  // D+0 still points at $2000, so only the string changes. The failed open stores error 6, and
  // FSError answers Z = 0 while the error is nonzero.
  EXPECT_EQ(Call(kFSOpen), 0);
  EXPECT_EQ(Call(kFSError), 0);
  EXPECT_EQ(Peek(0), 6);
  EXPECT_EQ(Call(kFSFreNextBuf), 1);
  EXPECT_EQ(Call(kFSError), 1);
  EXPECT_EQ(Peek(0), 0);
}

TEST_F(Cop65FileCallsTest, AProgramWritesRenamesLocksAndDeletesAFile) {
  PutString(0x2000, "new.txt");
  SetDirectLong(0, 0x2000);
  EXPECT_EQ(Call(kFSCreate), 1);
  EXPECT_TRUE(Exists(Root() + "new.txt"));

  WriteText(Root() + "data.txt", "----------");
  PutString(0x2000, "data.txt");
  PutString(0x2100, "Hello");
  PutString(0x2200, "renamed.txt");
  SetDirect(4, {2, 1});  // file 2, for writing
  EXPECT_EQ(Call(kFSOpen), 1);
  SetDirectLong(0, 0x2100);
  EXPECT_EQ(Call(kFSWriteStr), 1);
  // D+0 is the file, D+1 the count 3 and D+2 the byte. "Hello" overwrote five of the ten dashes
  // and three '!' follow, giving 13 characters.
  SetDirect(0, {2, 3, '!'});
  EXPECT_EQ(Call(kFSInsertBytes), 1);
  EXPECT_EQ(Call(kFSClose), 1);
  EXPECT_EQ(ReadText(Root() + "data.txt"), "Hello!!!-----");

  SetDirectLong(0, 0x2000);
  // Rename takes the old name from D+0 and the new one from D+4.
  SetDirectLong(4, 0x2200);
  EXPECT_EQ(Call(kFSRename), 1);
  EXPECT_TRUE(Exists(Root() + "renamed.txt"));
  SetDirectLong(0, 0x2200);
  // D+4 = 1 locks and 0 unlocks; a locked file is not deleted.
  SetDirect(4, {1});
  EXPECT_EQ(Call(kFSLock), 1);
  EXPECT_EQ(Call(kFSDelete), 0);  // locked
  EXPECT_TRUE(Exists(Root() + "renamed.txt"));
  SetDirect(4, {0});
  EXPECT_EQ(Call(kFSLock), 1);
  EXPECT_EQ(Call(kFSDelete), 1);
  EXPECT_FALSE(Exists(Root() + "renamed.txt"));
}

TEST_F(Cop65FileCallsTest, MemoryImagesAndTheCatalogue) {
  PokeText(0x3000, "0123456789abcdef");
  PutString(0x2000, "mem.obj");
  SetDirectLong(0, 0x2000);
  SetDirectLong(4, 0x3000);
  // 0xFF00300F counts as $00300F, so the 16 bytes $3000–$300F are saved. The load below goes to
  // the address at D+4.
  SetDirectLong(8, 0xFF00300F);  // only 24 bits of an address count
  EXPECT_EQ(Call(kFSBinSave), 1);
  SetDirectLong(4, 0x5000);
  EXPECT_EQ(Call(kFSBinLoad), 1);
  EXPECT_EQ(PeekText(0x5000, 16), "0123456789abcdef");
  // Selector 4 asks BinInfo for the family tag, written as a string at $200.
  SetDirect(4, {4});
  EXPECT_EQ(Call(kFSBinInfo), 1);
  EXPECT_EQ(GetString(0x200), "65x");

  PutString(0x2000, "");
  SetDirectLong(0, 0x2000);
  EXPECT_EQ(Call(kFSCatLoad), 1);
  SetDirectLong(0, 0);
  SetDirect(4, {1});  // the name
  EXPECT_EQ(Call(kFSCatInfo), 1);
  EXPECT_EQ(GetString(0x200), "mem.obj");
  // $01000000 is not cut to 24 bits, so it is out of range and gives Z = 0.
  SetDirectLong(0, 0x01000000);  // the entry number is taken whole
  EXPECT_EQ(Call(kFSCatInfo), 0);
  EXPECT_EQ(Call(kFSCatToBuf), 1);
  EXPECT_NE(Buffer().find("mem.obj"), std::string::npos);
}

TEST_F(Cop65FileCallsTest, BinRunContinuesOnlyAtLoadedCodeForThisFamily) {
  Poke(0x3000, {0xEA, 0xEA});
  cpu_SaveBinHex(Root() + "other.obj", 0x3000, 2, "68QV64", 6);
  cpu_SaveBinHex(Root() + "own.obj", 0x3000, 2, "65x", 5);
  PutString(0x2000, "other.obj");
  SetDirectLong(0, 0x2000);
  SetDirectLong(4, 0x4000);
  // A file saved for another family is not run: Z = 0 and the PC only steps past the two-byte COP.
  EXPECT_EQ(Call(kFSBinRun), 0);
  EXPECT_EQ(cpu65_PC, kCode + 2);
  PutString(0x2000, "own.obj");
  EXPECT_EQ(Call(kFSBinRun), 1);
  EXPECT_EQ(cpu65_PC, 0x4000);
  EXPECT_EQ(Peek(0x4000), 0xEA);
}

TEST_F(Cop65FileCallsTest, PrefixStaysInsideTheReachableFolders) {
  MakeFolder(Root() + "sub");
  struct Case {
    std::string prefix;
    int z;
    String after;
  };
  const Case cases[] = {
      {Root() + "sub/", 1, Root() + "sub/"},
      {Outside(), 0, Root() + "sub/"},
      {"/", 0, Root() + "sub/"},
      {Root() + "sub/../../", 0, Root() + "sub/"},
      {Root() + "x\ry/", 0, Root() + "sub/"},
      {Root(), 1, Root()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    PutString(0x2000, c.prefix);
    SetDirectLong(0, 0x2000);
    WindowLog log;
    // A rejected prefix keeps the old FSPrefix and sets error 6.
    EXPECT_EQ(Call(kFSSetPrefix), c.z);
    EXPECT_EQ(FSPrefix, c.after);
    EXPECT_EQ(FSErrorNumber, c.z ? 0 : 6);
  }
  // FSGetPrefix writes the prefix as a string; one too long for a string is cut and reported.
  SetDirectLong(0, 0x2000);
  EXPECT_EQ(Call(kFSGetPrefix), 1);
  EXPECT_EQ(GetString(0x2000), Root());
  EXPECT_EQ(FSErrorNumber, 0);
  FSPrefix = "/" + std::string(299, 'p');
  // A 300-character prefix is cut to 255 characters, with Z = 0 and error 15.
  EXPECT_EQ(Call(kFSGetPrefix), 0);
  EXPECT_EQ(GetString(0x2000), FSPrefix.substr(0, 255));
  EXPECT_EQ(FSErrorNumber, 15);
}

TEST_F(Cop65FileCallsTest, AWildParameterBlockGivesErrorsNotCrashes) {
  // The block runs off the end of memory and its pointers lead nowhere.
  cpu65_D = 0xFFFFFA;
  // D = $FFFFFA leaves six bytes below the top of 24-bit memory; each command must give Z = 0.
  for (const uint8_t command : Bytes{kFSCreate, kFSOpen, kFSReadStr, kFSWriteStr, kFSBinSave, kFSBinLoad,
                                     kFSDelete, kFSRename, kFSBinInfo, kFSGetInfo}) {
    SCOPED_TRACE(int(command));
    WindowLog log;
    EXPECT_EQ(Call(command), 0);
  }
  // FreNextBuf reads nothing from the block, so it still succeeds and writes 1 at address 0.
  EXPECT_EQ(Call(kFSFreNextBuf), 1);
  EXPECT_EQ(Peek(0), 1);
}

}  // namespace
