// Text output: characters, control codes, display modes and escape commands
// printed at the cursor of an emulated window.
#pragma once

#include <cstdint>
#include <utility>

#include "tools/bytes.h"

using Int = int64_t;

// Prints the Unicode scalars of text (codes of 256 and more as "?"), or the
// 8-bit codes, at the cursor: codes below 32 are control codes while the
// display mode is below 3, everything else passes the display mode and is
// drawn as one glyph.
void t_Print(uint8_t window, const String& text);
void t_Print(uint8_t window, const Bytes& codes);
// One code (low 8 bits) through the display mode, drawn at the cursor; codes
// below 32 are glyphs here, not control codes.
void t_PrintChar(uint8_t window, Int code);
// count blanks.
void t_PrintSpc(uint8_t window, Int count);
// Pads with code up to the absolute column.
void t_PrintTab(uint8_t window, Int column, Int code);
// Executes one control code (7 to 31).
void t_PrintControl(uint8_t window, uint8_t code);

// Display modes (TextDisplayMode): what happens to a code before it is drawn.
// Below t_DisplayInverseControls, codes under 32 are control codes.
enum t_DisplayModeValue : Int {
  t_DisplayNormal = 0,
  t_DisplayHigh = 1,             // 32..127 drawn as the glyphs 160..255
  t_DisplayFrame = 2,            // 64..127 drawn as the frame and symbol glyphs
  t_DisplayInverseControls = 3,  // 0..31 shown as "@".."_" in inverse
  t_DisplayColourControls = 4,   // 0..31 shown as "@".."_" in colour 1
  t_DisplayEscape = 99,          // the next code is an escape command
};

// What the display mode makes of one code: the code to draw (-1 nothing, -2
// the window failed its guard) and the inverse flag and colour byte to leave
// in the window after the glyph.
struct t_DisplayStep {
  Int Code = -1;
  bool Inverse = false;
  uint8_t Color = 0;
  friend bool operator==(const t_DisplayStep&, const t_DisplayStep&) = default;
};
t_DisplayStep t_ApplyDisplayMode(uint8_t window, Int code);

// Host text (file names) in the 8-bit codes of the window fonts; second: a
// character had no code of its own and became 127.
std::pair<String, bool> t_ConvertUniCode(const String& text);

// Writes "(Programm Ende)" into the window and ends the calling thread: it
// throws ThreadExit (tools/threads.h), which the thread starters catch to
// return from the thread body. A thread that they did not start (the main
// thread, a plain thread) has nobody to catch it: there the call logs and
// returns without touching the window.
void t_QuitProgram(uint8_t window);
