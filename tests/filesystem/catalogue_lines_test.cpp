/*
 * Checks the text f_CatStr builds for one catalogue entry and the column headings f_CatHeader
 * builds, in each layout chosen by window width and in both the ASCII and the own character set. A
 * line holds a marker column, a name cut to the layout's width, then kind, size and date columns
 * at fixed positions. Headings share these layouts, but the underline's length follows the given
 * width rather than the layout.
 */
#include "filesystem/catalogue_lines.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "tools/string_functions.h"

namespace {

// Makes a one-character string from a code in the line's own character set, so expected glyph
// columns can be spelled out.
String G(int64_t code) { return chrstring(code); }

// Builds a regular-file entry (kind number 1) with a fixed folder and date text; the type code
// defaults to "TEXT".
f_CatItem File(const String& name, int64_t size, const String& type = "TEXT") {
  f_CatItem item;
  item.Name = name;
  item.Path = "/home/x/";
  item.Kind = "NSFileTypeRegular";
  item.KindNum = 1;
  item.Size = size;
  item.FileType = type;
  item.ModifiedStr = "03.11.2024 14:05:00";
  return item;
}

// A folder entry keeps the 4096 size from File, which the line must not show.
f_CatItem Folder(const String& name, const String& path) {
  f_CatItem item = File(name, 4096, "DIR ");
  item.Path = path;
  item.Kind = "NSFileTypeDirectory";
  item.KindNum = 2;
  return item;
}

TEST(CatalogueLines, FileLinesInEachLayout) {
  const f_CatItem item = File("prog.asm", 512);
  struct Case {
    int64_t width;
    bool ascii;
    String line;
  };
  // Widths 50 and 100 fall back to the 60 layout in either character set, while 80 keeps its wide
  // layout. The 40 layout shortens the date to a two-digit year. For 80 the parts add up as 1
  // marker, 49 name, 2 spaces, 4 kind, 8 size, 3 spaces and 10 date, which is 77.
  const Case cases[] = {
      {80, true, " prog.asm" + spaces(41) + "  TEXT   512 B   03.11.2024"},
      {80, false, " prog.asm" + spaces(41) + "  TEXT   512 B   03.11.2024"},
      {60, true, " prog.asm" + spaces(24) + " TEXT  512 B  03.11.2024"},
      {50, true, " prog.asm" + spaces(24) + " TEXT  512 B  03.11.2024"},
      {100, false, " prog.asm" + spaces(24) + " TEXT  512 B  03.11.2024"},
      {40, true, " prog.asm" + spaces(7) + " TEXT 512 B  03.11.24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    String line = f_CatStr(item, c.width, c.ascii);
    EXPECT_EQ(line, c.line);
    // The length depends only on the layout: 77 for 80, 37 for 40, and 57 for the 60 layout.
    EXPECT_EQ(f_TextLength(line), c.width == 80 ? 77 : c.width == 40 ? 37 : 57);
  }
}

TEST(CatalogueLines, KindColumnForFoldersVolumesAndLinks) {
  // Only the first code differs between the folder and volume glyph runs.
  const String folderGlyphs = G(130) + G(131) + G(131) + G(132);
  const String volumeGlyphs = G(129) + G(131) + G(131) + G(132);
  f_CatItem link = Folder("Link", "/home/x/");
  link.FileType = "SYM ";
  // Kind number 3 is a link; it shows "SYM " in ASCII but the folder glyphs in the own character
  // set.
  link.KindNum = 3;
  struct Case {
    f_CatItem item;
    bool ascii;
    String kind;
  };
  const Case cases[] = {
      {Folder("Tools", "/home/x/"), true, "DIR "},
      {Folder("Tools", "/home/x/"), false, folderGlyphs},
      {Folder("Data", f_VolumesFolder), true, "VOL "},
      {Folder("Data", f_VolumesFolder), false, volumeGlyphs},
      {link, true, "SYM "},
      {link, false, folderGlyphs},
      {File("a.obj", 3, "OBJ "), false, "OBJ "},
  };
  for (const Case& c : cases) {
    String line = f_CatStr(c.item, 80, c.ascii);
    // In the 80 layout the kind column is positions 53 to 56 and the size column 58 to 65.
    EXPECT_EQ(midlen(line, 53, 4), c.kind) << c.item.Name;
    // A folder has no size: the size column stays blank.
    if (c.item.KindNum != 1) {
      EXPECT_EQ(midlen(line, 58, 8), spaces(8));
    }
  }
}

TEST(CatalogueLines, LockMarkerInColumnOne) {
  f_CatItem item = File("locked.txt", 1);
  item.ReadOnly = true;
  // The read-only marker is "*" in ASCII and code 128 in the own set; otherwise column one holds a
  // space.
  EXPECT_EQ(left(f_CatStr(item, 60, true), 1), "*");
  EXPECT_EQ(left(f_CatStr(item, 60, false), 1), G(128));
  item.ReadOnly = false;
  EXPECT_EQ(left(f_CatStr(item, 60, false), 1), " ");
}

TEST(CatalogueLines, LongNamesAreCutAndKindColumnStaysPut) {
  const String name = repeatstring("abcdefghij", 6);
  struct Case {
    int64_t width, nameWidth, kindColumn;
  };
  // A 60-character name is cut to the layout's name width. The kind column then sits after the
  // name and its spacing: 2+49+2 gives 53, 2+32+1 gives 35, and 2+15+1 gives 18.
  for (Case c : {Case{80, 49, 53}, Case{60, 32, 35}, Case{40, 15, 18}}) {
    String line = f_CatStr(File(name, 10), c.width, true);
    EXPECT_EQ(midlen(line, 2, c.nameWidth), left(name, c.nameWidth));
    EXPECT_EQ(midlen(line, c.kindColumn, 4), "TEXT") << c.width;
  }
}

TEST(CatalogueLines, NonAsciiNamesAreConvertedAndCountedAsCharacters) {
  // Umlauts keep one column each, so the kind column does not move.
  String line = f_CatStr(File("Übung.asm", 10), 80, true);
  EXPECT_EQ(midlen(line, 53, 4), "TEXT");
  EXPECT_EQ(f_TextLength(line), 77);
}

// Printed, a control character in a name would drive the window (a form feed
// clears it); the line shows a placeholder in its place instead.
TEST(CatalogueLines, ControlCharactersInNamesShowAsPlaceholders) {
  const struct {
    const char* name;
    String own, ascii;
  } cases[] = {
      {"a\fb", "a" + G(127) + "b", "a?b"},
      {"x\ry", "x" + G(127) + "y", "x?y"},
      {"x\ny", "x" + G(127) + "y", "x?y"},  // a line feed would become CR
      {"\x1B" "E", G(127) + "E", "?E"},
      {"del\x7F", "del" + G(127), "del?"},
      {"c1\xC2\x85", "c1" + G(127), "c1?"},  // U+0085, next line
      {"\xC2\xA0nbsp", G(160) + "nbsp", G(160) + "nbsp"},  // not a control character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const String own = f_CatStr(File(c.name, 1), 80, false);
    // The name starts at position 2, and each control character takes one column, so the kind
    // column stays at 53.
    EXPECT_EQ(midlen(own, 2, f_TextLength(c.own)), c.own);
    EXPECT_EQ(midlen(own, 53, 4), "TEXT");
    EXPECT_EQ(midlen(f_CatStr(File(c.name, 1), 80, true), 2, f_TextLength(c.ascii)), c.ascii);
  }
}

TEST(CatalogueLines, HiddenExtensions) {
  f_CatItem shortExt = File("prog.asm", 1);
  shortExt.ExtHidden = true;
  f_CatItem longExt = File("prog.longext", 1);
  longExt.ExtHidden = true;
  LogCapture log;
  // A hidden three-letter extension leaves "prog" padded with a space and logs nothing. "longext"
  // is kept whole and logged as too long.
  EXPECT_EQ(midlen(f_CatStr(shortExt, 80, true), 2, 5), "prog ");
  EXPECT_FALSE(log.contains("f_CatStr: Extension too long to hide."));
  EXPECT_EQ(midlen(f_CatStr(longExt, 80, true), 2, 12), "prog.longext");
  EXPECT_TRUE(log.contains("f_CatStr: Extension too long to hide."));
}

TEST(CatalogueLines, SizeColumnKeepsTheLastCharacters) {
  // 1023 KB is seven characters; the 40 layout has six.
  String line = f_CatStr(File("big", 1023 * 1024), 40, true);
  // Positions 23 to 28 in the 40 layout: "1023 KB" loses its first character to fit.
  EXPECT_EQ(midlen(line, 23, 6), "023 KB");
  EXPECT_EQ(midlen(f_CatStr(File("big", 1023 * 1024), 80, true), 58, 8), " 1023 KB");
}

TEST(CatalogueLines, DateColumn) {
  f_CatItem item = File("a", 1);
  item.ModifiedStr = "1.1.24";  // shorter than ten characters: taken whole
  // The date column starts at 68 in the 80 layout and at 30 in the 40 layout.
  EXPECT_EQ(mid(f_CatStr(item, 80, true), 68), "1.1.24");
  EXPECT_EQ(mid(f_CatStr(item, 40, true), 30), "1.1.24");
}

TEST(CatalogueLines, Headings) {
  struct Case {
    int64_t width;
    bool ascii;
    String heading;
  };
  // In ASCII the umlauts are spelled out, and the 40 layout shortens the size heading to "Gr.".
  // The own character set fits "Größe" there.
  const Case cases[] = {
      {80, true, " Name" + spaces(47) + "Typ  " + " Groesse   Aenderung"},
      {80, false, " Name" + spaces(47) + "Typ  " + "   Größe    Änderung"},
      {60, true, " Name" + spaces(29) + "Typ  " + "Groesse  Aenderung"},
      {60, false, " Name" + spaces(29) + "Typ  " + "  Größe   Änderung"},
      {50, true, " Name" + spaces(29) + "Typ  " + "Groesse  Aenderung"},
      {40, true, " Name" + spaces(12) + "Typ  " + " Gr.  Aenderung"},
      {40, false, " Name" + spaces(12) + "Typ  " + " Größe Änderung"},
  };
  for (const Case& c : cases) {
    String heading = f_CatHeader(false, c.width, c.ascii);
    EXPECT_EQ(heading, c.heading);
    EXPECT_EQ(f_TextLength(heading), c.width == 80 ? 77 : c.width == 40 ? 37 : 57);
  }
}

TEST(CatalogueLines, UnderlineUsesTheGivenWidth) {
  // The heading and underline are joined by "\r", and the underline is width minus three of "-" in
  // ASCII or code 156.
  EXPECT_EQ(f_CatHeader(true, 80, true), f_CatHeader(false, 80, true) + "\r" + repeatstring("-", 77));
  EXPECT_EQ(f_CatHeader(true, 40, false), f_CatHeader(false, 40, false) + "\r" + repeatstring(G(156), 37));
  // Width 50 takes the 60 heading but a 47-long underline, and width 100 one of 97.
  EXPECT_EQ(f_CatHeader(true, 50, true), f_CatHeader(false, 60, true) + "\r" + repeatstring("-", 47));
  EXPECT_EQ(f_CatHeader(true, 100, true), f_CatHeader(false, 60, true) + "\r" + repeatstring("-", 97));
  // Up to three columns leave an empty underline, down to the smallest width.
  for (int64_t width : {int64_t{4}, int64_t{3}, int64_t{0}, int64_t{-5}, INT64_MIN, INT64_MIN + 2})
    EXPECT_EQ(f_CatHeader(true, width, false),
              f_CatHeader(false, 60, false) + "\r" + (width == 4 ? G(156) : String())) << width;
}

}  // namespace
