// Start of the window system and opening of the emulated windows: video
// blocks are taken from the top of the terminal memory downward, and
// reopening a window closes the gap its old blocks leave.
#include "windows/window_startup.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tools/host.h"
#include "tools/log.h"
#include "tools/number_text.h"
#include "tools/paths.h"
#include "tools/threads.h"
#include "tools/unicode_text.h"
#include "windows/fonts.h"
#include "windows/menus.h"
#include "windows/printer.h"
#include "windows/refresh_task.h"
#include "windows/terminal_memory.h"
#include "windows/text_attributes.h"
#include "windows/text_output.h"
#include "windows/views.h"
#include "windows/window_management.h"
#include "windows/window_table.h"

namespace {

constexpr uint32_t kBlockMask = 0xFFFFF400;  // block starts: bits 0-9 and 11 cleared
constexpr Int kProgramBank = 0x10000;        // kept free for the 65xx program

void t_RemoveSystemMenuItems() {
  for (const char* title : {"Special Characters\u2026", "Emoji & Symbols", "Emoji & Symbole",
                            "Start Dictation\u2026", "Diktat starten \u2026"}) {
    for (const char* menu : {"Bearbeiten", "Edit"}) {
      const Int index = t_MenuItemIndex(menu, title);
      if (index >= 0) t_MenuItemDelete(menu, index);
    }
  }
  for (const char* menu : {"Bearbeiten", "Edit"})
    if (t_MenuItemTitle(menu, 65535).empty()) t_MenuItemDelete(menu, 65535);
  for (const char* title :
       {"Tile Window to Left of Screen", "Tile Window to Right of Screen", "Vollbildmodus"}) {
    const Int fenster = t_MenuItemIndex("Fenster", title);
    if (fenster >= 0) {
      printlog(String("*** Found Fenster Menu Item ") + title);
      t_MenuItemDelete("Fenster", fenster);
    }
    const Int window = t_MenuItemIndex("Window", title);
    if (window >= 0) {
      printlog(String("*** Found Window Menu Item ") + title);
      t_MenuItemDelete("Window", window);
    }
  }
}

String t_KiB(Int bytes) { return formatnumber(32, 1, 2, true, double(bytes) / 1024.0); }

// The application's name as window titles show it.
String t_ApplicationName() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? String() : lastpathcomponent(exe.string());
}

// Gives back a window's blocks: the blocks of the windows opened after it lie
// directly below them and move up by their size, highest first, so that no
// block overwrites one that has not moved yet.
void t_ReleaseBlocks(uint8_t window, const String& log) {
  t_GeometryChange change;
  t_Window& w = t_WindowTable[window];
  w.Initialized = false;
  const Int highest = w.MemoryEnd;
  Int freed = w.MemoryEnd - w.MemoryStart + 1;
  printlog(log + " high memory = $" + hex8string(highest) + ", graphic block size to delete = $" +
           hex8string(freed) + ".");
  if (w.TextMemoryStart >= 0) {
    const Int textSize = w.TextMemoryEnd - w.TextMemoryStart + 1;
    printlog(log + " high memory = $" + hex8string(highest) + ", text block size to delete = $" +
             hex8string(textSize) + ".");
    freed += textSize;
  }
  struct Block {
    Int start, end;
  };
  std::vector<Block> moves;
  for (uint8_t u = 0; u < 8; ++u) {
    t_Window& o = t_WindowTable[u];
    if (!o.Initialized || o.MemoryStart >= highest) continue;
    const Int start = o.MemoryStart, end = o.MemoryEnd;
    printlog(log + " moving graphic block for win #" + std::to_string(u) + "$" + hex8string(start) +
             "..." + hex8string(end) + " to" + hex8string(start + freed) + "..." +
             hex8string(end + freed));
    moves.push_back({start, end});
    if (o.TextMemoryStart >= 0) {
      const Int ts = o.TextMemoryStart, te = o.TextMemoryEnd;
      if (ts < highest) {
        printlog(log + " moving text block for win #" + std::to_string(u) + "$" + hex8string(ts) +
                 "..." + hex8string(te) + " to" + "$" + hex8string(ts + freed) + "..." +
                 hex8string(te + freed));
        moves.push_back({ts, te});
      }
      o.TextMemoryStart += freed;
      o.TextMemoryEnd += freed;
    }
    o.MemoryStart += freed;
    o.MemoryEnd += freed;
  }
  std::sort(moves.begin(), moves.end(), [](const Block& a, const Block& b) { return a.start > b.start; });
  for (const Block& b : moves) t_MemoryMove(b.start, b.start + freed, b.end - b.start + 1);
  t_param_topMemory += freed;
  // Nothing of the window is left in memory until it is opened again.
  w.MemoryStart = -1;
  w.MemoryEnd = -1;
  w.TextMemoryStart = -1;
  w.TextMemoryEnd = -1;
}

