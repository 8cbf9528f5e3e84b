// The file dialogs of the monitors and of programs draw over the console;
// afterwards the console is as it was, byte for byte: the code and colour of every cell and the pixels
// shown, in both families.
#include <ostream>
#include <string>
#include <tuple>

#include "coprocessor/cop65_files.h"
#include "coprocessor/cop68_machine.h"
#include "coprocessor/cop68_monitor.h"
#include "filesystem/whole_file_calls.h"
#include "windows/cursor_screen.h"
#include "windows/key_codes.h"
#include "windows/text_attributes.h"
#include "windows/text_output.h"
#include "windows/text_window_support.h"

namespace {

// What each family's monitor needs: its machine (opened before or after the
// temporary root folder, as its file tests do) and one typed line.
struct Family {
  const char* Name;
  void (*BeforeFolder)();
  void (*AfterFolder)();
  std::string (*Line)(const std::string& typed);
  // How the console looks when the run's start-up is done: the run clears
  // the terminal memory, the 65xx ROM then clears the screen with blanks,
  // the 68QV64 ROM leaves it as it is.
  bool ClearsScreen;
  const char* Prompt;
};

// The 65xx monitor (COP 26) reads its line at $200 of the data bank.
std::string Monitor65(const std::string& typed) {
  constexpr int64_t kBank = 0x020000;
  cpu65_DBR = kBank;
  cpu65_D = 0x0A00;
  cpu65_S = 0x01FF;
  cop65::PokeText(kBank + 0x200, typed + "\r");
  cpu_TextBuffer.clear();
  machine65::Execute(cop65::kCode, {0x02, 0x1A});
  return cop65::Buffer();
}

std::string Monitor68(const std::string& typed) {
  cpu_TextBuffer.clear();
  cpu68_MonitorLine(machine68::Core(), B(typed));
  return cop68::Buffer();
}

const Family kFamilies[] = {
    {"Family65", cop65::OpenMachine, [] {}, Monitor65, true, ">"},
    {"Family68", [] {},
     [] {
       machine68::PagesChanged() = true;
       cop68::OpenMachine();
     },
     Monitor68, false, "*"},
};

void PrintTo(const Family& family, std::ostream* out) { *out << family.Name; }

struct Outcome {
  const char* Name;
  std::string Keys, Line, Reply;  // Reply: how the monitor's answer starts
};

const Outcome kOutcomes[] = {
    {"WriteChosen", "image\r", "300.305W", "\rWrite "},
    {"WriteCancelled", "\x1B", "300.305W", "\rCancel"},
    {"ReadChosen", "\r", "4000R", "\rRead "},
    {"ReadCancelled", "\x1B", "4000R", "\rCancel"},
};

void PrintTo(const Outcome& outcome, std::ostream* out) { *out << outcome.Name; }

// The console's blocks as they are.
struct Blocks {
  Bytes Text, Pixels;
  Int Column, Line;
};

Blocks Take() {
  const t_Window& w = t_WindowTable[0];
  return {Bytes(t_memory + w.TextMemoryStart, t_memory + w.TextMemoryEnd + 1),
          Bytes(t_memory + w.MemoryStart, t_memory + w.MemoryEnd + 1), t_Hpos(0), t_Vpos(0)};
}

// What changed, counted, with the first changed cell; empty when nothing did.
std::string Differences(const Blocks& before, const Blocks& after) {
  std::string text;
  int64_t cells = 0, pixels = 0;
  const size_t half = before.Text.size() / 2;
  for (size_t i = 0; i < before.Text.size(); ++i) {
    if (before.Text[i] == after.Text[i]) continue;
    const size_t cell = i % half;
    if (cells++ == 0)
      text += "first changed cell (" + std::to_string(cell % 80 + 1) + ", " + std::to_string(cell / 80 + 1) +
              "): code " + std::to_string(before.Text[cell]) + " -> " + std::to_string(after.Text[cell]) +
              ", colour " + std::to_string(before.Text[half + cell]) + " -> " +
              std::to_string(after.Text[half + cell]) + "; ";
  }
  for (size_t i = 0; i < before.Pixels.size(); ++i) pixels += before.Pixels[i] != after.Pixels[i];
  if (cells) text += std::to_string(cells) + " text bytes changed; ";
  if (pixels) text += std::to_string(pixels) + " pixel bytes changed; ";
  if (before.Column != after.Column || before.Line != after.Line) text += "the cursor moved";
  return text;
}

// A console of one family with a file to choose; Case: what is done there.
template <class Case>
class ConsoleDialog : public fstest::FileSystemTest,
                      public ::testing::WithParamInterface<std::tuple<Family, Case>> {
 protected:
  void SetUp() override {
    const Family& family = std::get<0>(this->GetParam());
    family.BeforeFolder();
    FileSystemTest::SetUp();
    family.AfterFolder();
    OpenStartupWindow();
    ASSERT_EQ(t_WindowTable[0].TextWidth, 80);
    OpenConsole(family);
    WriteFile(Root() + "data.bin", {1, 2, 3, 4});
  }

  // The console after a run's start-up and some output: lines in two
  // colours, a prompt, the cursor after it.
  static void OpenConsole(const Family& family) {
    ZeroWindowBlocks(0);
    t_Color(0, 12, 0);
    if (family.ClearsScreen) t_PrintControl(0, t_CodeClearArea);
    t_Htab(0, 1);
    t_Vtab(0, 1);
    t_Print(0, String("Korvel\r\r"));
    t_Inverse(0);
    t_Print(0, String("Monitor"));
    t_Normal(0);
    t_Print(0, String("\r") + family.Prompt);
  }
};

using DialogScreen = ConsoleDialog<Outcome>;

TEST_P(DialogScreen, LeavesTheConsoleAsItWas) {
  const Family& family = std::get<0>(GetParam());
  const Outcome& outcome = std::get<1>(GetParam());
  const Blocks before = Take();
  cop65::Keys(outcome.Keys);
  const std::string reply = family.Line(outcome.Line);
  EXPECT_EQ(reply.substr(0, outcome.Reply.size()), outcome.Reply) << reply;
  EXPECT_EQ(Differences(before, Take()), "");
}

INSTANTIATE_TEST_SUITE_P(MonitorFiles, DialogScreen,
                         ::testing::Combine(::testing::ValuesIn(kFamilies), ::testing::ValuesIn(kOutcomes)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) + std::get<1>(info.param).Name;
                         });

