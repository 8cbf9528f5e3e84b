// The examples a newcomer's first file dialog shows (the tools folders of the
// source tree, and the library folder an installed program starts with):
// each assembles without errors and, run, prints its greeting through the
// console, waits for a key and enters the ROM's monitor prompt, where the
// run menu's Stop ends the run.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "app/app_test_support.h"
#include "app/assembler_hooks.h"
#include "app/program_launcher.h"
#include "assembler/assembler.h"
#include "assembler/assembly_state.h"
#include "assembler/options.h"
#include "support/log_capture.h"
#include "tools/conversion.h"
#include "tools/host.h"
#include "tools/hostfile.h"

namespace {

struct ExampleCase {
  const char* name;
  const char* prompt;
};

// Whether a whole line of the console is the prompt character.
bool PromptShows(const std::string& prompt) {
  for (int64_t n = 1; n <= 25; ++n)
    if (ConsoleLine(n) == prompt) return true;
  return false;
}

class Examples : public testing::TestWithParam<ExampleCase> {};

TEST_P(Examples, AssembleAndRunToTheMonitorPrompt) {
  UseBuiltResources();
  OpenSmallConsole();
  app_InstallAssemblerHooks();
  const LogCapture log;
  TempFolder folder;
  // The copy the build put into the resources' library folder.
  const std::string example = host_ResourcesFolder() + "KorBasicLibrary/" + GetParam().name;
  const std::string source = folder / GetParam().name;
  ASSERT_TRUE(std::filesystem::copy_file(example, source)) << example;

  asm_ResetOptions();
  asm_optPrinter = false;
  const asm_AssemblyResult result = asm_Assemble(bytesfromstring(getstringfromfile(source)), source, 139);
  ASSERT_EQ(asm_errorCount, 0) << stringfrombytes(result.ConsoleText);
  ASSERT_FALSE(result.ObjectPath.empty());

  std::atomic<bool> ended{false};
  std::thread runner([&] {
    run(result.ObjectPath, cpu_RunMenuEvent);
    ended = true;
  });
  EXPECT_TRUE(WaitForConsole("Hallo aus Korvel! Bitte eine Taste dr")) << t_GetScreen(0, "\n");
  EXPECT_FALSE(PromptShows(GetParam().prompt));
  TypeKey(' ');
  EXPECT_TRUE(WaitFor([] { return PromptShows(GetParam().prompt); })) << t_GetScreen(0, "\n");
  // A Stop chosen before the run took over its menu is dropped: repeat it.
  EXPECT_TRUE(WaitFor([&] {
    if (!t_MenuAvailable.load()) ChooseMenuItem("Ausführung", "Stop");
    return ended.load();
  }));
  runner.join();
}

INSTANTIATE_TEST_SUITE_P(Library, Examples,
                         testing::Values(ExampleCase{"Hallo65.asm", ">"}, ExampleCase{"Hallo68.asm", "*"}),
                         [](const testing::TestParamInfo<ExampleCase>& info) {
                           return std::string(info.param.name).substr(0, 7);
                         });

}  // namespace