Int t_BlockStart(Int top, Int size) { return Int(uint32_t(top - size + 1) & kBlockMask); }

// ---- The steps of opening a window ------------------------------------------------------

// What a window takes: its pixel size after correction, the bytes of its
// pixel block and its text grid (none without a font).
struct t_WindowLayout {
  Int Width = 0;
  Int Height = 0;
  Int PixelBytes = 0;
  Int Columns = -1;
  Int Lines = -1;
  Int TextBytes = 0;  // two per cell
};

// The window system and the refresh task start with the first window, which
// becomes the standard window.
void t_StartWindowSystem(uint8_t window) {
  t_WaitForInit();
  uint8_t none = 0xFF;
  t_StandardWindow.compare_exchange_strong(none, window);
  if (!t_AutoUpdateRunning.exchange(true) && !starttask(t_WindowAutoUpdateProcess, t_WakeRefreshTask))
    t_AutoUpdateRunning = false;
}

// A side outside 32..8192 pixels is logged and replaced.
Int t_CheckedSide(const String& log, Int pixels, const char* direction, Int replacement) {
  if (pixels >= 32 && pixels <= 8192) return pixels;
  printlog(log + " cannot display " + std::to_string(pixels) + " " + direction + " pixel.");
  return replacement;
}

// The pixel block of the bit depth; 1- and 4-bit rows are rounded to whole
// bytes first. False for a depth the windows cannot show.
bool t_SizePixelBlock(const String& log, Int depth, t_WindowLayout& layout) {
  Int& width = layout.Width;
  switch (depth) {
    case 1:
      if (width % 8 != 0) {
        printlog(log + " width with 1 bit depth must be a multiple of 8.");
        width = (width + 7) / 8 * 8;
      }
      layout.PixelBytes = layout.Height * width / 8;
      return true;
    case 4:
      if (width % 4 != 0) {
        printlog(log + " width with 4 bit depth must be a multiple of 4.");
        width = (width + 1) / 4 * 4;
      }
      layout.PixelBytes = layout.Height * width / 2;
      return true;
    case 8: case 16: case 24: case 32:
      layout.PixelBytes = layout.Height * depth * width / 8;
      return true;
    default:
      printlog(log + " unsupported " + std::to_string(depth) + " bit depth.");
      return false;
  }
}

// Whether the pixel block fits under the top of the video memory, above the
// program's bank.
bool t_PixelBlockFits(const String& log, Int depth, const t_WindowLayout& layout) {
  const Int available = t_param_topMemory - kProgramBank;
  if (layout.PixelBytes <= available) return true;
  printlog(log + " has not enough graphic-video-memory (" + std::to_string(available / 1024) +
           "K available).");
  printlog("t_InitWindow: Displaying " + std::to_string(layout.Width) + " x " +
           std::to_string(layout.Height) + " pixel x " + std::to_string(depth) + " bit needs " +
           t_KiB(layout.PixelBytes) + "K video-memory.");
  return false;
}

