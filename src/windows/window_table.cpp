// The window table, the palette and the guards that every window function
// applies to its window number.
#include "windows/window_table.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "tools/log.h"
#include "windows/terminal_memory.h"

// Never destroyed: the refresh task, the views and the program thread may
// still use the windows while exit() runs.
std::array<t_Window, 8>& t_WindowTable = *new std::array<t_Window, 8>();
// t_InitMemory exchanges t_InitStarted so that only its first caller runs the start-up. t_Ready
// turns true only after that run ends, and t_WaitForInit polls it every 10 ms until then.
std::atomic<bool> t_InitStarted{false};
std::atomic<bool> t_Ready{false};
// t_StartWindowSystem stores a window number here only while it is still 0xFF, so later windows
// never replace the first one.
std::atomic<uint8_t> t_StandardWindow{0xFF};
std::atomic<bool> t_AutoUpdateRunning{false};
std::atomic<Int> t_TitleOffset{0};

// Parallel tables indexed 0 to 15; both palette functions below read the same index from all
// three.
const std::array<uint8_t, 16> t_PaletteRed = {0, 255, 0, 255, 0, 84, 0, 0,
                                              128, 255, 168, 255, 0, 255, 0, 255};
const std::array<uint8_t, 16> t_PaletteGreen = {0, 0, 0, 0, 128, 84, 0, 128,
                                                64, 128, 168, 128, 255, 255, 255, 255};
const std::array<uint8_t, 16> t_PaletteBlue = {0, 0, 128, 255, 0, 84, 255, 255,
                                               0, 0, 168, 128, 0, 0, 255, 255};

// The object is built on the first call and never destroyed, so the reference stays valid while
// static objects are torn down at exit.
const Bytes& t_FontMagic() {
  static const Bytes& magic = *new const Bytes(B("qvfn"));
  return magic;
}

void t_LogNotGraphicWindow(std::string_view function) {
  printlog(std::string(function) + ": Window is not a graphic window.");
}

void t_LogNotInitialized(std::string_view function, uint8_t window) {
  printlog(std::string(function) + ": Window #" + std::to_string(window) + " not initialized.");
}

namespace {

// std::mutex is not recursive. A thread holding a t_GeometryChange must not open a second one or
// call t_WindowGeometry.
std::mutex g_GeometryMutex;

}  // namespace

t_GeometryChange::t_GeometryChange() { g_GeometryMutex.lock(); }
t_GeometryChange::~t_GeometryChange() { g_GeometryMutex.unlock(); }

// Numbers above 7 get the default snapshot: not initialized, MemoryStart -1. The five fields are
// copied under the lock, so they always belong to one geometry.
t_Geometry t_WindowGeometry(uint8_t window) {
  if (window > 7) return {};
  const t_Window& w = t_WindowTable[window];
  std::lock_guard lock(g_GeometryMutex);
  return {w.Initialized, w.BitDepth, w.Width, w.Height, w.MemoryStart};
}

t_Window* t_GuardNumber(std::string_view function, uint8_t window) {
  if (window > 7) [[unlikely]] {
    t_LogNotGraphicWindow(function);
    return nullptr;
  }
  return &t_WindowTable[window];
}

t_Window* t_GuardWindow(std::string_view function, uint8_t window) {
  t_Window* w = t_GuardNumber(function, window);
  if (w == nullptr) return nullptr;
  // The acquire load pairs with the store of t_Ready, so the table reset and memory creation done
  // by t_InitMemory are visible before the record is used.
  if (!t_Ready.load(std::memory_order_acquire) || !w->Initialized) [[unlikely]] {
    t_LogNotInitialized(function, window);
    return nullptr;
  }
  return w;
}

t_Window* t_GuardTextWindow(std::string_view function, uint8_t window) {
  t_Window* w = t_GuardNumber(function, window);
  if (w == nullptr) return nullptr;
  // A TextMemoryStart of -1 marks a window opened without a font, because t_TakeBlocks takes no
  // text block then.
  if (!t_Ready.load(std::memory_order_acquire) || !w->Initialized || w->TextMemoryStart < 0)
      [[unlikely]] {
    t_LogNotInitialized(function, window);
    return nullptr;
  }
  return w;
}

// Worked example for index 1: red 255, green 0, blue 0 gives 0xFF | 0xFF << 8 = 0x0000FFFF. An
// index out of range gives plain 0xFF.
uint32_t t_PaletteColor(Int index) {
  if (index < 0 || index > 15) return 0xFF;
  return 0xFFu | uint32_t(t_PaletteRed[index]) << 8 | uint32_t(t_PaletteGreen[index]) << 16 |
         uint32_t(t_PaletteBlue[index]) << 24;
}

