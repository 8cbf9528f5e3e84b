// The host's windows as the window system sees them: the emulated windows'
// views (0 to 7), the special windows (8 pasteboard, 9 virtual printer,
// 10 system console, 11 preferences, 12 main window), their text views, and
// the application delegate whose outlets connect them.
//
// A backend (headless for tests and tools, Qt on the desktop) supplies the
// objects. Except where a member says otherwise, the objects are used on the
// main thread only; the window functions get there with host_DispatchSync /
// host_DispatchAsync (tools/host.h). Frames are in points with the origin at
// the bottom left: of the screen for windows, of the window for views.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "tools/bytes.h"

struct HostRect {
  double X = 0, Y = 0, Width = 0, Height = 0;
  friend bool operator==(const HostRect&, const HostRect&) = default;
};

// A device-RGB colour, components 0 to 1.
struct HostColor {
  double Red = 0, Green = 0, Blue = 0, Alpha = 1;
  friend bool operator==(const HostColor&, const HostColor&) = default;
};

// Window style masks: a title bar with close and miniaturise buttons, or none.
inline constexpr uint64_t HostStyleTitled = 7;
inline constexpr uint64_t HostStyleBorderless = 0;

class HostView;
class HostWindow;
class HostTextView;
class HostScrollView;
class HostTextField;

class HostWindow {
 public:
  virtual ~HostWindow() = default;
  virtual HostRect Frame() const = 0;
  // display: redraw the window at once instead of at the next refresh.
  virtual void SetFrame(const HostRect& frame, bool display) = 0;
  // The frame of the screen the window is on.
  virtual HostRect ScreenFrame() const = 0;
  virtual String Title() const = 0;
  virtual void SetTitle(const String& title) = 0;
  virtual uint64_t StyleMask() const = 0;
  virtual void SetStyleMask(uint64_t mask) = 0;
  virtual bool IsVisible() const = 0;
  virtual void OrderFront() = 0;
  virtual void OrderOut() = 0;
  virtual void MakeKeyAndOrderFront() = 0;
  virtual void Center() = 0;
  virtual void SetBackgroundColor(const HostColor& color) = 0;
};

// The view of an emulated window. The drawing itself is the window system's:
// it installs a draw body that the backend runs whenever the view draws.
class HostView {
 public:
  virtual ~HostView() = default;
  // The window that holds the view; nullptr when it is in none.
  virtual HostWindow* Window() const = 0;
  virtual HostRect Frame() const = 0;
  virtual void SetFrame(const HostRect& frame) = 0;
  // Redraw soon (deferred) or before returning (immediate).
  virtual void SetNeedsDisplay() = 0;
  virtual void Display() = 0;
  // The refresh task's mark, from any thread: SetNeedsDisplay on the main
  // thread. A view that would ignore the mark may take it without the trip;
  // true when the main thread marked the view.
  virtual bool MarkNeedsDisplay();
  virtual void SetDrawBody(std::function<void()> body) = 0;
};

class HostScrollView {
 public:
  virtual ~HostScrollView() = default;
  virtual HostRect Frame() const = 0;
  virtual void SetFrame(const HostRect& frame) = 0;
};

// The plain-text views of the pasteboard, printer and console windows.
class HostTextView {
 public:
  virtual ~HostTextView() = default;
  virtual String Text() const = 0;
  virtual void SetText(const String& text) = 0;
  virtual void SetNeedsDisplay() = 0;
  // Plain text in this font: every automatic substitution and detection off.
  virtual void SetPlainTextSettings(const String& fontName, double fontSize) = 0;
  // The scroll view around the text view; nullptr when it has none.
  virtual HostScrollView* EnclosingScrollView() const = 0;
};

// A one-line text field (the printer's and console's rulers).
class HostTextField {
 public:
  virtual ~HostTextField() = default;
  virtual String StringValue() const = 0;
  virtual void SetStringValue(const String& value) = 0;
  virtual HostRect Frame() const = 0;
  virtual void SetFrame(const HostRect& frame) = 0;
};

// The application delegate's outlets. Any may be empty (nullptr); the objects
// belong to the backend and live until the process ends.
struct AppDelegate {
  HostView* t_View00 = nullptr;
  HostView* t_View01 = nullptr;
  HostView* t_View02 = nullptr;
  HostView* t_View03 = nullptr;
  HostView* t_View04 = nullptr;
  HostView* t_View05 = nullptr;
  HostView* t_View06 = nullptr;
  HostView* t_View07 = nullptr;
  HostWindow* PasteboardWindow = nullptr;
  HostWindow* VirtualPrinterWindow = nullptr;
  HostWindow* SystemConsoleWindow = nullptr;
  HostWindow* PreferencesWindow = nullptr;
  HostWindow* MainWindow = nullptr;
  HostTextView* PasteboardTextView = nullptr;
  HostTextView* VirtualPrinterTextView = nullptr;
  HostTextView* SystemConsoleTextView = nullptr;
  HostScrollView* PasteboardScrollView = nullptr;
  HostScrollView* VirtualPrinterScrollView = nullptr;
  HostScrollView* SystemConsoleScrollView = nullptr;
  HostTextField* VirtualPrinterRuler = nullptr;
  HostTextField* SystemConsoleRuler = nullptr;

  // The view outlet of window 0 to 7; nullptr for any other number.
  HostView* View(int window) const;
};

// What a backend gives the window system beyond its objects.
class HostWindowBackend {
 public:
  virtual ~HostWindowBackend() = default;
  // Filled before the backend is installed; never changed afterwards.
  virtual const AppDelegate& Delegate() const = 0;
  // The application's main window, nullptr when it has none (main thread).
  virtual HostWindow* MainWindow() const = 0;
};

// Installs the window backend once at start-up, before any window function
// runs; false (old one kept) when one is already in use.
bool host_InstallWindows(std::unique_ptr<HostWindowBackend> backend);
// The backend in use; a headless one with all thirteen windows when none was
// installed.
HostWindowBackend& host_WindowBackend();
// The end of the process, after every thread has been joined: destroys the
// windows (the desktop's on the main thread, before the application goes).
void host_EndWindows();

// Without a visible window there is no menu bar left to quit from: the
// backends call host_LastWindowClosed when a close box hid the last one, and
// it runs the action the application set (its quit); nothing without one.
void host_SetLastWindowClosedAction(std::function<void()> action);
void host_LastWindowClosed();

// The one application delegate (the outlets), from any thread.
const AppDelegate& appDelegate();
