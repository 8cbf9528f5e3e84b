// Running object files: the family from the header, the ROM's start-up
// patched to call the program, the menu of a run, the console restored and
// the statistics logged; and every way a run is refused.
#include "app/program_launcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "app/app_test_support.h"
#include "cpu65/cpu65.h"
#include "cpu65/run_loop.h"
#include "cpu68/core.h"
#include "cpu68/machine.h"
#include "cpu68/run_loop.h"
#include "memory/binary_files.h"
#include "memory/mmu.h"
#include "support/log_capture.h"
#include "tools/conversion.h"
#include "tools/number_text.h"
#include "tools/threads.h"
#include "windows/terminal_memory.h"
#include "windows/text_output.h"
#include "windows/window_management.h"

namespace {

// "Hi" through the ROM's output routine, then back to the ROM.
const std::vector<uint8_t> kHello = {0xA9, 'H', 0x20, 0xF0, 0xFD, 0xA9, 'i', 0x20, 0xF0, 0xFD, 0x60};
// JMP to itself: a program that only a stop ends.
const std::vector<uint8_t> kForever = {0x4C, 0x00, 0x10};

bool Logged(const LogCapture& log, const std::string& prefix) {
  for (const std::string& line : log.lines())
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

class Launcher : public testing::Test {
 protected:
  void SetUp() override {
    UseBuiltResources();
    OpenSmallConsole();
  }

  // An object file of the bytes at start, for the family's machine.
  std::string Object(const std::string& name, int64_t start, const std::vector<uint8_t>& bytes,
                     bool family68 = false) {
    if (family68) cpu68_Init(false);
    else cpu65_Init(cpu_Type65QV24, false);
    for (size_t i = 0; i < bytes.size(); ++i) mmu_SetByte(start + int64_t(i), bytes[i], true);
    const Bytes text = cpu_BinHexText(B(name + ".obj"), start, int64_t(bytes.size()),
                                      B(family68 ? "68QV64" : "65x"), family68 ? 6 : 5);
    const std::string path = folder_ / (name + ".obj");
    WriteText(path, stringfrombytes(text));
    return path;
  }

  TempFolder folder_;
  LogCapture log_;
};

TEST_F(Launcher, RunsA65xxProgramThroughThePatchedRom) {
  const std::string path = Object("hello", 0x1000, kHello);
  t_WindowTitle(0, "Korvel Konsole");
  run(folder_ / "hello", cpu_RunMenuEvent);

  EXPECT_EQ(ConsoleLine(1), "Hi");
  const uint8_t patch[] = {0xEA, 0xEA, 0xEA};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t_VideoGet(0xFA23 + i), patch[i]);
  const uint8_t call[] = {0x20, 0x58, 0xFC, 0x20, 0x00, 0x10, 0x42, 0x40};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t_VideoGet(0xFA7E + i), call[i]) << i;
  EXPECT_TRUE(log_.contains("hello starting at address $001000, end of korbasic-memory = $" +
                            stringfrombytes(hex6bytes(t_param_topMemory.load()))));
  EXPECT_TRUE(Logged(log_, "CPU 65QV24: "));
  EXPECT_EQ(t_WindowTitle(0), "Korvel Konsole");
}

TEST_F(Launcher, AnyCaseOfTheExtensionNamesTheSameObjectFile) {
  Object("hello", 0x1000, kHello);
  for (const char* name : {"hello", "hello.obj", "hello.OBJ", "hello.Obj"}) {
    log_.clear();
    run(folder_ / name, cpu_RunMenuEvent);
    EXPECT_TRUE(Logged(log_, "hello starting at address $001000")) << name;
  }
}

TEST_F(Launcher, AProgramInTheRomAreaIsLeftToTheRomsOwnStartUp) {
  Object("rom", 0xF900, {0x60});
  std::thread runner([&] { run(folder_ / "rom", cpu_RunMenuEvent); });
  // Unpatched, the start-up rings the bell and shows the monitor.
  EXPECT_TRUE(WaitForConsole("Korvel 65QV24 Monitor"));
  EXPECT_EQ(t_VideoGet(0xFA23), 0x20);
  EXPECT_TRUE(Logged(log_, "rom starting at address $00F900"));
  ChooseMenuItem("Ausführung", "Stop");
  runner.join();
}

