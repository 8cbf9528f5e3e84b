// Pixel graphics: clearing, points, lines and ellipses in the graphic block,
// for every bit depth.
#include "windows/pixel_graphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "tools/log.h"
#include "windows/terminal_memory.h"
#include "windows/window_table.h"

namespace {

// The guard of the g_ operations (their message differs from the text one).
t_Window* g_Guard(const char* function, uint8_t window) {
  t_Window* w = t_GuardNumber(function, window);
  if (w == nullptr) return nullptr;
  if (!t_Ready.load(std::memory_order_acquire) || !w->Initialized) [[unlikely]] {
    printlog(std::string(function) + ": Graphic window #" + std::to_string(window) +
             " not initialized.");
    return nullptr;
  }
  return w;
}

uint8_t g_Grey(t_RGBColor c) { return static_cast<uint8_t>((c.Red + c.Green + c.Blue) / 3); }

bool g_Inside(const t_Window& w, Int x, Int y) {
  return x >= 0 && y >= 0 && x < w.Width && y < w.Height;
}

// Byte offset of pixel (x, y) in the graphic block, for depths 8 and more.
Int g_PixelAddress(const t_Window& w, Int x, Int y, Int bytes) {
  return w.MemoryStart + bytes * (y * w.Width + x);
}

// The pixel's colour packed as alpha | red << 8 | green << 16 | blue << 24,
// for a pixel inside the window.
uint32_t g_ReadColor(const t_Window& w, Int x, Int y) {
  auto pack = [](uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a | r << 8 | g << 16 | b << 24;
  };
  switch (w.BitDepth.load()) {
    case 1: {
      uint8_t byte = t_VideoGet(w.MemoryStart + y * (w.Width / 8) + x / 8);
      return t_PaletteColor(byte >> (7 - x % 8) & 1 ? 15 : 0);
    }
    case 4: {
      uint8_t byte = t_VideoGet(w.MemoryStart + y * (w.Width / 2) + x / 2);
      return t_PaletteColor(x % 2 == 0 ? byte >> 4 : byte & 0x0F);
    }
    case 8: {
      uint8_t g = t_VideoGet(g_PixelAddress(w, x, y, 1));
      return pack(0, g, g, g);
    }
    case 16: {
      Int a = g_PixelAddress(w, x, y, 2);
      uint8_t g = t_VideoGet(a + 1);
      return pack(t_VideoGet(a), g, g, g);
    }
    case 24: {
      Int a = g_PixelAddress(w, x, y, 3);
      return pack(0, t_VideoGet(a), t_VideoGet(a + 1), t_VideoGet(a + 2));
    }
    case 32: {
      Int a = g_PixelAddress(w, x, y, 4);
      return pack(t_VideoGet(a), t_VideoGet(a + 1), t_VideoGet(a + 2), t_VideoGet(a + 3));
    }
    default:
      return 0xFF;
  }
}

uint8_t g_Channel(uint32_t color, int index) { return static_cast<uint8_t>(color >> (8 * index)); }

// One channel of a 24- or 32-bit plot by drawing mode; nullopt: unchanged.
std::optional<uint8_t> g_Mix(Int mode, bool depth32, uint8_t fresh, uint8_t old, uint8_t alpha) {
  switch (mode) {
    case 0: case 2: case 3: return fresh;
    case 1:
      if (depth32) return static_cast<uint8_t>(fresh * alpha / 255 + old * (255 - alpha) / 255);
      return static_cast<uint8_t>((fresh + old) / 2);
    case 4: return static_cast<uint8_t>((fresh + old) / 2);
    case 5: return static_cast<uint8_t>(fresh & old);
    case 6: return static_cast<uint8_t>(fresh | old);
    case 7: return static_cast<uint8_t>(fresh ^ old);
    default: return std::nullopt;
  }
}

void g_PlotColor(const t_Window& w, Int x, Int y, bool depth32) {
  Int mode = w.DrawingMode;
  if (mode < 0 || mode > 7) return;
  t_RGBColor c = w.RGBColor;
  Int bytes = depth32 ? 4 : 3;
  Int a = g_PixelAddress(w, x, y, bytes);
  uint32_t old = g_ReadColor(w, x, y);
  const uint8_t fresh[3] = {c.Red, c.Green, c.Blue};
  for (int i = 0; i < 3; ++i)
    t_VideoSet(a + bytes - 3 + i, *g_Mix(mode, depth32, fresh[i], g_Channel(old, i + 1), c.Alpha));
  if (depth32 && mode == 0) t_VideoSet(a, c.Alpha);
  if (depth32 && mode == 2) t_VideoSet(a, 255);
}

// Doubles from emulated coordinates can be far outside any window; this
// truncates toward zero like a plain conversion but stays in a range where
// sums and differences of the results cannot overflow.
Int g_Trunc(double v) {
  constexpr double limit = 0x1p60;
  if (!(v > -limit)) return -(Int(1) << 60);
  if (!(v < limit)) return Int(1) << 60;
  return static_cast<Int>(v);
}

// Lines that start outside the window sum their way in up to this many steps
// (a moment's work); beyond it they jump to the first visible step.
constexpr long double kSummedSkip = 1 << 20;

template <class Real>
Int g_Near(Real v) {
  return g_Trunc(static_cast<double>(std::trunc(v + Real(0.5))));
}

// steps points of a line from (x, y) on, the position summed step by step.
template <class Real>
void g_LineSteps(uint8_t window, Real x, Real y, Real sx, Real sy, Int steps) {
  for (Int i = 0; i < steps; ++i, x += sx, y += sy) g_Plot(window, g_Near(x), g_Near(y));
}

// Two ranges of values that matter for a mirrored figure: the window's
// [0, size) and its mirror image [mirror - size + 1, mirror].
struct g_Span {
  Int Low1, High1, Low2, High2;
  bool Contains(Int v) const { return (v >= Low1 && v <= High1) || (v >= Low2 && v <= High2); }
  // Smallest value of the ranges that is at least v.
  std::optional<Int> NextFrom(Int v) const {
    std::optional<Int> best;
    for (auto [lo, hi] : {std::pair{Low1, High1}, std::pair{Low2, High2}})
      if (hi >= v) best = std::min(best.value_or(INT64_MAX), std::max(lo, v));
    return best;
  }
};

g_Span g_MirroredSpan(Int size, Int mirror) { return {0, size - 1, mirror - size + 1, mirror}; }

// The angle samples of an ellipse quarter: t_k = -pi/2 + k * step for
// k = 0 .. Last (the last with t_k <= 0). Positions along the quarter only
// grow with k, so the sample at which one reaches a value is found by halving
// instead of visiting every sample: the work follows the pixels drawn.
struct g_ArcSamples {
  double Step;
  double Last;

