#include "cpu65/cpu65.h"
#include "filesystem/fs_fixture.h"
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

}  // namespace