// The dialogs a program opens through its file calls draw over the console
// the same way.
struct ProgramDialog {
  const char* Name;
  std::string Keys;
  FSResult (*Call)();
  FSResult Result;
};

constexpr int64_t kTitle = 0x3000, kFilter = 0x3100, kPreset = 0x3200, kResult = 0x3300;

const ProgramDialog kProgramDialogs[] = {
    {"OpenChosen", "\r", [] { return FSOpenDialog(kTitle, kFilter, kResult, 8, 10); }, FSSuccess},
    {"OpenCancelled", "\x1B", [] { return FSOpenDialog(kTitle, kFilter, kResult, 8, 10); }, FSFailure},
    {"SaveChosen", "\r", [] { return FSSaveDialog(kTitle, kTitle, kPreset, kResult, 8, 10); }, FSSuccess},
    {"SaveCancelled", "\x1B", [] { return FSSaveDialog(kTitle, kTitle, kPreset, kResult, 8, 10); }, FSFailure},
    {"FileCancelled", "\x1B", [] { return FSFileDialog(kTitle, kPreset, kResult, 8); }, FSFailure},
};

void PrintTo(const ProgramDialog& dialog, std::ostream* out) { *out << dialog.Name; }

using ProgramDialogScreen = ConsoleDialog<ProgramDialog>;

TEST_P(ProgramDialogScreen, LeavesTheConsoleAsItWas) {
  const ProgramDialog& dialog = std::get<1>(GetParam());
  cpu_SetPString(kTitle, "Datei");
  cpu_SetPString(kFilter, "bin");
  cpu_SetPString(kPreset, "data.bin");
  const Blocks before = Take();
  cop65::Keys(dialog.Keys);
  EXPECT_EQ(dialog.Call(), dialog.Result);
  EXPECT_EQ(Differences(before, Take()), "");
}

INSTANTIATE_TEST_SUITE_P(ProgramFiles, ProgramDialogScreen,
                         ::testing::Combine(::testing::ValuesIn(kFamilies), ::testing::ValuesIn(kProgramDialogs)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) + std::get<1>(info.param).Name;
                         });

}  // namespace
