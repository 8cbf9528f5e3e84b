#include "windows/host_windows_qt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "tools/host_qt.h"
#include "tools/threads.h"
#include "windows/mouse_events.h"
#include "windows/window_management.h"

namespace {

// The windows that exist: each leaves it when it goes. Never destroyed: a
// window may still go while exit() runs.
std::vector<QtWindow*>& g_QtWindows = *new std::vector<QtWindow*>();

int Points(double value) {
  if (!std::isfinite(value)) return 0;
  return int(std::lround(std::fmax(-1e6, std::fmin(1e6, value))));
}

const QScreen* ScreenOf(const QWidget* widget) {
  return widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
}

QRect ScreenGeometry(const QWidget* widget) {
  const QScreen* screen = ScreenOf(widget);
  return screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
}

// The screen without the desktop's panels and docks.
QRect AvailableGeometry(const QWidget* widget) {
  const QScreen* screen = ScreenOf(widget);
  return screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
}

// A child's rectangle in the system's frame (origin at the content's bottom
// left) and back.
HostRect ChildFrame(const QtWindow* window, const QWidget* child) {
  return window->HostFrameOf(child->geometry());
}

// The menu bars leave the keyboard to the views: Alt is the program's Option
// key, and a bar that takes the keyboard when a menu closes without a choice
// (as Qt's keyboard navigation of a bar does after Esc) keeps the typed keys
// from the program and opens the menu, unseen, on the next Return. Menus
// open with the mouse and choose with their menu keys.
class MenuBarStyle final : public QProxyStyle {
 public:
  // QWidget::setStyle does not take the style: its parent (the bar) owns it.
  explicit MenuBarStyle(QObject* parent) { setParent(parent); }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return 0;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

}  // namespace

// ---- QtWindow ----

QtWindow::QtWindow(const String& title, int width, int height, const QtWindowHooks& hooks)
    : QWidget(nullptr, Qt::Window), hooks_(hooks), menuBar_(new QMenuBar(this)) {
  setWindowTitle(host_QString(title));
  setAcceptDrops(true);
  menuBar_->setNativeMenuBar(false);  // on every desktop inside the window, where the layout expects it
  menuBar_->setStyle(new MenuBarStyle(menuBar_));
  menuBar_->setFixedHeight(MenuHeight());
  design_ = QSize(width, height);
  resize(Fitted(QRect(0, 0, width, height + MenuHeight()), false).size());
  menuBar_->setGeometry(0, 0, this->width(), MenuHeight());
  g_QtWindows.push_back(this);
}

QtWindow::~QtWindow() { std::erase(g_QtWindows, this); }

// One height for every menu bar, taken before any menu is in it: the content
// area must not move when the menus arrive.
int QtWindow::MenuHeight() const {
  static const int height = [] {
    QMenuBar bar;
    bar.setNativeMenuBar(false);
    bar.addMenu("Korvel");
    return bar.sizeHint().height();
  }();
  return height;
}

int QtWindow::ContentHeight() const { return height() - MenuHeight(); }

int QtWindow::TitleHeight() const { return style_ == HostStyleBorderless ? 0 : host_QtTitleHeight; }

QRect QtWindow::Fitted(const QRect& wanted, bool place) const {
  const QRect screen = AvailableGeometry(this);
  // The desktop's title bar lies above the window's own area; before the
  // window is shown its height is not known yet.
  const int title = std::max(TitleHeight(), geometry().y() - frameGeometry().y());
  const int menu = MenuHeight();
  int width = std::max(1, wanted.width());
  int content = std::max(1, wanted.height() - menu);
  const double fit = std::min({1.0, double(screen.width()) / width,
                               double(screen.height() - title - menu) / content});
  if (fit < 1) {
    width = std::max(1, int(width * fit));
    content = std::max(1, int(content * fit));
  }
  QRect fitted(wanted.topLeft(), QSize(width, content + menu));
  if (!place) return fitted;
  fitted.moveLeft(std::clamp(wanted.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - width)));
  const int top = screen.top() + title;
  fitted.moveTop(std::clamp(wanted.y(), top, std::max(top, screen.bottom() + 1 - fitted.height())));
  return fitted;
}

QRect QtWindow::ScaledContentRect(const HostRect& frame) const {
  const double sx = design_.width() > 0 ? double(width()) / design_.width() : 1;
  const double sy = design_.height() > 0 ? double(ContentHeight()) / design_.height() : 1;
  // Edges are scaled, not sizes, so neighbouring rectangles stay joined.
  const int left = Points(frame.X * sx), right = Points((frame.X + frame.Width) * sx);
  const int top = Points((design_.height() - frame.Y - frame.Height) * sy);
  const int bottom = Points((design_.height() - frame.Y) * sy);
  return QRect(left, MenuHeight() + top, std::max(0, right - left), std::max(0, bottom - top));
}

