// Text-mode dialog elements of the text windows: the framed dialog box and its
// title bar, the mouse position in text cells, the start banner and the
// one-key question.
#pragma once

#include <cstdint>
#include <utility>

#include "tools/bytes.h"

// The start banner's texts, set by the program at start.
extern String& g_ProgramTag;    // shown letter-spaced on the first line
extern int64_t g_Version;       // version times 100
extern String& g_ProgramName;   // first part of the second line
extern String& g_BannerNote;    // rest of the second line

// A framed box from (left, top) to (right, bottom) with the title in its top
// edge; its inside becomes the text area, cleared, cursor at its first cell.
void t_Dialog(uint8_t window, const String& title, int64_t left, int64_t top, int64_t right,
              int64_t bottom);
// A title bar of exactly width cells at the cursor.
void t_DialogField(uint8_t window, const String& text, int64_t width);
// Takes the oldest click in this window: its (column, line) in text cells
// from 1; (-1, -1) when there is none.
std::pair<int64_t, int64_t> t_GetMouseText(uint8_t window);
// A box of seven lines of "*" with line1 and line2 centred in it.
void t_DrawBanner(uint8_t window, const String& line1, const String& line2, bool inverse);
void t_ShowStartBanner(uint8_t window);
// g_Version as the banner shows it: 411 is "4.11".
String t_VersionText();
// A version (times 100) as the banner shows it.
String t_VersionText(int64_t version);
// Asks for one of two keys; true for the first.
bool t_AskKey(uint8_t window, const String& prompt, int64_t firstkey, const String& separator,
              int64_t secondkey, bool firstisdefault, const String& closing, bool echo);
