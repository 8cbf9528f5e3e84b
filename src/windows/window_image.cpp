// The picture of a window's pixel memory, at every bit depth.
#include "windows/window_image.h"

#include <array>
#include <chrono>
#include <string>

#include "tools/log.h"
#include "windows/terminal_memory.h"
#include "windows/window_management.h"
#include "windows/window_table.h"

namespace {

// Seconds since 2001-01-01 00:00 UTC.
double t_AbsoluteTime() {
  using namespace std::chrono;
  constexpr double kUnixTo2001 = 978307200.0;
  return duration<double>(system_clock::now().time_since_epoch()).count() - kUnixTo2001;
}

using t_Pixel = std::array<uint8_t, 4>;

// The pixel layout of t_Image: alpha 255 first, then red, green and blue from the palette tables
// at the same index.
t_Pixel t_PalettePixel(int index) {
  return {255, t_PaletteRed[index], t_PaletteGreen[index], t_PaletteBlue[index]};
}

t_Pixel t_GreyPixel(uint8_t grey) { return {255, grey, grey, grey}; }

}  // namespace

// Packed depths round up to whole bytes. For 10 x 3 = 30 pixels, depth 1 gives (30 + 7) / 8 = 4
// bytes, depth 4 gives (30 + 1) / 2 = 15, and depth 24 gives 30 * 3 = 90. Any other depth gives 0.
Int t_PixelBlockBytes(const t_Geometry& g) {
  const Int pixels = g.Width * g.Height;
  switch (g.BitDepth) {
    case 1: return (pixels + 7) / 8;
    case 4: return (pixels + 1) / 2;
    case 8: case 16: case 24: case 32: return pixels * (g.BitDepth / 8);
    default: return 0;
  }
}

bool t_BlockInsideMemory(const t_Geometry& g) {
  // With both sides at most 8192, the byte count stays far inside Int. Comparing against
  // t_memorySize minus the start avoids adding the start to the count.
  if (g.Width < 0 || g.Height < 0 || g.Width > 8192 || g.Height > 8192 || g.MemoryStart < 0) return false;
  return t_PixelBlockBytes(g) <= t_memorySize - g.MemoryStart;
}

namespace {

// Appends the pixels of the graphic block; false for an unknown depth.
bool t_AppendPixels(const t_Geometry& g, Bytes& out) {
  const Int width = g.Width, height = g.Height, start = g.MemoryStart;
  auto put = [&out](const t_Pixel& p) { out.insert(out.end(), p.begin(), p.end()); };
  switch (g.BitDepth) {
    case 1:
      // The most significant bit is the leftmost pixel: pixel i is bit 7 - i % 8 of byte i / 8, so
      // pixel 9 is bit 6 of byte 1. A set bit draws palette entry 15 and a clear bit draws entry
      // 0.
      for (Int i = 0; i < width * height; ++i)
        put(t_PalettePixel(t_VideoGet(start + i / 8) >> (7 - i % 8) & 1 ? 15 : 0));
      return true;
    case 4: {
      // The sixteen palette pixels are built once, not per pixel. An even pixel takes the high
      // nibble of its byte and an odd pixel the low nibble.
      std::array<t_Pixel, 16> palette;
      for (int i = 0; i < 16; ++i) palette[i] = t_PalettePixel(i);
      for (Int i = 0; i < width * height; ++i) {
        uint8_t byte = t_VideoGet(start + i / 2);
        put(palette[i % 2 == 0 ? byte >> 4 : byte & 0x0F]);
      }
      return true;
    }
    case 8:
      for (Int i = 0; i < width * height; ++i) put(t_GreyPixel(t_VideoGet(start + i)));
      return true;
    case 16:
      // Only the second byte of each pair is used, as a grey level; the first is never read.
      for (Int i = 0; i < width * height; ++i) put(t_GreyPixel(t_VideoGet(start + 2 * i + 1)));
      return true;
    case 24:
      for (Int i = 0; i < width * height; ++i) {
        Int a = start + 3 * i;
        put({255, t_VideoGet(a), t_VideoGet(a + 1), t_VideoGet(a + 2)});
      }
      return true;
    case 32:
      for (Int i = 0; i < width * height; ++i) {
        Int a = start + 4 * i;
        // The first byte of each four is skipped and the next three are red, green and blue. Alpha
        // is always 255.
        put({255, t_VideoGet(a + 1), t_VideoGet(a + 2), t_VideoGet(a + 3)});
      }
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<t_Image> t_WindowImage(uint8_t window) {
  if (!t_Ready.load(std::memory_order_acquire)) return std::nullopt;
  t_Window* w = t_GuardNumber("t_WindowImage", window);
  if (w == nullptr) return std::nullopt;
  // One snapshot for the picture's size and the loop: the program thread may
  // be reopening this window, or one below it, with other geometry.
  const t_Geometry g = t_WindowGeometry(window);
  if (!g.Initialized) {
    printlog("t_WindowImage: Graphic window #" + std::to_string(window) + " not initialized.");
    return std::nullopt;
  }
  // A hidden window yields no picture and logs nothing.
  if (!w->Visible) return std::nullopt;
  if (!t_BlockInsideMemory(g)) [[unlikely]] {
    printlog("t_WindowImage: Data could not be collected, image could not be created.");
    return std::nullopt;
  }

  double started = t_AbsoluteTime();
  t_Image image;
  image.Width = g.Width;
  image.Height = g.Height;
  image.Pixels.reserve(static_cast<size_t>(image.Width * image.Height * 4));
  if (!t_AppendPixels(g, image.Pixels)) {
    printlog("t_WindowImage: Illegal bit depth.");
    return std::nullopt;
  }
  double finished = t_AbsoluteTime();
  // Both times are cut to whole microseconds before subtracting, so UpdateDuration is in
  // microseconds and UpdateFinished is in milliseconds.
  w->UpdateDuration = static_cast<Int>(finished * 1e6) - static_cast<Int>(started * 1e6);
  w->UpdateFinished = static_cast<Int>(t_AbsoluteTime() * 1000);
  return image;
}

std::optional<HostImage> t_WindowNSImage(uint8_t window) {
  // This returns none before any picture is built when the window has no view; t_GetView waits for
  // the main thread to answer.
  if (window > 7 || t_GetView(window) == nullptr) return std::nullopt;
  std::optional<t_Image> image = t_WindowImage(window);
  if (!image) return std::nullopt;
  HostImage host{image->Width, image->Height, Bytes(image->Pixels.size())};
  // Each pixel is reordered from alpha first to alpha last: A, R, G, B becomes R, G, B, A.
  for (size_t i = 0; i + 3 < image->Pixels.size(); i += 4) {
    host.Pixels[i] = image->Pixels[i + 1];
    host.Pixels[i + 1] = image->Pixels[i + 2];
    host.Pixels[i + 2] = image->Pixels[i + 3];
    host.Pixels[i + 3] = image->Pixels[i];
  }
  return host;
}
