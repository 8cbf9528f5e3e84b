// Window fonts: the font file loader and the cell renderer that draws one
// glyph into a window's pixel memory at any bit depth.
#include "windows/fonts.h"

#include <cstdio>
#include <string>

#include "tools/bit_codes_lzw.h"
#include "tools/host.h"
#include "tools/hostfile.h"
#include "tools/log.h"
#include "tools/unicode_text.h"
#include "windows/terminal_memory.h"
#include "windows/text_attributes.h"
#include "windows/window_table.h"

// Reads the file from the resources folder. The layout is: byte 0 is the header size, bytes 1 to 4
// are the identifier, byte 5 is the format, bytes 6 to 9 are a big-endian size, then the first
// code, last code, width and height. The glyph data runs from the header size to the end. Every
// failure returns a default t_Font, whose empty Data t_PrintSymbol then reports as not
// initialized.
t_Font t_LoadFontResource(const String& name) {
  const Bytes file = getbinaryfromfile(host_ResourcesFolder() + name);
  if (file.empty()) {
    printlog("t_LoadFontResource: Could not load file \u201E" + name + "\u201C");
    return t_Font{};
  }
  const size_t headerSize = file[0];
  // The 14-byte minimum covers every fixed field through Height. Rejecting a header size beyond
  // the file keeps the data start inside the file.
  if (file.size() < 14 || file.size() < headerSize) {
    printlog("t_LoadFontResource: Invalid header size");
    return t_Font{};
  }
  // The magic is compared starting at byte 1, right after the header-size byte.
  if (!std::equal(t_FontMagic().begin(), t_FontMagic().end(), file.begin() + 1)) {
    printlog("t_LoadFontResource: Invalid file type");
    return t_Font{};
  }
  t_Font font;
  font.HeaderSize = Int(headerSize);
  font.Identifier.assign(file.begin() + 1, file.begin() + 5);
  font.Format = file[5];
  // Big-endian: bytes 00 00 01 00 give 256.
  font.Size = Int(uint32_t(file[6]) << 24 | uint32_t(file[7]) << 16 | uint32_t(file[8]) << 8 | file[9]);
  font.Start = file[10];
  font.End = file[11];
  font.Width = file[12];
  font.Height = file[13];
  // The reserved word is read only when the file holds at least 16 bytes; bytes 14 and 15 of 0x01
  // and 0x02 give 258.
  font.Reserved = file.size() >= 16 ? Int(file[14]) << 8 | file[15] : 0;
  font.Data.assign(file.begin() + headerSize, file.end());
  return t_FontDecompress(font);
}

// Formats 100 and 102 are the packed forms of formats 0 and 2. The first data byte is the
// parameter passed to packbits64 and the rest is the packed stream. Any other format comes back
// unchanged, and packed empty data stays empty.
t_Font t_FontDecompress(const t_Font& font) {
  if (font.Format != 100 && font.Format != 102) return font;
  t_Font out = font;
  out.Format = font.Format == 102 ? 2 : 0;
  if (!font.Data.empty()) {
    const Bytes packed(font.Data.begin() + 1, font.Data.end());
    out.Data = packbits64map(packbits64(packed, font.Data[0]));
  }
  return out;
}

namespace {

// A linear blend of ink and paper by coverage a: 255 gives ink and 0 gives paper. With a = 128,
// ink 255 and paper 0, the result is 128·255/255 + 127·0/255 = 128.
Int t_Mix(Int a, Int ink, Int paper) { return (a * ink) / 255 + ((255 - a) * paper) / 255; }

// The pixel value of one glyph byte at the window's depth, computed once per
// distinct byte of a cell: glyphs use few grey levels.
struct t_InkCache {
  Int depth;
  Int ri, gi, bi, rp, gp, bp;
  // Filled lazily. Only the entries flagged in known hold valid values.
  uint32_t value[256];
  bool known[256] = {};

  uint32_t Of(uint8_t a) {
    if (!known[a]) {
      value[a] = Compute(a);
      known[a] = true;
    }
    return value[a];
  }

