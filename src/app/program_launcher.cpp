#include "app/program_launcher.h"

#include <atomic>
#include <cmath>

#include "coprocessor/coprocessor65.h"
#include "coprocessor/coprocessor68.h"
#include "cpu65/cpu65.h"
#include "cpu68/handlers.h"
#include "cpu68/machine.h"
#include "cpu68/run_loop.h"
#include "memory/binary_files.h"
#include "memory/mmu.h"
#include "tools/conversion.h"
#include "tools/date_time.h"
#include "tools/hostfile.h"
#include "tools/log.h"
#include "tools/number_text.h"
#include "tools/paths.h"
#include "tools/string_functions.h"
#include "tools/threads.h"
#include "windows/cursor_screen.h"
#include "windows/events.h"
#include "windows/terminal_memory.h"
#include "windows/text_attributes.h"
#include "windows/text_output.h"
#include "windows/window_management.h"
#include "windows/window_table.h"

void (*app_LaunchStepHook)(const char* step) = nullptr;

namespace {

constexpr int64_t kProgramMemory = 0x1000000;  // what a run clears of the terminal memory

// The processor type of the run in progress, 0 between runs. An NMI goes to
// the machine that runs: the other one's interrupt would push its return
// state into the memory the running program owns.
std::atomic<uint8_t> runningType{0};

void Say(const String& message) {
  const uint8_t console = t_StandardWindow.load();
  t_Print(console, message);
  t_Cr(console);
}

bool EndsInObj(const String& name) {
  const String tail = name.size() < 5 ? name : name.substr(name.size() - 4);
  String lower;
  for (const char c : tail) lower += static_cast<char>(lowerchar(static_cast<unsigned char>(c)));
  return lower == ".obj";
}

// What differs between the two families' runs.
struct Family {
  uint8_t Type;
  const char* CpuName;
  const char* MissingObject;
  const char* MissingRom;
  const char* WrongCpu;
  const char* StatisticsPrefix;
  bool (*ClearMemory)();  // false: given up at the end of the process
  bool (*Init)();
  void (*InitCoprocessor)();
  void (*LogStart)(const String& base, int64_t start);
  bool (*InRom)(int64_t start);
  void (*Patch)(int64_t start);
  void (*Install)(const app_MenuCallback& callback);
  void (*Reset)();
  int64_t (*Run)();
  void (*Finish)();
};

// Between the steps of a run's set-up: whether the end of the process has
// begun. From then on nothing more is set up and no instruction runs: the
// end waits for this thread. The end may also begin right after the look,
// which the test hook makes happen: the step then runs along with the end
// and must be safe with it, and the next look, or the run's start, sees it.
bool Stopping(const char* step) {
  if (taskstopping()) return true;
  if (app_LaunchStepHook) [[unlikely]]
    app_LaunchStepHook(step);
  return false;
}

// Asked by the memory clears every mmu_ClearChunk bytes.
bool KeepClearing() { return !Stopping("clearing"); }

// The terminal memory as a run finds it: 0 up to the 16 MiB the 65xx family
// addresses. The views may be reading it, hence the atomic stores.
bool ClearProgramMemory() { return mmu_ClearBytes(t_memory, kProgramMemory, KeepClearing); }

const Family kFamily65 = {
    5,
    "65x",
    "*** Could not run 65x program, object file not found",
    "*** Could not run 65x program, KorROM65 file not found",
    "*** Could not run 65x program, program has wrong cpu-type",
    "CPU 65QV24: ",
    ClearProgramMemory,
    [] { return cpu65_Init(cpu_Type65QV24, true); },
    cpu65_InitCoprocessor,
    [](const String& base, int64_t start) {
      printlog(base + " starting at address $" + stringfrombytes(hex6bytes(start)) +
               ", end of korbasic-memory = $" + stringfrombytes(hex6bytes(t_param_topMemory.load())));
    },
    [](int64_t start) { return (start >> 11) == 31; },
    // The ROM's start-up calls the program between its screen set-up and
    // the STP that ends the run; the bell of a cold start is left out.
    [](int64_t start) {
      const uint8_t bytes[] = {0x20, 0x58, 0xFC, 0x20, uint8_t(start), uint8_t(start >> 8), 0x42, 0x40};
      for (int64_t a = 0xFA23; a <= 0xFA25; ++a) t_VideoSet(a, 0xEA);
      for (size_t i = 0; i < sizeof bytes; ++i) t_VideoSet(0xFA7E + int64_t(i), bytes[i]);
    },
    [](const app_MenuCallback& callback) { cpu65_MenuEventHook = callback; },
    cpu65_Reset,
    cpu65_Run,
    [] {},
};

const Family kFamily68 = {
    6,
    "68QV64",
    "*** Could not run 68QV64 program, object file not found",
    "*** Could not run 68QV64 program, KorROM68 file not found",
    "*** Could not run 68QV64 program, program has wrong cpu-type",
    "CPU 68QV64: ",
    [] { return ClearProgramMemory() && mmu_ClearMemory(KeepClearing); },
    [] { return cpu68_Init(true); },
    cpu68_InitCoprocessor,
    [](const String& base, int64_t start) {
      printlogpiece(base + " starting at address $" + stringfrombytes(hex8bytes(start)) + ", ");
      printlog("end of korbasic-memory = $" + stringfrombytes(hex8bytes(t_param_topMemory.load())));
    },
    [](int64_t start) { return (start & ~int64_t{0x3FFF}) == 0xC000; },
    // JSR.L to the program, then STOP, where the ROM's start-up goes on.
    [](int64_t start) {
      mmu_SetWord(0xC03B, 0x80DE, true);
      mmu_SetExtended(0xC03D, start, true);
      mmu_SetWord(0xC045, 0x0102, true);
    },
    [](const app_MenuCallback& callback) { cpu_RunMenuCallback = callback; },
    cpu68_ResetCore0,
    [] { return cpu68_Run(); },
    cpu68_StopAllCores,
};

void RestoreConsole(const String& title) {
  const uint8_t console = t_StandardWindow.load();
  t_Color(0, 12, 0);
  t_ColorBorder(0, 5);
  t_FullArea(console);
  t_Normal(console);
  t_CursorReset(console);
  t_DisplayMode(console, 0);
  t_WindowTitle(0, title);
}

int64_t Microseconds(double seconds) { return static_cast<int64_t>(std::trunc(seconds * 1000000.0)); }

void RunProgram(const Family& f, String name, const app_MenuCallback& menuCallback) {
  // The end of the process refuses every new run.
  if (taskstopping()) return;
  if (!EndsInObj(name)) name += ".obj";
  if (pathkind(name) != 1) return Say(f.MissingObject);
  const String base = filebasename(name);
  const String title = t_WindowTitle(0);
  t_WindowTitle(0, base + " (Zum Abbrechen bitte Befehlstaste-[Esc] drücken)");
  if (Stopping("clear") || !f.ClearMemory() || Stopping("init")) return;
  if (!f.Init()) return Say(f.MissingRom);
  f.InitCoprocessor();
  if (Stopping("load")) return;
  const cpu_LoadResult loaded = cpu_LoadBinary(name, -1, f.Type);
  if (loaded.cpuName != f.CpuName) return Say(f.WrongCpu);
  f.LogStart(base, loaded.start);
  if (!f.InRom(loaded.start)) f.Patch(loaded.start);
  f.Install(menuCallback);
  // A "Stop" chosen while nothing ran belongs to no run: it would end this
  // one before its first instruction.
  t_MenuQueue.Clear();
  if (Stopping("reset")) return;
  f.Reset();
  const double t0 = absolutetime();
  runningType.store(f.Type);
  const int64_t n = f.Run();
  runningType.store(0);
  const double t1 = absolutetime();
  RestoreConsole(title);
  printlog(app_RunStatistics(f.StatisticsPrefix, n, Microseconds(t1) - Microseconds(t0)));
  f.Finish();
}

}  // namespace

