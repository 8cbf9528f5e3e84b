// The shared bodies of the eight window views.
#include "windows/views.h"

#include <array>
#include <mutex>
#include <string>

#include "tools/log.h"
#include "windows/host_windows.h"
#include "windows/key_events.h"
#include "windows/mouse_events.h"
#include "windows/window_table.h"

std::atomic<bool> t_KeyDown{false};
std::atomic<bool> t_MouseLeftDown{false};
std::atomic<bool> t_MouseRightDown{false};

namespace {

std::mutex contentsMutex;
std::array<std::optional<t_Image>, 8> contents;

bool viewKnown(int64_t window) { return window >= 0 && window <= 7; }

// A press reaches the event handlers only for an open window that does not
// ignore events; before start-up it only sets the held flags.
bool viewTakesEvent(const char* function, int64_t window) {
  if (!t_Ready.load(std::memory_order_acquire) || !viewKnown(window)) return false;
  const t_Window& w = t_WindowTable[window];
  if (!w.Initialized) {
    printlog(std::string(function) + ": Graphic window (" + std::to_string(window) +
             ") not initialized.");
    return false;
  }
  return !w.IgnoreEvents;
}

// Window 0's VerticalBlank is false while its view draws, so that the refresh
// task does not ask for another picture meanwhile.
std::optional<t_Image> viewPicture(int64_t window) {
  if (!t_Ready.load(std::memory_order_acquire) || !viewKnown(window)) return std::nullopt;
  if (window == 0) t_WindowTable[0].VerticalBlank = false;
  std::optional<t_Image> image = t_WindowImage(static_cast<uint8_t>(window));
  if (window == 0) t_WindowTable[0].VerticalBlank = true;
  return image;
}

}  // namespace

void viewKeyDown(int64_t window, const HostKeyEvent& event) {
  if (viewTakesEvent("viewKeyDown", window)) t_KeyEventHandler(static_cast<uint8_t>(window), event);
  t_KeyDown = true;
}

void viewKeyUp(int64_t) { t_KeyDown = false; }

void viewMouseDown(int64_t window, const HostMouseEvent& event, bool right) {
  if (viewTakesEvent("viewMouseDown", window))
    t_MouseEventHandler(static_cast<uint8_t>(window), event, event.X, event.Y);
  t_MouseLeftDown = !right;
  t_MouseRightDown = right;
}

void viewMouseUp(int64_t) {
  t_MouseLeftDown = false;
  t_MouseRightDown = false;
}

bool viewWantsUpdateLayer(int64_t window) {
  if (!t_Ready.load(std::memory_order_acquire) || !viewKnown(window)) return false;
  const t_Window& w = t_WindowTable[window];
  return w.Initialized && w.QuickUpdate;
}

std::optional<t_Image> viewUpdateLayer(int64_t window) { return viewPicture(window); }

std::optional<t_Image> viewDrawRect(int64_t window) { return viewPicture(window); }

void viewDraw(int64_t window) {
  std::optional<t_Image> image =
      viewWantsUpdateLayer(window) ? viewUpdateLayer(window) : viewDrawRect(window);
  if (!image || !viewKnown(window)) return;
  std::lock_guard lock(contentsMutex);
  contents[window] = std::move(image);
}

void viewAttach(uint8_t window, HostView* view) {
  if (view != nullptr && viewKnown(window)) view->SetDrawBody([window] { viewDraw(window); });
}

std::optional<t_Image> viewContents(int64_t window) {
  if (!viewKnown(window)) return std::nullopt;
  std::lock_guard lock(contentsMutex);
  return contents[window];
}
