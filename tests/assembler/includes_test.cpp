// Includes: where a name is looked for, where the lines go, and the limits.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assembler/source_reader.h"
#include "assembler_fixture.h"
#include "support/log_capture.h"

namespace {

using asmtest::Peek;
using asmtest::TempFolder;
using Bytes8 = std::vector<uint8_t>;

// Assembles the source file of the folder as the application does: read
// from its path, which gives the folder that relative names start in.
void AssembleFile(const TempFolder& folder, const std::string& name) {
  asmtest::Use("6502");
  asm_optSource = asm_optSymbols = asm_optStatistic = asm_optBinary = false;
  asm_optBinarySave = asm_optPrinter = false;
  asm_Assemble(B(folder.Read(name)), folder.Path() + name, 139);
}

class Includes : public ::testing::Test {
 protected:
  void SetUp() override {
    asm_LibraryFolder65 = libraries_.Path() + "65x/";
    asm_LibraryFolder68 = libraries_.Path() + "68x/";
  }
  void TearDown() override { asm_LibraryFolder65 = asm_LibraryFolder68 = ""; }

  TempFolder source_;
  TempFolder libraries_;
};

TEST_F(Includes, LinesAreAssembledWhereTheIncludeStands) {
  source_.Write("main.asm", "ORG $1000\nDCB 1\nINS part.asm\nDCB 4\nASM \"part.asm\"\nDCB 5");
  source_.Write("part.asm", "DCB 2\r\nDCB 3\r\n");
  AssembleFile(source_, "main.asm");
  // A file named twice is included twice.
  EXPECT_EQ(Peek(0x1000, 7), (Bytes8{1, 2, 3, 4, 2, 3, 5}));
  EXPECT_EQ(asm_errorCount, 0);
  const std::vector<std::string> e = asmtest::Entries();
  ASSERT_EQ(e.size(), 10u);
  EXPECT_EQ(e[2], asmtest::Entry(0x1001, "", "INS part.asm"));
  EXPECT_EQ(e[6], asmtest::Entry(0x1004, "", "ASM \"part.asm\""));
}

TEST_F(Includes, LookedUpBesideTheIncludingFileThenInTheLibraries) {
  source_.Write("main.asm", "ORG $1000\nINS sub/a.asm\nINS \"b.asm\"\nINS c.asm\nINS d.asm");
  // A nested include starts beside the file that names it.
  source_.Write("sub/a.asm", "DCB 1\nINS a2.asm");
  source_.Write("sub/a2.asm", "DCB 2");
  libraries_.Write("65x/b.asm", "DCB 3");
  libraries_.Write("65x/KorBasicLibrary/c.asm", "DCB 4");
  libraries_.Write("68x/KorBasicLibrary/d.asm", "DCB 5");
  libraries_.Write("68x/c.asm", "DCB 99");  // the 65xx library comes first
  AssembleFile(source_, "main.asm");
  EXPECT_EQ(asm_errorCount, 0);
  EXPECT_EQ(Peek(0x1000, 5), (Bytes8{1, 2, 3, 4, 5}));
}

TEST_F(Includes, MissingFileIsALibraryError) {
  source_.Write("main.asm", "ORG $1000\nINS \"nothere.asm\"\nDCB 1");
  LogCapture log;
  AssembleFile(source_, "main.asm");
  EXPECT_TRUE(log.contains("INS-Path not found: '" + asm_LibraryFolder68 + "KorBasicLibrary/nothere.asm'"));
  EXPECT_EQ(asm_errorCount, 1);
  const std::vector<std::string> e = asmtest::Entries();
  ASSERT_GE(e.size(), 4u);
  EXPECT_EQ(e[3], "");
  EXPECT_EQ(e[4], "*** Error: Library could not be loaded: nothere.asm: INS\"nothere.asm\"");
  EXPECT_EQ(Peek(0x1000, 1), Bytes8{1});
}

TEST_F(Includes, NeverFromTheWorkingFolder) {
  TempFolder working;
  working.Write("inc.asm", "DCB 7");
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(working.Path().c_str()), 0);
  source_.Write("main.asm", "ORG $1000\nINS inc.asm");
  AssembleFile(source_, "main.asm");
  const int64_t errorsBeside = asm_errorCount;
  // Without a folder of its own the source names nothing beside it either.
  asmtest::Use("6502");
  asm_optBinarySave = asm_optPrinter = false;
  asm_Assemble(B("INS inc.asm"), "main.asm", 139);
  const int64_t errorsWithoutFolder = asm_errorCount;
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(errorsBeside, 1);
  EXPECT_EQ(errorsWithoutFolder, 1);
}