String app_RunStatistics(const String& prefix, int64_t n, int64_t us) {
  // A run too short for the clock has no rate.
  const double mips = us > 0 ? double(n) / double(us) : 0.0;
  return prefix + formatnumber(' ', 1, 1, true, mips) + " MIPS, " + padnumber(n, ' ', 1, true) +
         " instructions, " + padnumber(us / 1000, ' ', 1, true) + " ms. ";
}

void run(const String& objectName, const app_MenuCallback& menuCallback) {
  String name = objectName;
  if (EndsInObj(name)) name.resize(name.size() < 5 ? 0 : name.size() - 4);
  name += ".obj";
  if (pathkind(name) != 1) return Say("*** run: Object file does not exist");
  const String cpu = cpu_LoadBinary(name, -1, 6).cpuName;
  if (cpu == "65x") {
    cpu65_RunProgram(name, menuCallback);
  } else if (cpu == "68QV64") {
    cpu68_RunProgram(name, menuCallback);
    const uint8_t console = t_StandardWindow.load();
    if (t_Hpos(console) != 1) t_Cr(console);
  } else {
    Say("*** run: Object file with unknown cpu-type");
  }
}

void cpu65_RunProgram(const String& objectName, const app_MenuCallback& menuCallback) {
  RunProgram(kFamily65, objectName, menuCallback);
}

void cpu68_RunProgram(const String& objectName, const app_MenuCallback& menuCallback) {
  RunProgram(kFamily68, objectName, menuCallback);
}

void app_StopRun() {
  cpu65_Running = false;
  cpu68_StopAllCores();
}

void cpu_RunMenuEvent() {
  if (t_CurrentMenuEvent.MenuTitle != "Ausführung") return;
  const String& item = t_CurrentMenuEvent.ItemTitle;
  if (item == "Stop") {
    app_StopRun();
  } else if (item == "Reset") {
    cpu65_Reset();
    cpu68_ResetCore0();
  } else if (item == "NMI") {
    const uint8_t running = runningType.load();
    if (running != kFamily68.Type) cpu65_NMI();
    if (running != kFamily65.Type) cpu68_Exception(47);
  }
}
