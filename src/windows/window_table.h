// The eight emulated windows: their records, the palette, the guards that
// every window function starts with, and the window table's video memory.
// The operations on windows have headers of their own topics: fonts.h,
// cursor_screen.h, text_attributes.h, window_management.h, window_startup.h,
// refresh_task.h and the rest of the folder.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "tools/bytes.h"

// Host objects of the window layer (see windows/host_windows.h).
class HostWindow;
class HostView;
class HostTextView;

// A window field that other threads read while its owner writes it (the
// refresh task, the main thread drawing a view, the key handler). It reads and
// writes like the plain value and copies by value, so a t_Window stays a
// record that can be copied whole; each access is one atomic load or store.
template <class T>
class t_Shared {
 public:
  constexpr t_Shared(T v = T{}) noexcept : v_(v) {}
  t_Shared(const t_Shared& o) noexcept : v_(o.load()) {}
  t_Shared& operator=(const t_Shared& o) noexcept {
    store(o.load());
    return *this;
  }
  t_Shared& operator=(T v) noexcept {
    store(v);
    return *this;
  }
  operator T() const noexcept { return load(); }
  T load() const noexcept { return v_.load(std::memory_order_acquire); }
  void store(T v) noexcept { v_.store(v, std::memory_order_release); }

  // Read-modify-write for counters (one owner writes; no lost updates anyway).
  T operator+=(T d) noexcept
    requires std::is_integral_v<T>
  {
    return static_cast<T>(v_.fetch_add(d, std::memory_order_acq_rel) + d);
  }
  T operator-=(T d) noexcept
    requires std::is_integral_v<T>
  {
    return static_cast<T>(v_.fetch_sub(d, std::memory_order_acq_rel) - d);
  }
  T operator++() noexcept
    requires std::is_integral_v<T>
  {
    return *this += 1;
  }
  T operator--() noexcept
    requires std::is_integral_v<T>
  {
    return *this -= 1;
  }
  T operator++(int) noexcept
    requires std::is_integral_v<T>
  {
    return v_.fetch_add(1, std::memory_order_acq_rel);
  }
  T operator--(int) noexcept
    requires std::is_integral_v<T>
  {
    return v_.fetch_sub(1, std::memory_order_acq_rel);
  }

 private:
  std::atomic<T> v_;
};

using Int = int64_t;

// Aligned as one 32-bit word, so that the atomic colour of a window is one
// lock-free load or store with every compiler (clang calls libatomic for an
// atomic whose alignment is below its size).
struct alignas(4) t_RGBColor {
  uint8_t Alpha = 0;
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  friend bool operator==(const t_RGBColor&, const t_RGBColor&) = default;
};

// The four bytes "qvfn" that open every font file.
const Bytes& t_FontMagic();

struct t_Font {
  Int HeaderSize = 16;
  Bytes Identifier = t_FontMagic();
  Int Format = 0;
  Int Size = 0;
  uint8_t Start = 0;
  uint8_t End = 0;
  Int Width = 0;
  Int Height = 0;
  Int Reserved = 0;
  Bytes Data;
  friend bool operator==(const t_Font&, const t_Font&) = default;
};

struct t_Rect {
  double X = 0, Y = 0, Width = 0, Height = 0;
};

