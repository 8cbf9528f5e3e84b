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

// Gives back window w's blocks: the blocks of the windows opened after it lie
// directly below them and move up by their size, highest first, so that no
// block overwrites one that has not moved yet.
void t_ReleaseBlocks(uint8_t window, const String& P) {
  t_Window& w = t_WindowTable[window];
  w.Initialized = false;
  const Int E = w.MemoryEnd;
  Int D = w.MemoryEnd - w.MemoryStart + 1;
  printlog(P + " high memory = $" + hex8string(E) + ", graphic block size to delete = $" +
           hex8string(D) + ".");
  if (w.TextMemoryStart >= 0) {
    const Int Dt = w.TextMemoryEnd - w.TextMemoryStart + 1;
    printlog(P + " high memory = $" + hex8string(E) + ", text block size to delete = $" +
             hex8string(Dt) + ".");
    D += Dt;
  }
  struct Block {
    Int start, end;
  };
  std::vector<Block> moves;
  for (uint8_t u = 0; u < 8; ++u) {
    t_Window& o = t_WindowTable[u];
    if (!o.Initialized || o.MemoryStart >= E) continue;
    const Int start = o.MemoryStart, end = o.MemoryEnd;
    printlog(P + " moving graphic block for win #" + std::to_string(u) + "$" + hex8string(start) +
             "..." + hex8string(end) + " to" + hex8string(start + D) + "..." +
             hex8string(end + D));
    moves.push_back({start, end});
    if (o.TextMemoryStart >= 0) {
      const Int ts = o.TextMemoryStart, te = o.TextMemoryEnd;
      if (ts < E) {
        printlog(P + " moving text block for win #" + std::to_string(u) + "$" + hex8string(ts) +
                 "..." + hex8string(te) + " to" + "$" + hex8string(ts + D) + "..." +
                 hex8string(te + D));
        moves.push_back({ts, te});
      }
      o.TextMemoryStart += D;
      o.TextMemoryEnd += D;
    }
    o.MemoryStart += D;
    o.MemoryEnd += D;
  }
  std::sort(moves.begin(), moves.end(), [](const Block& a, const Block& b) { return a.start > b.start; });
  for (const Block& b : moves) t_MemoryMove(b.start, b.start + D, b.end - b.start + 1);
  t_param_topMemory += D;
  // Nothing of the window is left in memory until it is opened again.
  w.MemoryStart = -1;
  w.MemoryEnd = -1;
  w.TextMemoryStart = -1;
  w.TextMemoryEnd = -1;
}

Int t_BlockStart(Int top, Int size) { return Int(uint32_t(top - size + 1) & kBlockMask); }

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

