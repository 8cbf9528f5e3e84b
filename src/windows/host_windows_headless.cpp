// Headless windows: the desktop's window objects kept in memory.
#include <algorithm>

#include "windows/host_windows_headless.h"

using Guard = std::lock_guard<std::recursive_mutex>;

// ---- HeadlessWindow ----

HeadlessWindow::HeadlessWindow(HeadlessWindowBackend& backend, String title, HostRect frame)
    : backend_(backend), title_(std::move(title)), frame_(frame) {}

// Every headless object guards its state with the backend's one recursive lock, so reads and
// writes from different threads see a single consistent state.
HostRect HeadlessWindow::Frame() const {
  Guard g(backend_.Lock());
  return frame_;
}

void HeadlessWindow::SetFrame(const HostRect& frame, bool display) {
  Guard g(backend_.Lock());
  frame_ = frame;
  // Only calls with display set are counted, for FrameDisplays to report.
  if (display) ++frameDisplays_;
}

HostRect HeadlessWindow::ScreenFrame() const {
  Guard g(backend_.Lock());
  // Every window reports the configured screen, wherever its frame lies.
  return backend_.config_.Screen;
}

String HeadlessWindow::Title() const {
  Guard g(backend_.Lock());
  return title_;
}

void HeadlessWindow::SetTitle(const String& title) {
  Guard g(backend_.Lock());
  title_ = title;
}

uint64_t HeadlessWindow::StyleMask() const {
  Guard g(backend_.Lock());
  return style_;
}

void HeadlessWindow::SetStyleMask(uint64_t mask) {
  Guard g(backend_.Lock());
  style_ = mask;
}

// Visible means present in the backend's order list; OrderOut takes a window out of it.
bool HeadlessWindow::IsVisible() const {
  Guard g(backend_.Lock());
  const auto& o = backend_.order_;
  return std::find(o.begin(), o.end(), this) != o.end();
}

// Moves the window to the front of the order without making it key.
void HeadlessWindow::OrderFront() { backend_.BringToFront(this); }

void HeadlessWindow::OrderOut() { backend_.Remove(this); }

// The lock is recursive, so BringToFront can take it again while it is held here, and ordering and
// key change happen as one step.
void HeadlessWindow::MakeKeyAndOrderFront() {
  Guard g(backend_.Lock());
  backend_.BringToFront(this);
  backend_.key_ = this;
}

// Keeps the size and moves the origin: with a screen of {0,0,1000,800} and a 400x300 frame, X
// becomes 300 and Y 250. A frame wider than the screen gets a negative offset.
void HeadlessWindow::Center() {
  Guard g(backend_.Lock());
  const HostRect& s = backend_.config_.Screen;
  frame_.X = s.X + (s.Width - frame_.Width) / 2;
  frame_.Y = s.Y + (s.Height - frame_.Height) / 2;
}

void HeadlessWindow::SetBackgroundColor(const HostColor& color) {
  Guard g(backend_.Lock());
  background_ = color;
}

HostColor HeadlessWindow::BackgroundColor() const {
  Guard g(backend_.Lock());
  return background_;
}

bool HeadlessWindow::IsKey() const {
  Guard g(backend_.Lock());
  return backend_.key_ == this;
}

int HeadlessWindow::FrameDisplays() const {
  Guard g(backend_.Lock());
  return frameDisplays_;
}

// ---- HeadlessView ----

HeadlessView::HeadlessView(HeadlessWindowBackend& backend, HeadlessWindow* window, HostRect frame)
    : backend_(backend), window_(window), frame_(frame) {}

// window_ is fixed at construction, so no lock is taken.
HostWindow* HeadlessView::Window() const { return window_; }

HostRect HeadlessView::Frame() const {
  Guard g(backend_.Lock());
  return frame_;
}

void HeadlessView::SetFrame(const HostRect& frame) {
  Guard g(backend_.Lock());
  frame_ = frame;
}

// The flag records that a display is pending; the count keeps growing across displays.
void HeadlessView::SetNeedsDisplay() {
  Guard g(backend_.Lock());
  needsDisplay_ = true;
  ++needsDisplayCount_;
}

// The flag is cleared before the body runs, so a body that marks the view again leaves it marked.
void HeadlessView::Display() {
  std::function<void()> body;
  {
    Guard g(backend_.Lock());
    needsDisplay_ = false;
    ++displayCount_;
    body = body_;
  }
  // The body runs without the lock: it may use other host objects.
  if (body) body();
}