// One emulated window. Fields in their fixed order; scalar fields are shared
// between threads (see t_Shared).
struct t_Window {
  t_Shared<bool> Initialized = false;
  t_Shared<bool> Visible = false;
  t_Shared<bool> IgnoreEvents = false;
  t_Shared<bool> AutoUpdate = false;
  t_Shared<bool> QuickUpdate = false;
  t_Shared<bool> ScrollLock = false;
  t_Shared<bool> VerticalBlank = true;
  t_Shared<Int> UpdateStarted = 0;
  t_Shared<Int> UpdateFinished = 0;
  t_Shared<Int> UpdateDuration = 0;
  t_Shared<Int> RefreshRate = 30;
  t_Shared<HostWindow*> Window = nullptr;
  t_Shared<HostView*> View = nullptr;
  t_Rect DrawingRect;
  t_Shared<Int> TitleHeight = 0;
  t_Shared<Int> BorderWidth = 0;
  t_Shared<Int> BorderHeight = 0;
  t_Shared<t_RGBColor> RGBColorBorder = t_RGBColor{255, 0, 0, 0};
  t_Shared<Int> BitDepth = 0;
  t_Shared<Int> Width = 0;
  t_Shared<Int> Height = 0;
  t_Shared<t_RGBColor> RGBColor = t_RGBColor{255, 0, 0, 0};
  t_Shared<Int> DrawingMode = 0;
  t_Shared<Int> PositionX = 0;
  t_Shared<Int> PositionY = 0;
  t_Shared<Int> MemoryStart = -1;
  t_Shared<Int> MemoryEnd = -1;
  t_Font Font;
  t_Shared<Int> TextWidth = 0;
  t_Shared<Int> TextHeight = 0;
  t_Shared<Int> TextFirstColumn = 0;
  t_Shared<Int> TextLastColumn = 0;
  t_Shared<Int> TextFirstLine = 0;
  t_Shared<Int> TextLastLine = 0;
  t_Shared<Int> TextHpos = 0;
  t_Shared<Int> TextVpos = 0;
  t_Shared<uint8_t> TextColor = 0;
  t_Shared<bool> TextInverse = false;
  t_Shared<Int> TextDisplayMode = 0;
  t_Shared<Int> TextCursorLevel = 0;
  t_Shared<Int> TextRedirectOutput = 1;
  String InputString;
  t_Shared<bool> InputFinished = false;
  t_Shared<Int> InputMode = 0;
  t_Shared<Int> InputHpos = 0;
  t_Shared<Int> InputVpos = 0;
  t_Shared<Int> InputCursorPos = 0;
  t_Shared<Int> InputMaxCharacters = 0;
  t_Shared<Int> LoResOffsetX = 0;
  t_Shared<Int> LoResOffsetY = 0;
  t_Shared<Int> LoResMode = 0;
  t_Shared<Int> TextMemoryStart = -1;
  t_Shared<Int> TextMemoryEnd = -1;
};

// ---- Globals of the window system ----

extern std::array<t_Window, 8>& t_WindowTable;
extern std::atomic<bool> t_InitStarted;
extern std::atomic<bool> t_Ready;
extern std::atomic<uint8_t> t_StandardWindow;  // 0xFF until the first t_InitWindow
extern std::atomic<bool> t_AutoUpdateRunning;
// Height of a title bar in points, stored once by the application at launch.
extern std::atomic<Int> t_TitleOffset;

extern const std::array<uint8_t, 16> t_PaletteRed;
extern const std::array<uint8_t, 16> t_PaletteGreen;
extern const std::array<uint8_t, 16> t_PaletteBlue;

// ---- Guards shared by every window function ----
// Each logs its line ("<function>: Window is not a graphic window." or
// "<function>: Window #<n> not initialized.") and returns nullptr on failure.

// Number below 8 only.
t_Window* t_GuardNumber(std::string_view function, uint8_t window);
// Number below 8, t_Ready and Initialized (pixel and attribute operations).
t_Window* t_GuardWindow(std::string_view function, uint8_t window);
// As t_GuardWindow, and the window has a text block.
t_Window* t_GuardTextWindow(std::string_view function, uint8_t window);
// The two lines themselves, for operations with guards of their own.
void t_LogNotGraphicWindow(std::string_view function);
void t_LogNotInitialized(std::string_view function, uint8_t window);

// ---- Geometry of the video blocks ----
// Opening a window takes blocks from the top of the video memory, and
// reopening one moves the blocks of the windows opened after it. Readers on
// other threads (the views building a picture) must never see half of such a
// change, so every change of BitDepth, Width, Height and the block addresses
// of any window happens inside a t_GeometryChange, and readers take a
// t_WindowGeometry snapshot.

// Holds the geometry of all windows still for readers while it lives. Never
// wait for another thread (or the main thread) while holding it.
class t_GeometryChange {
 public:
  t_GeometryChange();
  ~t_GeometryChange();
  t_GeometryChange(const t_GeometryChange&) = delete;
  t_GeometryChange& operator=(const t_GeometryChange&) = delete;
};

// One consistent view of a window's pixel block.
struct t_Geometry {
  bool Initialized = false;
  Int BitDepth = 0;
  Int Width = 0;
  Int Height = 0;
  Int MemoryStart = -1;
  friend bool operator==(const t_Geometry&, const t_Geometry&) = default;
};
t_Geometry t_WindowGeometry(uint8_t window);

// ---- Window table and video memory ----

void t_ClearWindowMemory(uint8_t window);
void t_MemoryMove(Int source, Int destination, Int count);
// Palette entry as one value: the bytes 0xFF, red, green, blue in memory order.
uint32_t t_PaletteColor(Int index);
t_RGBColor t_PaletteRGBColor(Int index);
