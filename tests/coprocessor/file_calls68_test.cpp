#include "coprocessor/cop68_machine.h"
#include "filesystem/file_table.h"
#include "filesystem/fs_fixture.h"
#include "filesystem/root_folder.h"
#include "memory/binary_files.h"

namespace {

using namespace cop68;

enum : uint8_t {
  kFSGetError = 0x80, kFSGetPrefix, kFSSetPrefix, kFSCatLoad, kFSCatToBuf, kFSCatInfo,
  kFSCreate = 0x89, kFSOpen, kFSClose, kFSFlush, kFSGetInfo, kFSSetInfo, kFSFreNextBuf,
  kFSReadByte, kFSWriteByte, kFSInsertBytes, kFSDeleteBytes, kFSReadStr, kFSWriteStr, kFSInsertStr,
  kFSSearchStr, kFSDelete, kFSRename, kFSLock, kFSBinInfo, kFSBinLoad, kFSBinSave, kFSBinRun,
};

class Cop68FileCallsTest : public fstest::FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();  // a fresh temporary root folder (and a 65xx memory map)
    machine68::PagesChanged() = true;
    OpenMachine();
  }
  // Runs a file call; Z and V. N is cleared, C kept, and the program goes
  // on after the command byte (FSBinRun: at the loaded code).
  static int64_t Call(uint8_t command) {
    Reg(cpu68_SR) = cpu68_FlagS | N | Z | C;
    Cop(command);
    EXPECT_EQ(Flags() & (N | C), C);
    const bool ran = command == kFSBinRun && (Flags() & Z);
    EXPECT_EQ(Reg(cpu68_PC), ran ? PeekX(8) : kCode + 3);
    return Flags() & (Z | V);
  }
  void WriteText(const String& path, const std::string& text) const { WriteFile(path, B(text)); }
  std::string ReadText(const String& path) const {
    const Bytes bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
  }
};

TEST_F(Cop68FileCallsTest, AProgramWritesReadsRenamesAndDeletesAFile) {
  PutString(0x2000, "new.txt");
  PokeX(0, 0x2000);
  EXPECT_EQ(Call(kFSCreate), Z);
  EXPECT_TRUE(std::filesystem::exists(Root() + "new.txt"));
  WriteText(Root() + "new.txt", "--");

  // FSOpen: name at E0, file number B8, mode B9.
  Poke(8, {2, 1});
  EXPECT_EQ(Call(kFSOpen), Z);
  PutString(0x2100, "Hi");
  PokeX(0, 0x2100);
  EXPECT_EQ(Call(kFSWriteStr), Z);
  Poke(0, {2});
  EXPECT_EQ(Call(kFSClose), Z);
  EXPECT_EQ(ReadText(Root() + "new.txt"), "Hi");

  PokeX(0, 0x2000);
  Poke(8, {3, 0});
  EXPECT_EQ(Call(kFSOpen), Z);
  Poke(0, {0xEE});
  EXPECT_EQ(Call(kFSFreNextBuf), Z);
  EXPECT_EQ(Peek(0), 1);
  // The byte read goes to address 1; at the end of the file V is set.
  Poke(0, {3});
  EXPECT_EQ(Call(kFSReadByte), Z);
  EXPECT_EQ(Peek(1), 'H');
  EXPECT_EQ(Call(kFSReadByte), Z);
  EXPECT_EQ(Call(kFSReadByte), V);
  EXPECT_EQ(Call(kFSClose), Z);

  PutString(0x2200, "old.txt");
  PokeX(0, 0x2000);
  PokeX(8, 0x2200);
  EXPECT_EQ(Call(kFSRename), Z);
  EXPECT_EQ(ReadText(Root() + "old.txt"), "Hi");
  PokeX(0, 0x2200);
  EXPECT_EQ(Call(kFSDelete), Z);
  EXPECT_FALSE(std::filesystem::exists(Root() + "old.txt"));

  // FSGetError hands over the last error number at address 0.
  EXPECT_EQ(Call(kFSDelete), 0);
  EXPECT_EQ(Call(kFSGetError), 0);
  EXPECT_EQ(Peek(0), 6);
  EXPECT_EQ(Call(kFSFreNextBuf), Z);
  EXPECT_EQ(Call(kFSGetError), Z);
  EXPECT_EQ(Peek(0), 0);
}