  // Depth 1 thresholds the mean brightness of the mix, and depth 4 picks the nearest palette
  // index. Depths 8 and 16 blend the grey averages of ink and paper into one byte. Every other
  // depth packs the mixed colour as 0xRRGGBB.
  uint32_t Compute(Int a) const {
    switch (depth) {
      case 1: {
        const Int s = (a * ri) / 255 + (a * gi) / 255 + (a * bi) / 255 + ((255 - a) * rp) / 255 +
                      ((255 - a) * gp) / 255 + ((255 - a) * bp) / 255;
        // With full coverage (a = 255) and white ink, s = 765 and 765/3 = 255 ≥ 128, so the bit is
        // set.
        return s / 3 >= 128 ? 1 : 0;
      }
      case 4: return NearestPaletteIndex(t_Mix(a, ri, rp), t_Mix(a, gi, gp), t_Mix(a, bi, bp));
      case 8:
      case 16:
        return uint32_t(((255 - a) * ((rp + gp + bp) / 3)) / 255 + (a * ((ri + gi + bi) / 3)) / 255);
      default:
        return uint32_t(t_Mix(a, ri, rp)) << 16 | uint32_t(t_Mix(a, gi, gp)) << 8 |
               uint32_t(t_Mix(a, bi, bp));
    }
  }

  // Pure greys map straight to indices 0, 5, 10 or 15 by their channel sum; r = g = b = 128 gives
  // 384, which lands in the third band and yields 10. Other colours take the smallest squared RGB
  // distance. The strict comparison lets the lower index win ties.
  static uint32_t NearestPaletteIndex(Int r, Int g, Int b) {
    if (r == g && g == b) {
      const Int s = r + g + b;
      return s <= 191 ? 0 : s <= 383 ? 5 : s <= 575 ? 10 : 15;
    }
    auto distance = [&](int i) {
      const Int dr = r - t_PaletteRed[i], dg = g - t_PaletteGreen[i], db = b - t_PaletteBlue[i];
      return dr * dr + dg * dg + db * db;
    };
    uint32_t best = 0;
    // The cap means any index whose distance is 65535 or more loses to index 0.
    Int bestDistance = std::min<Int>(distance(0), 65535);
    for (int i = 1; i < 16; ++i) {
      const Int d = distance(i);
      if (d < bestDistance) {
        bestDistance = d;
        best = uint32_t(i);
      }
    }
    return best;
  }
};

// Each glyph is fw·fh bytes, one coverage byte per pixel, indexed from code 0 rather than from
// font.Start. The cell (x, y) is 1-based and its pixels start at ((x−1)·fw, (y−1)·fh).
void t_DrawGlyph(const t_Window& w, const t_Font& font, uint8_t code, Int x, Int y, uint8_t ink,
                 uint8_t paper) {
  const Int fw = font.Width, fh = font.Height, depth = w.BitDepth, width = w.Width;
  const Int glyphStart = Int(code) * fw * fh;
  // A font whose data ends early leaves such cells unchanged.
  if (glyphStart + fw * fh > Int(font.Data.size())) return;
  const Int memoryStart = w.MemoryStart;
  // One cache per glyph, since ink and paper are fixed for the whole cell.
  t_InkCache cache{depth,
                   t_PaletteRed[ink], t_PaletteGreen[ink], t_PaletteBlue[ink],
                   t_PaletteRed[paper], t_PaletteGreen[paper], t_PaletteBlue[paper], {}};
  for (Int gy = 0; gy < fh; ++gy) {
    const Int py = (y - 1) * fh + gy;
    for (Int gx = 0; gx < fw; ++gx) {
      const Int px = (x - 1) * fw + gx;
      const uint32_t v = cache.Of(font.Data[glyphStart + gy * fw + gx]);
      switch (depth) {
        case 1: {
          // Eight pixels per byte with the leftmost pixel in the most significant bit; a row spans
          // width/8 bytes.
          const Int a = memoryStart + py * (width / 8) + px / 8;
          const uint8_t bit = uint8_t(0x80 >> (px % 8));
          const uint8_t old = t_VideoGet(a);
          t_VideoSet(a, v ? old | bit : old & ~bit);
          break;
        }
        case 4: {
          const Int a = memoryStart + py * (width / 2) + px / 2;
          const uint8_t old = t_VideoGet(a);
          // Two pixels per byte: even columns take the high nibble and odd columns the low one.
          t_VideoSet(a, px % 2 == 0 ? uint8_t((old & 0x0F) | v << 4) : uint8_t((old & 0xF0) | v));
          break;
        }
        case 8: t_VideoSet(memoryStart + py * width + px, uint8_t(v)); break;
        // Only the second byte of each two-byte pixel is written.
        case 16: t_VideoSet(memoryStart + 2 * (py * width + px) + 1, uint8_t(v)); break;
        case 24:
        case 32: {
          const Int bytes = depth / 8;
          // The colour goes into the last three bytes of each pixel. At depth 32, pixel 0 starts
          // writing at memoryStart + 1, and at depth 24 at memoryStart.
          const Int a = memoryStart + bytes * (py * width + px) + (bytes - 3);
          t_VideoSet(a, uint8_t(v >> 16));
          t_VideoSet(a + 1, uint8_t(v >> 8));
          t_VideoSet(a + 2, uint8_t(v));
          break;
        }
        // Any other depth leaves the window untouched.
        default: return;
      }
    }
  }
}

}  // namespace

