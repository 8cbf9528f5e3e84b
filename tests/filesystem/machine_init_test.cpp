#include "cpu65/cpu65.h"
#include "filesystem/fs_fixture.h"
#include "tools/hostfile.h"
#include "tools/text_buffer.h"

namespace {

using MachineInitTest = fstest::FileSystemTest;

TEST_F(MachineInitTest, InitialisationKeepsWhatAProgramWrote) {
  ASSERT_EQ(OpenWith("kept.txt", B("old"), 1, 1), FSSuccess);
  ASSERT_EQ(FSWriteByte(1, 'N'), FSSuccess);
  cpu_TextBuffer = B("text");
  cpu65_Init(cpu_Type6502, false);
  EXPECT_EQ(ReadFile(Root() + "kept.txt"), B("Nld"));
  EXPECT_FALSE(cpu_FileTable[1].FileIsOpen);
  EXPECT_TRUE(cpu_TextBuffer.empty());
  EXPECT_EQ(FSPrefix, KORVEL_SOURCE_DIR "/QV-Tools/65x/");
  EXPECT_EQ(f_DefaultFolder, FSPrefix);
}

// A write-back that fails at initialisation (here: the file was locked
// meanwhile, which our tools respect even as root) keeps what the program
// wrote in a recovery file that the log line names; a second one of the
// same name and second gets a name of its own. The folders made for it are
// private.
TEST_F(MachineInitTest, AFailedWriteBackIsKeptInARecoveryFile) {
  const String data = Outside() + "data";
  ASSERT_EQ(setenv("XDG_DATA_HOME", data.c_str(), 1), 0);
  for (uint8_t n : {1, 2}) {
    ASSERT_EQ(OpenWith("locked.txt", B("old"), n, 1), FSSuccess);
    ASSERT_EQ(FSWriteStr(n, PutValue("new")), FSSuccess);
  }
  Lock(Root() + "locked.txt");
  LogCapture log;
  FSInitFileTable();
  const std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), 4u);
  std::vector<String> kept;
  for (size_t i = 1; i < 4; i += 2) {
    const String lead = "FSInitFileTable: File #" + std::to_string(i / 2 + 1) +
                        " could not be written back; its contents are kept in „";
    ASSERT_EQ(lines[i].rfind(lead, 0), 0u) << lines[i];
    kept.push_back(lines[i].substr(lead.size(), lines[i].size() - lead.size() - String("“.").size()));
    EXPECT_EQ(kept.back().rfind(data + "/korvel/Recovered/locked.txt.", 0), 0u) << kept.back();
    EXPECT_EQ(ReadFile(kept.back()), B("new"));
  }
  EXPECT_NE(kept[0], kept[1]);
  // What a program wrote is the user's alone.
  struct stat info;
  ASSERT_EQ(stat((data + "/korvel/Recovered").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(ReadFile(Root() + "locked.txt"), B("old"));
  for (const cpu_File& entry : cpu_FileTable) EXPECT_FALSE(entry.FileIsOpen);
}

}  // namespace