TEST_F(Cop68FileCallsTest, MemoryImagesAndBinRunForThisFamily) {
  PokeText(0x3000, "0123456789abcdef");
  PutString(0x2000, "mem.obj");
  PokeX(0, 0x2000);
  PokeX(8, 0x3000);
  PokeX(16, 0x300F);
  EXPECT_EQ(Call(kFSBinSave), Z);
  PokeX(8, 0x5000);
  EXPECT_EQ(Call(kFSBinLoad), Z);
  EXPECT_EQ(Peek(0x5000), '0');
  EXPECT_EQ(Peek(0x500F), 'f');
  Poke(8, {4});
  EXPECT_EQ(Call(kFSBinInfo), Z);
  EXPECT_EQ(GetString(0x200), "68QV64");

  // A 65xx image is not run; this family's image is, at E8.
  cpu_SaveBinHex(Root() + "other.obj", 0x3000, 2, "65x", 5);
  PutString(0x2000, "other.obj");
  PokeX(8, 0x6000);
  EXPECT_EQ(Call(kFSBinRun), 0);
  PutString(0x2000, "mem.obj");
  EXPECT_EQ(Call(kFSBinRun), Z);
  EXPECT_EQ(Peek(0x6000), '0');

  PutString(0x2000, "");
  PokeX(0, 0x2000);
  EXPECT_EQ(Call(kFSCatLoad), Z);
  PokeX(0, 0);
  Poke(8, {1});  // the name
  EXPECT_EQ(Call(kFSCatInfo), Z);
  EXPECT_EQ(GetString(0x200), "mem.obj");
}

TEST_F(Cop68FileCallsTest, NamesAndThePrefixStayInsideTheReachableFolders) {
  WriteText(Outside() + "keep.txt", "outside");
  PutString(0x2000, "../keep.txt");
  PokeX(0, 0x2000);
  WindowLog log;
  EXPECT_EQ(Call(kFSDelete), 0);
  EXPECT_EQ(Call(kFSBinLoad), 0);
  EXPECT_TRUE(std::filesystem::exists(Outside() + "keep.txt"));

  MakeFolder(Root() + "sub");
  const std::pair<std::string, int64_t> prefixes[] = {
      {Root() + "sub/", Z}, {Outside(), 0}, {"/", 0}, {Root() + "sub/../../", 0}, {Root() + "none/", 0}};
  for (const auto& [prefix, z] : prefixes) {
    PutString(0x2000, prefix);
    EXPECT_EQ(Call(kFSSetPrefix), z) << prefix;
    EXPECT_EQ(FSPrefix, Root() + "sub/") << prefix;
  }
  // FSGetPrefix writes the prefix as a string; one too long for a string is cut and reported.
  EXPECT_EQ(Call(kFSGetPrefix), Z);
  EXPECT_EQ(GetString(0x2000), Root() + "sub/");
  FSPrefix = "/" + std::string(299, 'p');
  EXPECT_EQ(Call(kFSGetPrefix), 0);
  EXPECT_EQ(GetString(0x2000), FSPrefix.substr(0, 255));
  EXPECT_EQ(FSErrorNumber, 15);
}

TEST_F(Cop68FileCallsTest, AWildParameterBlockGivesErrorsNotCrashes) {
  // Pointers into unmapped memory and beyond the address range.
  machine68::Unmap(0x70000);
  for (const int64_t pointer : {int64_t{0x70000}, int64_t{-1}, INT64_MAX}) {
    PokeX(0, pointer);
    PokeX(8, pointer);
    PokeX(16, pointer);
    for (const uint8_t command : Bytes{kFSCreate, kFSOpen, kFSReadStr, kFSWriteStr, kFSBinSave, kFSBinLoad,
                                       kFSDelete, kFSRename, kFSBinInfo, kFSBinRun}) {
      SCOPED_TRACE(int(command));
      WindowLog log;
      EXPECT_EQ(Call(command) & Z, 0);
    }
  }
}

}  // namespace