void HeadlessView::SetDrawBody(std::function<void()> body) {
  Guard g(backend_.Lock());
  body_ = std::move(body);
}

int HeadlessView::NeedsDisplayCount() const {
  Guard g(backend_.Lock());
  return needsDisplayCount_;
}

int HeadlessView::DisplayCount() const {
  Guard g(backend_.Lock());
  return displayCount_;
}

bool HeadlessView::NeedsDisplay() const {
  Guard g(backend_.Lock());
  return needsDisplay_;
}

// Displays only when the view was marked after its last Display.
void HeadlessView::DisplayIfNeeded() {
  if (NeedsDisplay()) Display();
}

// ---- Scroll view, text view, text field ----

HeadlessScrollView::HeadlessScrollView(HeadlessWindowBackend& backend, HostRect frame)
    : backend_(backend), frame_(frame) {}

HostRect HeadlessScrollView::Frame() const {
  Guard g(backend_.Lock());
  return frame_;
}

void HeadlessScrollView::SetFrame(const HostRect& frame) {
  Guard g(backend_.Lock());
  frame_ = frame;
}

HeadlessTextView::HeadlessTextView(HeadlessWindowBackend& backend, HeadlessScrollView* scroll)
    : backend_(backend), scroll_(scroll) {}

String HeadlessTextView::Text() const {
  Guard g(backend_.Lock());
  return text_;
}

void HeadlessTextView::SetText(const String& text) {
  Guard g(backend_.Lock());
  text_ = text;
}

// Text views keep only a count, with no pending flag.
void HeadlessTextView::SetNeedsDisplay() {
  Guard g(backend_.Lock());
  ++needsDisplayCount_;
}

void HeadlessTextView::SetPlainTextSettings(const String& fontName, double fontSize) {
  Guard g(backend_.Lock());
  fontName_ = fontName;
  fontSize_ = fontSize;
}

String HeadlessTextView::FontName() const {
  Guard g(backend_.Lock());
  return fontName_;
}

double HeadlessTextView::FontSize() const {
  Guard g(backend_.Lock());
  return fontSize_;
}

HostScrollView* HeadlessTextView::EnclosingScrollView() const { return scroll_; }

int HeadlessTextView::NeedsDisplayCount() const {
  Guard g(backend_.Lock());
  return needsDisplayCount_;
}

HeadlessTextField::HeadlessTextField(HeadlessWindowBackend& backend) : backend_(backend) {}

String HeadlessTextField::StringValue() const {
  Guard g(backend_.Lock());
  return value_;
}

void HeadlessTextField::SetStringValue(const String& value) {
  Guard g(backend_.Lock());
  value_ = value;
}

HostRect HeadlessTextField::Frame() const {
  Guard g(backend_.Lock());
  return frame_;
}

void HeadlessTextField::SetFrame(const HostRect& frame) {
  Guard g(backend_.Lock());
  frame_ = frame;
}

// ---- HeadlessWindowBackend ----

namespace {

// Indexed by window number, in the numbering host_windows.h gives.
const char* const kTitles[13] = {"Window 0", "Window 1", "Window 2", "Window 3", "Window 4",
                                 "Window 5", "Window 6", "Window 7", "Zwischenablage",
                                 "Virtueller Drucker", "Systemkonsole", "Einstellungen",
                                 "Hauptfenster"};

}  // namespace

