// The host side of windows 0 to 12: position, visibility, order, titles,
// size, and the views and text views behind them.
#pragma once

#include "windows/window_table.h"

Int t_WindowPos(uint8_t window, Int selector);
void t_WindowVisible(uint8_t window, bool visible);
void t_WindowFront(uint8_t window);
void t_WindowCenter(uint8_t window);
String t_WindowTitle(uint8_t window);
void t_WindowTitle(uint8_t window, const String& title);
void t_WindowTitleVisible(uint8_t window, bool visible);
void t_WindowSize(uint8_t window, Int x, Int y, Int width, Int height);
uint8_t t_WindowNumberOf(HostWindow* window);
Int t_WindowNumber(HostWindow* window);
void t_WindowUpdate(uint8_t window, bool deferred);
HostView* t_GetView(uint8_t window);
HostWindow* t_GetNSWindow(uint8_t window);
HostTextView* t_GetTextView(uint8_t window);
Int t_MainWindowNumber();
// Whether any of windows 0 to 12 is visible: without one there is no menu
// bar left to quit from, so a close box that hid the last one quits.
bool t_AnyWindowVisible();