QRect QtWindow::ContentRect(const HostRect& frame) const {
  const int h = Points(frame.Height);
  return QRect(Points(frame.X), MenuHeight() + ContentHeight() - Points(frame.Y) - h,
               Points(frame.Width), h);
}

HostRect QtWindow::HostFrameOf(const QRect& rect) const {
  return HostRect{double(rect.x()), double(ContentHeight() - (rect.y() - MenuHeight()) - rect.height()),
                  double(rect.width()), double(rect.height())};
}

HostRect QtWindow::Frame() const {
  const QRect screen = ScreenGeometry(this);
  const QRect g = geometry();
  const int title = style_ == HostStyleBorderless ? 0 : host_QtTitleHeight;
  const int content = ContentHeight();
  return HostRect{double(g.x() - screen.x()), double(screen.bottom() + 1 - (g.y() + g.height())),
                  double(g.width()), double(content + title)};
}

void QtWindow::SetFrame(const HostRect& frame, bool display) {
  const QRect screen = ScreenGeometry(this);
  const int content = std::max(0, Points(frame.Height) - TitleHeight());
  const int total = content + MenuHeight();
  const int top = screen.bottom() + 1 - Points(frame.Y) - total;
  design_ = QSize(std::max(1, Points(frame.Width)), content);
  setGeometry(Fitted(QRect(screen.x() + Points(frame.X), top, design_.width(), total), true));
  menuBar_->setGeometry(0, 0, width(), MenuHeight());
  if (view_) view_->Place();
  if (display) repaint();
}

HostRect QtWindow::ScreenFrame() const {
  const QRect screen = ScreenGeometry(this);
  return HostRect{0, 0, double(screen.width()), double(screen.height())};
}

String QtWindow::Title() const { return host_String(windowTitle()); }

void QtWindow::SetTitle(const String& title) { setWindowTitle(host_QString(title)); }

uint64_t QtWindow::StyleMask() const { return style_; }

void QtWindow::SetStyleMask(uint64_t mask) {
  if (mask == style_) return;
  style_ = mask;
  const bool shown = isVisible();
  setWindowFlag(Qt::FramelessWindowHint, mask == HostStyleBorderless);
  if (shown) show();  // changing the flags hides a window
}

bool QtWindow::IsVisible() const { return isVisible(); }

void QtWindow::OrderFront() {
  show();
  raise();
}

void QtWindow::OrderOut() { hide(); }

void QtWindow::MakeKeyAndOrderFront() {
  OrderFront();
  activateWindow();
}

void QtWindow::Center() {
  QRect centred = geometry();
  centred.moveCenter(AvailableGeometry(this).center());
  setGeometry(Fitted(centred, true));
}

void QtWindow::SetBackgroundColor(const HostColor& color) {
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor::fromRgbF(float(color.Red), float(color.Green),
                                                float(color.Blue), float(color.Alpha)));
  setPalette(p);
  setAutoFillBackground(true);
}

// The close box never closes a window: the window system hides it. Without
// a visible window there is no menu bar left to quit from, so closing the
// last one quits the application.
void QtWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  const Int number = t_WindowNumber(this);
  if (number != 255) t_MouseEventPostCloseBoxClick(uint8_t(number));
  if (!t_AnyWindowVisible()) host_LastWindowClosed();
}

void QtWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  menuBar_->setGeometry(0, 0, width(), MenuHeight());
  if (view_) view_->Place();
  if (hooks_.Resized) hooks_.Resized(this);
}

void QtWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void QtWindow::dropEvent(QDropEvent* event) {
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile() && hooks_.FileDropped) hooks_.FileDropped(host_String(url.toLocalFile()));
  event->acceptProposedAction();
}

// ---- Text views and rulers ----

QtTextView::QtTextView(QtWindow* window) : QPlainTextEdit(window), window_(window) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setUndoRedoEnabled(false);
}

String QtTextView::Text() const { return host_String(toPlainText()); }

