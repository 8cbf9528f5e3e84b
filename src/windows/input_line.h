// The input line of the text windows: a one-line field with cursor keys, word
// moves, deletion, copy and paste through the general pasteboard, decimal
// entry of any character code and input filters.
#pragma once

#include <cstdint>

#include "tools/bytes.h"

// Input filters (the window's InputMode).
inline constexpr int64_t t_InputModeAny = 0;
inline constexpr int64_t t_InputModeControl = 1;  // also control codes by decimal entry
inline constexpr int64_t t_InputModeInteger = 2;
inline constexpr int64_t t_InputModeDecimal = 3;
inline constexpr int64_t t_InputModeRange = 4;

// Prints the prompt, opens a field of at most maxcharacters characters with
// the preset and, unless displayonly, edits it with keys until Return or
// Escape; the entered text ("" after Escape).
String t_InputForm(uint8_t window, const String& prompt, const String& preset,
                   bool displayonly, int64_t inputmode, int64_t maxcharacters);
// One editing step with a key code (windows/key_codes.h), or one of the two
// steps that are no key:
inline constexpr int64_t t_InputRedraw = 0;        // draws the field again
inline constexpr int64_t t_InputPlaceCursor = 31;  // the screen cursor back to the edit position
void t_InputEdit(uint8_t window, int64_t key);
// Inserts the character at the cursor when the filter allows and it fits.
void t_InputInsert(uint8_t window, int64_t code);
// Sets the field's text without drawing it.
void t_InputSetString(uint8_t window, const String& text);
String t_InputGetString(uint8_t window);
int64_t t_InputGetMaxCharacters(uint8_t window);

// Every group ESC, hex digits, GS becomes the one character the digits give.
String t_ExpandEscapes(const String& text);
// Every character above U+00FF becomes ESC, four hex digits, GS; LF becomes CR.
String t_EscapeText(const String& text);
// Queues each character of the text as a key event, as if typed.
void t_QueueTextAsKeys(const String& text);
