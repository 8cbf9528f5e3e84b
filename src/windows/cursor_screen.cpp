// The text cursor inside a window's text area: moving, wrapping, scrolling,
// clearing, the inverted-cell cursor, and the screen as a String.
#include "windows/cursor_screen.h"

#include <string>

#include "tools/byte_search.h"
#include "tools/conversion.h"
#include "tools/unicode_text.h"
#include "windows/fonts.h"
#include "windows/terminal_memory.h"
#include "windows/window_table.h"

namespace {

// Offset of the colour half inside a window's text block.
Int t_ColorHalf(const t_Window& w) { return (w.TextMemoryEnd - w.TextMemoryStart + 1) >> 1; }

Int t_CellOffset(const t_Window& w, Int column, Int line) {
  return (line - 1) * w.TextWidth + (column - 1);
}

// The raw character byte of a cell; the colour byte lies at the same offset in the colour half.
uint8_t t_CellCode(const t_Window& w, Int column, Int line) {
  return t_VideoGet(w.TextMemoryStart + t_CellOffset(w, column, line));
}

// The code of a cell as the text of the screen reads it. Code 0 draws a full
// block; in a cell whose ink is its paper, as in cells no program wrote (code
// and colour 0 in cleared memory), it shows nothing and reads as a blank.
uint8_t t_CellText(const t_Window& w, Int column, Int line) {
  const uint8_t code = t_CellCode(w, column, line);
  if (code != 0) return code;
  // A colour byte whose two nibbles are equal has its ink equal to its paper, so a code-0 cell
  // with it reads as a blank.
  const uint8_t color = t_VideoGet(w.TextMemoryStart + t_ColorHalf(w) + t_CellOffset(w, column, line));
  return (color >> 4) == (color & 15) ? ' ' : 0;
}

// Drawn in the window's current TextColor, not the colour the cell had.
void t_Blank(uint8_t window, const t_Window& w, Int column, Int line) {
  t_PrintSymbol(window, 0x20, w.TextColor, column, line);
}

void t_BlankLine(uint8_t window, const t_Window& w, Int line) {
  for (Int c = w.TextFirstColumn; c <= w.TextLastColumn; ++c) t_Blank(window, w, c, line);
}

// Redraws cell (column, line) from the stored code and colour of another cell.
void t_CopyCell(uint8_t window, const t_Window& w, Int column, Int line, Int fromColumn,
                Int fromLine) {
  // Callers set TextInverse around this call: scrolling clears it so moved cells keep their stored
  // look, and inverting sets it.
  const Int from = w.TextMemoryStart + t_CellOffset(w, fromColumn, fromLine);
  t_PrintSymbol(window, t_VideoGet(from), t_VideoGet(from + t_ColorHalf(w)), column, line);
}

// Scrolling ignores even the guard while the window's scroll lock is on.
bool t_ScrollLocked(uint8_t window) {
  // The index is checked before the table is read, and this test comes before the guard, so a
  // locked window is left alone without any guard check.
  return window < 8 && t_WindowTable[window].ScrollLock;
}

}  // namespace

void t_CursorOn(uint8_t window) {
  t_Window* w = t_GuardTextWindow("t_CursorOn", window);
  if (!w) return;
  // Nested: only the change from level 0 to 1 draws. After On, On, Off the level is 1 and the
  // cursor stays shown.
  if (w->TextCursorLevel++ == 0) t_CursorDraw(window);
}

void t_CursorOff(uint8_t window) {
  t_Window* w = t_GuardTextWindow("t_CursorOff", window);
  if (!w) return;
  // Only the change from 1 to 0 draws again; drawing inverts the cell, so the second draw undoes
  // the first.
  if (w->TextCursorLevel-- == 1) t_CursorDraw(window);
}

void t_CursorDraw(uint8_t window) {
  t_Window* w = t_GuardTextWindow("t_CursorDraw", window);
  if (!w) return;
  t_InvertRect(window, w->TextHpos, w->TextVpos, w->TextHpos, w->TextVpos);
}