t_RGBColor t_PaletteRGBColor(Int index) {
  if (index < 0 || index > 15) return t_RGBColor{255, 0, 0, 0};
  return t_RGBColor{255, t_PaletteRed[index], t_PaletteGreen[index], t_PaletteBlue[index]};
}

namespace {

// True when [start, start + count) lies inside t_memory.
bool t_InsideMemory(Int start, Int count) {
  // The bound is written as count <= t_memorySize - start, so start + count cannot overflow. With
  // a size of 16 and a start of 10, a count of 6 passes and 7 fails.
  return start >= 0 && count >= 0 && start <= t_memorySize && count <= t_memorySize - start;
}

// For example, a 640-pixel row at 1 bit is 80 bytes. An unknown depth gives 0, so
// t_ClearWindowMemory clears no pixels.
Int t_BytesPerRow(Int depth, Int width) {
  switch (depth) {
    case 1: return width / 8;
    case 4: return width / 2;
    case 8: case 16: case 24: case 32: return depth / 8 * width;
    default: return 0;
  }
}

}  // namespace

void t_ClearWindowMemory(uint8_t window) {
  if (window > 7) return;
  t_Window& w = t_WindowTable[window];
  const Int depth = w.BitDepth, start = w.MemoryStart;
  const Int size = t_BytesPerRow(depth, w.Width) * w.Height;
  if (start >= 0 && size > 0 && t_InsideMemory(start, size)) {
    if (depth == 32) {
      // Each 32-bit pixel gets 0xFF in its first byte and zero in the rest. The loop bound skips a
      // trailing partial pixel.
      for (Int a = start; a + 3 < start + size; a += 4) {
        t_VideoSet(a, 0xFF);
        t_VideoSet(a + 1, 0);
        t_VideoSet(a + 2, 0);
        t_VideoSet(a + 3, 0);
      }
    } else {
      for (Int a = start; a < start + size; ++a) t_VideoSet(a, 0);
    }
  }
  const Int textStart = w.TextMemoryStart;
  if (textStart < 0) return;
  const Int cells = std::max<Int>(0, w.TextWidth) * std::max<Int>(0, w.TextHeight);
  // Colours start halfway through the text block. For 80 x 25 cells the block is 4000 bytes, so
  // colours begin at textStart + 2000.
  const Int colors = textStart + ((w.TextMemoryEnd - textStart + 1) >> 1);
  if (!t_InsideMemory(textStart, cells) || !t_InsideMemory(colors, cells)) return;
  const uint8_t color = w.TextColor;
  for (Int i = 0; i < cells; ++i) {
    t_VideoSet(textStart + i, 0x20);
    t_VideoSet(colors + i, color);
  }
}

namespace {

// std::atomic_ref needs an address aligned to 8. Callers reach this only after aligning the
// destination.
void t_VideoSetWord(Int address, uint64_t value) {
  std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(t_memory + address))
      .store(value, std::memory_order_relaxed);
}

}  // namespace

void t_MemoryMove(Int source, Int destination, Int count) {
  if (count < 1) return;
  // A range that leaves the terminal memory would write outside it.
  if (!t_InsideMemory(source, count) || !t_InsideMemory(destination, count)) [[unlikely]]
    return;
  // Scrolling moves whole pixel rows, whose distance is a multiple of 8: such
  // moves go word by word between the unaligned ends.
  const bool words = (source - destination) % 8 == 0;
  // Copying forward when the source is above the destination, and backward otherwise, reads each
  // overlapping byte before it is overwritten. t_ReleaseBlocks moves blocks upward, so its moves
  // take the backward path.
  if (source >= destination) {
    Int i = 0;
    if (words) {
      // Bytes are copied singly until the destination is aligned. The distance is a multiple of 8,
      // so the source is aligned too. The remaining bytes are copied singly after the words.
      for (; i < count && (destination + i) % 8 != 0; ++i)
        t_VideoSet(destination + i, t_VideoGet(source + i));
      for (; i + 8 <= count; i += 8) t_VideoSetWord(destination + i, t_VideoGetWord(source + i));
    }
    for (; i < count; ++i) t_VideoSet(destination + i, t_VideoGet(source + i));
  } else {
    Int i = count;
    if (words) {
      for (; i > 0 && (destination + i) % 8 != 0; --i)
        t_VideoSet(destination + i - 1, t_VideoGet(source + i - 1));
      for (; i >= 8; i -= 8) t_VideoSetWord(destination + i - 8, t_VideoGetWord(source + i - 8));
    }
    for (; i > 0; --i) t_VideoSet(destination + i - 1, t_VideoGet(source + i - 1));
  }
}
