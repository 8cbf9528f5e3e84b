/*
 * Exercises the CAT service, which lists the current folder into the host text buffer or, given an
 * argument, moves the folder prefix FSPrefix. Cat places the argument in bank $02 and presets the
 * error cell, the text buffer and V, so each test can see which of them the service wrote. A move
 * that would leave the root folder fails with 60 and leaves the prefix unchanged.
 */
#include "coprocessor/cop65_files.h"
#include "filesystem/catalogue.h"
#include "filesystem/catalogue_lines.h"
#include "windows/text_window_support.h"
#include "windows/text_output.h"

namespace {

using namespace cop65;

constexpr uint8_t kCat = 0x1F;

class Cop65CatalogueTest : public Cop65FileTest {
 protected:
  void SetUp() override {
    Cop65FileTest::SetUp();
    cpu65_D = 0x0A00;
    cpu65_DBR = 0x020000;
  }
  // CAT with the argument text (in the data bank, at the address in D+94/95).
  static void Cat(const std::string& argument) {
    SetDirect(94, {0x34, 0x12});
    PokeText(0x021234, argument);
    cpu65_A = static_cast<uint8_t>(argument.size());
    SetDirect(222, {0xEE});
    cpu_TextBuffer = B("old");
    cpu65_FlagV = 1;
    Cop(kCat);
  }
  // Splits on CR and keeps empty pieces, so a text ending in CR yields a trailing empty line, and
  // an empty text yields one empty line.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
      if (c == '\r')
        lines.emplace_back();
      else
        lines.back() += c;
    }
    return lines;
  }
};

TEST_F(Cop65CatalogueTest, ListsTheCurrentFolder) {
  MakeFolder(Root() + "Sub");
  WriteText(Root() + "b.fpbas", "x");
  WriteText(Root() + "a.txt", "y");
  Cat("");
  const std::vector<std::string> lines = Lines(Buffer());
  // The output is the path, a blank line, a two-line header and one line per entry in f_CatList's
  // order, each formatted for 80 columns.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], Root());
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2] + "\r" + lines[3], f_CatHeader(true, 80, true));
  const char* names[] = {"a.txt", "b.fpbas", "Sub"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[4 + i], f_CatStr(f_CatList[i], 80, true));
    EXPECT_NE(lines[4 + i].find(names[i]), std::string::npos) << lines[4 + i];
  }
  // V is 1 after a listing with entries and 0 after an empty one.
  EXPECT_EQ(cpu65_FlagV, 1);
  EXPECT_EQ(Direct(222), 0);
  EXPECT_EQ(FSPrefix, Root());
}

TEST_F(Cop65CatalogueTest, AnEmptyFolderListsItsPathOnly) {
  Cat("");
  EXPECT_EQ(Buffer(), Root() + "\r\r");
  EXPECT_EQ(cpu65_FlagV, 0);
}

TEST_F(Cop65CatalogueTest, MovesToFoldersInsideOnly) {
  MakeFolder(Root() + "Sub/Deep");
  MakeFolder(Outside() + "beside");
  WriteText(Root() + "file", "x");
  struct Case {
    std::string argument;
    String from;
    String to;  // FSPrefix afterwards
    uint8_t error;
  };
  // Names resolve against FSPrefix; .. climbs one level and ... two here, and a climb past Root()
  // fails.
  const Case cases[] = {
      {"Sub", Root(), Root() + "Sub/", 0},
      {"Deep", Root() + "Sub/", Root() + "Sub/Deep/", 0},
      {Root() + "Sub/", Root(), Root() + "Sub/", 0},  // a complete path ends in "/"
      {"..", Root() + "Sub/Deep/", Root() + "Sub/", 0},
      {"...", Root() + "Sub/Deep/", Root(), 0},
      {"NOPE", Root(), Root(), 60},
      {"file", Root(), Root(), 60},
      {"tmp", Root(), Root(), 60},  // without "/": a folder in the current one
      {"/tmp/", Root(), Root(), 60},
      {Outside(), Root(), Root(), 60},
      {Outside() + "beside/", Root(), Root(), 60},
      {"../beside", Root(), Root(), 60},
      {"Sub/../../beside", Root(), Root(), 60},
      {"..", Root(), Root(), 60},  // the parent of the root folder is out of reach
      {"Su\x01" "b", Root(), Root(), 60},
  };
  // A move writes nothing to the buffer and clears V, whether it succeeds or not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument + " from " + c.from);
    FSPrefix = c.from;
    Cat(c.argument);
    EXPECT_EQ(FSPrefix, c.to);
    EXPECT_EQ(Direct(222), c.error);
    EXPECT_EQ(Buffer(), "");
    EXPECT_EQ(cpu65_FlagV, 0);
  }
}

TEST_F(Cop65CatalogueTest, ADotAsksForTheFolderAndRestoresTheScreen) {
  MakeFolder(Root() + "Alpha");
  MakeFolder(Root() + "Beta");
  t_Print(0, String("screen text"));
  const String screen = t_GetScreen(0, "");
  // The chooser opened by the dot argument reads these queued keys, and the saved screen is put
  // back afterwards.
  Key(10);  // down to Beta
  Key(13);
  Cat(".");
  EXPECT_EQ(FSPrefix, Root() + "Beta/");
  EXPECT_EQ(t_GetScreen(0, ""), screen);
  // Escape cancels the chooser, which keeps the prefix and reports no error.
  Key(27);
  Cat(".");
  EXPECT_EQ(FSPrefix, Root() + "Beta/");
  EXPECT_EQ(Direct(222), 0);
}

}  // namespace