  explicit g_ArcSamples(double step) : Step(step) {
    Last = std::floor((std::numbers::pi / 2) / step);
    for (int i = 0; i < 4 && Time(Last + 1) <= 0; ++i) Last += 1;
    for (int i = 0; i < 4 && Last > 0 && Time(Last) > 0; ++i) Last -= 1;
  }
  double Time(double k) const { return -std::numbers::pi / 2 + k * Step; }

  // First sample after from at which value(k) >= target; nullopt when none.
  template <class F>
  std::optional<double> FirstReaching(double from, Int target, F value) const {
    if (value(Last) < target) return std::nullopt;
    double lo = from, hi = Last;
    while (hi - lo > 1) {
      double mid = std::floor(lo + (hi - lo) / 2);
      if (mid <= lo || mid >= hi) break;
      if (value(mid) >= target) hi = mid;
      else lo = mid;
    }
    return hi;
  }
};

}  // namespace

void g_ClearScreen(uint8_t window, Int color, Int lines) {
  t_Window* w = g_Guard("g_ClearScreen", window);
  if (w == nullptr) return;
  Int rows = lines >= 1 && lines <= w->Height ? lines : w->Height.load();
  uint32_t rgb = t_PaletteColor(color);
  uint8_t red = g_Channel(rgb, 1), green = g_Channel(rgb, 2), blue = g_Channel(rgb, 3);
  uint8_t grey = static_cast<uint8_t>((red + green + blue) / 3);
  Bytes pixel;
  Int pixels = w->Width;
  switch (w->BitDepth.load()) {
    case 1: pixel = {static_cast<uint8_t>(color != 0 ? 0xFF : 0x00)}; pixels = w->Width / 8; break;
    case 4: pixel = {static_cast<uint8_t>((color & 15) * 17)}; pixels = w->Width / 2; break;
    case 8: pixel = {grey}; break;
    case 16: pixel = {255, grey}; break;
    case 24: pixel = {red, green, blue}; break;
    case 32: pixel = {255, red, green, blue}; break;
    default: return;
  }
  Int address = w->MemoryStart;
  for (Int i = 0; i < rows * pixels; ++i)
    for (uint8_t byte : pixel) t_VideoSet(address++, byte);
}

