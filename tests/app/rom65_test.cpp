// The 65xx ROM image: built from its source by the build, loaded by the
// machine, and run from reset to the monitor prompt, whose lines reach the
// monitor service, the line assembler and the BRK entry.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/app_test_support.h"
#include "app/assembler_hooks.h"
#include "assembler/assembler.h"
#include "assembler/assembly_state.h"
#include "assembler/options.h"
#include "coprocessor/coprocessor65.h"
#include "cpu65/cpu65.h"
#include "memory/mmu.h"
#include "support/log_capture.h"
#include "tools/conversion.h"
#include "tools/hostfile.h"

namespace {

std::vector<uint8_t> RomArea() {
  std::vector<uint8_t> bytes;
  for (int64_t a = 0xF800; a <= 0xFFFF; ++a) bytes.push_back(uint8_t(mmu_GetByte(a, true)));
  return bytes;
}

int64_t Word(int64_t address) { return mmu_GetByte(address, true) | mmu_GetByte(address + 1, true) << 8; }

TEST(Rom65Image, IsTheAssembledSource) {
  UseBuiltResources();
  LogCapture quiet;
  ASSERT_TRUE(cpu65_Init(cpu_Type65QV24, true));
  const std::vector<uint8_t> loaded = RomArea();

  // The same source assembled here, into memory filled with something else.
  cpu65_Init(cpu_Type65QV24, false);
  for (int64_t a = 0xF800; a <= 0xFFFF; ++a) mmu_SetByte(a, 0xEE, true);
  app_InstallAssemblerHooks();
  asm_ResetOptions();
  asm_optPrinter = false;
  asm_optBinarySave = false;
  const String source = String(KORVEL_SOURCE_DIR) + "/resources/KorROM65.asm";
  asm_Assemble(bytesfromstring(getstringfromfile(source)), source, 139);
  ASSERT_EQ(asm_errorCount, 0);
  EXPECT_EQ(asm_startAddress, 0xF800);
  EXPECT_EQ(asm_address, 0x10000);
  EXPECT_EQ(RomArea(), loaded);
}

// The entries the rest of the system relies on.
TEST(Rom65Image, HoldsTheFixedEntries) {
  UseBuiltResources();
  LogCapture quiet;
  ASSERT_TRUE(cpu65_Init(cpu_Type65QV24, true));
  for (int64_t vector : {0xFFFA, 0xFFFC, 0xFFFE}) {
    EXPECT_GE(Word(vector), 0xF800) << std::hex << vector;
    EXPECT_LT(Word(vector), 0xFFFA) << std::hex << vector;
  }
  struct Entry {
    int64_t Address;
    std::vector<int64_t> Bytes;
  };
  std::vector<Entry> entries = {
      {0xFDF0, {0x02, 2, 0x60}},   // output slot 0: PrintChar
      {0xFD1B, {0x02, 6, 0x60}},   // input slot 0: KeyPress
      {0xFA7E, {0x20, 0x58, 0xFC}},  // the screen set-up before the program's call
  };
  for (int64_t n = 1; n <= 7; ++n) {
    entries.push_back({0xF970 + 3 * n, {0x02, 32 + n, 0x60}});
    entries.push_back({0xF9A0 + 3 * n, {0x02, 48 + n, 0x60}});
  }
  for (const Entry& e : entries)
    for (size_t i = 0; i < e.Bytes.size(); ++i)
      EXPECT_EQ(mmu_GetByte(e.Address + int64_t(i), true), e.Bytes[i]) << std::hex << e.Address + int64_t(i);
  EXPECT_EQ(mmu_GetByte(0xFA23, true), 0x20);  // the call a program run replaces
  // $FC58 is a routine that ends in RTS: it jumps to the output, which returns.
  EXPECT_EQ(mmu_GetByte(0xFC58, true), 0x02);
}

// The ROM on the machine's own thread, from reset, with the console open.
class Rom65Run : public testing::Test {
 protected:
  void SetUp() override {
    UseBuiltResources();
    OpenSmallConsole();
    ASSERT_TRUE(cpu65_Init(cpu_Type65QV24, true));
    cpu65_InitCoprocessor();
    cpu65_Reset();
    runner_ = std::thread([] { cpu65_Run(); });
  }
  void TearDown() override {
    cpu65_Running = false;
    runner_.join();
  }
  std::thread runner_;
};

TEST_F(Rom65Run, ShowsTheBannerAndTheMonitorPrompt) {
  ASSERT_TRUE(WaitForConsole("Korvel 65QV24 Monitor"));
  ASSERT_TRUE(WaitFor([] { return ConsoleLine(2) == ">"; }));
  // A line typed at the prompt is the monitor's: the calculator answers on
  // the same line, a deposit lands in memory, a dump shows it.
  Type("10+20\r");
  ASSERT_TRUE(WaitForConsole(">10+20=30"));
  Type("300:A9 07\r300.301\r");
  ASSERT_TRUE(WaitForConsole("000300: A9 07"));
  Type("Q\r");
  EXPECT_TRUE(WaitForConsole("*** Error: Illegal character 'Q' in line."));
}

TEST_F(Rom65Run, BackspaceRemovesTheLastCharacterOfTheLine) {
  ASSERT_TRUE(WaitFor([] { return ConsoleLine(2) == ">"; }));
  Type("10+2");
  TypeKey(127);
  Type("3\r");
  EXPECT_TRUE(WaitForConsole(">10+3=13"));
}

TEST_F(Rom65Run, BreakShowsTheRegistersAndReturnsToThePrompt) {
  ASSERT_TRUE(WaitFor([] { return ConsoleLine(2) == ">"; }));
  // LDX #$42, BRK at $300, called with G.
  Type("300:A2 42 00\r300G\r");
  ASSERT_TRUE(WaitForConsole("X=42"));
  EXPECT_TRUE(WaitForConsole("PC=000304"));  // the pushed address skips the signature byte
  Type("1+1\r");
  EXPECT_TRUE(WaitForConsole(">1+1=2"));
}

TEST_F(Rom65Run, ExclamationMarkStartsTheLineAssembler) {
  ASSERT_TRUE(WaitFor([] { return ConsoleLine(2) == ">"; }));
  Type("!\r");
  ASSERT_TRUE(WaitFor([] { return ConsoleLine(3) == "!"; }));
  Type("300:LDA #1\r");
  ASSERT_TRUE(WaitFor([] { return mmu_GetByte(0x300, true) == 0xA9 && mmu_GetByte(0x301, true) == 0x01; }));
  Type("INX\r");
  ASSERT_TRUE(WaitFor([] { return mmu_GetByte(0x302, true) == 0xE8; }));
  // An empty line leaves it for the monitor.
  Type("\r300.302\r");
  EXPECT_TRUE(WaitForConsole("000300: A9 01 E8"));
}

}  // namespace