// Only windows 0 to 7 have text cells. The high nibble of color is the ink and the low nibble the
// paper, swapped when the window is inverse. The code and its attribute are always stored in text
// memory, even when the glyph itself is not drawn.
void t_PrintSymbol(uint8_t window, uint8_t code, uint8_t color, Int x, Int y) {
  if (window > 7) {
    t_LogNotGraphicWindow("t_PrintSymbol");
    return;
  }
  const t_Window& w = t_WindowTable[window];
  const Int redirect = w.TextRedirectOutput;
  const bool ready = w.TextMemoryStart >= 0 && w.Initialized && t_Ready.load();
  // Redirected output is echoed by the text engine for printed characters
  // only; cursor blinks, clears, scrolls and screen fills draw through here and
  // must never reach standard output.
  if (redirect != t_OutputToWindow) return;
  if (!ready || w.Font.Data.empty()) {
    t_LogNotInitialized("t_PrintSymbol", window);
    return;
  }
  const bool inverse = w.TextInverse;
  const uint8_t ink = inverse ? color & 15 : color >> 4;
  const uint8_t paper = inverse ? color >> 4 : color & 15;
  const t_Font& font = w.Font;
  // Columns and lines below 1 would land in front of the blocks. The cell
  // counts are tested first, so the products below stay small.
  if (x < 1 || y < 1 || x > w.TextWidth || y > w.TextHeight || font.Width * x > w.Width ||
      font.Height * y > w.Height) {
    printlog("t_PrintSymbol: Window #" + std::to_string(window) + " illegal coordinates (x = " +
             std::to_string(x) + ", y = " + std::to_string(y) + ").");
    return;
  }
  // Codes outside the font's range draw nothing but are still recorded in text memory below.
  if (code >= font.Start && code <= font.End) {
    if (font.Format == 2) {
      t_DrawGlyph(w, font, code, x, y, ink, paper);
    } else {
      // Decompressing here only decides which message to log: a packed font whose unpacked format
      // is 0 or 2 is a valid font in the wrong form.
      const Int unpacked = t_FontDecompress(font).Format;
      printlog(unpacked == 0 || unpacked == 2
                   ? "t_PrintSymbol: Font format must be uncompressed grey for text-printing."
                   : "t_PrintSymbol: Illegal font format.");
    }
  }
  const Int start = w.TextMemoryStart;
  // With TextWidth 80 and cell (3, 2), offset = 1·80 + 2 = 82.
  const Int offset = (y - 1) * w.TextWidth + (x - 1);
  t_VideoSet(start + offset, code);
  // Text memory is split in half: codes first, then attributes. For start 1000 and end 4999 the
  // half is 2000, so this attribute lands at 3082. The attribute stored is the swapped ink and
  // paper.
  t_VideoSet(start + ((w.TextMemoryEnd - start + 1) >> 1) + offset, uint8_t(ink << 4 | paper));
}

// Prints at the window's current colour and cursor position.
void t_PrintSymbol(uint8_t window, uint8_t code) {
  const t_Window* w = t_GuardTextWindow("t_PrintSymbol", window);
  if (!w) return;
  t_PrintSymbol(window, code, w->TextColor, w->TextHpos, w->TextVpos);
}

// Prints at an explicit cell in the window's current colour.
void t_PrintSymbol(uint8_t window, uint8_t code, Int column, Int line) {
  const t_Window* w = t_GuardTextWindow("t_PrintSymbol", window);
  if (!w) return;
  t_PrintSymbol(window, code, w->TextColor, column, line);
}
