// Text output: the print loop, control codes, display modes, escape commands
// and the end of the program thread.
#include "windows/text_output.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "tools/bell.h"
#include "tools/log.h"
#include "tools/threads.h"
#include "tools/unicode_text.h"
#include "windows/cursor_screen.h"
#include "windows/events.h"
#include "windows/fonts.h"
#include "windows/key_codes.h"
#include "windows/text_attributes.h"
#include "windows/window_management.h"
#include "windows/window_table.h"

namespace {

// Redirected output: the character whose scalar is code, UTF-8, no line end.
void t_WriteToStandardOutput(uint8_t code) {
  static std::mutex outputMutex;
  char text[2];
  size_t length = 1;
  if (code < 0x80) {
    text[0] = static_cast<char>(code);
  } else {
    text[0] = static_cast<char>(0xC0 | code >> 6);
    text[1] = static_cast<char>(0x80 | (code & 0x3F));
    length = 2;
  }
  std::lock_guard lock(outputMutex);
  std::fwrite(text, 1, length, stdout);
  std::fflush(stdout);
}

// One glyph at the cursor, wherever the window's output goes; the cursor
// advances in every case. Redirected text is written here and not by the cell
// renderer, so that redrawing cells (cursor, clearing, scrolling) never puts
// characters on standard output.
void t_PutGlyph(uint8_t window, t_Window& w, uint8_t code) {
  switch (w.TextRedirectOutput.load()) {
    case t_OutputToWindow:
      t_PrintSymbol(window, code, w.TextColor, w.TextHpos, w.TextVpos);
      break;
    case t_OutputToStandardOutput:
      t_WriteToStandardOutput(code);
      break;
    default:
      break;
  }
  t_CursorRight(window);
}

// The guard of t_Print and t_PrintChar: a text window, and for t_Print a font.
t_Window* t_PrintGuard(const char* function, uint8_t window, bool needsFont) {
  t_Window* w = t_GuardTextWindow(function, window);
  if (w != nullptr && needsFont && w->Font.Data.empty()) [[unlikely]] {
    printlog(std::string(function) + ": Window #" + std::to_string(window) + " has no text font.");
    return nullptr;
  }
  return w;
}

// Control-S typed while text is printed pauses the output.
void t_CheckPause() { t_CheckBreakKey(t_KeyControl('S'), true); }

// The print loop shared by the String and the byte form; code is a Unicode
// scalar or a byte.
void t_PrintCode(uint8_t window, t_Window& w, uint32_t code) {
  if (code < 32 && w.TextDisplayMode < t_DisplayInverseControls) {
    if (code == t_CodeReturn) t_CheckPause();
    t_PrintControl(window, static_cast<uint8_t>(code));
    return;
  }
  t_DisplayStep step = t_ApplyDisplayMode(window, code);
  if (step.Code >= 256) {
    if (w.TextDisplayMode == t_DisplayColourControls) t_Color(window, 1);
    step.Code = '?';
  }
  if (step.Code >= 0) t_PutGlyph(window, w, static_cast<uint8_t>(step.Code));
  w.TextInverse = step.Inverse;
  w.TextColor = step.Color;
}

// Tab stop of the escape commands i, j and k: the next multiple of width
// (plus one), or the next line when the stop lies beyond the window.
void t_EscapeTab(uint8_t window, t_Window& w, Int width) {
  Int stop = (w.TextHpos / width) * width + width + 1;
  Int lineWidth = w.TextWidth - w.TextFirstColumn + 1;
  if (lineWidth < stop) {
    t_ClearEndOfLine(window);
    t_Cr(window);
  } else {
    t_PrintTab(window, stop, ' ');
  }
}

// The code after ESC: a command ends the escape mode and draws nothing; any
// other code is drawn and the mode stays.
void t_EscapeCommand(uint8_t window, t_Window& w, Int c, t_DisplayStep& step) {
  const bool color = c >= 64 && c <= 95;
  const bool border = c >= 110 && c <= 127;
  const bool cursor = c == 'e' || c == 'f' || c == 'i' || c == 'j' || c == 'k';
  if (!color && !border && !cursor) return;
  // Normal mode first: the tab commands print their blanks through it.
  w.TextDisplayMode = t_DisplayNormal;
  step.Code = -1;
  if (c <= 79) {
    step.Color = static_cast<uint8_t>((c - 64) << 4 | (step.Color & 0x0F));
  } else if (c <= 95) {
    step.Color = static_cast<uint8_t>((step.Color & 0xF0) | (c - 80));
  } else if (border) {
    t_ColorBorder(window, c - 110);
  } else {
    switch (c) {
      case 'e': t_CursorEnd(window); break;
      case 'f': t_Htab(window, w.TextWidth - w.TextFirstColumn + 1); break;
      case 'i': t_EscapeTab(window, w, 10); break;
      case 'j': t_EscapeTab(window, w, 20); break;
      case 'k': t_EscapeTab(window, w, 40); break;
    }
  }
}

// Prints code count times. Once the first code has been printed (it may end
// an escape), every further one leaves the same glyph and colour, and after
// enough of them every cell of the area has been written or scrolled in; from
// then on each line of the area repeats the one before. So a longer run
// shows what a run shorter by whole lines shows, and a count far beyond the
// window's cells is cut to that, keeping its remainder modulo the line.
void t_PrintRun(uint8_t window, const t_Window& w, Int code, uint64_t count) {
  const uint64_t width = static_cast<uint64_t>(std::max<Int>(w.TextWidth, 1));
  const uint64_t cells = width * static_cast<uint64_t>(std::max<Int>(w.TextHeight, 1));
  const uint64_t line = static_cast<uint64_t>(std::max<Int>(w.TextLastColumn - w.TextFirstColumn + 1, 1));
  // Enough to reach the area from anywhere in the window, then scroll all of
  // it once, plus the first code.
  const uint64_t enough = 3 * cells + 1;
  if (count > enough) count = enough + (count - enough) % line;
  for (uint64_t i = 0; i < count; ++i) t_PrintChar(window, code);
}

}  // namespace

