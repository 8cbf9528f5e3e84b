// Small programs written the way users write them (tabs, comments of every
// form, lower-case mnemonics, CR LF line ends, includes), assembled whole:
// their bytes, their object file and their listing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assembler_fixture.h"
#include "coprocessor/coprocessor65.h"
#include "memory/binary_files.h"

namespace {

using asmtest::TempFolder;

const std::string kPrograms = std::string(KORVEL_SOURCE_DIR) + "/tests/assembler/programs/";

std::string ReadProgramFile(const std::string& name) {
  std::ifstream in(kPrograms + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The listing report as printed, one line per row (the CRs inside an entry
// and between entries both become line ends).
std::string ListingText() {
  std::string text;
  for (const std::string_view entry : asm_listingLines) {
    for (const char c : entry) text.push_back(c == '\r' ? '\n' : c);
    text.push_back('\n');
  }
  return text;
}

struct Program {
  const char* name;
  std::vector<const char*> includes;  // copied beside it
  int64_t start;
  std::vector<uint8_t> bytes;
};

class Programs : public ::testing::TestWithParam<Program> {};

TEST_P(Programs, AssembleToTheirBytesObjectFileAndListing) {
  const Program& p = GetParam();
  // A copy in a folder of its own, so the object file lands there.
  TempFolder folder;
  const std::string source = ReadProgramFile(p.name);
  ASSERT_NE(source.find("\r\n"), std::string::npos) << "the program keeps its CR LF line ends";
  folder.Write(p.name, source);
  for (const char* include : p.includes) folder.Write(include, ReadProgramFile(include));

  // As in the application: the coprocessor's command names reach the listing.
  asm_InitCoprocessor65Hook = cpu65_InitCoprocessor;
  asm_ResetOptions();
  asm_optSource = asm_optStatistic = asm_optBinary = asm_optPrinter = false;
  const asm_AssemblyResult r = asm_Assemble(B(source), folder.Path() + p.name, 139);
  EXPECT_EQ(asm_errorCount, 0);
  EXPECT_EQ(asm_startAddress, p.start);
  EXPECT_EQ(asmtest::Peek(p.start, static_cast<int64_t>(p.bytes.size())), p.bytes);
  EXPECT_EQ(asm_address - asm_startAddress, static_cast<int64_t>(p.bytes.size()));

  const std::string expected = ReadProgramFile(std::string(p.name) + ".lst");
  EXPECT_EQ(ListingText(), expected);

  ASSERT_NE(r.ObjectPath, "");
  asmtest::Fill(p.start, static_cast<int64_t>(p.bytes.size()), 0);
  const cpu_LoadResult loaded = cpu_LoadBinary(r.ObjectPath, -1, 5);
  EXPECT_EQ(loaded.start, p.start);
  EXPECT_EQ(loaded.cpuName, "65x");
  EXPECT_EQ(asmtest::Peek(p.start, static_cast<int64_t>(p.bytes.size())), p.bytes);
  asm_InitCoprocessor65Hook = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, Programs,
    ::testing::Values(
        Program{"hello.asm",
                {"console.asm"},
                0x1000,
                {0xA0, 0x10, 0xA9, 0x15, 0x84, 0xFC, 0x85, 0xFB, 0xA0, 0x00, 0xB1, 0xFB, 0xF0, 0x06, 0x20,
                 0x28, 0x10, 0xC8, 0xD0, 0xF6, 0x60, 0xC8, 0xE5, 0xEC, 0xEC, 0xEF, 0xAC, 0xA0, 0xF7, 0xEF,
                 0xF2, 0xEC, 0xE4, 0xA1, 0x0D, 0x00, 0x00, 0x10, 0x28, 0x10, 0x02, 0x02, 0x60}},
        Program{"memmap.asm",
                {},
                0x20000,
                {0x06, 0xCB, 0xEF, 0xF2, 0xF6, 0xE5, 0xEC, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00,
                 0x22, 0x1D, 0x00, 0x02, 0xAF, 0x01, 0x00, 0x02, 0x9F, 0x00, 0x00, 0x7E, 0x6B, 0xA2, 0x10, 0x60,
                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}),
    [](const ::testing::TestParamInfo<Program>& info) {
      const std::string name = info.param.name;
      return name.substr(0, name.find('.'));
    });

}  // namespace