void t_CursorReset(uint8_t window) {
  t_Window* w = t_GuardWindow("t_CursorReset", window);
  if (!w) return;
  // Zeroes the count without redrawing, and uses the plain window guard, so it also accepts a
  // window the text guard would refuse.
  w->TextCursorLevel = 0;
}

void t_CursorHome(uint8_t window) {
  t_Window* w = t_GuardTextWindow("t_CursorHome", window);
  if (!w) return;
  w->TextHpos = Int(w->TextFirstColumn);
  w->TextVpos = Int(w->TextFirstLine);
}

void t_CursorEnd(uint8_t window) {
  t_Window* w = t_GuardTextWindow("t_CursorEnd", window);
  if (!w) return;
  w->TextHpos = Int(w->TextLastColumn);
  w->TextVpos = Int(w->TextLastLine);
}

void t_CursorUp(uint8_t window) {
  t_Window* w = t_GuardTextWindow("t_CursorUp", window);
  if (!w) return;
  // Above the first line the text scrolls down one line and the cursor goes back to the first
  // line.
  if (--w->TextVpos < w->TextFirstLine) {
    t_ScrollDown(window);
    ++w->TextVpos;
  }
}

void t_CursorDown(uint8_t window) {
  t_Window* w = t_GuardTextWindow("t_CursorDown", window);
  if (!w) return;
  if (++w->TextVpos > w->TextLastLine) {
    t_ScrollUp(window);
    --w->TextVpos;
  }
}

void t_CursorLeft(uint8_t window) {
  t_Window* w = t_GuardTextWindow("t_CursorLeft", window);
  if (!w) return;
  // Moving left from the first column wraps to the last column of the line above, scrolling if
  // that line is above the window.
  if (--w->TextHpos < w->TextFirstColumn) {
    w->TextHpos = Int(w->TextLastColumn);
    t_CursorUp(window);
  }
}

void t_CursorRight(uint8_t window) {
  t_Window* w = t_GuardTextWindow("t_CursorRight", window);
  if (!w) return;
  // Past the last column the cursor goes to the start of the next line, scrolling at the bottom.
  if (++w->TextHpos > w->TextLastColumn) t_Cr(window);
}

void t_Cr(uint8_t window) {
  t_Window* w = t_GuardTextWindow("t_Cr", window);
  if (!w) return;
  w->TextHpos = Int(w->TextFirstColumn);
  if (++w->TextVpos > w->TextLastLine) {
    t_ScrollUp(window);
    --w->TextVpos;
  }
}

void t_ScrollUp(uint8_t window) {
  if (t_ScrollLocked(window)) return;
  t_Window* w = t_GuardTextWindow("t_ScrollUp", window);
  if (!w) return;
  const Int fc = w->TextFirstColumn, lc = w->TextLastColumn, fl = w->TextFirstLine,
            ll = w->TextLastLine, width = w->TextWidth;
  // When the text spans full rows, lines fl to ll are contiguous in both halves, so each half
  // moves up by one row of width bytes in one move.
  if (fc == 1 && lc == width) {
    const Int chars = w->TextMemoryStart, colors = chars + t_ColorHalf(*w);
    t_MemoryMove(colors + width * fl, colors + width * (fl - 1), width * (ll - fl));
    t_MemoryMove(chars + width * fl, chars + width * (fl - 1), width * (ll - fl));
    const Int depth = w->BitDepth, fw = w->Font.Width, fh = w->Font.Height, pixels = w->Width;
    const Int start = w->MemoryStart;
    // One text line is depth·fh·pixels/8 pixel bytes. With depth 8, fh 10 and pixels 640 that is
    // 6400; the move starts at the line below the first and ends on the last pixel row of line ll,
    // at column fw·width.
    const Int source = start + (depth * fh * fl * pixels) / 8;
    const Int count = start + ((fw * width + (fh * ll - 1) * pixels) * depth) / 8 - source;
    t_MemoryMove(source, source - (depth * fh * pixels) / 8, count);
  } else {
    // Partial-width text is copied cell by cell, top line first, so each source line is read
    // before it is overwritten.
    const bool inverse = w->TextInverse;
    w->TextInverse = false;
    for (Int l = fl; l < ll; ++l)
      for (Int c = fc; c <= lc; ++c) t_CopyCell(window, *w, c, l, c, l + 1);
    w->TextInverse = inverse;
  }
  // The freed bottom line is cleared in either case.
  t_BlankLine(window, *w, ll);
}