void t_Print(uint8_t window, const String& text) {
  t_Window* w = t_PrintGuard("t_Print", window, true);
  if (w == nullptr) return;
  // Strict decoding: a malformed byte reads as U+FFFD and prints as "?", so
  // an overlong form can never smuggle in a control code.
  for (size_t i = 0; i < text.size();) t_PrintCode(window, *w, nextscalar(text, i));
  t_CheckPause();
}

void t_Print(uint8_t window, const Bytes& codes) {
  t_Window* w = t_PrintGuard("t_Print", window, true);
  if (w == nullptr) return;
  for (uint8_t code : codes) t_PrintCode(window, *w, code);
  t_CheckPause();
}

void t_PrintChar(uint8_t window, Int code) {
  t_Window* w = t_PrintGuard("t_PrintChar", window, false);
  if (w == nullptr) return;
  t_DisplayStep step = t_ApplyDisplayMode(window, code & 255);
  if (step.Code >= 0 && step.Code <= 255) t_PutGlyph(window, *w, static_cast<uint8_t>(step.Code));
  w->TextInverse = step.Inverse;
  w->TextColor = step.Color;
}

void t_PrintSpc(uint8_t window, Int count) {
  t_Window* w = t_GuardTextWindow("t_PrintSpc", window);
  if (w == nullptr || count < 1) return;
  t_PrintRun(window, *w, ' ', static_cast<uint64_t>(count));
}

void t_PrintTab(uint8_t window, Int column, Int code) {
  t_Window* w = t_GuardTextWindow("t_PrintTab", window);
  if (w == nullptr) return;
  const Int hpos = w->TextHpos;
  if (column <= hpos) return;
  // The distance as unsigned: it may exceed the largest Int.
  t_PrintRun(window, *w, code, static_cast<uint64_t>(column) - static_cast<uint64_t>(hpos));
}

