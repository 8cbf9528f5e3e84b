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
String t_GetScreen(uint8_t window, const String& separator);
void t_SetScreen(uint8_t window, const String& screen);