void QtTextView::SetText(const String& text) {
  setPlainText(host_QString(text));
  // The newest lines of a listing or log are the ones to see.
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void QtTextView::SetNeedsDisplay() { viewport()->update(); }

void QtTextView::SetPlainTextSettings(const String& fontName, double fontSize) {
  QFont font(host_QString(fontName));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  if (fontSize > 0 && std::isfinite(fontSize)) font.setPointSizeF(fontSize);
  setFont(font);
}

HostScrollView* QtTextView::EnclosingScrollView() const {
  return const_cast<QtTextView*>(this);
}

HostRect QtTextView::Frame() const { return ChildFrame(window_, this); }

void QtTextView::SetFrame(const HostRect& frame) { setGeometry(window_->ContentRect(frame)); }

QtTextField::QtTextField(QtWindow* window) : QLineEdit(window), window_(window) {
  setReadOnly(true);
  setFrame(false);
  QFont font("Menlo");
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPointSizeF(12);
  setFont(font);
}

String QtTextField::StringValue() const { return host_String(text()); }

void QtTextField::SetStringValue(const String& value) {
  setText(host_QString(value));
  setCursorPosition(0);  // a ruler is read from its first column
}

HostRect QtTextField::Frame() const { return ChildFrame(window_, this); }

void QtTextField::SetFrame(const HostRect& frame) { setGeometry(window_->ContentRect(frame)); }

// ---- The backend ----

namespace {

struct WindowSpec {
  const char* Title;
  int Width, Height;
};

// Windows 0 to 12. The emulated windows get their size when they open.
constexpr WindowSpec kWindows[13] = {
    {"Fenster 0", 640, 480}, {"Fenster 1", 640, 480}, {"Fenster 2", 640, 480},
    {"Fenster 3", 640, 480}, {"Fenster 4", 640, 480}, {"Fenster 5", 640, 480},
    {"Fenster 6", 640, 480}, {"Fenster 7", 640, 480}, {"Zwischenablage", 600, 400},
    {"Virtueller Drucker", 1040, 700}, {"Systemkonsole", 800, 500},
    {"Einstellungen", 420, 300}, {"Hauptfenster", 640, 420},
};

class QtWindowBackend final : public HostWindowBackend {
 public:
  explicit QtWindowBackend(const QtWindowHooks& hooks) : hooks_(hooks) {
    for (int n = 0; n < 13; ++n)
      windows_[n] = std::make_unique<QtWindow>(kWindows[n].Title, kWindows[n].Width, kWindows[n].Height, hooks_);
    delegate_.t_View00 = new View00(windows_[0].get());
    delegate_.t_View01 = new View01(windows_[1].get());
    delegate_.t_View02 = new View02(windows_[2].get());
    delegate_.t_View03 = new View03(windows_[3].get());
    delegate_.t_View04 = new View04(windows_[4].get());
    delegate_.t_View05 = new View05(windows_[5].get());
    delegate_.t_View06 = new View06(windows_[6].get());
    delegate_.t_View07 = new View07(windows_[7].get());
    delegate_.PasteboardWindow = windows_[8].get();
    delegate_.VirtualPrinterWindow = windows_[9].get();
    delegate_.SystemConsoleWindow = windows_[10].get();
    delegate_.PreferencesWindow = windows_[11].get();
    delegate_.MainWindow = windows_[12].get();
    QtTextView* pasteboard = new QtTextView(windows_[8].get());
    QtTextView* printer = new QtTextView(windows_[9].get());
    QtTextView* console = new QtTextView(windows_[10].get());
    delegate_.PasteboardTextView = pasteboard;
    delegate_.PasteboardScrollView = pasteboard;
    delegate_.VirtualPrinterTextView = printer;
    delegate_.VirtualPrinterScrollView = printer;
    delegate_.SystemConsoleTextView = console;
    delegate_.SystemConsoleScrollView = console;
    delegate_.VirtualPrinterRuler = Ruler(windows_[9].get());
    delegate_.SystemConsoleRuler = Ruler(windows_[10].get());
    // The pasteboard's scroll view keeps a margin of 10 around it: the title
    // offset is measured from it at launch.
    const QtWindow* w = windows_[8].get();
    pasteboard->setGeometry(10, w->height() - w->ContentHeight() + 10, w->width() - 20,
                            w->ContentHeight() - 20);
    for (QtWindow* text : {windows_[9].get(), windows_[10].get()}) {
      QtTextView* view = text == windows_[9].get() ? printer : console;
      const int top = text->height() - text->ContentHeight();
      view->setGeometry(20, top + 35, text->width() - 40, text->ContentHeight() - 55);
    }
  }

  const AppDelegate& Delegate() const override { return delegate_; }

  HostWindow* MainWindow() const override {
    QWidget* active = QApplication::activeWindow();
    for (const auto& w : windows_)
      if (w.get() == active) return w.get();
    return nullptr;
  }

 private:
  static QtTextField* Ruler(QtWindow* window) {
    auto* ruler = new QtTextField(window);
    ruler->setGeometry(24, window->height() - window->ContentHeight() + 8, window->width() - 48, 19);
    return ruler;
  }

  const QtWindowHooks& hooks_;
  // Top-level windows have no parent to own them.
  std::array<std::unique_ptr<QtWindow>, 13> windows_;
  AppDelegate delegate_;
};

}  // namespace

std::unique_ptr<HostWindowBackend> host_MakeQtWindows(const QtWindowHooks& hooks) {
  return std::make_unique<QtWindowBackend>(hooks);
}

std::vector<QtWindow*> host_QtWindows() { return g_QtWindows; }