TEST_F(Launcher, RefusesWithAMessageInTheConsole) {
  const std::string hello = Object("hello", 0x1000, kHello);
  const std::string code68 = Object("code68", 0x10000, {0x01, 0x07}, true);
  std::string headless = stringfrombytes(cpu_BinHexText(B("plain.obj"), 0x1000, 1, B("65x"), 5));
  headless.erase(headless.find("CPU"), headless.find('\r', headless.find("CPU")) + 1 - headless.find("CPU"));
  WriteText(folder_ / "plain.obj", headless);

  struct Case {
    std::function<void()> Call;
    std::string Message;
  };
  const Case cases[] = {
      {[&] { run(folder_ / "missing", cpu_RunMenuEvent); }, "*** run: Object file does not exist"},
      {[&] { run(folder_ / "plain", cpu_RunMenuEvent); }, "*** run: Object file with unknown cpu-type"},
      {[&] { cpu65_RunProgram(folder_ / "missing", cpu_RunMenuEvent); },
       "*** Could not run 65x program, object file not found"},
      {[&] { cpu65_RunProgram(code68, cpu_RunMenuEvent); },
       "*** Could not run 65x program, program has wrong cpu-type"},
      {[&] { cpu68_RunProgram(folder_ / "missing", cpu_RunMenuEvent); },
       "*** Could not run 68QV64 program, object file not found"},
  };
  for (const Case& c : cases) {
    t_Print(0, String("\f"));
    c.Call();
    EXPECT_TRUE(ConsoleShows(c.Message)) << c.Message;
    EXPECT_FALSE(Logged(log_, "CPU 65QV24: ")) << c.Message;
  }
}

TEST_F(Launcher, AMissingRomImageLeavesTheRunsTitle) {
  const std::string hello = Object("hello", 0x1000, kHello);
  host_SetResourcesFolder(folder_.path());
  cpu65_RunProgram(hello, cpu_RunMenuEvent);
  EXPECT_TRUE(ConsoleShows("*** Could not run 65x program, KorROM65 file not found"));
  EXPECT_EQ(t_WindowTitle(0), "hello (Zum Abbrechen bitte Befehlstaste-[Esc] drücken)");
}

TEST_F(Launcher, StopInTheRunMenuEndsTheRun) {
  Object("forever", 0x1000, kForever);
  std::atomic<bool> ended{false};
  std::thread runner([&] {
    run(folder_ / "forever", cpu_RunMenuEvent);
    ended = true;
  });
  // Stops chosen before the run started are dropped, so keep choosing.
  EXPECT_TRUE(WaitFor([&] {
    if (!t_MenuAvailable.load()) ChooseMenuItem("Ausführung", "Stop");
    return ended.load();
  }));
  runner.join();
  EXPECT_TRUE(Logged(log_, "CPU 65QV24: "));
}

TEST_F(Launcher, AStopChosenBeforeTheRunIsDropped) {
  Object("hello", 0x1000, kHello);
  ChooseMenuItem("Ausführung", "Stop");
  run(folder_ / "hello", cpu_RunMenuEvent);
  EXPECT_EQ(ConsoleLine(1), "Hi");
}

TEST_F(Launcher, RunMenuReachesBothMachinesAndOnlyFromItsMenu) {
  ASSERT_TRUE(cpu65_Init(cpu_Type65QV24, true));
  cpu65_PC = 0x1234;
  t_CurrentMenuEvent.MenuTitle = "Ablage";
  t_CurrentMenuEvent.ItemTitle = "Reset";
  cpu_RunMenuEvent();
  EXPECT_EQ(cpu65_PC, 0x1234);
  t_CurrentMenuEvent.MenuTitle = "Ausführung";
  cpu_RunMenuEvent();
  EXPECT_EQ(cpu65_PC, 0xFA00);
  EXPECT_TRUE(Logged(log_, "CPU Reset. PC = 001234"));

  cpu65_Running = true;
  t_CurrentMenuEvent.ItemTitle = "stop";  // titles compare as whole texts
  cpu_RunMenuEvent();
  EXPECT_TRUE(cpu65_Running.load());
  t_CurrentMenuEvent.ItemTitle = "Stop";
  cpu_RunMenuEvent();
  EXPECT_FALSE(cpu65_Running.load());

  cpu65_S = 0x1F0;
  t_CurrentMenuEvent.ItemTitle = "NMI";
  cpu_RunMenuEvent();
  EXPECT_EQ(cpu65_S, 0x1ED);  // PC and P pushed
  EXPECT_EQ(cpu65_PC, mmu_GetByte(0xFFFA, true) | mmu_GetByte(0xFFFB, true) << 8);
}

