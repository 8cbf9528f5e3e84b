/*
 * Tests font loading, decompression, the glyph shapes of the start-up font, and how t_PrintSymbol
 * draws into window memory. FontFiles gives a test its own temporary resources folder and points
 * host_SetResourcesFolder at it. Header builds the 16-byte file header that the loader reads.
 * StartupGlyphs loads the repository's start-up font and answers ink queries, which the kShapes
 * table uses to check the shape each code must have. The PrintSymbol tests open window 0 through
 * OpenSmall and then read its pixel and text memory back through Mem.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "window_test_support.h"
#include "windows/cursor_screen.h"
#include "windows/fonts.h"
#include "windows/text_attributes.h"
#include "windows/window_startup.h"

namespace {

// A resources folder of its own with the given files.
class FontFiles {
 public:
  FontFiles() {
    // The random seed and this object's address make the folder name differ between runs and
    // between FontFiles objects alive at the same time.
    dir_ = std::filesystem::temp_directory_path() /
           ("korvel-fonts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
    host_SetResourcesFolder(dir_.string() + "/");
  }
  // Removes the folder and every file written into it.
  ~FontFiles() { std::filesystem::remove_all(dir_); }
  void Write(const std::string& name, const Bytes& bytes) {
    // The stream is a temporary, so it is closed and the file is complete by the end of the
    // statement, before any load.
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

 private:
  std::filesystem::path dir_;
};

// Header layout, as ReadsHeaderAndData reads it back: byte 0 is the header size, bytes 1 to 4 the
// magic, byte 5 the format, then two zero bytes. Next come size 0x1234 as two bytes high first,
// start 32, end 126, width 2, height 3, and reserved 0xABCD as two bytes high first, 16 bytes in
// all.
Bytes Header(uint8_t size, const char* magic, uint8_t format) {
  Bytes h = {size};
  for (int i = 0; i < 4; ++i) h.push_back(uint8_t(magic[i]));
  h.insert(h.end(), {format, 0, 0, 0x12, 0x34, 32, 126, 2, 3, 0xAB, 0xCD});
  return h;
}

// Opens window 0 at the given depth, 32 x 32 pixels, with a 2 x 2 font.
void OpenSmall(int64_t depth, t_Font font = GreyFont()) {
  // The ASSERT in this helper ends only the helper, so the calling test goes on after a failed
  // open.
  t_InitWindow(0, depth, false, 32, 32, 0, 0, font, true);
  ASSERT_TRUE(t_WindowTable[0].Initialized);
}

int64_t PixelStart() { return t_WindowTable[0].MemoryStart; }

}  // namespace

TEST(FontLoader, ReadsHeaderAndData) {
  FontFiles files;
  Bytes file = Header(16, "qvfn", 2);
  // The three bytes after the 16 header bytes become Data.
  file.insert(file.end(), {1, 2, 3});
  files.Write("a.font", file);
  const t_Font f = t_LoadFontResource("a.font");
  EXPECT_EQ(f.HeaderSize, 16);
  EXPECT_EQ(f.Identifier, B("qvfn"));
  EXPECT_EQ(f.Format, 2);
  EXPECT_EQ(f.Size, 0x1234);
  EXPECT_EQ(f.Start, 32);
  EXPECT_EQ(f.End, 126);
  EXPECT_EQ(f.Width, 2);
  EXPECT_EQ(f.Height, 3);
  EXPECT_EQ(f.Reserved, 0xABCD);
  EXPECT_EQ(f.Data, (Bytes{1, 2, 3}));
}

TEST(FontLoader, RefusesBadFiles) {
  FontFiles files;
  Bytes shortHeader = Header(16, "qvfn", 2);
  // 13 bytes cannot hold the fields, so the loader reports an invalid header size.
  shortHeader.resize(13);
  // The header claims 40 bytes, but the file holds only 16.
  Bytes headerLongerThanFile = Header(40, "qvfn", 2);
  files.Write("empty.font", {});
  files.Write("short.font", shortHeader);
  files.Write("long.font", headerLongerThanFile);
  // The same header with a different last magic letter is refused as an invalid file type.
  files.Write("magic.font", Header(16, "qvfm", 2));
  struct Case {
    const char* name;
    const char* line;
  } cases[] = {
      {"missing.font", "t_LoadFontResource: Could not load file \u201Emissing.font\u201C"},
      {"empty.font", "t_LoadFontResource: Could not load file \u201Eempty.font\u201C"},
      {"short.font", "t_LoadFontResource: Invalid header size"},
      {"long.font", "t_LoadFontResource: Invalid header size"},
      {"magic.font", "t_LoadFontResource: Invalid file type"},
  };
  for (const auto& c : cases) {
    WindowLog log;
    const t_Font f = t_LoadFontResource(c.name);
    EXPECT_TRUE(log.contains(c.line)) << c.name;
    // Every refused file gives an empty font: no data, with width and format 0.
    EXPECT_TRUE(f.Data.empty()) << c.name;
    EXPECT_EQ(f.Width, 0) << c.name;
    EXPECT_EQ(f.Format, 0) << c.name;
  }
}

TEST(FontLoader, ReservedIsZeroWithoutItsBytes) {
  FontFiles files;
  Bytes file = Header(14, "qvfn", 2);
  // The file ends right after the height byte, so the two reserved bytes are missing and Reserved
  // reads as 0.
  file.resize(14);
  files.Write("r.font", file);
  const t_Font f = t_LoadFontResource("r.font");
  EXPECT_EQ(f.Reserved, 0);
  EXPECT_TRUE(f.Data.empty());
}

TEST(FontLoader, CompressedFontLoadsAsFormatTwo) {
  // The compressed font is read from the test data folder, then the resources folder is switched
  // back to the repository for the plain font.
  host_SetResourcesFolder(String(KORVEL_SOURCE_DIR) + "/tests/windows/data/");
  const t_Font packed = t_LoadFontResource("Lzw 16x32.font");
  UseRepositoryResources();
  const t_Font plain = t_LoadFontResource(kStartupFont);
  EXPECT_EQ(packed.Format, 2);
  EXPECT_EQ(plain.Format, 2);
  // 256 glyphs of 16 x 32 pixels at one byte per pixel, that is 131072 bytes.
  EXPECT_EQ(plain.Data.size(), 256u * 16 * 32);
  EXPECT_EQ(packed.Data, plain.Data);
}

TEST(FontLoader, DecompressKeepsOtherFormatsAndEmptiesBadStreams) {
  t_Font f;
  f.Format = 100;
  f.Data = {9, 0x20, 0x90, 0x80};  // codes 65, 66 of 9 bits
  // Decompression turns format 100 into 0 and format 102 into 2, and it returns a format such as 5
  // unchanged.
  EXPECT_EQ(t_FontDecompress(f).Format, 0);
  EXPECT_EQ(t_FontDecompress(f).Data, B("AB"));
  f.Format = 102;
  f.Data = {9, 0x20, 0xCB, 0x00};  // 65, then 300: neither known nor next
  EXPECT_EQ(t_FontDecompress(f).Format, 2);
  // A stream with a bad code keeps format 2 but gives empty data.
  EXPECT_TRUE(t_FontDecompress(f).Data.empty());
  f.Format = 5;
  EXPECT_EQ(t_FontDecompress(f), f);
}

TEST(FontLoader, StartupFontHasTheBlockGlyphs) {
  UseRepositoryResources();
  const t_Font f = t_LoadFontResource(kStartupFont);
  ASSERT_EQ(f.Width, 16);
  ASSERT_EQ(f.Height, 32);
  // Each glyph takes 16 * 32 = 512 bytes, row by row; for example, code 3 at x 8, y 5 is byte 1536
  // + 80 + 8 = 1624.
  auto pixel = [&](int code, int x, int y) { return f.Data[code * 512 + y * 16 + x]; };
  EXPECT_EQ(pixel(0, 0, 0), 255);   // full block
  EXPECT_EQ(pixel(0, 15, 31), 255);
  EXPECT_EQ(pixel(3, 8, 5), 255);   // upper half ink
  EXPECT_EQ(pixel(3, 8, 20), 0);    // lower half paper
  EXPECT_EQ(pixel(7, 2, 2), 255);   // 0111: only the top-left quarter
  EXPECT_EQ(pixel(7, 12, 2), 0);
  EXPECT_EQ(pixel(7, 2, 20), 0);
  EXPECT_EQ(pixel(32, 8, 16), 0);   // blank
}

namespace {

// The glyphs of the start-up font as ink and paper, for the shape checks.
class StartupGlyphs {
 public:
  StartupGlyphs() : font_((UseRepositoryResources(), t_LoadFontResource(kStartupFont))) {}
  // Requiring all 256 glyphs keeps every Ink index below inside Data.
  bool Loaded() const { return font_.Width == 16 && font_.Height == 32 && font_.Data.size() >= 256 * 512; }
  // A pixel of 128 or more counts as ink.
  bool Ink(int code, int x, int y) const { return font_.Data[size_t(code * 512 + y * 16 + x)] >= 128; }
  // x0 and x1 are both included, and so are y0 and y1 in Column and Any.
  bool Row(int code, int y, int x0 = 0, int x1 = 15) const {
    for (int x = x0; x <= x1; ++x)
      if (!Ink(code, x, y)) return false;
    return true;
  }
  bool Column(int code, int x, int y0 = 0, int y1 = 31) const {
    for (int y = y0; y <= y1; ++y)
      if (!Ink(code, x, y)) return false;
    return true;
  }
  bool Any(int code, int x0, int x1, int y0, int y1) const {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (Ink(code, x, y)) return true;
    return false;
  }
  // Rows that are ink across the whole cell.
  std::vector<int> FullRows(int code) const {
    std::vector<int> rows;
    for (int y = 0; y < 32; ++y)
      if (Row(code, y)) rows.push_back(y);
    return rows;
  }
  // Some column is ink from row y0 to row y1: the shape is closed there.
  bool ClosedBetween(int code, int y0, int y1) const {
    for (int x = 0; x < 16; ++x)
      if (Column(code, x, y0, y1)) return true;
    return false;
  }

 private:
  t_Font font_;
};

// Use names the shape in a failure message, Code is printed with it, and Holds checks the shape on
// the loaded glyphs.
struct GlyphCase {
  const char* Use;
  int Code;
  bool (*Holds)(const StartupGlyphs&);
};

// The folder and volume signs share the body of 131 and 132 (the middle and
// the right end): its top and bottom line, the first and last full row of 131.
std::pair<int, int> BodyLines(const StartupGlyphs& g) {
  const std::vector<int> rows = g.FullRows(131);
  // Gives (-1, -1) when 131 has fewer than two full rows; every caller checks top >= 0 before
  // using the lines.
  return rows.size() >= 2 ? std::pair{rows.front(), rows.back()} : std::pair{-1, -1};
}

// A left end of the four-cell kind sign: it joins the middle on the body's
// lines, and is closed on its left.
bool LeftEndOfBody(const StartupGlyphs& g, int code) {
  const auto [top, bottom] = BodyLines(g);
  // The right column is inked on both body lines, so it joins 131, which sits to its right.
  // Neither line is a full row, and some column runs from top to bottom.
  return top >= 0 && g.Ink(code, 15, top) && g.Ink(code, 15, bottom) && !g.Row(code, top) &&
         !g.Row(code, bottom) && g.ClosedBetween(code, top, bottom);
}

// A title mark joins the bar's lines on one side and leaves the other free
// for the title.
bool TitleMark(const StartupGlyphs& g, int code, int barside, int titleside) {
  // Row 0 is the bar's top edge, and it must be full.
  if (!g.Row(code, 0)) return false;
  int lines = 0;
  // Full rows of 159 between 4 and 27 are the bar's middle line. On each of them the mark must ink
  // its bar side and leave its title side blank.
  for (int y = 4; y < 28; ++y) {
    if (!g.Row(159, y)) continue;
    if (!g.Ink(code, barside, y) || g.Ink(code, titleside, y)) return false;
    ++lines;
  }
  // Fails when 159 has no middle line at all, not only when a line is drawn wrongly.
  return lines > 0;
}

// The codes the dialogs, the catalogue and its lines draw as shapes. The
// frame display mode draws "k", "j", "l", "m" as 139, 138, 140, 141; the box
// leaves its bottom corners blank, so each edge lies on the side of its cell
// that faces the inside and the edges meet.
const GlyphCase kShapes[] = {
    {"left edge (k)", 139, [](const StartupGlyphs& g) { return g.Column(139, 15) && !g.Any(139, 0, 7, 0, 31); }},
    {"right edge (j)", 138, [](const StartupGlyphs& g) { return g.Column(138, 0) && !g.Any(138, 8, 15, 0, 31); }},
    {"top edge (l)", 140, [](const StartupGlyphs& g) { return g.Row(140, 0) && !g.Any(140, 0, 15, 8, 31); }},
    {"bottom edge (m)", 141, [](const StartupGlyphs& g) { return g.Row(141, 31) && !g.Any(141, 0, 15, 0, 23); }},
    {"title bar: the top edge and a line through the middle", 159,
     [](const StartupGlyphs& g) {
       const std::vector<int> rows = g.FullRows(159);
       // Besides the full top row, one full row lies strictly between rows 4 and 28.
       return g.Row(159, 0) && std::any_of(rows.begin(), rows.end(), [](int y) { return y > 4 && y < 28; });
     }},
    {"title mark left of the title", 18, [](const StartupGlyphs& g) { return TitleMark(g, 18, 0, 15); }},
    {"title mark right of the title", 19, [](const StartupGlyphs& g) { return TitleMark(g, 19, 15, 0); }},
    {"folder and volume body", 131,
     [](const StartupGlyphs& g) {
       const auto [top, bottom] = BodyLines(g);
       // The body lines are at least 8 rows apart, and nothing between them is inked beyond the
       // rows next to each line.
       return top >= 0 && bottom - top >= 8 && !g.Any(131, 0, 15, top + 2, bottom - 2);
     }},
    {"folder and volume right end", 132,
     [](const StartupGlyphs& g) {
       const auto [top, bottom] = BodyLines(g);
       // 132 joins the body at its column 0, leaves column 15 of the top line blank, and is closed
       // from top to bottom.
       return top >= 0 && g.Ink(132, 0, top) && g.Ink(132, 0, bottom) && !g.Ink(132, 15, top) &&
              g.ClosedBetween(132, top, bottom);
     }},
    {"folder or link left end, with its tab", 130,
     [](const StartupGlyphs& g) { return LeftEndOfBody(g, 130) && g.Any(130, 0, 15, 0, BodyLines(g).first - 2); }},
    {"volume left end, unlike the folder's", 129,
     [](const StartupGlyphs& g) {
       // Unlike 130, nothing is inked above the top line, and there is ink in the middle of the
       // inside.
       return LeftEndOfBody(g, 129) && !g.Any(129, 0, 15, 0, BodyLines(g).first - 1) &&
              g.Any(129, 4, 11, BodyLines(g).first + 3, BodyLines(g).second - 3);
     }},
    {"underline of the catalogue heading", 156,
     [](const StartupGlyphs& g) { return !g.FullRows(156).empty() && g.FullRows(156).size() <= 4; }},
    {"lock marker", 128,
     [](const StartupGlyphs& g) {
       // Ink in both the upper and the lower part, without a full left column or a full top row.
       return g.Any(128, 0, 15, 0, 12) && g.Any(128, 0, 15, 16, 31) && !g.Column(128, 0) && !g.Row(128, 0);
     }},
    {"end of a shortened path: three dots low in the cell", 191,
     [](const StartupGlyphs& g) { return g.Any(191, 0, 15, 20, 28) && !g.Any(191, 0, 15, 0, 15); }},
};

}  // namespace

TEST(FontLoader, StartupFontDrawsEachShapeForItsUse) {
  const StartupGlyphs glyphs;
  ASSERT_TRUE(glyphs.Loaded());
  // The code and its use are streamed into the failure message, so a failing shape is named.
  for (const GlyphCase& shape : kShapes) EXPECT_TRUE(shape.Holds(glyphs)) << shape.Code << ": " << shape.Use;
}

TEST(PrintSymbol, InkAndPaperAreExactAtEveryDepth) {
  // Ink 12 (0, 255, 0), paper 2 (0, 0, 128); glyph 255 is all ink, 0 all paper.
  struct Case {
    int64_t depth;
    uint8_t code;
    std::vector<uint8_t> bytes;  // the first pixel's bytes
  } cases[] = {
      {24, 255, {0, 255, 0}},   {24, 0, {0, 0, 128}},   {32, 255, {0xFF, 0, 255, 0}},
      {32, 0, {0xFF, 0, 0, 128}}, {16, 255, {0, 85}},    {16, 0, {0, 42}},
      {8, 255, {85}},           {8, 0, {42}},           {4, 255, {0xCC}},
      {4, 0, {0x22}},
  };
  for (const auto& c : cases) {
    // Reopens window 0 for each case at that case's depth before drawing.
    OpenSmall(c.depth);
    t_PrintSymbol(0, c.code, 0xC2, 1, 1);
    for (size_t i = 0; i < c.bytes.size(); ++i)
      EXPECT_EQ(Mem(PixelStart() + int64_t(i)), c.bytes[i])
          << "depth " << c.depth << " code " << int(c.code) << " byte " << i;
  }
}

TEST(PrintSymbol, OneBitShowsWhiteButNotGreen) {
  OpenSmall(1);
  t_PrintSymbol(0, 255, 0xF0, 1, 1);  // white on black
  // With 2-pixel-wide cells at one bit per pixel, cell 1 takes the top two bits and cell 2 the
  // next two, hence 0xC0 here and 0x30 below.
  EXPECT_EQ(Mem(PixelStart()), 0xC0);  // two pixels of the first row
  t_PrintSymbol(0, 255, 0xC0, 1, 1);  // green on black: s / 3 = 85
  EXPECT_EQ(Mem(PixelStart()), 0x00);
  t_PrintSymbol(0, 255, 0xF0, 2, 1);
  EXPECT_EQ(Mem(PixelStart()), 0x30);
}

TEST(PrintSymbol, FourBitGreysMapToTheGreyPaletteEntries) {
  struct Case {
    uint8_t grey;
    uint8_t index;
  } cases[] = {{127, 5}, {128, 10}, {63, 0}, {192, 15}, {191, 10}, {64, 5}, {0, 0}, {255, 15}};
  OpenSmall(4);
  for (const auto& c : cases) {
    t_PrintSymbol(0, c.grey, 0xF0, 2, 1);  // white on black: r = g = b = grey
    // At four bits per pixel, cell 1 fills byte 0 with its two pixels and cell 2 fills byte 1;
    // both nibbles must hold the same index.
    EXPECT_EQ(Mem(PixelStart() + 1) >> 4, c.index) << int(c.grey);
    EXPECT_EQ(Mem(PixelStart() + 1) & 15, c.index) << int(c.grey);
  }
}

TEST(PrintSymbol, FourBitColoursTakeTheNearestEntry) {
  OpenSmall(4);
  t_PrintSymbol(0, 128, 0x10, 1, 1);  // half red over black: (128, 0, 0)
  EXPECT_EQ(Mem(PixelStart()) >> 4, 8);  // (128, 64, 0) is nearer than red or black
}

TEST(PrintSymbol, InverseSwapsInkAndPaperAndStoresTheSwappedColour) {
  OpenSmall(24);
  t_Inverse(0);
  t_PrintSymbol(0, 0, 0xC0, 1, 1);  // a blank cell
  // After t_Inverse, the blank glyph is drawn in the ink colour green, so the green byte is 255.
  EXPECT_EQ(Mem(PixelStart() + 1), 255);
  const t_Window& w = t_WindowTable[0];
  // Colours are kept in the second half of the text memory; the first half holds the character
  // codes.
  const int64_t colours = w.TextMemoryStart + ((w.TextMemoryEnd - w.TextMemoryStart + 1) >> 1);
  // The stored colour is 0xC0 with its nibbles swapped.
  EXPECT_EQ(Mem(colours), 0x0C);
  EXPECT_EQ(Mem(w.TextMemoryStart), 0);
}

TEST(PrintSymbol, CodesOutsideTheFontStoreTheCellOnly) {
  // This font covers only codes 32 to 100, all ink, so code 200 has no glyph.
  OpenSmall(24, MakeFont(2, 2, 32, 100, [](int, int) { return uint8_t(255); }));
  WindowLog log;
  t_PrintSymbol(0, 200, 0xC0, 3, 2);
  const t_Window& w = t_WindowTable[0];
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(t_ScrnAsc(0, 3, 2), 200);
  // 32 pixels over 2-pixel cells give 16 cells per row; cell (3, 2) is index (2 - 1) * 16 + (3 -
  // 1) = 18.
  const int64_t cell = w.TextMemoryStart + 16 + 2;
  EXPECT_EQ(Mem(cell + ((w.TextMemoryEnd - w.TextMemoryStart + 1) >> 1)), 0xC0);
  // Cell (3, 2) starts at pixel row 2, column 4, at 3 bytes per pixel; byte + 1 is its green byte.
  const int64_t pixel = PixelStart() + 3 * (2 * 32 + 4);
  EXPECT_EQ(Mem(pixel + 1), 0);  // still cleared
}

TEST(PrintSymbol, CellsMustLieInsideTheWindow) {
  OpenSmall(24);
  struct Case {
    int64_t x, y;
    bool legal;
  } cases[] = {{16, 16, true}, {17, 1, false}, {1, 17, false}, {0, 1, false},
               {1, 0, false},  {-5, 3, false}, {1, 1, true}};
  for (const auto& c : cases) {
    WindowLog log;
    t_PrintSymbol(0, 'Q', 0xC0, c.x, c.y);
    if (c.legal) {
      EXPECT_TRUE(log.lines().empty()) << c.x << "," << c.y;
      EXPECT_EQ(t_ScrnAsc(0, c.x, c.y), 'Q');
    } else {
      EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                 "t_PrintSymbol: Window #0 illegal coordinates (x = " +
                                 std::to_string(c.x) + ", y = " + std::to_string(c.y) + ")."}));
    }
  }
  // Nothing was written in front of the text block.
  EXPECT_EQ(Mem(t_WindowTable[0].TextMemoryStart - 1), 0xFF);
}

TEST(PrintSymbol, UnprintableFormatsStoreTheCellAndSaySo) {
  struct Case {
    int64_t format;
    const char* line;
  } cases[] = {{0, "t_PrintSymbol: Font format must be uncompressed grey for text-printing."},
               {7, "t_PrintSymbol: Illegal font format."}};
  for (const auto& c : cases) {
    t_Font f = GreyFont();
    f.Format = c.format;
    OpenSmall(24, f);
    WindowLog log;
    t_PrintSymbol(0, 255, 0xC0, 1, 1);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{c.line}));
    EXPECT_EQ(t_ScrnAsc(0, 1, 1), 255);
    EXPECT_EQ(Mem(PixelStart() + 1), 0);
  }
}

TEST(PrintSymbol, ShortFontDataLeavesTheCellUndrawn) {
  t_Font f = GreyFont();
  // A 2 x 2 glyph takes 4 bytes, so 40 bytes hold codes 0 to 9, and code 200 lies past the data.
  f.Data.resize(4 * 10);  // glyphs of codes 0 to 9 only
  OpenSmall(24, f);
  t_PrintSymbol(0, 200, 0xC0, 1, 1);
  EXPECT_EQ(Mem(PixelStart() + 1), 0);
  EXPECT_EQ(t_ScrnAsc(0, 1, 1), 200);
}

TEST(PrintSymbol, GuardsAndRedirection) {
  WindowLog log;
  t_PrintSymbol(9, 'A', 0xC0, 1, 1);
  t_PrintSymbol(9, 'A');
  t_PrintSymbol(2, 'A', 0xC0, 1, 1);
  t_PrintSymbol(2, 'A', 1, 1);
  // Window 9 is refused as not a graphic window, and window 2 as not open, in both the long and
  // the short form.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"t_PrintSymbol: Window is not a graphic window.",
                                                   "t_PrintSymbol: Window is not a graphic window.",
                                                   "t_PrintSymbol: Window #2 not initialized.",
                                                   "t_PrintSymbol: Window #2 not initialized."}));
  OpenSmall(24);
  log.clear();
  t_RedirectOutput(0, 2);
  ::testing::internal::CaptureStdout();
  t_PrintSymbol(0, 'H', 0xC0, 1, 1);
  t_PrintSymbol(0, 0xE9, 0xC0, 1, 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");  // the text engine echoes, not the renderer
  // Neither redirection setting tried here writes cell (1, 1), and neither logs anything.
  EXPECT_EQ(t_ScrnAsc(0, 1, 1), ' ');  // nothing reached the window
  t_RedirectOutput(0, 0);
  t_PrintSymbol(0, 'H', 0xC0, 1, 1);
  EXPECT_EQ(t_ScrnAsc(0, 1, 1), ' ');
  EXPECT_TRUE(log.lines().empty());
}

TEST(PrintSymbol, ShortFormsUseTheCursorAndTheWindowColour) {
  OpenSmall(24);
  // Ink 1 and paper 6 are stored as the colour byte 0x16.
  t_Color(0, 1, 6);
  t_Htab(0, 4);
  t_Vtab(0, 2);
  t_PrintSymbol(0, 'Z');
  EXPECT_EQ(t_ScrnAsc(0, 4, 2), 'Z');
  EXPECT_EQ(t_Hpos(0), 4);  // the cursor stays
  t_PrintSymbol(0, 'Y', 5, 5);
  EXPECT_EQ(t_ScrnAsc(0, 5, 5), 'Y');
  const t_Window& w = t_WindowTable[0];
  const int64_t colours = w.TextMemoryStart + ((w.TextMemoryEnd - w.TextMemoryStart + 1) >> 1);
  // Cell (5, 5) is index (5 - 1) * 16 + (5 - 1) = 68, that is 4 * 16 + 4.
  EXPECT_EQ(Mem(colours + 4 * 16 + 4), 0x16);
}

TEST(PrintSymbol, StartupFontDrawsALetter) {
  OpenStartupWindow();
  t_PrintSymbol(0, 'A', 0xC0, 1, 1);
  const t_Window& w = t_WindowTable[0];
  int ink = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) ink += Mem(w.MemoryStart + 3 * (y * 1280 + x) + 1) == 255;
  EXPECT_GT(ink, 40);
  EXPECT_LT(ink, 200);
}
