// The views of the emulated windows 0 to 7: what a view does when the toolkit
// asks it to draw, and how it hands key presses and mouse clicks on. The
// desktop and headless backends call these bodies on the main thread with
// the view's window number.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "windows/events.h"
#include "windows/window_image.h"

class HostView;

// A key is held; a mouse button is held.
extern std::atomic<bool> t_KeyDown;
extern std::atomic<bool> t_MouseLeftDown;
extern std::atomic<bool> t_MouseRightDown;

void viewKeyDown(int64_t window, const HostKeyEvent& event);
void viewKeyUp(int64_t window);
// right: the right button; the position is the event's, in window coordinates.
void viewMouseDown(int64_t window, const HostMouseEvent& event, bool right);
void viewMouseUp(int64_t window);

// Whether the view shows its picture as layer contents (quick update).
bool viewWantsUpdateLayer(int64_t window);
// The picture to show, or none (the view keeps what it showed before). The
// view of window 0 clears window 0's VerticalBlank while it builds it.
std::optional<t_Image> viewUpdateLayer(int64_t window);
std::optional<t_Image> viewDrawRect(int64_t window);

// Whether the window now holds pixels, a geometry or a visibility that the
// view's picture does not show yet (or the view has none): only then is a
// new picture built. Cheap when nothing changed: one comparison of the pixel
// block with the view's copy of it.
bool viewNeedsPicture(int64_t window);
// The same answer from any thread, leaving the view's copy as it is: a view
// asks it before it wakes the main thread for the refresh task's mark.
bool viewMayNeedPicture(int64_t window);
// One draw of the view as the toolkit asks for it: when viewNeedsPicture,
// the layer path or the rectangle path; the picture is kept as the view's
// contents. Otherwise the contents stay as they are.
void viewDraw(int64_t window);
// Makes view run viewDraw for window whenever the toolkit draws it.
void viewAttach(uint8_t window, HostView* view);
// What the view of window shows: its last picture; none before the first.
std::optional<t_Image> viewContents(int64_t window);
// Counts the pictures the view of window has kept; a new number means new
// contents.
uint64_t viewContentsVersion(int64_t window);
