// The text cursor, scrolling, clearing and the characters on a text
// window's screen.
#pragma once

#include "windows/window_table.h"

void t_CursorOn(uint8_t window);
void t_CursorOff(uint8_t window);
void t_CursorDraw(uint8_t window);
void t_CursorReset(uint8_t window);
void t_CursorHome(uint8_t window);
void t_CursorEnd(uint8_t window);
void t_CursorUp(uint8_t window);
void t_CursorDown(uint8_t window);
void t_CursorLeft(uint8_t window);
void t_CursorRight(uint8_t window);
void t_Cr(uint8_t window);
void t_ScrollUp(uint8_t window);
void t_ScrollDown(uint8_t window);
void t_ClearEndOfLine(uint8_t window);
void t_ClearEndOfWindow(uint8_t window);
void t_ClearRect(uint8_t window, Int left, Int top, Int right, Int bottom);
void t_InvertRect(uint8_t window, Int left, Int top, Int right, Int bottom);
Int t_ScrnAsc(uint8_t window, Int column, Int line);
// Every cell's code, line after line, each line followed by the separator.
// With a separator, the screen as text: lines without trailing blanks, and
// code 0 a blank where it shows nothing.
String t_GetScreen(uint8_t window, const String& separator);
void t_SetScreen(uint8_t window, const String& screen);

// A text window's screen exactly as it is shown: the character and colour
// bytes of its cells and the pixels drawn for them. A String of the codes
// cannot stand for it: its colours are lost, and a cell no program wrote
// (code 0 in cleared memory) shows nothing until code 0 is drawn there.
struct t_SavedScreen {
  Int TextMemoryStart = -1, MemoryStart = -1;
  Bytes Text, Pixels;
};
t_SavedScreen t_SaveScreen(uint8_t window);
// Writes the saved bytes back while the window still has the blocks they
// came from; a failed save changes nothing.
void t_RestoreScreen(uint8_t window, const t_SavedScreen& saved);