void t_PrintControl(uint8_t window, uint8_t code) {
  t_Window* w = t_GuardNumber("t_PrintControl", window);
  if (w == nullptr) return;
  bool ready = t_Ready.load(std::memory_order_acquire) && w->Initialized && w->TextMemoryStart >= 0;
  Int redirect = w->TextRedirectOutput;
  if (!ready || redirect != t_OutputToWindow) {
    // Output that goes elsewhere leaves the window alone: a line end neither
    // moves the cursor nor scrolls.
    if (redirect == t_OutputToStandardOutput) t_WriteToStandardOutput(code);
    else if (redirect == t_OutputToWindow) t_LogNotInitialized("t_PrintControl", window);
    return;
  }
  switch (code) {
    case t_CodeBell: sysbeep(); break;
    case t_CodeCursorLeft: t_CursorLeft(window); break;
    case t_CodeCursorDown: t_CursorDown(window); break;
    case t_CodeClearToEndOfArea: t_ClearEndOfWindow(window); break;
    case t_CodeClearArea:
      t_CursorHome(window);
      t_ClearEndOfWindow(window);
      break;
    case t_CodeReturn: t_Cr(window); break;
    case t_CodeNormal: t_Normal(window); break;
    case t_CodeInverse: t_Inverse(window); break;
    case t_CodeReverse: t_Reverse(window); break;
    case t_CodeFirstColumn: t_Htab(window, 1); break;
    case t_CodeDisplayNormal: w->TextDisplayMode = t_DisplayNormal; break;
    case t_CodeDisplayHigh: w->TextDisplayMode = t_DisplayHigh; break;
    case t_CodeScrollDown: t_ScrollDown(window); break;
    case t_CodeScrollUp: t_ScrollUp(window); break;
    case t_CodeCursorHome: t_CursorHome(window); break;
    case t_CodeClearLine:
      t_Htab(window, 1);
      t_ClearEndOfLine(window);
      break;
    case t_CodeEscape: w->TextDisplayMode = t_DisplayEscape; break;
    case t_CodeCursorRight: t_CursorRight(window); break;
    case t_CodeClearToEndOfLine: t_ClearEndOfLine(window); break;
    case t_CodeCursorUp: t_CursorUp(window); break;
    case t_CodeDisplayFrame: w->TextDisplayMode = t_DisplayFrame; break;
    default: break;  // 9, 16, 21, 24 and codes outside 7..31
  }
}

t_DisplayStep t_ApplyDisplayMode(uint8_t window, Int c) {
  t_Window* w = t_GuardTextWindow("t_ApplyDisplayMode", window);
  if (w == nullptr) return t_DisplayStep{-2, false, 0};
  t_DisplayStep step{c, w->TextInverse, w->TextColor};
  switch (w->TextDisplayMode.load()) {
    case t_DisplayHigh:
      if (c >= 32 && c <= 127) step.Code = c + 128;
      break;
    case t_DisplayFrame:
      if (c >= 96 && c <= 127) step.Code = c + 32;
      else if (c >= 64 && c <= 95) step.Code = c - 64;
      break;
    case t_DisplayInverseControls:
      if (c >= 0 && c <= 31) {
        t_Inverse(window);
        step.Code = c + 64;
      }
      break;
    case t_DisplayColourControls:
      if (c >= 0 && c <= 31) {
        t_Color(window, 1);
        step.Code = c + 64;
      }
      break;
    case t_DisplayEscape:
      t_EscapeCommand(window, *w, c, step);
      break;
    default:
      break;
  }
  return step;
}

void t_QuitProgram(uint8_t window) {
  if (!isstartedthread()) {
    printlog("t_QuitProgram: Not a program thread, nothing quit.");
    return;
  }
  String line = "t_QuitProgram: Quitting current thread";
  if (t_GetNSWindow(window) != nullptr) {
    t_FullArea(window);
    t_CursorEnd(window);
    t_Htab(window, 1);
    t_DisplayMode(window, t_DisplayNormal);
    t_Normal(window);
    t_Color(window, 1);
    t_Print(window, String("(Programm Ende)"));
    t_WindowUpdate(window, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    line += " with message in window #" + std::to_string(window);
  }
  // The parts of the line are written at once, so no other line can split it.
  printlog(line + ".");
  throw ThreadExit{};
}
