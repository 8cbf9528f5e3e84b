// The GPU instructions: window 0 as the program's display. GPU registers map
// onto window 0's record; the text, lo-res and pixel instructions call the
// window functions, which keep their own checks and messages. Every one of
// them needs window 0 to be initialised (else the GPU exception, -6).
#include <algorithm>
#include <iterator>
#include <utility>

#include "cpu68/executor.h"
#include "windows/cursor_screen.h"
#include "windows/fonts.h"
#include "windows/lores_graphics.h"
#include "windows/pixel_graphics.h"
#include "windows/text_attributes.h"
#include "windows/text_output.h"
#include "windows/window_table.h"

namespace {

using enum cpu68_Op;
constexpr int64_t kGpuException = -6;

t_Window& window0() { return t_WindowTable[0]; }

bool ready(cpu68_Core& core) {
  if (window0().Initialized) return true;
  cpu68_Exception(core, kGpuException);
  return false;
}

// Window 0's blocks as the program addresses them: behind the start of the
// terminal-memory window, or from 0 while none was made.
int64_t terminalStart() {
  const int64_t start = mmu_HardwareStart[mmu_TypeTerminal].load(std::memory_order_relaxed);
  return start < 0 ? 0 : start;
}

int64_t packed(t_RGBColor c) {
  return int64_t{c.Alpha} << 24 | int64_t{c.Red} << 16 | int64_t{c.Green} << 8 | int64_t{c.Blue};
}

t_RGBColor unpacked(int64_t v) {
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
          static_cast<uint8_t>(v)};
}

// A text-area bound as the program writes it (its low byte), kept inside the
// window: the text output counts on the area lying within it.
Int inside(int64_t v, Int last) { return std::max<Int>(1, std::min<Int>(v & 0xFF, last)); }

// The GPU registers: what GPUGET reads and what GPUSET writes; nullptr is the
// GPU exception.
struct GpuRegister {
  int64_t (*Get)(t_Window& w);
  void (*Set)(t_Window& w, int64_t v);
};
constexpr GpuRegister kRegisters[] = {
    /* 0 */ {[](t_Window&) -> int64_t { return 0; }, nullptr},
    /* 1 */ {[](t_Window& w) -> int64_t { return w.TextMemoryStart + terminalStart(); }, nullptr},
    /* 2 */ {[](t_Window& w) -> int64_t { return w.TextWidth; }, nullptr},
    /* 3 */ {[](t_Window& w) -> int64_t { return w.TextHeight; }, nullptr},
    /* 4 */ {[](t_Window& w) -> int64_t { return w.TextColor; },
             [](t_Window&, int64_t v) { t_Color(0, (v >> 4) & 15, v & 15); }},
    /* 5 */ {[](t_Window& w) -> int64_t { return w.TextInverse ? 255 : 0; },
             [](t_Window& w, int64_t v) { w.TextInverse = v == 255; }},
    /* 6 */ {[](t_Window&) -> int64_t { return t_Hpos(0); }, [](t_Window&, int64_t v) { t_Htab(0, v & 0xFF); }},
    /* 7 */ {[](t_Window&) -> int64_t { return t_Vpos(0); }, [](t_Window&, int64_t v) { t_Vtab(0, v & 0xFF); }},
    /* 8 */ {[](t_Window& w) -> int64_t { return w.TextFirstColumn; },
             [](t_Window& w, int64_t v) { w.TextFirstColumn = inside(v, w.TextWidth); }},
    /* 9 */ {[](t_Window& w) -> int64_t { return w.TextLastColumn; },
             [](t_Window& w, int64_t v) { w.TextLastColumn = inside(v, w.TextWidth); }},
    /* 10 */ {[](t_Window& w) -> int64_t { return w.TextFirstLine; },
              [](t_Window& w, int64_t v) { w.TextFirstLine = inside(v, w.TextHeight); }},
    /* 11 */ {[](t_Window& w) -> int64_t { return w.TextLastLine; },
              [](t_Window& w, int64_t v) { w.TextLastLine = inside(v, w.TextHeight); }},
    /* 12 */ {[](t_Window& w) -> int64_t { return w.Font.Width; }, nullptr},
    /* 13 */ {[](t_Window& w) -> int64_t { return w.Font.Height; }, nullptr},
    /* 14 */ {nullptr, nullptr},
    /* 15 */ {nullptr, nullptr},
    /* 16 */ {nullptr, [](t_Window&, int64_t v) { t_ColorBorder(t_StandardWindow.load(), v & 15); }},
    /* 17 */ {[](t_Window& w) -> int64_t { return w.MemoryStart + terminalStart(); }, nullptr},
    /* 18 */ {[](t_Window& w) -> int64_t { return w.Width; }, nullptr},
    /* 19 */ {[](t_Window& w) -> int64_t { return w.Height; }, nullptr},
    /* 20 */ {[](t_Window& w) -> int64_t { return packed(w.RGBColor); },
              [](t_Window& w, int64_t v) { w.RGBColor = unpacked(v); }},
    /* 21 */ {nullptr, nullptr},
    /* 22 */ {[](t_Window& w) -> int64_t { return w.PositionX; },
              [](t_Window& w, int64_t v) { w.PositionX = v & 0xFFFF; }},
    /* 23 */ {[](t_Window& w) -> int64_t { return w.PositionY; },
              [](t_Window& w, int64_t v) { w.PositionY = v & 0xFFFF; }},
};

