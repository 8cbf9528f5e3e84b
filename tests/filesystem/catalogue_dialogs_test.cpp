#include "filesystem/catalogue_dialogs.h"

#include <sstream>

#include "filesystem/catalogue_lines.h"
#include "filesystem/fs_fixture.h"
#include "filesystem/whole_file_calls.h"
#include "tools/conversion.h"
#include "tools/hostfile.h"
#include "tools/paths.h"
#include "tools/string_functions.h"
#include "windows/cursor_screen.h"
#include "windows/events.h"
#include "windows/input_line.h"
#include "windows/text_attributes.h"
#include "windows/text_output.h"
#include "windows/window_startup.h"
#include "windows/window_test_support.h"

namespace {

using fstest::kName;
using fstest::kResult;
using fstest::kValue;

// Window 0 as an 80 x 25 console with a 2 x 2 font (fast to draw), a root
// folder with a few entries, and scripted keys, clicks and opened files.
class CatalogueDialogTest : public fstest::FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    t_InitWindow(0, 8, false, 160, 50, 0, 0, GreyFont(), true);
    ASSERT_EQ(t_WindowTable[0].TextWidth, 80);
    ASSERT_EQ(t_WindowTable[0].TextHeight, 25);
    f_CatNow = [this] { return clock_; };
  }

  void MakeEntries() {
    MakeFolder(Root() + "Alpha");
    WriteFile(Root() + "Alpha/inner.txt", B("x"));
    WriteFile(Root() + "beta.asm", B("b"));
    WriteFile(Root() + "Gamma.txt", B("g"));
  }

  static void Key(int64_t value, bool option = false) {
    t_Event e;
    e.Kind = 1;
    e.Value = value;
    e.OptionPressed = option;
    t_KeyQueue.Append(e);
  }
  static void Keys(const String& text) {
    for (unsigned char c : text) Key(c);
  }
  // A click on a text cell of window 0.
  static void Click(int64_t column, int64_t line) {
    t_Event e;
    e.Kind = 2;
    e.Index = 1;
    e.ClickX = (column - 1) * 2;
    e.ClickY = (line - 1) * 2;
    t_MouseQueue.Append(e);
  }
  static void OpenedFile(const String& path) {
    t_Event e;
    e.Kind = 4;
    e.Description = path;
    e.Value = pathkind(path);
    t_FileEventQueue.Append(e);
  }

  // The codes of cells from..to of a line, as a String of scalars.
  static String Row(int64_t line, int64_t from = 1, int64_t to = 80) {
    String s;
    for (int64_t c = from; c <= to; ++c) s += chrstring(t_ScrnAsc(0, c, line));
    return s;
  }
  static uint8_t Colour(int64_t column, int64_t line) {
    const t_Window& w = t_WindowTable[0];
    return Mem(w.TextMemoryStart + ((w.TextMemoryEnd - w.TextMemoryStart + 1) >> 1) + (line - 1) * 80 +
               column - 1);
  }
  // The entry line as the list shows it (own character set).
  static String Shown(int64_t index) { return f_CatStr(f_CatList[index], 80, false); }

  // The assembler's dialog, drawn only: top 8, 14 lines, width 80.
  void DrawCatalogue(const String& filter = "") {
    f_CatDialog(0, Root(), "Assemblerdatei öffnen", filter, 8, 14, 80, f_CatDrawOnly);
  }

  // An open dialog of a program in which the user picks "data.bin" of
  // folder (made here) through the desktop.
  FSResult PickInOpenDialog(const String& folder) {
    MakeFolder(folder);
    WriteFile(folder + "data.bin", B("abc"));
    OpenedFile(folder + "data.bin");
    Key(-1);
    Key('\r');
    PutName("Laden");
    PutValue("");
    return FSOpenDialog(kName, kValue, kResult, 2, 20);
  }

  int64_t clock_ = 1000;
};

