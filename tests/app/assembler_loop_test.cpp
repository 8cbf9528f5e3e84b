// The whole road on the headless backend: the main program thread starts,
// a file opened from the desktop becomes the dialog's choice, typed keys
// answer the questions, the source is assembled with its listing on the
// virtual printer, the program runs and prints into the console, and the
// quit question ends the thread.
#include <gtest/gtest.h>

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

using WholeRoad = ProgramThreadTest;

TEST_F(WholeRoad, A65xxSourceIsAssembledRunAndTheLoopQuits) {
  UseBuiltResources();
  LogCapture log;
  TempFolder folder;
  const std::string source = folder / "hello.asm";
  WriteText(source, kSource65);

  host_DispatchSync([] { app_DidFinishLaunching(); });
  ASSERT_TRUE(WaitForConsole("Assemblerdatei"));
  host_DispatchSync([&] { app_OpenDocument(source); });
  TypeKey('\r');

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

}  // namespace
