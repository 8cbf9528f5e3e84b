// The 68QV64 ROM image: built from its source by the build, loaded by the
// machine initialisation, and run from reset to the monitor prompt, whose
// lines reach the monitor service and whose G calls the procedure the
// monitor leaves.
#include <gtest/gtest.h>

#include <vector>

#include "app/app_test_support.h"
#include "app/assembler_hooks.h"
#include "assembler/assembler.h"
#include "assembler/assembly_state.h"
#include "assembler/options.h"
#include "coprocessor/coprocessor68.h"
#include "cpu68/machine.h"
#include "cpu68/handlers.h"
#include "cpu68/machine68.h"
#include "memory/mmu.h"
#include "support/log_capture.h"
#include "tools/conversion.h"
#include "tools/hostfile.h"
#include "tools/number_text.h"

namespace {

constexpr int64_t kRomStart = 0xC000, kRomEnd = 0xFFFF;

std::vector<uint8_t> RomArea() {
  std::vector<uint8_t> bytes;
  for (int64_t a = kRomStart; a <= kRomEnd; ++a) bytes.push_back(uint8_t(mmu_GetByte(a, true)));
  return bytes;
}

class Rom68Image : public ::testing::Test {
 protected:
  void SetUp() override {
    UseBuiltResources();
    const LogCapture quiet;
    loaded_ = cpu68_Init(true);
  }
  void TearDown() override { cpu68_Shutdown(); }
  bool loaded_ = false;
};

TEST_F(Rom68Image, IsTheAssembledSource) {
  ASSERT_TRUE(loaded_);
  const std::vector<uint8_t> loaded = RomArea();

  // The same source assembled here, into memory filled with something else.
  const LogCapture quiet;
  cpu68_Init(false);
  for (int64_t a = kRomStart; a <= kRomEnd; ++a) mmu_SetByte(a, 0xEE, true);
  app_InstallAssemblerHooks();
  asm_ResetOptions();
  asm_optPrinter = false;
  asm_optBinarySave = false;
  const String source = String(KORVEL_SOURCE_DIR) + "/resources/KorROM68.asm";
  asm_Assemble(bytesfromstring(getstringfromfile(source)), source, 139);
  ASSERT_EQ(asm_errorCount, 0);
  EXPECT_EQ(asm_startAddress, kRomStart);
  EXPECT_EQ(asm_address, kRomEnd + 1);
  EXPECT_EQ(RomArea(), loaded);
}

// What the core and the program launcher rely on.
TEST_F(Rom68Image, HoldsTheVectorsAndThePatchedStartUp) {
  ASSERT_TRUE(loaded_);
  EXPECT_EQ(machine68::PeekX(0xFFF8), kRomStart);
  EXPECT_EQ(machine68::Reg(cpu68_PC), kRomStart);
  std::vector<int64_t> vectors = {0xFFF0};
  for (int64_t v = 0xFE00; v <= 0xFEF8; v += 8) vectors.push_back(v);
  for (int64_t v = 0xFF00; v <= 0xFF78; v += 8) vectors.push_back(v);
  for (int64_t v = 0xFF80; v <= 0xFFA8; v += 8) vectors.push_back(v);
  for (const int64_t v : vectors) {
    EXPECT_GE(machine68::PeekX(v), kRomStart) << std::hex << v;
    EXPECT_LT(machine68::PeekX(v), 0xFE00) << std::hex << v;
  }
  // The twelve bytes the launcher patches: JSR.L to an 8-byte address, STOP.
  EXPECT_EQ(machine68::Peek(0xC03B), 0x80);
  EXPECT_EQ(machine68::Peek(0xC03C), 0xDE);
  EXPECT_EQ(machine68::Peek(0xC045), 0x01);
  EXPECT_EQ(machine68::Peek(0xC046), 0x02);
}

// The start-up path with the launcher's patch: the ROM sets up the machine,
// calls the program and stops when it returns.
TEST_F(Rom68Image, StartsAPatchedProgramAndStopsAfterIt) {
  ASSERT_TRUE(loaded_);
  OpenSmallConsole();
  cpu68_InitCoprocessor();
  // MOVE.X #'Q',R0; JSR.X ($40) (the output slot); RTS
  machine68::Load(0x10000, {0xD3, 0x1F, 'Q', 0x10, 0x80, 0xAF, 0x40, 0x01, 0x07});
  mmu_SetWord(0xC03B, 0x80DE, true);
  mmu_SetExtended(0xC03D, 0x10000, true);
  mmu_SetWord(0xC045, 0x0102, true);
  const LogCapture log;
  EXPECT_GT(cpu68_Run(), 0);
  EXPECT_EQ(ConsoleLine(1), "Q");
  EXPECT_EQ(machine68::Reg(cpu68_PC), 0xC047);
  EXPECT_EQ(cpu68_GetSR(machine68::Core()) & cpu68_RunningFlag, 0);
}

// Steps core 0 until line n of the console begins with the text, within a
// generous budget of instructions.
bool RunUntilLineShows(int64_t n, const std::string& text) {
  for (int i = 0; i < 4000; ++i) {
    machine68::Step(64);
    if (ConsoleLine(n).rfind(text, 0) == 0) return true;
  }
  return false;
}

// From reset to the first prompt, stepped as the run loop would run it: with
// the Running-Flag set.
bool RunToThePrompt() {
  OpenSmallConsole();
  cpu68_InitCoprocessor();
  cpu68_SetSRBits(machine68::Core(), cpu68_RunningFlag);
  return RunUntilLineShows(2, "*");
}

TEST_F(Rom68Image, RunsFromResetToThePromptAndThroughTheMonitor) {
  ASSERT_TRUE(loaded_);
  const LogCapture log;
  ASSERT_TRUE(RunToThePrompt()) << t_GetScreen(0, "\n");
  EXPECT_EQ(machine68::PeekX(0x40), 0xF200);
  EXPECT_EQ(machine68::PeekX(0x48), 0xF280);
  EXPECT_TRUE(cpu68_Supervisor(machine68::Core()));

  // A typed line goes through the monitor service and its text to the
  // screen, and the prompt comes back. Backspace takes a character back.
  machine68::Load(0x3000, {0x12, 0x34, 0xAB});
  Type("3000.3007\b2\r");
  ASSERT_TRUE(RunUntilLineShows(4, "*")) << t_GetScreen(0, "\n");
  EXPECT_EQ(ConsoleLine(2), "*3000.3002");
  EXPECT_EQ(ConsoleLine(3).rfind("0000003000: 12 34 AB", 0), 0u) << ConsoleLine(3);
  EXPECT_TRUE(log.contains("cpu68_COP_1A: Monitor Zeile = '3000.3002'"));

  // G: the monitor leaves the address at the procedure pointer and the ROM
  // calls it. MOVE.X #'Z',R0; GPUCHAR R0; RTS
  machine68::Load(0x3100, {0xD3, 0x1F, 'Z', 0x10, 0x01, 0x34, 0x10, 0x01, 0x07});
  Type("3100G\r");
  ASSERT_TRUE(RunUntilLineShows(5, "*")) << t_GetScreen(0, "\n");
  EXPECT_EQ(ConsoleLine(4), "*3100GZ");
  EXPECT_EQ(machine68::PeekX(0x38), 0x3100);
}

// The run menu's NMI (interrupt 31) interrupts a running program, shows the
// registers with the PC it interrupted and enters the prompt, which works on.
TEST_F(Rom68Image, TheNMIShowsTheRegistersAndEntersThePrompt) {
  ASSERT_TRUE(loaded_);
  const LogCapture log;
  ASSERT_TRUE(RunToThePrompt()) << t_GetScreen(0, "\n");
  machine68::Load(0x3000, {0x06, 0x00, 0xFD});  // BRA.B to itself
  Type("3000G\r");
  ASSERT_TRUE(RunUntilLineShows(2, "*3000G")) << t_GetScreen(0, "\n");
  machine68::Step(64);
  ASSERT_EQ(machine68::Reg(cpu68_PC), 0x3000);

  cpu68_Exception(47);
  ASSERT_TRUE(WaitFor([] {
    machine68::Step(64);
    return ConsoleShows("PC=0000000000003000") && ConsoleLine(8) == "*";
  })) << t_GetScreen(0, "\n");
  EXPECT_TRUE(log.contains("cpu68_Exception: Interrupt #31, Mask #0 at $0000000000003000, vector = $000000000000FEF8, "
                           "PC = $0000003000, new PC = $" + stringfrombytes(hex10bytes(machine68::PeekX(0xFEF8)))));

  Type("3000.3002\r");
  ASSERT_TRUE(RunUntilLineShows(10, "*")) << t_GetScreen(0, "\n");
  EXPECT_EQ(ConsoleLine(9).rfind("0000003000: 06 00 FD", 0), 0u) << ConsoleLine(9);
}

}  // namespace