TEST_F(CatalogueDialogTest, AssemblerDialogLayout) {
  MakeEntries();
  DrawCatalogue();
  EXPECT_EQ(f_CatTop, 8);
  EXPECT_EQ(f_CatBottom, 25);
  EXPECT_EQ(f_CatLines, 14);
  EXPECT_EQ(f_CatLeft, 1);
  EXPECT_EQ(f_CatWidth, 80);
  // The path line: the folder centred in 78 columns, inverse.
  EXPECT_EQ(Row(9, 2, 79), left(centerstring(Root(), 78) + spaces(80), 78));
  EXPECT_NE(Colour(2, 9), Colour(2, 11 + 3));
  EXPECT_NE(findfrom(Row(10), "3 Objekte", 1), 0);
  // Entries from line 11, the first one selected (inverse).
  ASSERT_EQ(f_CatList.size(), 3u);
  EXPECT_EQ(f_CatSelected, 0);
  for (int64_t i = 0; i < 3; ++i) EXPECT_EQ(Row(11 + i, 2, 78), Shown(i)) << i;
  EXPECT_EQ(Colour(2, 11), Colour(2, 9));
  EXPECT_NE(Colour(2, 12), Colour(2, 11));
  EXPECT_EQ(Row(14, 2, 79), spaces(78));
}

TEST_F(CatalogueDialogTest, LongPathIsCutWithAMarker) {
  String deep = Root();
  while (f_TextLength(deep) <= 80) deep += "a-rather-long-folder-name/";
  MakeFolder(deep);
  f_CatDialog(0, deep, "T", "", 2, 10, 80, f_CatDrawOnly);
  EXPECT_EQ(Row(3, 2, 79), left(deep, 77) + chrstring(191));
}

TEST_F(CatalogueDialogTest, ControlCharactersInNamesAreShownNotExecuted) {
  // A folder whose name holds a form feed, holding a file named with CR and
  // a form feed: listing and path line show placeholders, the frame stays.
  const String folder = Root() + "odd\fdir/";
  MakeFolder(folder);
  WriteFile(folder + "a\rb\fc.txt", B("x"));
  f_CatDialog(0, folder, "T", "", 8, 14, 80, f_CatDrawOnly);
  EXPECT_NE(findfrom(Row(9), "odd" + chrstring(127) + "dir", 1), 0);
  EXPECT_NE(findfrom(Row(10), "1 Objekte", 1), 0);
  EXPECT_EQ(Row(11, 3, 9), "a" + chrstring(127) + "b" + chrstring(127) + "c.t");
}