// Only windows whose Present entry is set are made, all with InitialFrame; absent numbers stay
// nullptr in numbered_. The constructor puts no window in the order, so none is visible or key
// until it is ordered front.
HeadlessWindowBackend::HeadlessWindowBackend(const HeadlessConfig& config) : config_(config) {
  for (int n = 0; n < 13; ++n) {
    if (!config_.Present[n]) continue;
    windows_.push_back(std::make_unique<HeadlessWindow>(*this, kTitles[n], config_.InitialFrame));
    numbered_[n] = windows_.back().get();
  }
  HostView** viewOutlets[8] = {&delegate_.t_View00, &delegate_.t_View01, &delegate_.t_View02,
                               &delegate_.t_View03, &delegate_.t_View04, &delegate_.t_View05,
                               &delegate_.t_View06, &delegate_.t_View07};
  for (int n = 0; n < 8; ++n) {
    if (!numbered_[n]) continue;
    const HostRect& f = config_.InitialFrame;
    // The view sits at the window's origin with the window's size.
    auto view = std::make_unique<HeadlessView>(*this, numbered_[n], HostRect{0, 0, f.Width, f.Height});
    views_[n] = view.get();
    *viewOutlets[n] = view.get();
    viewObjects_.push_back(std::move(view));
  }
  // Outlets of absent special windows stay nullptr.
  delegate_.PasteboardWindow = numbered_[8];
  delegate_.VirtualPrinterWindow = numbered_[9];
  delegate_.SystemConsoleWindow = numbered_[10];
  delegate_.PreferencesWindow = numbered_[11];
  delegate_.MainWindow = numbered_[12];

  HostTextView** textOutlets[3] = {&delegate_.PasteboardTextView, &delegate_.VirtualPrinterTextView,
                                   &delegate_.SystemConsoleTextView};
  HostScrollView** scrollOutlets[3] = {&delegate_.PasteboardScrollView,
                                       &delegate_.VirtualPrinterScrollView,
                                       &delegate_.SystemConsoleScrollView};
  // Entries 0 to 2 belong to windows 8 to 10, and a text view needs both its window and its
  // TextViewPresent entry.
  for (int i = 0; i < 3; ++i) {
    if (!numbered_[8 + i] || !config_.TextViewPresent[i]) continue;
    const HostRect& f = config_.InitialFrame;
    // The scroll view fills the window below a title bar of 22 points and
    // beside the margins the resize layout keeps.
    auto scroll = std::make_unique<HeadlessScrollView>(
        *this, HostRect{20, 20, f.Width - 40, f.Height - 22 - 40});
    auto text = std::make_unique<HeadlessTextView>(*this, scroll.get());
    *scrollOutlets[i] = scroll.get();
    *textOutlets[i] = text.get();
    scrollViews_.push_back(std::move(scroll));
    textViews_.push_back(std::move(text));
  }
  // Rulers exist only for the printer (9) and console (10) windows, and only when both
  // RulersPresent and the window are set.
  if (config_.RulersPresent) {
    if (numbered_[9]) {
      fields_.push_back(std::make_unique<HeadlessTextField>(*this));
      delegate_.VirtualPrinterRuler = fields_.back().get();
    }
    if (numbered_[10]) {
      fields_.push_back(std::make_unique<HeadlessTextField>(*this));
      delegate_.SystemConsoleRuler = fields_.back().get();
    }
  }
}

// The delegate is filled only in the constructor, so it is returned without the lock.
const AppDelegate& HeadlessWindowBackend::Delegate() const { return delegate_; }

// The key window counts as main only while it is still in the order; otherwise the result is
// nullptr.
HostWindow* HeadlessWindowBackend::MainWindow() const {
  Guard g(lock_);
  if (key_ && std::find(order_.begin(), order_.end(), key_) != order_.end()) return key_;
  return nullptr;
}

// Nullptr for numbers outside 0 to 12 and for windows the config left out.
HeadlessWindow* HeadlessWindowBackend::WindowNumbered(int number) const {
  return number >= 0 && number < 13 ? numbered_[number] : nullptr;
}

HeadlessView* HeadlessWindowBackend::ViewNumbered(int number) const {
  return number >= 0 && number < 8 ? views_[number] : nullptr;
}

// Returns a copy, front window first, so callers can walk it without holding the lock.
std::vector<HostWindow*> HeadlessWindowBackend::OrderedWindows() const {
  Guard g(lock_);
  return std::vector<HostWindow*>(order_.begin(), order_.end());
}

// Removing first and then inserting keeps each window in the order at most once.
void HeadlessWindowBackend::BringToFront(HeadlessWindow* w) {
  Guard g(lock_);
  order_.erase(std::remove(order_.begin(), order_.end(), w), order_.end());
  order_.insert(order_.begin(), w);
}

// A removed key window also stops being key, so MainWindow no longer returns it.
void HeadlessWindowBackend::Remove(HeadlessWindow* w) {
  Guard g(lock_);
  order_.erase(std::remove(order_.begin(), order_.end(), w), order_.end());
  if (key_ == w) key_ = nullptr;
}
