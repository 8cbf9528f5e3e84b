// The desktop's windows on Qt 6 Widgets: windows 0 to 12 as top-level
// widgets, the views of the emulated windows, the text views of the
// pasteboard, printer and console windows with their rulers, and the menu bar
// every window carries. Frames are translated between the system's points
// with the origin at the bottom left and Qt's top-left geometry; a window's
// frame includes a title bar of host_QtTitleHeight points.
#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "windows/host_keys.h"
#include "windows/host_windows.h"

class QMenuBar;
class QKeyEvent;

inline constexpr int host_QtTitleHeight = 22;

// What the application does when the desktop resizes one of its windows,
// drops files on it, or closes the last one that was visible (main thread).
struct QtWindowHooks {
  std::function<void(HostWindow*)> Resized;
  std::function<void(const String&)> FileDropped;
};

class QtView;

// One top-level window. Its content area starts below its menu bar. A window
// never opens larger than the screen's available area or beyond it: one
// that does not fit opens scaled down, its title bar on the screen. The view
// of an emulated window keeps the place the system gave it in the content
// area the system asked for, scaled to the content area the window has.
class QtWindow final : public QWidget, public HostWindow {
 public:
  QtWindow(const String& title, int width, int height, const QtWindowHooks& hooks);
  ~QtWindow() override;

  HostRect Frame() const override;
  void SetFrame(const HostRect& frame, bool display) override;
  HostRect ScreenFrame() const override;
  String Title() const override;
  void SetTitle(const String& title) override;
  uint64_t StyleMask() const override;
  void SetStyleMask(uint64_t mask) override;
  bool IsVisible() const override;
  void OrderFront() override;
  void OrderOut() override;
  void MakeKeyAndOrderFront() override;
  void Center() override;
  void SetBackgroundColor(const HostColor& color) override;

  // Height of the content area (points), and top-left geometry in the
  // content area of a rectangle given with the origin at its bottom left.
  int ContentHeight() const;
  QRect ContentRect(const HostRect& frame) const;
  HostRect HostFrameOf(const QRect& rect) const;
  QMenuBar* MenuBar() const { return menuBar_; }
  // The same for a rectangle in the content area the system asked for, placed
  // in the content area the window has.
  QRect ScaledContentRect(const HostRect& frame) const;
  void AttachView(QtView* view) { view_ = view; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  int MenuHeight() const;
  int TitleHeight() const;
  // The geometry to give the window for the wanted one: scaled down, keeping
  // its proportions, to the screen's available area, and with place set
  // moved onto it below room for the title bar.
  QRect Fitted(const QRect& wanted, bool place) const;
  const QtWindowHooks& hooks_;
  QMenuBar* menuBar_;
  uint64_t style_ = HostStyleTitled;
  QSize design_;             // the content area the system asked for
  QtView* view_ = nullptr;  // the view of an emulated window
};

// The view of an emulated window: it paints the window picture and hands
// keys and clicks to the window system.
class QtView : public QWidget, public HostView {
 public:
  QtView(int number, QtWindow* window);

  // Takes the place of the view's frame in the window's content area now.
  void Place();

  HostWindow* Window() const override { return window_; }
  HostRect Frame() const override;
  void SetFrame(const HostRect& frame) override;
  void SetNeedsDisplay() override;
  void Display() override;
  bool MarkNeedsDisplay() override;
  void SetDrawBody(std::function<void()> body) override;

  bool acceptsFirstResponder() const { return true; }
  bool wantsUpdateLayer() const;
  void updateLayer();
  void awakeFromNib();
  void viewDisableLayerActions();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab is a key for the program

 private:
  // The picture as Qt paints it, made anew only from new contents.
  const QImage& Picture();

  int number_;
  QtWindow* window_;
  std::function<void()> body_;
  HostRect frame_;          // in the content area the system asked for
  QImage picture_;
  uint64_t pictureVersion_ = 0;
};

// View00 ... View07: the views of windows 0 to 7.
template <int N>
class ViewOf final : public QtView {
 public:
  explicit ViewOf(QtWindow* window) : QtView(N, window) {}
};
using View00 = ViewOf<0>;
using View01 = ViewOf<1>;
using View02 = ViewOf<2>;
using View03 = ViewOf<3>;
using View04 = ViewOf<4>;
using View05 = ViewOf<5>;
using View06 = ViewOf<6>;
using View07 = ViewOf<7>;

// A text view is its own scroll view.
class QtTextView final : public QPlainTextEdit, public HostTextView, public HostScrollView {
 public:
  explicit QtTextView(QtWindow* window);
  String Text() const override;
  void SetText(const String& text) override;
  void SetNeedsDisplay() override;
  void SetPlainTextSettings(const String& fontName, double fontSize) override;
  HostScrollView* EnclosingScrollView() const override;
  HostRect Frame() const override;
  void SetFrame(const HostRect& frame) override;

 private:
  QtWindow* window_;
};

class QtTextField final : public QLineEdit, public HostTextField {
 public:
  explicit QtTextField(QtWindow* window);
  String StringValue() const override;
  void SetStringValue(const String& value) override;
  HostRect Frame() const override;
  void SetFrame(const HostRect& frame) override;

 private:
  QtWindow* window_;
};

// What a Qt key event is as a physical key press.
HostKeyPress host_QtKeyPress(const QKeyEvent& event, bool release);

// The window backend; main thread. The hooks live as long as the process.
std::unique_ptr<HostWindowBackend> host_MakeQtWindows(const QtWindowHooks& hooks);
// Every window of the backend (0 to 12), for the menus that each one carries.
std::vector<QtWindow*> host_QtWindows();