TEST_F(Includes, ACycleAndTooDeepANestingAreRefused) {
  // a includes b, b includes a again.
  source_.Write("main.asm", "ORG $1000\nINS a.asm\nDCB 9");
  source_.Write("a.asm", "DCB 1\nINS b.asm");
  source_.Write("b.asm", "DCB 2\nINS a.asm\nDCB 3");
  LogCapture log;
  AssembleFile(source_, "main.asm");
  EXPECT_EQ(asm_errorCount, 1);
  EXPECT_EQ(Peek(0x1000, 4), (Bytes8{1, 2, 3, 9}));
  EXPECT_TRUE(log.contains("INS-File includes itself: '" + source_.Path() + "a.asm'"));

  // f1 to f16 may be open at once, f17 no more.
  for (int k = 1; k <= 17; ++k)
    source_.Write("f" + std::to_string(k) + ".asm", "INS f" + std::to_string(k + 1) + ".asm\nDCB " + std::to_string(k));
  source_.Write("deep.asm", "ORG $2000\nINS f1.asm");
  AssembleFile(source_, "deep.asm");
  EXPECT_EQ(asm_errorCount, 1);
  const std::vector<std::string> e = asmtest::Entries();
  EXPECT_NE(std::find(e.begin(), e.end(), "*** Error: Library could not be loaded: f17.asm: INSf17.asm"), e.end());
  Bytes8 expected;
  for (int k = 16; k >= 1; --k) expected.push_back(static_cast<uint8_t>(k));
  EXPECT_EQ(Peek(0x2000, 16), expected);
}

// A module that nothing uses is skipped up to its MDE, or to the end of the
// file it began in: the lines after the INS still count.
TEST_F(Includes, ASkippedModuleEndsWithTheFileItBeganIn) {
  const struct {
    const char* main;
    const char* lib;    // lib.asm
    const char* inner;  // inner.asm, which lib.asm may include
    Bytes8 bytes;       // assembled from $1000 on, and nothing more
  } cases[] = {
      {"NOP\nINS lib.asm\nLDA #$42\nSTA $0400\nRTS", "MDL UNUSED\nNOP", "",
       {0xEA, 0xA9, 0x42, 0x8D, 0x00, 0x04, 0x60}},
      // A later module of the source is skipped by itself, and only up to its MDE.
      {"NOP\nINS lib.asm\nLDA #$42\nMDL X\nNOP\nMDE\nRTS", "MDL UNUSED\nNOP", "", {0xEA, 0xA9, 0x42, 0x60}},
      {"NOP\nINS lib.asm\nRTS", "MDL UNUSED\nNOP\nMDE\nDCB 7", "", {0xEA, 0x07, 0x60}},
      // Nested: the skip ends with the innermost file, its includer goes on.
      {"NOP\nINS lib.asm\nRTS", "DCB 1\nINS inner.asm\nDCB 2", "DCB 3\nMDL UNUSED\nNOP", {0xEA, 1, 3, 2, 0x60}},
      // A module skipped in the source passes over an include in it.
      {"NOP\nMDL UNUSED\nINS lib.asm\nMDE\nRTS", "DCB 1", "", {0xEA, 0x60}},
      {"NOP\nMDL UNUSED\nINS lib.asm\nRTS", "DCB 1", "", {0xEA}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.main);
    source_.Write("main.asm", std::string("@MODULESAUTO\nCPU 6502\nORG $1000\n") + c.main);
    source_.Write("lib.asm", c.lib);
    source_.Write("inner.asm", c.inner);
    AssembleFile(source_, "main.asm");
    EXPECT_EQ(asm_errorCount, 0);
    const auto size = static_cast<int64_t>(c.bytes.size());
    EXPECT_EQ(asm_address, 0x1000 + size);
    EXPECT_EQ(Peek(0x1000, size), c.bytes);
  }
}

}  // namespace