void t_ScrollDown(uint8_t window) {
  if (t_ScrollLocked(window)) return;
  t_Window* w = t_GuardTextWindow("t_ScrollDown", window);
  if (!w) return;
  const Int fc = w->TextFirstColumn, lc = w->TextLastColumn, fl = w->TextFirstLine,
            ll = w->TextLastLine, width = w->TextWidth;
  if (fc == 1 && lc == width) {
    const Int chars = w->TextMemoryStart, colors = chars + t_ColorHalf(*w);
    t_MemoryMove(colors + width * (fl - 1), colors + width * fl, width * (ll - fl));
    t_MemoryMove(chars + width * (fl - 1), chars + width * fl, width * (ll - fl));
    const Int depth = w->BitDepth, fw = w->Font.Width, fh = w->Font.Height, pixels = w->Width;
    const Int start = w->MemoryStart;
    // The same move downwards: the block from line fl through the last pixel row of line ll − 1
    // moves one text line lower.
    const Int source = start + (depth * fh * (fl - 1) * pixels) / 8;
    const Int count = start + ((fw * width + (fh * (ll - 1) - 1) * pixels) * depth) / 8 - source;
    t_MemoryMove(source, source + (depth * fh * pixels) / 8, count);
  } else {
    const bool inverse = w->TextInverse;
    w->TextInverse = false;
    // Bottom line first, so no line is overwritten before it has been copied down.
    for (Int l = ll; l > fl; --l)
      for (Int c = fc; c <= lc; ++c) t_CopyCell(window, *w, c, l, c, l - 1);
    w->TextInverse = inverse;
  }
  t_BlankLine(window, *w, fl);
}

void t_ClearEndOfLine(uint8_t window) {
  t_Window* w = t_GuardTextWindow("t_ClearEndOfLine", window);
  if (!w) return;
  const Int line = w->TextVpos;
  t_Blank(window, *w, w->TextHpos, line);
  // From the cursor cell through the last column of its line.
  for (Int c = w->TextHpos + 1; c <= w->TextLastColumn; ++c) t_Blank(window, *w, c, line);
}

void t_ClearEndOfWindow(uint8_t window) {
  t_Window* w = t_GuardTextWindow("t_ClearEndOfWindow", window);
  if (!w) return;
  const Int hpos = w->TextHpos, vpos = w->TextVpos;
  t_ClearEndOfLine(window);
  for (Int l = vpos + 1; l <= w->TextLastLine; ++l) t_BlankLine(window, *w, l);
  // Puts the cursor back where it was before the clearing.
  w->TextHpos = hpos;
  w->TextVpos = vpos;
}

namespace {

bool t_RectInside(const t_Window& w, Int left, Int top, Int right, Int bottom) {
  // Bounds are the whole text area, not the first and last columns; an inverted or partly outside
  // rectangle is refused whole, not clipped.
  return 1 <= left && left <= right && right <= w.TextWidth && 1 <= top && top <= bottom &&
         bottom <= w.TextHeight;
}

}  // namespace

void t_ClearRect(uint8_t window, Int left, Int top, Int right, Int bottom) {
  t_Window* w = t_GuardTextWindow("t_ClearRect", window);
  if (!w || !t_RectInside(*w, left, top, right, bottom)) return;
  for (Int l = top; l <= bottom; ++l)
    for (Int c = left; c <= right; ++c) t_Blank(window, *w, c, l);
}

void t_InvertRect(uint8_t window, Int left, Int top, Int right, Int bottom) {
  t_Window* w = t_GuardTextWindow("t_InvertRect", window);
  if (!w || !t_RectInside(*w, left, top, right, bottom)) return;
  const bool inverse = w->TextInverse;
  w->TextInverse = true;
  for (Int l = top; l <= bottom; ++l)
    for (Int c = left; c <= right; ++c) t_CopyCell(window, *w, c, l, c, l);
  w->TextInverse = inverse;
}