// The register an address operand names; nullptr for a number beyond the table.
const GpuRegister* registerOf(int64_t n) {
  return static_cast<uint64_t>(n) < std::size(kRegisters) ? &kRegisters[n] : nullptr;
}

// A character for the text instructions: one byte code, else the GPU exception.
bool character(cpu68_Core& core, int64_t c) {
  if (static_cast<uint64_t>(c) < 256) return true;
  cpu68_Exception(core, kGpuException);
  return false;
}

// N and Z from a byte, through the scratch slot.
void byteFlags(cpu68_Core& core, int64_t v, bool supervisor) {
  cpu68_SetResultByteNZ(core, v, cpu68_LocationScratch, supervisor);
}

// A colour read back: 0 to 15, anything else 255.
void storeColor(cpu68_Core& core, int64_t c, int64_t location, bool supervisor) {
  const int64_t v = c >= 0 && c <= 15 ? c : 255;
  cpu68_Failed(core, cpu68_SetResultByteNZ(core, v, location, supervisor));
}

// Calls plot(v) for every v of from..to at which a lo-res point can land. A
// point lands at offset + v or, in the double-size modes, at offset + 2v (+1),
// inside 0 .. 2 * cells; every other v draws nothing, so a huge range costs no
// more than the plane is wide.
template <class Plot>
void forEachLanding(Int from, Int to, Int offset, Int cells, Plot plot) {
  const __int128 o = offset, reach = 2 * static_cast<__int128>(cells) + 2;
  const __int128 single[2] = {-o - 2, -o + reach};
  const __int128 twice[2] = {(-o - 2) / 2 - 1, (-o + reach) / 2 + 1};
  const __int128* spans[2] = {single, twice};
  if (twice[0] < single[0]) std::swap(spans[0], spans[1]);
  __int128 next = from;  // the first value not yet plotted
  for (const __int128* span : spans) {
    const __int128 first = std::max(next, span[0]), last = std::min<__int128>(to, span[1]);
    for (__int128 v = first; v <= last; ++v) plot(static_cast<Int>(v));
    next = std::max(next, last + 1);
  }
}

}  // namespace

void cpu68_GpuSet(cpu68_Core& core, const cpu68_Operands& f, bool, cpu68_Op) {
  if (!ready(core)) return;
  const GpuRegister* r = registerOf(f.Op[1].Location);
  if (r == nullptr || r->Set == nullptr) {
    cpu68_Exception(core, kGpuException);
    return;
  }
  r->Set(window0(), f.Op[0].Value);
}

void cpu68_GpuGet(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op) {
  if (!ready(core)) return;
  const GpuRegister* r = registerOf(f.Op[0].Location);
  if (r == nullptr || r->Get == nullptr) {
    cpu68_Exception(core, kGpuException);
    return;
  }
  cpu68_Failed(core, cpu68_SetResultExtendedNZ(core, r->Get(window0()), f.Op[1].Location, supervisor));
}

// GPUCSET character, column, line: the character drawn in that cell; the
// cursor stays where it was.
void cpu68_GpuCharacterAt(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op) {
  const int64_t c = f.Op[0].Value;
  if (!ready(core) || !character(core, c)) return;
  const Int column = t_Hpos(0), line = t_Vpos(0);
  t_Htab(0, f.Op[1].Value);
  t_Vtab(0, f.Op[2].Value);
  t_PrintSymbol(0, static_cast<uint8_t>(c));
  byteFlags(core, c, supervisor);
  t_Htab(0, column);
  t_Vtab(0, line);
}

