// The whole road on the headless backend: the main program thread starts,
// a file opened from the desktop becomes the dialog's choice, typed keys
// answer the questions, the source is assembled with its listing on the
// virtual printer, the program runs and prints into the console, and the
// quit question ends the thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/end_process.h"
#include "app/app_delegate.h"
#include "app/app_test_support.h"
#include "app/program_main.h"
#include "cpu65/cpu65.h"
#include "memory/mmu.h"
#include "support/log_capture.h"
#include "tools/conversion.h"
#include "windows/printer.h"
#include "windows/text_output.h"

namespace {

// Prints a line, waits for a key and returns; the 65QV24's STA.L shows that
// the run is on the 65QV24.
constexpr const char* kSource65 =
    "; hello.asm\r\n"
    "\tcpu\t65QV24\r\n"
    "\torg\t$1000\r\n"
    "\tobj\thello\r\n"
    "\tlda.l\t#$12345678\r\n"
    "\tsta.l\t$2000\r\n"
    "\tldx\t#0\r\n"
    "\tlbl\tnext\r\n"
    "\tlda\ttext,x\r\n"
    "\tbeq\twait\r\n"
    "\tjsr\t$FDF0\t\t; the ROM's output\r\n"
    "\tinx\r\n"
    "\tbra\tnext\r\n"
    "\tlbl\twait\r\n"
    "\tcop\t#3\t\t; a key?\r\n"
    "\tbne\twait\r\n"
    "\tcop\t#6\t\t; take it\r\n"
    "\trts\r\n"
    "\tlbl\ttext\r\n"
    "\tbch\t\"Hallo aus dem Programm\"\r\n"
    "\tdcb\t0\r\n";

// Prints "Hi" in the console with the GPU's text output, waits for a key
// through input slot 2 and returns.
constexpr const char* kSource68 =
    "; hello68.asm\n"
    "\tcpu\t68QV64\n"
    "\torg\t$10000\n"
    "\tobj\thello68\n"
    "\tgpuchar\t#$48\n"
    "\tgpuchar\t#$69\n"
    "\tlbl\twait\n"
    "\tcop\t#$32\t\t; a key, else nothing ($FF)\n"
    "\tcmp.b\t#$FF,R0\n"
    "\tbeq\twait\n"
    "\trts\n";

bool Logged(const LogCapture& log, const std::string& prefix) {
  for (const std::string& line : log.lines())
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

// Types a key once the question that takes it is on the console.
void Answer(const std::string& question, int64_t key) {
  ASSERT_TRUE(WaitForKeysTaken());
  ASSERT_TRUE(WaitForConsole(question)) << question;
  TypeKey(key);
}

// A file opened from the desktop while the pass's file dialog waits, then
// Return: the file is the dialog's choice.
void Choose(const std::string& path) {
  ASSERT_TRUE(WaitForKeysTaken());
  ASSERT_TRUE(WaitFor([] { return !ConsoleShows("beenden") && ConsoleShows("Assemblerdatei"); }));
  host_DispatchSync([&] { app_OpenDocument(path); });
  TypeKey('\r');
}

using WholeRoad = ProgramThreadTest;

TEST_F(WholeRoad, A65xxSourceIsAssembledRunAndTheLoopQuits) {
  UseBuiltResources();
  LogCapture log;
  TempFolder folder;
  const std::string source = folder / "hello.asm";
  WriteText(source, kSource65);

  host_DispatchSync([] { app_DidFinishLaunching(); });
  Choose(source);

  Answer("Default CPU 65QV24", 'N');
  Answer("Default CPU 68QV64", 'N');
  Answer("Virtuellen Drucker", '\r');
  Answer("Unbenutzte Module", 'N');
  Answer("Assembler Quellcode", 'N');
  Answer("Assembler Symbole", 'N');
  Answer("Bin", 'N');
  Answer("Assembliertes Programm starten", '\r');

  // The program waits for a key with its line in the console.
  ASSERT_TRUE(WaitForConsole("Hallo aus dem Programm"));
  EXPECT_EQ(cpu65_CPUType, cpu_Type65QV24);
  TypeKey(' ');
  ASSERT_TRUE(WaitFor([&] { return Logged(log, "CPU 65QV24: "); }));
  EXPECT_TRUE(Logged(log, "hello starting at address $001000"));
  EXPECT_NE(stringfrombytes(p_PrinterBuffer.Copy()).find("Korvel Listing"), std::string::npos);
  EXPECT_EQ(mmu_GetByte(0x2000, true), 0x78);

  // A second pass: the dialog left without a choice, then the quit question.
  Answer("Korvel Assembler beenden", 'N');
  ASSERT_TRUE(WaitForKeysTaken());
  ASSERT_TRUE(WaitFor([] { return !ConsoleShows("beenden") && ConsoleShows("Assemblerdatei"); }));
  TypeKey(27);
  Answer("Korvel Assembler beenden", 'J');
  EXPECT_TRUE(WaitFor([&] { return log.contains("t_QuitProgram: Quitting current thread with message in window #0."); }));
  EXPECT_TRUE(ConsoleShows("(Programm Ende)"));
}

// The same road for the 68QV64, through the built ROM's start-up.
TEST_F(WholeRoad, A68QV64SourceIsAssembledRunAndTheLoopQuits) {
  UseBuiltResources();
  LogCapture log;
  TempFolder folder;
  const std::string source = folder / "hello68.asm";
  WriteText(source, kSource68);

  host_DispatchSync([] { app_DidFinishLaunching(); });
  Choose(source);
  Answer("Default CPU 65QV24", 'N');
  Answer("Default CPU 68QV64", 'J');
  for (const char* question :
       {"Virtuellen Drucker", "Unbenutzte Module", "Assembler Quellcode", "Assembler Symbole", "Bin"})
    Answer(question, 'N');
  Answer("Assembliertes Programm starten", 'J');

  ASSERT_TRUE(WaitForConsole("Hi"));
  TypeKey(' ');
  ASSERT_TRUE(WaitFor([&] { return Logged(log, "CPU 68QV64: "); }));
  EXPECT_TRUE(Logged(log, "hello68 starting at address $00010000"));
  EXPECT_NE(stringfrombytes(p_PrinterBuffer.Copy()).find("Korvel Listing"), std::string::npos);
  Answer("Korvel Assembler beenden", 'J');
  EXPECT_TRUE(WaitFor([&] { return log.contains("t_QuitProgram: Quitting current thread with message in window #0."); }));
}

TEST_F(WholeRoad, RefusedNamesAndFailedAssembliesOfferNoRun) {
  UseBuiltResources();
  LogCapture log;
  TempFolder folder;
  WriteText(folder / "notes.asm.txt", kSource65);
  WriteText(folder / "broken.asm", "\tcpu\t65QV24\r\n\torg\t$1000\r\n\tobj\tbroken\r\n\tfoo\r\n");

  host_DispatchSync([] { app_DidFinishLaunching(); });
  Choose(folder / "notes.asm.txt");
  Answer("Korvel Assembler beenden", 'N');
  EXPECT_TRUE(ConsoleShows("*** File is not a Korvel source"));
  EXPECT_FALSE(ConsoleShows("Default CPU"));

  Choose(folder / "broken.asm");
  for (const char* question : {"Default CPU 65QV24", "Default CPU 68QV64", "Virtuellen Drucker", "Unbenutzte Module",
                               "Assembler Quellcode", "Assembler Symbole", "Bin"})
    Answer(question, 'N');
  Answer("Korvel Assembler beenden", 'J');
  EXPECT_FALSE(ConsoleShows("Assembliertes Programm starten"));
  EXPECT_FALSE(std::filesystem::exists(folder / "broken.obj"));
  EXPECT_TRUE(WaitFor([&] { return log.contains("t_QuitProgram: Quitting current thread with message in window #0."); }));
}

// Where the program thread may be when the application exits: in the file
// dialog, or running a program that waits for a key.
struct ExitPoint {
  const char* name;
  const char* source;  // nullptr: exit while the file dialog waits
  bool cpu68;
  const char* shown;  // in the console once the thread is there
};

const ExitPoint kExitPoints[] = {
    {"FileDialog", nullptr, false, "Assemblerdatei"},
    {"Running65xxProgram", kSource65, false, "Hallo aus dem Programm"},
    {"Running68QV64Program", kSource68, true, "Hi"},
};

// Brings the program thread to the point: the source assembled and run.
void Reach(const ExitPoint& point, const std::string& folder) {
  if (point.source) {
    const std::string source = folder + "/exit.asm";
    WriteText(source, point.source);
    Choose(source);
    Answer("Default CPU 65QV24", 'N');
    Answer("Default CPU 68QV64", point.cpu68 ? 'J' : 'N');
    for (const char* question :
         {"Virtuellen Drucker", "Unbenutzte Module", "Assembler Quellcode", "Assembler Symbole", "Bin"})
      Answer(question, 'N');
    Answer("Assembliertes Programm starten", 'J');
  }
  ASSERT_TRUE(WaitForConsole(point.shown));
}

void PrintTo(const ExitPoint& point, std::ostream* out) { *out << point.name; }

class ProgramThreadAtExit : public testing::TestWithParam<ExitPoint> {};

// The end of the process stops the running program and ends the thread in
// its wait for a key, before the static objects it uses go; a thread left
// running would fail the end after its bound, a use of a destroyed object
// would abort it.
TEST_P(ProgramThreadAtExit, EndsBeforeTheStaticObjectsGo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(120);
        // A static object: removed after the end has joined the thread.
        static TempFolder folder;
        UseBuiltResources();
        host_DispatchSync([] { app_DidFinishLaunching(); });
        Reach(GetParam(), folder.path());
        EndProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Points, ProgramThreadAtExit, testing::ValuesIn(kExitPoints),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