void g_Plot(uint8_t window, Int x, Int y) {
  t_Window* w = g_Guard("g_Plot", window);
  if (w == nullptr || !g_Inside(*w, x, y)) return;
  switch (Int depth = w->BitDepth; depth) {
    case 1: {
      Int a = w->MemoryStart + y * (w->Width / 8) + x / 8;
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      uint8_t byte = t_VideoGet(a);
      t_VideoSet(a, w->TextColor >= 0x90 ? byte | bit : byte & ~bit);
      break;
    }
    case 4: {
      Int a = w->MemoryStart + y * (w->Width / 2) + x / 2;
      uint8_t ink = w->TextColor >> 4;
      uint8_t byte = t_VideoGet(a);
      t_VideoSet(a, x % 2 == 0 ? (byte & 0x0F) | ink << 4 : (byte & 0xF0) | ink);
      break;
    }
    case 8:
      t_VideoSet(g_PixelAddress(*w, x, y, 1), g_Grey(w->RGBColor));
      break;
    case 16: {
      Int a = g_PixelAddress(*w, x, y, 2);
      t_RGBColor c = w->RGBColor;
      t_VideoSet(a, c.Alpha);
      t_VideoSet(a + 1, g_Grey(c));
      break;
    }
    case 24:
    case 32:
      g_PlotColor(*w, x, y, depth == 32);
      break;
    default:
      printlog("g_Plot: Illegal bit depth (" + std::to_string(depth) + ").");
      break;
  }
  w->PositionX = x;
  w->PositionY = y;
}

void g_Line(uint8_t window, Int x1, Int y1, Int x2, Int y2) {
  t_Window* w = g_Guard("g_Line", window);
  if (w == nullptr) return;
  __int128 dx = static_cast<__int128>(x2) - x1, dy = static_cast<__int128>(y2) - y1;
  __int128 n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  if (n >= 1) g_Plot(window, x1, y1);
  if (n >= 2) {
    // Only the steps whose point can round into the window are taken: the
    // step range along each axis, widened by a pixel on either side. Long
    // double holds every Int exactly, so far-away ends still clip precisely.
    using Wide = long double;
    Wide sx = static_cast<Wide>(dx) / static_cast<Wide>(n);
    Wide sy = static_cast<Wide>(dy) / static_cast<Wide>(n);
    Wide first = 1, last = static_cast<Wide>(n - 1);
    auto clip = [&](Int from, Wide step, Int size) {
      Wide lo = -2, hi = static_cast<Wide>(size) + 1;
      if (step == 0) {
        if (from < lo || from > hi) last = -1;
        return;
      }
      Wide a = (lo - from) / step, b = (hi - from) / step;
      first = std::max(first, std::floor(std::min(a, b)));
      last = std::min(last, std::ceil(std::max(a, b)));
    };
    clip(x1, sx, w->Width);
    clip(y1, sy, w->Height);
    if (first <= last) {
      // At most a window's extent plus a few steps: the major axis moves one
      // pixel per step.
      auto steps = static_cast<Int>(last - first) + 1;
      if (first <= kSummedSkip) {
        // The position is summed step by step in double from the start, also
        // over the steps that are skipped, so that every point rounds the
        // same way whether or not the line starts outside the window.
        double stepX = static_cast<double>(dx) / static_cast<double>(n);
        double stepY = static_cast<double>(dy) / static_cast<double>(n);
        double x = x1 + stepX, y = y1 + stepY;
        for (Wide k = 1; k < first; ++k) x += stepX, y += stepY;
        g_LineSteps<double>(window, x, y, stepX, stepY, steps);
      } else {
        g_LineSteps<Wide>(window, x1 + first * sx, y1 + first * sy, sx, sy, steps);
      }
    }
  }
  g_Plot(window, x2, y2);
}

void g_LineTo(uint8_t window, Int x, Int y) {
  t_Window* w = g_Guard("g_LineTo", window);
  if (w == nullptr) return;
  g_Line(window, w->PositionX, w->PositionY, x, y);
}