// GPUCGET column, line, destination: the character code of that cell.
void cpu68_GpuCharacterGet(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op) {
  if (!ready(core)) return;
  const Int c = t_ScrnAsc(0, f.Op[0].Value, f.Op[1].Value);
  const int64_t v = c >= 0 && c <= 255 ? c : 255;
  cpu68_Failed(core, cpu68_SetResultByteNZ(core, v, f.Op[2].Location, supervisor));
}

// GPUCHAR: one byte printed as text output prints it, control codes acting.
void cpu68_GpuCharacter(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op) {
  const int64_t c = f.Op[0].Value;
  if (!ready(core) || !character(core, c)) return;
  t_Print(0, Bytes{static_cast<uint8_t>(c)});
  byteFlags(core, c, supervisor);
}

// GPUCRSR: the cursor cell inverted; a second one restores it.
void cpu68_GpuCursor(cpu68_Core& core) {
  if (ready(core)) t_CursorDraw(0);
}

// GPUCPLOT (a lo-res cell), GPUPLOT (a pixel) and GPULINE (from the pen).
void cpu68_GpuPoint(cpu68_Core& core, const cpu68_Operands& f, bool, cpu68_Op op) {
  if (!ready(core)) return;
  const Int x = f.Op[0].Value, y = f.Op[1].Value;
  if (op == GpuCPlot) t_Plot(0, x, y);
  else if (op == GpuPlot) g_Plot(0, x, y);
  else g_LineTo(0, x, y);
}

// GPUCHLIN x1, x2, y and GPUCVLIN y1, y2, x: the cells from the first
// coordinate to the second; nothing when the second is the smaller.
void cpu68_GpuCellLine(cpu68_Core& core, const cpu68_Operands& f, bool, cpu68_Op op) {
  if (!ready(core)) return;
  const Int from = f.Op[0].Value, to = f.Op[1].Value, at = f.Op[2].Value;
  if (to < from) return;
  t_Window& w = window0();
  if (op == GpuCHLin)
    forEachLanding(from, to, w.LoResOffsetX, w.TextWidth, [at](Int x) { t_Plot(0, x, at); });
  else
    forEachLanding(from, to, w.LoResOffsetY, w.TextHeight, [at](Int y) { t_Plot(0, at, y); });
}

// GPUCSCRN and GPUSCRN: the colour of a lo-res cell or a pixel, as a byte.
void cpu68_GpuScreen(cpu68_Core& core, const cpu68_Operands& f, bool supervisor, cpu68_Op op) {
  if (!ready(core)) return;
  const Int x = f.Op[0].Value, y = f.Op[1].Value;
  storeColor(core, op == GpuCScrn ? t_Scrn(0, x, y) : g_Scrn(0, x, y), f.Op[2].Location, supervisor);
}

// GPURECT: the outline between the pen and (x, y); the pen ends where it began.
void cpu68_GpuRectangle(cpu68_Core& core, const cpu68_Operands& f, bool, cpu68_Op) {
  if (!ready(core)) return;
  t_Window& w = window0();
  const Int px = w.PositionX, py = w.PositionY, x = f.Op[0].Value, y = f.Op[1].Value;
  g_Line(0, px, py, x, py);
  g_LineTo(0, x, y);
  g_LineTo(0, px, y);
  g_LineTo(0, px, py);
}

// GPUFRECT: one line per row between the pen's row and y. Rows outside the
// window draw nothing and leave the pen, so only the window's rows are drawn.
void cpu68_GpuFilledRectangle(cpu68_Core& core, const cpu68_Operands& f, bool, cpu68_Op) {
  if (!ready(core)) return;
  t_Window& w = window0();
  const Int px = w.PositionX, py = w.PositionY, x = f.Op[0].Value, y = f.Op[1].Value;
  const Int top = std::max<Int>(std::min(y, py), 0), bottom = std::min<Int>(std::max(y, py), w.Height - 1);
  for (Int row = top; row <= bottom; ++row) g_Line(0, px, row, x, row);
}

// GPUOVAL and GPUFOVAL: the ellipse in the rectangle between the pen and (x, y).
void cpu68_GpuOval(cpu68_Core& core, const cpu68_Operands& f, bool, cpu68_Op op) {
  if (!ready(core)) return;
  t_Window& w = window0();
  const Int px = w.PositionX, py = w.PositionY, x = f.Op[0].Value, y = f.Op[1].Value;
  if (op == GpuOval)
    g_DrawOval(0, px, py, x, y);
  else
    g_FillOval(0, px, py, x, y);
}