Int t_ScrnAsc(uint8_t window, Int column, Int line) {
  t_Window* w = t_GuardTextWindow("t_ScrnAsc", window);
  if (!w) return -1;
  // Returns −1 for a refused window and for a cell outside the text area; code 0 comes back as 0,
  // unlike in t_GetScreen.
  if (column < 1 || column > w->TextWidth || line < 1 || line > w->TextHeight) return -1;
  return t_CellCode(*w, column, line);
}

String t_GetScreen(uint8_t window, const String& separator) {
  t_Window* w = t_GuardTextWindow("t_GetScreen", window);
  if (!w) return "";
  String screen;
  const Int width = w->TextWidth, height = w->TextHeight;
  const bool raw = separator.empty();
  for (Int l = 1; l <= height; ++l) {
    for (Int c = 1; c <= width; ++c)
      appendscalar(screen, char32_t(raw ? t_CellCode(*w, c, l) : t_CellText(*w, c, l)));
    screen += separator;
  }
  if (raw) return screen;
  // The text is broken into lines at byte 13 and joined with byte 13 again after trailing blanks
  // and trailing empty lines are removed; at least one line always remains.
  std::vector<Bytes> lines = joinbyteslines(bytesfromutf8(screen), 13);
  for (Bytes& line : lines)
    while (!line.empty() && line.back() == ' ') line.pop_back();
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return stringfromutf8bytes(bytesarraymap(lines, 13));
}

void t_SetScreen(uint8_t window, const String& screen) {
  t_Window* w = t_GuardTextWindow("t_SetScreen", window);
  if (!w || screen.empty()) return;
  const Int width = w->TextWidth;
  Int column = 1, line = 1;
  for (size_t i = 0; i < screen.size();) {
    const char32_t scalar = nextscalar(screen, i);
    // Only the low byte of each scalar is drawn, filling cells row after row from the top left and
    // wrapping at TextWidth.
    t_PrintSymbol(window, uint8_t(scalar), w->TextColor, column, line);
    if (++column > width) {
      column = 1;
      ++line;
    }
  }
}

namespace {

Bytes t_ReadBlock(Int start, Int end) {
  Bytes bytes;
  // An inclusive range; a negative start or an empty range gives no bytes, which makes a save
  // useless for restoring.
  if (start < 0 || end < start) return bytes;
  bytes.reserve(size_t(end - start + 1));
  for (Int a = start; a <= end; ++a) bytes.push_back(t_VideoGet(a));
  return bytes;
}

// Only into the block the bytes came from: a window opened again since has
// blocks of another size or place.
void t_WriteBlock(Int start, Int end, Int savedStart, const Bytes& bytes) {
  // A mismatch in start or length writes nothing.
  if (start != savedStart || end - start + 1 != Int(bytes.size())) return;
  for (size_t i = 0; i < bytes.size(); ++i) t_VideoSet(start + Int(i), bytes[i]);
}

}  // namespace

t_SavedScreen t_SaveScreen(uint8_t window) {
  const t_Window* w = t_GuardTextWindow("t_SaveScreen", window);
  // A refused window gives starts of −1 and no bytes.
  if (!w) return {};
  return {w->TextMemoryStart, w->MemoryStart, t_ReadBlock(w->TextMemoryStart, w->TextMemoryEnd),
          t_ReadBlock(w->MemoryStart, w->MemoryEnd)};
}

void t_RestoreScreen(uint8_t window, const t_SavedScreen& saved) {
  // Tested before the guard, so restoring a failed save does not reach it.
  if (saved.Text.empty()) return;
  const t_Window* w = t_GuardTextWindow("t_RestoreScreen", window);
  if (!w) return;
  t_WriteBlock(w->TextMemoryStart, w->TextMemoryEnd, saved.TextMemoryStart, saved.Text);
  // The two blocks are checked apart: one may be written while the other is refused.
  t_WriteBlock(w->MemoryStart, w->MemoryEnd, saved.MemoryStart, saved.Pixels);
}