// The text grid of the font over the pixels. The text block goes below the
// pixel block and must stay clear of the program's bank even after its start
// is rounded down.
bool t_TextBlockFits(const String& log, const t_Font& font, t_WindowLayout& layout) {
  layout.Columns = font.Width == 0 ? 0 : layout.Width / font.Width;
  layout.Lines = font.Height == 0 ? 0 : layout.Height / font.Height;
  layout.TextBytes = layout.Columns * layout.Lines * 2;
  const Int available = t_param_topMemory - kProgramBank;
  const Int textBottom = t_BlockStart(t_param_topMemory, layout.PixelBytes) - layout.TextBytes;
  if (layout.TextBytes <= available && textBottom >= 0 &&
      Int(uint32_t(textBottom) & kBlockMask) >= kProgramBank)
    return true;
  printlog(log + " has not enough text-video-memory (" + std::to_string(available / 1024) +
           "K available).");
  printlog("t_InitWindow: Displaying " + std::to_string(layout.Columns) + " x " +
           std::to_string(layout.Lines) + " characters needs " + t_KiB(layout.TextBytes) +
           "K text-video-memory.");
  return false;
}

// The record of a freshly opened window. A reopened window starts without
// the escape, inverse, display-mode and cursor state of its previous life.
void t_ResetRecord(t_Window& w, const t_WindowLayout& layout, Int depth, bool autoUpdate,
                   Int borderWidth, Int borderHeight, bool titleVisible) {
  w.UpdateStarted = 0;
  w.UpdateFinished = 0;
  w.VerticalBlank = true;
  w.IgnoreEvents = false;
  w.RefreshRate = 30;
  w.AutoUpdate = autoUpdate;
  w.QuickUpdate = true;
  w.ScrollLock = false;
  w.BitDepth = depth;
  w.Width = layout.Width;
  w.Height = layout.Height;
  w.BorderWidth = borderWidth;
  w.BorderHeight = borderHeight;
  w.TitleHeight = titleVisible ? t_TitleOffset.load() : 0;
  w.RGBColor = t_PaletteRGBColor(0);
  w.RGBColorBorder = t_PaletteRGBColor(5);
  w.DrawingMode = 0;
  w.PositionX = 0;
  w.PositionY = 0;
  w.TextWidth = layout.Columns;
  w.TextHeight = layout.Lines;
  w.TextFirstColumn = 1;
  w.TextLastColumn = layout.Columns;
  w.TextFirstLine = 1;
  w.TextLastLine = layout.Lines;
  w.TextHpos = 1;
  w.TextVpos = 1;
  w.TextColor = 0xC0;
  w.TextInverse = false;
  w.TextDisplayMode = t_DisplayNormal;
  w.TextCursorLevel = 0;
  w.LoResOffsetX = 0;
  w.LoResOffsetY = 0;
  w.LoResMode = 0;
}

// Takes the pixel block and the text block below it from the top of the
// video memory.
void t_TakeBlocks(t_Window& w, Int depth, const t_WindowLayout& layout, const String& log) {
  w.MemoryEnd = Int(t_param_topMemory);
  w.MemoryStart = t_BlockStart(t_param_topMemory, layout.PixelBytes);
  t_param_topMemory = w.MemoryStart - 1;
  printlog(log + " = " + std::to_string(layout.Width) + " x " + std::to_string(layout.Height) +
           " pixel x " + std::to_string(depth) + " bit = " + t_KiB(layout.PixelBytes) +
           "K video-memory = $" + hex8string(w.MemoryStart) + ".");
  if (layout.TextBytes == 0) {
    w.TextMemoryStart = -1;
    w.TextMemoryEnd = -1;
  } else {
    w.TextMemoryEnd = Int(t_param_topMemory);
    w.TextMemoryStart = t_BlockStart(t_param_topMemory, layout.TextBytes);
    t_param_topMemory = w.TextMemoryStart - 1;
  }
}

// The blocks just taken are the lowest ones, so they go back at once.
void t_GiveBackNewBlocks(t_Window& w, Int topBefore) {
  t_GeometryChange change;
  t_param_topMemory = topBefore;
  w.MemoryStart = -1;
  w.MemoryEnd = -1;
  w.TextMemoryStart = -1;
  w.TextMemoryEnd = -1;
}

