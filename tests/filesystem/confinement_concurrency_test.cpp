// File calls racing a link swap: a folder and a file of the root folder keep
// trading places with links to an outside folder and file while a program
// creates, saves, opens, changes and closes files through them. Whatever
// wins each race, nothing outside is ever read, created or changed.
#include <fcntl.h>
#include <stdio.h>

#include <atomic>
#include <map>
#include <thread>

#include "filesystem/fs_fixture.h"
#include "filesystem/whole_file_calls.h"
#include "tools/hostfile.h"

namespace {

class ConfinementRaceTest : public fstest::BothResolversTest {
 protected:
  // The names in a folder with their contents.
  static std::map<String, Bytes> Contents(const String& folder) {
    std::map<String, Bytes> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      contents[entry.path().filename()] = Bytes(std::istreambuf_iterator<char>(in), {});
    }
    return contents;
  }
};

INSTANTIATE_TEST_SUITE_P(Resolvers, ConfinementRaceTest, ::testing::Values(true, false), fstest::ResolverName);

TEST_P(ConfinementRaceTest, ALinkSwappedInDuringACallNeverLeadsOut) {
  const String away = Outside() + "away/";
  MakeFolder(away);
  WriteFile(away + "x.txt", B("outside"));
  WriteFile(away + "f.txt", B("outside"));
  WriteFile(Outside() + "f.txt", B("outside"));
  MakeFolder(Root() + "dir");
  WriteFile(Root() + "dir/x.txt", B("inside"));
  WriteFile(Root() + "f.txt", B("inside"));
  // The stand-ins: absolute and relative links to the outside folder and file.
  ASSERT_EQ(symlink(away.c_str(), (Root() + "dir-link").c_str()), 0);
  ASSERT_EQ(symlink("../f.txt", (Root() + "f-link").c_str()), 0);
  const auto awayBefore = Contents(away);
  const auto outsideFile = ReadFile(Outside() + "f.txt");

  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    const String root = Root();
    while (!stop.load(std::memory_order_relaxed)) {
      renameat2(AT_FDCWD, (root + "dir").c_str(), AT_FDCWD, (root + "dir-link").c_str(), RENAME_EXCHANGE);
      renameat2(AT_FDCWD, (root + "f.txt").c_str(), AT_FDCWD, (root + "f-link").c_str(), RENAME_EXCHANGE);
    }
  });

  LogCapture quiet;
  for (int i = 0; i < 300; ++i) {
    const String n = std::to_string(i);
    FSCreate(PutName("dir/new" + n));
    FSBinSave(PutName("dir/save" + n + ".obj"), 0x1000, 0x100F, 5);
    if (const auto file = FSResolvePath("dir/x.txt")) setbinarytofile(*file, B("inside " + n));
    for (const char* name : {"f.txt", "dir/x.txt"}) {
      if (FSOpen(1, 1, PutName(name)) != FSSuccess) continue;
      EXPECT_NE(BufferOf(1), B("outside")) << name;
      FSWriteStr(1, PutValue("program data"));
      // A write-back refused now keeps the buffer open: drop it for the next round.
      if (FSClose(1) != FSSuccess) cpu_FileTable[1] = cpu_File{};
    }
    if (const auto file = FSResolvePath("f.txt")) {
      EXPECT_NE(getbinaryfromfile(*file), B("outside"));
    }
  }
  stop = true;
  swapper.join();

  EXPECT_EQ(Contents(away), awayBefore);
  EXPECT_EQ(ReadFile(Outside() + "f.txt"), outsideFile);
}

}  // namespace