void g_DrawOval(uint8_t window, Int x1, Int y1, Int x2, Int y2) {
  t_Window* w = t_GuardNumber("g_DrawOval", window);
  if (w == nullptr) return;
  if (!t_Ready.load(std::memory_order_acquire) || !w->Initialized) {
    g_Plot(window, x1, y1);  // reports the window once
    return;
  }
  double rx = (std::fabs(double(x2) - double(x1)) + 1) / 2;
  double ry = (std::fabs(double(y2) - double(y1)) + 1) / 2;
  double r = std::max(rx, ry);
  double cx = double(x1) + rx, cy = double(y1) + ry;
  g_ArcSamples arc((std::numbers::pi / 4) / (r * r));
  auto px = [&](double k) { return g_Trunc(cx + rx * std::cos(arc.Time(k))); };
  auto py = [&](double k) { return g_Trunc(cy + ry * std::sin(arc.Time(k))); };
  Int mirrorX = g_Trunc(2 * cx), mirrorY = g_Trunc(2 * cy);
  g_Span spanX = g_MirroredSpan(w->Width, mirrorX), spanY = g_MirroredSpan(w->Height, mirrorY);

  // Walk the quarter from the top to the right end, one distinct point at a
  // time; stretches whose four mirror images all lie outside are jumped over.
  double k = 0;
  Int x = px(k), y = py(k);
  for (;;) {
    bool seenX = spanX.Contains(x), seenY = spanY.Contains(y);
    if (seenX && seenY) {
      Int qx = mirrorX - x, qy = mirrorY - y;
      g_Plot(window, x, y);
      g_Plot(window, qx, y);
      g_Plot(window, x, qy);
      g_Plot(window, qx, qy);
    }
    std::optional<Int> targetX = seenX ? std::optional<Int>(x + 1) : spanX.NextFrom(x);
    std::optional<Int> targetY = seenY ? std::optional<Int>(y + 1) : spanY.NextFrom(y);
    if ((!seenX && !targetX) || (!seenY && !targetY)) break;
    std::optional<double> kx = targetX ? arc.FirstReaching(k, *targetX, px) : std::nullopt;
    std::optional<double> ky = targetY ? arc.FirstReaching(k, *targetY, py) : std::nullopt;
    std::optional<double> next;
    if (seenX && seenY) {
      if (kx && ky) next = std::min(*kx, *ky);
      else next = kx ? kx : ky;
    } else if (!seenX && !seenY) {
      if (kx && ky) next = std::max(*kx, *ky);
    } else {
      next = seenX ? ky : kx;
    }
    if (!next) break;
    k = *next;
    x = px(k);
    y = py(k);
  }
}

void g_FillOval(uint8_t window, Int x1, Int y1, Int x2, Int y2) {
  t_Window* w = t_GuardNumber("g_FillOval", window);
  if (w == nullptr) return;
  if (!t_Ready.load(std::memory_order_acquire) || !w->Initialized) {
    g_Line(window, x1, y1, x1, y1);  // reports the window once
    return;
  }
  double rx = std::fabs(double(x2) - double(x1)) / 2;
  double ry = std::fabs(double(y2) - double(y1)) / 2;
  double cx = double(x1) + rx, cy = double(y1) + ry;
  // The step divides by the radius it walks; a flat oval is one span.
  g_ArcSamples arc(ry == 0 ? std::numbers::pi / 4 : (std::numbers::pi / 4) / ry);
  auto row = [&](double k) { return g_Trunc(cy + 0.5 + ry * std::sin(arc.Time(k))); };
  Int mirrorX = g_Trunc(2 * cx), mirrorY = g_Trunc(2 * cy);
  // A span on row -1 shows on row 0: the line rounds its inner points with
  // truncation toward zero.
  g_Span rows = {-1, w->Height - 1, mirrorY - w->Height + 1, mirrorY + 1};

  double k = 0;
  Int y = row(k);
  for (;;) {
    bool seen = rows.Contains(y);
    if (seen) {
      Int x = g_Trunc(cx + 0.5 + rx * std::cos(arc.Time(k)) - 0.5);
      Int qx = mirrorX - x;
      g_Line(window, x, y, qx, y);
      if (Int qy = mirrorY - y; qy != y) g_Line(window, x, qy, qx, qy);
    }
    std::optional<Int> target = seen ? std::optional<Int>(y + 1) : rows.NextFrom(y);
    if (!target) break;
    std::optional<double> next = arc.FirstReaching(k, *target, row);
    if (!next) break;
    k = *next;
    y = row(k);
  }
}

Int g_Scrn(uint8_t window, Int x, Int y) {
  t_Window* w = g_Guard("g_Scrn", window);
  if (w == nullptr || !g_Inside(*w, x, y)) return 0;
  uint32_t color = g_ReadColor(*w, x, y);
  switch (w->BitDepth.load()) {
    case 1: return color == t_PaletteColor(15) ? 15 : 0;
    case 4: {
      uint8_t byte = t_VideoGet(w->MemoryStart + y * (w->Width / 2) + x / 2);
      return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
    }
    case 32: return (color >> 8) != 0 ? 15 : 0;
    default: return 0;
  }
}

uint32_t g_ScrnColor(uint8_t window, Int x, Int y) {
  t_Window* w = g_Guard("g_Scrn", window);
  if (w == nullptr || !g_Inside(*w, x, y)) return 0xFF;
  return g_ReadColor(*w, x, y);
}
