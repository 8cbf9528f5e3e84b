// The generated 6502 programs the assembler's speed is measured on, in a
// small size: everything an assembly leaves (the printed reports with the
// listing, symbols, statistics and binary data, the object file, the console
// text) must stay byte for byte as recorded, so that no faster way through a
// statement changes what the user gets.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "assembler_fixture.h"
#include "coprocessor/coprocessor65.h"
#include "cpu65/cpu65.h"
#include "generated_program65.h"
#include "windows/printer.h"

namespace {

using asmtest::TempFolder;

const std::string kPrograms = std::string(KORVEL_SOURCE_DIR) + "/tests/assembler/programs/";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The two statistics values that depend on where and when the assembly ran.
std::string WithoutFolderAndTime(std::string text) {
  for (const std::string key : {"Verzeichnis      = ", "Korvel Dauer     = "}) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
      const size_t value = at + key.size();
      const size_t end = text.find('\r', value);
      text.replace(value, (end == std::string::npos ? text.size() : end) - value, "...");
    }
  }
  return text;
}

struct Generated {
  int file;
  int lines;
};

class GeneratedProgram : public ::testing::TestWithParam<Generated> {};

TEST_P(GeneratedProgram, LeavesTheRecordedReportsObjectFileAndConsoleText) {
  const Generated& g = GetParam();
  const std::string name = "generated-6502-" + std::to_string(g.file);
  TempFolder folder;
  const std::string path = folder.Write(name + ".asm", gen65::File(g.file, g.lines));

  // As the assembler loop runs it, with every report on.
  cpu65_Init(cpu_Type65QV24, false);
  cpu65_InitCoprocessor();
  asm_InitCoprocessor65Hook = cpu65_InitCoprocessor;
  asm_ResetOptions();
  p_PrinterBuffer.Clear();
  const asm_AssemblyResult r = asm_Assemble(B(folder.Read(name + ".asm")), path, 139);
  asm_InitCoprocessor65Hook = nullptr;
  EXPECT_EQ(asm_errorCount, 0);

  const std::string printed = WithoutFolderAndTime(asmtest::Text(p_PrinterBuffer.Copy()));
  EXPECT_EQ(printed, ReadFile(kPrograms + name + ".prn"));
  ASSERT_EQ(r.ObjectPath, folder.Path() + name + ".obj");
  EXPECT_EQ(folder.Read(name + ".obj"), ReadFile(kPrograms + name + ".obj"));
  const std::string console = WithoutFolderAndTime(asmtest::Text(r.ConsoleText));
  EXPECT_NE(console.find("Korvel Fehler    = 0\r"), std::string::npos);
  EXPECT_NE(printed.find(console), std::string::npos) << "the console text is the printed statistics";
}

INSTANTIATE_TEST_SUITE_P(Files, GeneratedProgram,
                         ::testing::Values(Generated{0, 100}, Generated{1, 100}),
                         [](const ::testing::TestParamInfo<Generated>& info) {
                           return "File" + std::to_string(info.param.file);
                         });

}  // namespace