TEST_F(CatalogueDialogTest, ArrowHomeEndAndPagingKeys) {
  for (int i = 0; i < 30; ++i) WriteFile(Root() + "f" + (i < 10 ? "0" : "") + std::to_string(i), B("x"));
  DrawCatalogue();
  struct Step {
    int64_t key;
    int64_t selected, scroll;
  };
  const Step steps[] = {
      {3, 14, 14},   // Page Down
      {3, 28, 16},   // again: the last page
      {3, 29, 16},   // once more: the last entry
      {3, 29, 16},   // and at the last entry nothing
      {10, 29, 16},  // down at the end
      {18, 15, 2},   // Page Up
      {11, 14, 2},   // up inside the page
      {2, 0, 0},     // Home
      {11, 0, 0},    // up at the top
      {5, 29, 16},   // End
      {18, 15, 2},
      {18, 1, 0},
      {18, 0, 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(f_CatKey(0, s.key), 0);
    EXPECT_EQ(f_CatSelected, s.selected) << "key " << s.key;
    EXPECT_EQ(f_CatScroll, s.scroll) << "key " << s.key;
  }
  // Down from the last list line scrolls by one.
  for (int i = 0; i < 14; ++i) f_CatKey(0, 10);
  EXPECT_EQ(f_CatSelected, 14);
  EXPECT_EQ(f_CatScroll, 1);
  EXPECT_EQ(Row(11, 2, 78), Shown(1));
  EXPECT_EQ(Row(24, 2, 78), Shown(14));
  EXPECT_NE(Colour(2, 24), Colour(2, 23));
}

TEST_F(CatalogueDialogTest, TypeAhead) {
  MakeEntries();
  DrawCatalogue();
  struct Case {
    int64_t key;
    int64_t selected;
  };
  for (Case c : {Case{'b', 1}, Case{'G', 2}, Case{'a', 0}, Case{'z', 2}, Case{'c', 2}}) {
    EXPECT_EQ(f_CatKey(0, c.key), 0);
    EXPECT_EQ(f_CatSelected, c.selected) << char(c.key);
  }
  EXPECT_EQ(f_CatKey(0, '!'), '!');  // not a catalogue key
}

TEST_F(CatalogueDialogTest, FolderMovesAndTheVolumesFolder) {
  MakeEntries();
  DrawCatalogue();
  EXPECT_EQ(f_CatKey(0, 21), 0);  // right: opens Alpha
  EXPECT_EQ(f_CatPath, Root() + "Alpha/");
  ASSERT_EQ(f_CatList.size(), 1u);
  EXPECT_EQ(f_CatKey(0, 21), 0);  // on a file right does nothing
  EXPECT_EQ(f_CatKey(0, 8), 0);   // left: back up
  EXPECT_EQ(f_CatPath, Root());
  EXPECT_EQ(f_CatSelected, 0);
  EXPECT_EQ(f_CatKey(0, 14), 0);  // the default folder
  EXPECT_EQ(f_CatPath, f_DefaultFolder);
  EXPECT_EQ(f_CatKey(0, 9), 0);
  EXPECT_EQ(f_CatPath, f_VolumesFolder);
  f_CatPath = "/";
  EXPECT_EQ(f_CatKey(0, 8), 0);  // left at "/" does nothing
  EXPECT_EQ(f_CatPath, "/");
}

TEST_F(CatalogueDialogTest, FolderThatCannotBeListed) {
  MakeEntries();
  DrawCatalogue();
  std::filesystem::remove_all(Root() + "Alpha");
  EXPECT_EQ(f_CatKey(0, 21), 0);  // the folder vanished meanwhile
  EXPECT_EQ(f_CatPath, Root() + "Alpha/");
  EXPECT_TRUE(f_CatList.empty());
  EXPECT_NE(findfrom(Row(10), "0 Objekte", 1), 0);
  for (int64_t key : {13, 10, 11, 21}) EXPECT_EQ(f_CatKey(0, key), 0) << key;
  EXPECT_EQ(f_CatKey(0, 27), 27);
}

TEST_F(CatalogueDialogTest, ReturnEscAndFolderMode) {
  MakeEntries();
  // Return on the folder opens it, Return on its file ends the dialog.
  Keys("\r\r");
  EXPECT_EQ(f_CatDialog(0, Root(), "T", "", 8, 14, 80, 0), Root() + "Alpha/inner.txt");
  // Esc gives "", with the selection cleared.
  Key(10);
  Key(27);
  EXPECT_EQ(f_CatDialog(0, Root(), "T", "", 8, 14, 80, 0), "");
  EXPECT_EQ(f_CatSelected, -1);
  // Folder mode: Return chooses the folder; right still opens.
  Key('\r');
  EXPECT_EQ(f_CatDialog(0, Root(), "T", "DIR", 8, 14, 80, f_CatFolderMode), Root() + "Alpha/");
  Key(21);
  Key(27);
  EXPECT_EQ(f_CatDialog(0, Root(), "T", "", 8, 14, 80, f_CatFolderMode), "");
  EXPECT_EQ(f_CatPath, Root() + "Alpha/");
  // Ignored key values and the box cleared at the end.
  Key(-1);
  Key('b');
  Key('\r');
  EXPECT_EQ(f_CatDialog(0, Root(), "T", "", 8, 14, 80, 0), Root() + "beta.asm");
  for (int64_t line = 8; line <= 25; ++line) EXPECT_EQ(Row(line), spaces(80)) << line;
}

TEST_F(CatalogueDialogTest, ReturnInAnEmptyFolderDoesNothing) {
  Key('\r');
  Key(10);
  Key(27);
  EXPECT_EQ(f_CatDialog(0, Root(), "T", "", 8, 14, 80, 0), "");
  EXPECT_TRUE(t_KeyQueue.Empty());
}

TEST_F(CatalogueDialogTest, Clicks) {
  MakeEntries();
  // Two clicks on the file line within 249 ms end the dialog with the file.
  Click(5, 12);
  clock_ = 1000;
  f_CatNow = [this] { return clock_ += 249; };
  EXPECT_EQ((Click(5, 12), f_CatDialog(0, Root(), "T", "", 8, 14, 80, 0)), Root() + "beta.asm");

  // 250 ms apart they only select; the list line of Gamma is then chosen by Return.
  f_CatNow = [this] { return clock_ += 250; };
  Click(5, 13);
  Click(5, 13);
  Key(-1);
  Key('\r');
  EXPECT_EQ(f_CatDialog(0, Root(), "T", "", 8, 14, 80, 0), Root() + "Gamma.txt");
  EXPECT_EQ(f_CatClickIndex, 2);

  // A double click on a folder opens it.
  f_CatNow = [this] { return clock_ += 10; };
  Click(5, 11);
  Click(5, 11);
  Key(-1);
  Key(27);
  EXPECT_EQ(f_CatDialog(0, Root(), "T", "", 8, 14, 80, 0), "");
  EXPECT_EQ(f_CatPath, Root() + "Alpha/");
}

TEST_F(CatalogueDialogTest, ClicksOnThePathLineAndBesideTheList) {
  MakeEntries();
  DrawCatalogue();
  f_CatKey(0, 10);
  struct Case {
    int64_t column, line;
  };
  // The frame, the count line, beside the list and below the entries.
  for (Case c : {Case{1, 12}, Case{80, 12}, Case{5, 10}, Case{5, 8}, Case{5, 20}, Case{5, 26}}) {
    Click(c.column, c.line);
    EXPECT_EQ(f_CatMouse(0, 8), -1);
    EXPECT_EQ(f_CatSelected, 1) << c.column << "," << c.line;
  }
  EXPECT_EQ(f_CatMouse(0, 8), -1);  // no click waiting
  // The path line goes up, from "/" to the volumes and back.
  Click(40, 9);
  EXPECT_EQ(f_CatMouse(0, 8), -1);
  EXPECT_EQ(f_CatPath, parentpath(left(Root(), f_TextLength(Root()) - 1)));
  f_CatPath = "/";
  Click(40, 9);
  f_CatMouse(0, 8);
  EXPECT_EQ(f_CatPath, f_VolumesFolder);
  Click(40, 9);
  f_CatMouse(0, 8);
  EXPECT_EQ(f_CatPath, "/");
}

TEST_F(CatalogueDialogTest, OpenedFileSwitchesFolderAndSelectsIt) {
  MakeEntries();
  MakeFolder(Root() + "Other");
  WriteFile(Root() + "Other/a.txt", B("a"));
  WriteFile(Root() + "Other/b.txt", B("b"));
  OpenedFile(Root() + "missing.txt");  // dropped
  OpenedFile(Root() + "Other/b.txt");
  Key(-1);
  Key(-1);
  Key('\r');
  EXPECT_EQ(f_CatDialog(0, Root(), "T", "", 8, 14, 80, 0), Root() + "Other/b.txt");
  EXPECT_FALSE(t_FileEventAvailable.load());
}

TEST_F(CatalogueDialogTest, OpenedFolderEndingInASlashShowsThatFolder) {
  MakeEntries();
  OpenedFile(Root() + "Alpha/");
  Key(-1);
  Key(27);
  EXPECT_EQ(f_CatDialog(0, Root(), "T", "", 8, 14, 80, 0), "");
  EXPECT_EQ(f_CatPath, Root() + "Alpha/");
  // Without the slash the folder is an entry of its parent.
  OpenedFile(Root() + "Alpha");
  Key(-1);
  Key(27);
  f_CatDialog(0, Root() + "Alpha/", "T", "", 8, 14, 80, 0);
  EXPECT_EQ(f_CatPath, Root());
}

TEST_F(CatalogueDialogTest, InputBoxEditsAndCancels) {
  Keys("abc");
  Key(127);
  Key('\r');
  EXPECT_EQ(f_CatInputBox(0, "Neuer Name:", "old", 10, 80, 0), "oldab");
  for (int64_t line = 10; line <= 12; ++line) EXPECT_EQ(Row(line), spaces(80));
  Keys("xyz");
  Key(27);
  EXPECT_EQ(f_CatInputBox(0, "Neuer Name:", "old", 10, 80, 0), "");
}

TEST_F(CatalogueDialogTest, InputBoxLayoutAndLimits) {
  f_CatInputBox(0, "Neuer Name:", "ﬁle", 10, 80, f_CatBoxDrawOnly);
  EXPECT_EQ(t_InputGetMaxCharacters(0), 64);
  EXPECT_EQ(t_InputGetString(0), "file");  // compatibility composition
  EXPECT_EQ(Row(11, 2, 14), " Neuer Name: ");
  EXPECT_EQ(Row(11, 15, 18), "file");
  // Frame glyphs in the corners and edges.
  EXPECT_EQ(t_ScrnAsc(0, 1, 10), 139);
  EXPECT_EQ(t_ScrnAsc(0, 80, 12), 138);
  EXPECT_EQ(t_ScrnAsc(0, 2, 10), 140);
  EXPECT_EQ(t_ScrnAsc(0, 2, 12), 141);
  // A label is cut to a third of the width plus one.
  f_CatInputBox(0, repeatstring("L", 40), "", 10, 80, f_CatBoxDrawOnly);
  EXPECT_EQ(t_InputGetMaxCharacters(0), 80 - 27 - 5);
  EXPECT_EQ(Row(11, 2, 30), " " + repeatstring("L", 27) + " ");
}

TEST_F(CatalogueDialogTest, SaveDialogReturnsTheTypedName) {
  MakeEntries();
  Keys("prog.obj");
  Key('\r');
  EXPECT_EQ(f_CatSaveDialog(0, Root(), "Binärdatei speichern", "Dateiname:", "", 2, 20, 80, 0),
            Root() + "prog.obj");
  for (int64_t line = 2; line <= 24; ++line) EXPECT_EQ(Row(line), spaces(80)) << line;
  // Esc and an empty name give "".
  Keys("x");
  Key(27);
  EXPECT_EQ(f_CatSaveDialog(0, Root(), "T", "Dateiname:", "", 2, 20, 80, 0), "");
  Key('\r');
  EXPECT_EQ(f_CatSaveDialog(0, Root(), "T", "Dateiname:", "", 2, 20, 80, 0), "");
}

// A name typed in the save dialog is a name in the shown folder: one with a
// folder part rings the bell and the dialog stays, so it never makes
// another folder reachable or moves the prefix out.
TEST_F(CatalogueDialogTest, SaveDialogTakesOnlyAPlainName) {
  MakeEntries();
  MakeFolder(Root() + "sub");
  int bells = 0;
  t_BellHandler = [&bells] { ++bells; };
  struct Case {
    String typed;
    FSResult result;
    String prefix;  // afterwards
  };
  const Case cases[] = {
      {"x", 1, Root()},
      {"sub/x", 0, Root()},
      {"../x", 0, Root()},
      {"../../../x", 0, Root()},
      {"x\x85", 0, Root()},
  };
  for (const Case& c : cases) {
    bells = 0;
    FSPrefix = Root();
    PutName("Speichern");
    PutValue("Dateiname:");
    PutBytes(0x1600, B(""));
    Keys(c.typed + "\r");
    // A refused name leaves the dialog waiting: Esc ends it.
    if (c.result == 0) Key(27);
    EXPECT_EQ(FSSaveDialog(kName, kValue, 0x1600, kResult, 2, 20), c.result) << c.typed;
    EXPECT_EQ(bells, c.result == 0 ? 1 : 0) << c.typed;
    EXPECT_EQ(FSPrefix, c.prefix) << c.typed;
    EXPECT_EQ(PString(kResult), c.result == 1 ? B(c.typed) : Bytes{}) << c.typed;
    for (const String& picked : FSPickedFolders()) EXPECT_EQ(picked, Root()) << c.typed;
    EXPECT_FALSE(FSConfinePath(Outside() + "x")) << c.typed;
    EXPECT_FALSE(FSConfinePath("/etc/passwd")) << c.typed;
  }
}

TEST_F(CatalogueDialogTest, SaveDialogOptionKeysWorkInTheCatalogue) {
  MakeEntries();
  // Option-down selects beta.asm, Option-forward-delete copies its name,
  // the plain arrow keys edit the name line.
  Key(10, true);
  Key(7, true);
  Key(8);
  Key(8);
  Key(8);
  Key(8);
  Key(7);
  Key('\r');
  EXPECT_EQ(f_CatSaveDialog(0, Root(), "T", "Dateiname:", "", 2, 20, 80, 0), Root() + "betaasm");
  EXPECT_EQ(f_CatSelected, 1);
  // Option-right opens a folder; the name goes there.
  Key(21, true);
  Keys("n.obj\r");
  EXPECT_EQ(f_CatSaveDialog(0, Root(), "T", "Dateiname:", "pre", 2, 20, 80, 0), Root() + "Alpha/pren.obj");
}

TEST_F(CatalogueDialogTest, SaveDialogDrawsBothBoxes) {
  MakeEntries();
  f_CatSaveDialog(0, Root(), "T", "Dateiname:", "x", 2, 20, 80, f_CatBoxDrawOnly);
  EXPECT_EQ(f_CatTop, 2);
  EXPECT_EQ(f_CatLines, 17);
  EXPECT_EQ(f_CatBottom, 24);
  EXPECT_EQ(Row(5, 2, 78), Shown(0));
  EXPECT_EQ(Row(23, 2, 13), " Dateiname: ");
}

// ---- The dialog file calls -----------------------------------------------------------

TEST_F(CatalogueDialogTest, OpenDialogCallMovesThePrefix) {
  MakeEntries();
  t_Print(0, String("screen text"));
  const String before = t_GetScreen(0, "");
  const int64_t column = t_Hpos(0), line = t_Vpos(0);
  PutName("Laden");
  PutValue("");
  Keys("\r\r");
  EXPECT_EQ(FSOpenDialog(kName, kValue, kResult, 2, 20), 1);
  EXPECT_EQ(FSErrorNumber, 0);
  EXPECT_EQ(PString(kResult), B("inner.txt"));
  EXPECT_EQ(FSPrefix, Root() + "Alpha/");
  EXPECT_EQ(t_GetScreen(0, ""), before);
  EXPECT_EQ(t_Hpos(0), column);
  EXPECT_EQ(t_Vpos(0), line);

  Key(27);
  PutBytes(kResult, B("old"));
  EXPECT_EQ(FSOpenDialog(kName, kValue, kResult, 2, 20), 0);
  EXPECT_EQ(FSErrorNumber, 0);
  EXPECT_EQ(mmu_GetByte(kResult, true), 0);
  EXPECT_EQ(FSPrefix, Root() + "Alpha/");
}

TEST_F(CatalogueDialogTest, ChosenFolderOutsideTheRootBecomesReachable) {
  const String outside = Outside() + "elsewhere/";
  EXPECT_EQ(PickInOpenDialog(outside), 1);
  EXPECT_EQ(FSPrefix, outside);
  EXPECT_EQ(FSBinLoad(PutName("data.bin"), 0x2000, 5), 1);
}

// Without a usable library folder the first dialog of a program opens where
// the user can pick a folder, and the folder picked is reachable from then on.
TEST_F(CatalogueDialogTest, WithoutALibraryFolderTheFirstDialogLetsTheUserPickOne) {
  WriteFile(Outside() + "data", B("x"));  // the user's data folder is a file
  std::ostringstream errors;
  FSInitRootFolder({Outside() + "bin/", Outside() + "share/", "/src/", Outside() + "data/korvel/", ""}, 5, errors);
  EXPECT_EQ(errors.str(), "korvel: " + Outside() + "data/korvel/KorBasicLibrary/: Not a directory\n");
  EXPECT_NE(FSBinLoad(PutName("data.bin"), 0x2000, 5), 1);
  EXPECT_EQ(FSErrorNumber, FSErrNotFound);

  PutName("Laden");
  PutValue("");
  Key(27);
  EXPECT_EQ(FSOpenDialog(kName, kValue, kResult, 2, 20), 0);
  EXPECT_EQ(f_CatPath, FSDialogStartFolder());

  const String picked = Outside() + "picked/";
  EXPECT_EQ(PickInOpenDialog(picked), 1);
  EXPECT_EQ(FSPrefix, picked);
  EXPECT_EQ(FSBinLoad(PutName("data.bin"), 0x2000, 5), 1);
}

// The assembler's first dialog without a usable library folder: the folder
// of the program picked there becomes the root of every later
// initialisation, so that the program, once run, opens the files beside it;
// a later pick elsewhere is reachable but does not move the root.
TEST_F(CatalogueDialogTest, TheProgramPickedInTheFirstDialogReachesTheFilesBesideIt) {
  WriteFile(Outside() + "data", B("x"));  // the user's data folder is a file
  const FSRootFolderPlaces places{Outside() + "bin/", Outside() + "share/", "/src/", Outside() + "data/korvel/", ""};
  std::ostringstream errors;
  FSInitRootFolder(places, 5, errors);
  ASSERT_EQ(FSRootFolder(), "");
  const String project = Outside() + "project/";
  MakeFolder(project);
  WriteFile(project + "program.asm", B("\tcpu\t65QV24\r"));
  WriteFile(project + "beside.txt", B("beside"));

  OpenedFile(project + "program.asm");
  Key(-1);
  Key('\r');
  ASSERT_EQ(f_CatDialog(0, FSPrefix, "Assemblerdatei öffnen", "DIR,txt,text,asm", 8, 14, 80, 0),
            project + "program.asm");
  FSInitRootFolder(places, 5, errors);  // the run of the program
  EXPECT_EQ(FSRootFolder(), project);
  EXPECT_EQ(FSPrefix, project);
  EXPECT_EQ(f_DefaultFolder, project);
  EXPECT_EQ(FSOpen(1, 0, PutName("beside.txt")), FSSuccess);
  EXPECT_EQ(BufferOf(1), B("beside"));

  const String other = Outside() + "other/";
  MakeFolder(other);
  WriteFile(other + "later.asm", B(""));
  OpenedFile(other + "later.asm");
  Key(-1);
  Key('\r');
  ASSERT_EQ(f_CatDialog(0, project, "Assemblerdatei öffnen", "DIR,txt,text,asm", 8, 14, 80, 0), other + "later.asm");
  FSInitRootFolder(places, 6, errors);
  EXPECT_EQ(FSRootFolder(), project);
  EXPECT_EQ(FSPrefix, project);
  EXPECT_TRUE(FSConfinePath(other + "later.asm"));
  EXPECT_EQ(errors.str(), "korvel: " + Outside() + "data/korvel/KorBasicLibrary/: Not a directory\n");
}

TEST_F(CatalogueDialogTest, SaveAndInputDialogCalls) {
  PutName("Speichern");
  PutValue("Dateiname:");
  PutBytes(0x1600, B(""));
  Keys("new.obj\r");
  EXPECT_EQ(FSSaveDialog(kName, kValue, 0x1600, kResult, 2, 20), 1);
  EXPECT_EQ(PString(kResult), B("new.obj"));
  EXPECT_EQ(FSPrefix, Root());

  PutBytes(0x1600, B("alt"));
  Keys("X\r");
  EXPECT_EQ(FSFileDialog(kValue, 0x1600, kResult, 10), 1);
  EXPECT_EQ(PString(kResult), B("altX"));
  Key(27);
  EXPECT_EQ(FSFileDialog(kValue, 0x1600, kResult, 10), 0);
  EXPECT_EQ(mmu_GetByte(kResult, true), 0);
  EXPECT_EQ(FSErrorNumber, 0);
}

}  // namespace