// The window's title: the application's name, with "-Grafik" for a window
// without text.
String t_WindowTitleFor(const t_Window& w) {
  String title = t_ApplicationName();
  if (title.size() >= 4 && lowercasetext(title.substr(title.size() - 4)) == ".app")
    title.resize(title.size() - 4);
  if (w.TextMemoryStart < 0) title += "-Grafik";
  return title;
}

// Binds the window to its view and shows it empty, at its size.
void t_ShowInView(uint8_t window, t_Window& w, HostView* view, const t_Font& font) {
  w.View = view;
  viewAttach(window, view);
  w.Window = t_GetNSWindow(window);
  w.Font = font;
  w.Initialized = true;
  t_WakeRefreshTask();
  t_ClearWindowMemory(window);
  t_WindowTitle(window, t_WindowTitleFor(w));
  t_WindowSize(window, -1, -1, w.Width, w.Height);
  t_ColorBorder(window, 5);
}

}  // namespace

void t_InitMemory() {
  if (t_InitStarted.exchange(true)) return;
  printlog("t_InitMemory: Start.");
  if (threadnumber() == 2) setthreadname("Main Program");
  t_param_topMemory = 0xFFFFFF;
  t_CreateMemory();
  for (t_Window& w : t_WindowTable) w = t_Window{};
  for (Int n = 200; n <= 231; ++n) t_MenuActionAdd(n);
  for (Int n = 110; n <= 114; ++n) t_MenuActionAdd(n);
  t_RemoveSystemMenuItems();
  host_DispatchSync([] { t_InitPasteboardView(); });
  t_Ready = true;
  printlog("t_InitMemory: End.");
}

void t_WaitForInit() {
  // A second caller finds t_InitMemory started and waits for its end.
  t_InitMemory();
  while (!t_Ready.load()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void t_InitWindow(uint8_t window, Int depth, Int columns, Int lines, Int border,
                  const String& fontName) {
  const t_Font font = t_LoadFontResource(fontName);
  if (font.Data.empty()) {
    printlog("t_InitWindow: Font '" + fontName + "' not found.");
    return;
  }
  t_InitWindow(window, depth, true, columns * font.Width, lines * font.Height, border, border, font,
               true);
}

void t_InitWindow(uint8_t window, Int depth, bool autoUpdate, Int width, Int height, Int borderWidth,
                  Int borderHeight, const t_Font& font, bool titleVisible) {
  if (window > 7) {
    t_LogNotGraphicWindow("t_InitWindow");
    return;
  }
  const String log = "t_InitWindow: GraphicWindow #" + std::to_string(window);
  printlog(log + " Start.");
  t_StartWindowSystem(window);
  t_Window& w = t_WindowTable[window];
  if (w.Initialized) t_ReleaseBlocks(window, log);

  t_WindowLayout layout;
  layout.Width = t_CheckedSide(log, width, "horizontal", 1280);
  layout.Height = t_CheckedSide(log, height, "vertical", 800);
  if (!t_SizePixelBlock(log, depth, layout) || !t_PixelBlockFits(log, depth, layout)) return;
  if (!titleVisible) {
    t_WindowTitleVisible(window, false);
    printlog(log + " title will be invisible.");
  }
  // A negative border leaves the rest of the screen around the picture.
  if (borderWidth < 0) borderWidth = t_WindowPos(window, 15) - layout.Width;
  if (borderHeight < 0) borderHeight = t_WindowPos(window, 16) - layout.Height;
  if (!font.Data.empty() && !t_TextBlockFits(log, font, layout)) return;

  const Int topBefore = t_param_topMemory;
  {
    // The new geometry and its blocks appear to readers all at once.
    t_GeometryChange change;
    t_ResetRecord(w, layout, depth, autoUpdate, borderWidth, borderHeight, titleVisible);
    t_TakeBlocks(w, depth, layout, log);
  }

  if (HostView* view = t_GetView(window)) {
    t_ShowInView(window, w, view, font);
  } else {
    w.Initialized = false;
    w.Font = t_Font{};
    t_GiveBackNewBlocks(w, topBefore);
    printlog(log + " could not be initialized, resource undefined.");
  }
  printlog(log + " End.");
}
