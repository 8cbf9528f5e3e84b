// The shared bodies of the eight window views.
#include "windows/views.h"

#include <array>
#include <bit>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "tools/log.h"
#include "tools/never_destroyed.h"
#include "windows/host_windows.h"
#include "windows/key_events.h"
#include "windows/mouse_events.h"
#include "windows/terminal_memory.h"
#include "windows/window_table.h"

std::atomic<bool> t_KeyDown{false};
std::atomic<bool> t_MouseLeftDown{false};
std::atomic<bool> t_MouseRightDown{false};

namespace {

// What a view shows and what it was built from. Programs write the pixel
// block through every path there is (text output, graphics, the processors'
// stores), none of which tells the view, so the view keeps a copy of the
// block as it last saw it and compares: a picture is rebuilt only when the
// block, the geometry or the visibility changed since. The palette is a
// constant.
struct viewState {
  std::optional<t_Image> Contents;
  uint64_t Version = 0;      // counts the pictures built
  t_Geometry Geometry;       // of the kept block
  bool Visible = false;
  std::vector<uint64_t> Words;  // the kept block, in aligned words
  bool Stale = true;         // a change was seen that no picture shows yet
};

std::mutex contentsMutex;
// Never destroyed: the refresh task and the views may still use it while
// exit() runs.
NeverDestroyed<std::array<viewState, 8>> views;

static_assert(std::endian::native == std::endian::little, "the word masks take the first byte as the lowest");

// The pixel block of a geometry as aligned words of t_memory. Bytes of the
// first and last word outside the block are masked off, so the memory
// around the block never counts as a change.
class viewBlock {
 public:
  explicit viewBlock(const t_Geometry& g)
      : start_(g.MemoryStart), end_(g.MemoryStart + t_PixelBlockBytes(g)), first_(start_ & ~Int{7}),
        count_(size_t((end_ - first_ + 7) / 8)) {}
  size_t Count() const { return count_; }
  // A word inside the block, neither the first nor the last.
  uint64_t Inner(size_t i) const { return t_VideoGetWord(first_ + Int(i) * 8); }
  uint64_t Word(size_t i) const {
    const Int a = first_ + Int(i) * 8;
    uint64_t mask = ~uint64_t{0};
    if (a < start_) mask &= ~uint64_t{0} << (8 * (start_ - a));
    if (a + 8 > end_) mask &= ~uint64_t{0} >> (8 * (a + 8 - end_));
    if (mask == ~uint64_t{0}) return t_VideoGetWord(a);
    uint64_t value = 0;  // byte by byte: the last word may reach past t_memory
    for (int k = 0; k < 8; ++k)
      if (mask >> (8 * k) & 0xFF) value |= uint64_t(t_VideoGet(a + k)) << (8 * k);
    return value;
  }

 private:
  Int start_, end_, first_;
  size_t count_;
};

// Index of the first word that differs from the kept one; Count() when none.
size_t viewFirstDifference(const viewBlock& block, const std::vector<uint64_t>& kept) {
  const size_t count = block.Count();
  if (count == 0) return 0;
  if (block.Word(0) != kept[0]) return 0;
  const size_t last = count - 1;
  if (last == 0) return count;
  size_t i = 1;
  // Four words a step while they match: this loop is the cost of a window
  // whose program is waiting.
  for (; i + 4 <= last; i += 4)
    if (((block.Inner(i) ^ kept[i]) | (block.Inner(i + 1) ^ kept[i + 1]) |
         (block.Inner(i + 2) ^ kept[i + 2]) | (block.Inner(i + 3) ^ kept[i + 3])) != 0)
      break;
  for (; i < last; ++i)
    if (block.Inner(i) != kept[i]) return i;
  return block.Word(last) == kept[last] ? count : last;
}

// Whether the block of g differs from the kept words; a block of another
// size always does.
bool viewBlockDiffers(const t_Geometry& g, const std::vector<uint64_t>& words) {
  const viewBlock block(g);
  return words.size() != block.Count() || viewFirstDifference(block, words) != block.Count();
}

// Takes the block of g into the kept words from the first difference on;
// true when any byte differed.
bool viewTakeBlock(const t_Geometry& g, std::vector<uint64_t>& words) {
  const viewBlock block(g);
  size_t i = 0;
  if (words.size() != block.Count())
    words.assign(block.Count(), 0);
  else if ((i = viewFirstDifference(block, words)) == block.Count())
    return false;
  for (; i < block.Count(); ++i) words[i] = block.Word(i);
  return true;
}

// Looks at the window's block now; true when the view's picture is older
// than what the window holds. Nothing is shown, and nothing compared, while
// the window is not ready or hidden. Take keeps what was seen (the draw's
// look); without it nothing changes (the idle path's question), as only the
// draw may take the block, or a change it has not shown yet would count as
// shown. One body for both, so that the idle path never skips a picture the
// draw would build. contentsMutex is held.
template <bool Take>
bool viewSeeChanges(int64_t window, std::conditional_t<Take, viewState&, const viewState&> v) {
  if (!t_Ready.load(std::memory_order_acquire)) return false;
  const t_Geometry g = t_WindowGeometry(static_cast<uint8_t>(window));
  const bool shown = g.Initialized && t_WindowTable[window].Visible;
  const bool moved = shown && (g != v.Geometry || !v.Visible);
  if constexpr (Take) {
    v.Visible = shown;
    if (moved) {
      v.Geometry = g;
      v.Words.clear();
    }
  }
  if (!shown) return false;
  const bool stale = moved || v.Stale || !v.Contents;
  if (!Take && stale) return true;  // the block need not be compared
  bool differs = false;
  if (t_BlockInsideMemory(g)) {
    if constexpr (Take)
      differs = viewTakeBlock(g, v.Words);
    else
      differs = viewBlockDiffers(g, v.Words);
  }
  if constexpr (Take) v.Stale = v.Stale || moved || differs;
  return stale || differs;
}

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

bool viewNeedsPicture(int64_t window) {
  if (!viewKnown(window)) return false;
  std::lock_guard lock(contentsMutex);
  return viewSeeChanges<true>(window, (*views)[window]);
}

bool viewMayNeedPicture(int64_t window) {
  if (!viewKnown(window)) return false;
  std::lock_guard lock(contentsMutex);
  return viewSeeChanges<false>(window, (*views)[window]);
}

void viewDraw(int64_t window) {
  if (!viewNeedsPicture(window)) return;
  // Built after the block was taken: a change made meanwhile is in the
  // picture and is seen again by the next comparison, never lost.
  std::optional<t_Image> image =
      viewWantsUpdateLayer(window) ? viewUpdateLayer(window) : viewDrawRect(window);
  if (!image) return;
  std::lock_guard lock(contentsMutex);
  viewState& v = (*views)[window];
  v.Contents = std::move(image);
  v.Stale = false;
  ++v.Version;
}

void viewAttach(uint8_t window, HostView* view) {
  if (view != nullptr && viewKnown(window)) view->SetDrawBody([window] { viewDraw(window); });
}

std::optional<t_Image> viewContents(int64_t window) {
  if (!viewKnown(window)) return std::nullopt;
  std::lock_guard lock(contentsMutex);
  return (*views)[window].Contents;
}

uint64_t viewContentsVersion(int64_t window) {
  if (!viewKnown(window)) return 0;
  std::lock_guard lock(contentsMutex);
  return (*views)[window].Version;
}