void t_InitWindow(uint8_t window, Int d, bool autoUpdate, Int W, Int H, Int bw, Int bh,
                  const t_Font& F, bool tv) {
  if (window > 7) {
    t_LogNotGraphicWindow("t_InitWindow");
    return;
  }
  const String P = "t_InitWindow: GraphicWindow #" + std::to_string(window);
  printlog(P + " Start.");
  t_WaitForInit();
  uint8_t none = 0xFF;
  t_StandardWindow.compare_exchange_strong(none, window);
  if (!t_AutoUpdateRunning.exchange(true)) startasyncprocess(t_WindowAutoUpdateProcess);

  t_Window& w = t_WindowTable[window];
  if (w.Initialized) t_ReleaseBlocks(window, P);
  const Int A = t_param_topMemory - kProgramBank;

  if (W < 32 || W > 8192) {
    printlog(P + " cannot display " + std::to_string(W) + " horizontal pixel.");
    W = 1280;
  }
  if (H < 32 || H > 8192) {
    printlog(P + " cannot display " + std::to_string(H) + " vertical pixel.");
    H = 800;
  }
  Int N = 0;
  switch (d) {
    case 1:
      if (W % 8 != 0) {
        printlog(P + " width with 1 bit depth must be a multiple of 8.");
        W = (W + 7) / 8 * 8;
      }
      N = H * W / 8;
      break;
    case 4:
      if (W % 4 != 0) {
        printlog(P + " width with 4 bit depth must be a multiple of 4.");
        W = (W + 1) / 4 * 4;
      }
      N = H * W / 2;
      break;
    case 8: case 16: case 24: case 32: N = H * d * W / 8; break;
    default: printlog(P + " unsupported " + std::to_string(d) + " bit depth."); return;
  }
  if (N > A) {
    printlog(P + " has not enough graphic-video-memory (" + std::to_string(A / 1024) +
             "K available).");
    printlog("t_InitWindow: Displaying " + std::to_string(W) + " x " + std::to_string(H) +
             " pixel x " + std::to_string(d) + " bit needs " + t_KiB(N) + "K video-memory.");
    return;
  }
  if (!tv) {
    t_WindowTitleVisible(window, false);
    printlog(P + " title will be invisible.");
  }
  if (bw < 0) bw = t_WindowPos(window, 15) - W;
  if (bh < 0) bh = t_WindowPos(window, 16) - H;

  Int columns = -1, lines = -1, T = 0;
  if (!F.Data.empty()) {
    columns = F.Width == 0 ? 0 : W / F.Width;
    lines = F.Height == 0 ? 0 : H / F.Height;
    T = columns * lines * 2;
    const Int graphicStart = t_BlockStart(t_param_topMemory, N);
    // The text block goes below the graphic block and must stay clear of the
    // program's bank 0 even after its start is rounded down.
    const Int textBottom = graphicStart - T;
    if (T > A || textBottom < 0 || Int(uint32_t(textBottom) & kBlockMask) < kProgramBank) {
      printlog(P + " has not enough text-video-memory (" + std::to_string(A / 1024) +
               "K available).");
      printlog("t_InitWindow: Displaying " + std::to_string(columns) + " x " +
               std::to_string(lines) + " characters needs " + t_KiB(T) + "K text-video-memory.");
      return;
    }
  }

  w.UpdateStarted = 0;
  w.UpdateFinished = 0;
  w.VerticalBlank = true;
  w.IgnoreEvents = false;
  w.RefreshRate = 30;
  w.AutoUpdate = autoUpdate;
  w.QuickUpdate = true;
  w.ScrollLock = false;
  w.BitDepth = d;
  w.Width = W;
  w.Height = H;
  w.BorderWidth = bw;
  w.BorderHeight = bh;
  w.TitleHeight = tv ? t_TitleOffset.load() : 0;
  w.RGBColor = t_PaletteRGBColor(0);
  w.RGBColorBorder = t_PaletteRGBColor(5);
  w.DrawingMode = 0;
  w.PositionX = 0;
  w.PositionY = 0;

  const Int topBefore = t_param_topMemory;
  w.MemoryEnd = topBefore;
  w.MemoryStart = t_BlockStart(topBefore, N);
  t_param_topMemory = w.MemoryStart - 1;
  printlog(P + " = " + std::to_string(W) + " x " + std::to_string(H) + " pixel x " +
           std::to_string(d) + " bit = " + t_KiB(N) + "K video-memory = $" +
           hex8string(w.MemoryStart) + ".");

  w.TextWidth = columns;
  w.TextHeight = lines;
  w.TextFirstColumn = 1;
  w.TextLastColumn = columns;
  w.TextFirstLine = 1;
  w.TextLastLine = lines;
  w.TextHpos = 1;
  w.TextVpos = 1;
  w.TextColor = 0xC0;
  // A reopened window starts without the escape, inverse, display-mode and
  // cursor state of its previous life.
  w.TextInverse = false;
  w.TextDisplayMode = 0;
  w.TextCursorLevel = 0;
  w.LoResOffsetX = 0;
  w.LoResOffsetY = 0;
  w.LoResMode = 0;
  if (T == 0) {
    w.TextMemoryStart = -1;
    w.TextMemoryEnd = -1;
  } else {
    w.TextMemoryEnd = Int(t_param_topMemory);
    w.TextMemoryStart = t_BlockStart(t_param_topMemory, T);
    t_param_topMemory = w.TextMemoryStart - 1;
  }

  HostView* view = t_GetView(window);
  if (!view) {
    w.Initialized = false;
    w.Font = t_Font{};
    // The blocks are the lowest ones: give them back at once.
    t_param_topMemory = topBefore;
    w.MemoryStart = -1;
    w.MemoryEnd = -1;
    w.TextMemoryStart = -1;
    w.TextMemoryEnd = -1;
    printlog(P + " could not be initialized, resource undefined.");
  } else {
    w.View = view;
    viewAttach(window, view);
    w.Window = t_GetNSWindow(window);
    w.Font = F;
    w.Initialized = true;
    t_ClearWindowMemory(window);
    String title = t_ApplicationName();
    if (title.size() >= 4 && lowercasetext(title.substr(title.size() - 4)) == ".app")
      title.resize(title.size() - 4);
    if (w.TextMemoryStart < 0) title += "-Grafik";
    t_WindowTitle(window, title);
    t_WindowSize(window, -1, -1, W, H);
    t_ColorBorder(window, 5);
  }
  printlog(P + " End.");
}