TEST(LauncherStatistics, ShowsSpeedCountAndTimeInTheConsolesNumbers) {
  EXPECT_EQ(app_RunStatistics("CPU 65QV24: ", 2'000'000, 100'000),
            "CPU 65QV24: 20,0 MIPS, 2.000.000 instructions, 100 ms. ");
  EXPECT_EQ(app_RunStatistics("CPU 68QV64: ", 1'234, 999), "CPU 68QV64: 1,2 MIPS, 1.234 instructions, 0 ms. ");
  // A run quicker than the clock's step has no rate.
  EXPECT_EQ(app_RunStatistics("CPU 65QV24: ", 3, 0), "CPU 65QV24: 0,0 MIPS, 3 instructions, 0 ms. ");
}

// The 68QV64 road with the ROM of hand-made bytes.
TEST_F(Launcher, Runs68QV64ProgramThroughThePatchedRom) {
  WriteRom68(folder_.path());
  host_SetResourcesFolder(folder_.path());
  Object("sub68", 0x10000, {0x01, 0x07}, true);  // RTS

  run(folder_ / "sub68", cpu_RunMenuEvent);
  EXPECT_TRUE(Logged(log_, "sub68 starting at address $00010000, end of korbasic-memory = $"));
  // LEA, JSR.L, RTS and STOP.
  const std::vector<std::string> lines = log_.lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("CPU 68QV64: ", 0) == 0 && l.find(" MIPS, 4 instructions, ") != std::string::npos;
  }));
  const uint8_t patched[] = {0x80, 0xDE, 0, 0, 0, 0, 0, 1, 0, 0, 0x01, 0x02};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(mmu_GetByte(0xC03B + i, true), patched[i]) << i;
  EXPECT_EQ(cpu68_GetSR(cpu68_Cores[0]) & cpu68_RunningFlag, 0);
}

// Once the end of the process has begun, no run starts: the launcher refuses
// it, and a start already under way (past the launcher's check) leaves the
// machine stopped, so the end's stop is never undone.
struct RefusedRun {
  const char* name;
  bool family68;
  std::vector<uint8_t> bytes;
};

const RefusedRun kRefusedRuns[] = {
    {"Forever65xx", false, kForever},
    {"Forever68QV64", true, {0x06, 0x00, 0xFD}},  // branch to itself
};

void PrintTo(const RefusedRun& run, std::ostream* out) { *out << run.name; }

class LauncherAtTheEnd : public Launcher, public testing::WithParamInterface<RefusedRun> {};

TEST_P(LauncherAtTheEnd, NoRunStartsOnceTheEndHasBegun) {
  const RefusedRun& refused = GetParam();
  if (refused.family68) {
    WriteRom68(folder_.path());
    host_SetResourcesFolder(folder_.path());
  }
  Object("forever", refused.family68 ? 0x10000 : 0x1000, refused.bytes, refused.family68);
  beginend();
  run(folder_ / "forever", cpu_RunMenuEvent);
  EXPECT_FALSE(Logged(log_, "forever starting at address"));
  // The machines' own starts, as a run past the launcher's check makes them.
  cpu65_StartRun();
  EXPECT_FALSE(cpu65_Running.load());
  cpu68_StartCore(cpu68_Cores[0]);
  EXPECT_EQ(cpu68_GetSR(cpu68_Cores[0]) & cpu68_RunningFlag, 0);
  // The run returns at all because its start left the machine stopped; and
  // it runs no instruction, not even the first.
  if (refused.family68) {
    EXPECT_EQ(cpu68_Run(), 0);
  } else {
    cpu65_PC = 0x1000;  // the JMP to itself, which only a stop ends
    EXPECT_EQ(cpu65_Run(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Families, LauncherAtTheEnd, testing::ValuesIn(kRefusedRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// An NMI chosen during a 68QV64 run interrupts that machine only: the idle
// 65xx would push its PC and P into the running program's memory.
TEST_F(Launcher, NmiDuringA68QV64RunLeavesThe65xxAlone) {
  ASSERT_TRUE(cpu65_Init(cpu_Type65QV24, true));
  WriteRom68(folder_.path());
  host_SetResourcesFolder(folder_.path());
  Object("loop68", 0x10000, {0x06, 0x00, 0xFD}, true);  // branch to itself
  cpu65_S = 0x1F0;
  cpu65_PC = 0x1234;

  std::atomic<bool> ended{false};
  std::thread runner([&] {
    run(folder_ / "loop68", cpu_RunMenuEvent);
    ended = true;
  });
  ASSERT_TRUE(WaitFor([&] { return Logged(log_, "loop68 starting at address $00010000"); }));
  // Choices made before the run took over its menu are dropped: repeat the
  // NMI until the 68QV64 has taken one, then stop the run the same way. The
  // log line is the lasting sign: this ROM's NMI vector is 0, and the NOPs of
  // the cleared memory lead back through the start-up into the loop well
  // within one poll, so the PC a poll samples is almost always the loop's.
  EXPECT_TRUE(WaitFor([&] {
    if (!t_MenuAvailable.load()) ChooseMenuItem("Ausführung", "NMI");
    return Logged(log_, "cpu68_Exception: Interrupt #31, Mask #0 at $");
  }));
  EXPECT_TRUE(WaitFor([&] {
    if (!t_MenuAvailable.load()) ChooseMenuItem("Ausführung", "Stop");
    return ended.load();
  }));
  runner.join();
  EXPECT_FALSE(Logged(log_, "CPU NMI."));
  EXPECT_EQ(cpu65_S, 0x1F0);
  EXPECT_EQ(cpu65_PC, 0x1234);
}

}  // namespace
