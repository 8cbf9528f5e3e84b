// Key values and control codes. Both are small numbers that emulated
// programs see, but they are two sets: a key value is the Value of a key
// event, which the input line and the dialogs act on; a control code is a
// code below 32 that text output obeys. They overlap only in part: the
// right-arrow key gives 21, while the code that moves the cursor right is 28.
#pragma once

#include <cstdint>

// Key values of the keys that type no character.
enum t_KeyValue : int64_t {
  t_KeyNone = 0,
  t_KeyHome = 2,
  t_KeyPageDown = 3,
  t_KeyEnd = 5,
  t_KeyForwardDelete = 7,
  t_KeyLeft = 8,
  t_KeyTab = 9,
  t_KeyDown = 10,
  t_KeyUp = 11,
  t_KeyReturn = 13,  // Return and the keypad's Enter
  t_KeyPageUp = 18,
  t_KeyRight = 21,
  t_KeyEscape = 27,
  t_KeyDelete = 127,
};

// The Control key with a character from "@" to "_": control-A is 1,
// control-S 19, control-^ 30.
constexpr int64_t t_KeyControl(char c) { return c & 0x1F; }

// Control codes of text output: what a code below 32 does while the display
// mode lets control codes act. The codes not named here do nothing.
enum t_ControlCode : uint8_t {
  t_CodeBell = 7,
  t_CodeCursorLeft = 8,
  t_CodeCursorDown = 10,
  t_CodeClearToEndOfArea = 11,
  t_CodeClearArea = 12,  // cursor home, then clear the whole text area
  t_CodeReturn = 13,
  t_CodeNormal = 14,
  t_CodeInverse = 15,
  t_CodeReverse = 17,
  t_CodeFirstColumn = 18,
  t_CodeDisplayNormal = 19,  // display mode 0
  t_CodeDisplayHigh = 20,    // display mode 1
  t_CodeScrollDown = 22,
  t_CodeScrollUp = 23,
  t_CodeCursorHome = 25,
  t_CodeClearLine = 26,  // first column, then clear the line
  t_CodeEscape = 27,     // the next code is an escape command
  t_CodeCursorRight = 28,
  t_CodeClearToEndOfLine = 29,
  t_CodeCursorUp = 30,
  t_CodeDisplayFrame = 31,  // display mode 2
};
