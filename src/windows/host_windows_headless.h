// The headless window backend: windows, views and text views kept in memory,
// with what a test needs to look at them (frames, titles, order, visibility,
// background colours, counted redraws). All its objects share one lock, so
// tests may read them from any thread; the window system still uses them on
// the main thread.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "windows/host_windows.h"

class HeadlessWindowBackend;

struct HeadlessConfig {
  // Windows 0 to 12 that the interface connects; a missing one is an empty
  // outlet (for 0 to 7: no view).
  std::array<bool, 13> Present;
  // Windows 8, 9, 10 without their text view (and scroll view).
  std::array<bool, 3> TextViewPresent;
  bool RulersPresent = true;
  HostRect Screen{0, 0, 2560, 1600};
  // Frame of every window before anything moves it.
  HostRect InitialFrame{100, 100, 640, 480};
  HeadlessConfig() {
    Present.fill(true);
    TextViewPresent.fill(true);
  }
};

class HeadlessWindow final : public HostWindow {
 public:
  HeadlessWindow(HeadlessWindowBackend& backend, String title, HostRect frame);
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

  // For tests.
  HostColor BackgroundColor() const;
  bool IsKey() const;
  int FrameDisplays() const;  // SetFrame calls that asked to redraw at once

 private:
  friend class HeadlessWindowBackend;
  HeadlessWindowBackend& backend_;
  String title_;
  HostRect frame_;
  uint64_t style_ = HostStyleTitled;
  HostColor background_{0.9, 0.9, 0.9, 1};
  int frameDisplays_ = 0;
};

class HeadlessView final : public HostView {
 public:
  HeadlessView(HeadlessWindowBackend& backend, HeadlessWindow* window, HostRect frame);
  HostWindow* Window() const override;
  HostRect Frame() const override;
  void SetFrame(const HostRect& frame) override;
  void SetNeedsDisplay() override;
  void Display() override;
  void SetDrawBody(std::function<void()> body) override;

  // For tests: redraw requests, and draws done.
  int NeedsDisplayCount() const;
  int DisplayCount() const;
  bool NeedsDisplay() const;
  // Draws when marked (as the desktop's next refresh would).
  void DisplayIfNeeded();

 private:
  HeadlessWindowBackend& backend_;
  HeadlessWindow* window_;
  HostRect frame_;
  bool needsDisplay_ = false;
  int needsDisplayCount_ = 0;
  int displayCount_ = 0;
  std::function<void()> body_;
};

class HeadlessScrollView final : public HostScrollView {
 public:
  HeadlessScrollView(HeadlessWindowBackend& backend, HostRect frame);
  HostRect Frame() const override;
  void SetFrame(const HostRect& frame) override;

 private:
  HeadlessWindowBackend& backend_;
  HostRect frame_;
};

class HeadlessTextView final : public HostTextView {
 public:
  HeadlessTextView(HeadlessWindowBackend& backend, HeadlessScrollView* scroll);
  String Text() const override;
  void SetText(const String& text) override;
  void SetNeedsDisplay() override;
  void SetPlainTextSettings(const String& fontName, double fontSize) override;
  HostScrollView* EnclosingScrollView() const override;
  int NeedsDisplayCount() const;
  // The last plain-text settings ("" and 0 until set).
  String FontName() const;
  double FontSize() const;

 private:
  HeadlessWindowBackend& backend_;
  HeadlessScrollView* scroll_;
  String text_;
  String fontName_;
  double fontSize_ = 0;
  int needsDisplayCount_ = 0;
};

class HeadlessTextField final : public HostTextField {
 public:
  explicit HeadlessTextField(HeadlessWindowBackend& backend);
  String StringValue() const override;
  void SetStringValue(const String& value) override;
  HostRect Frame() const override;
  void SetFrame(const HostRect& frame) override;

 private:
  HeadlessWindowBackend& backend_;
  String value_;
  HostRect frame_;
};

class HeadlessWindowBackend final : public HostWindowBackend {
 public:
  explicit HeadlessWindowBackend(const HeadlessConfig& config = HeadlessConfig());
  const AppDelegate& Delegate() const override;
  HostWindow* MainWindow() const override;

  // For tests: the host window of number 0 to 12 (nullptr when missing), the
  // view of 0 to 7, the visible windows from front to back.
  HeadlessWindow* WindowNumbered(int number) const;
  HeadlessView* ViewNumbered(int number) const;
  std::vector<HostWindow*> OrderedWindows() const;

  std::recursive_mutex& Lock() const { return lock_; }

 private:
  friend class HeadlessWindow;
  void BringToFront(HeadlessWindow* w);
  void Remove(HeadlessWindow* w);

  HeadlessConfig config_;
  mutable std::recursive_mutex lock_;
  std::vector<std::unique_ptr<HeadlessWindow>> windows_;
  std::array<HeadlessWindow*, 13> numbered_{};
  std::array<HeadlessView*, 8> views_{};
  std::vector<std::unique_ptr<HostView>> viewObjects_;
  std::vector<std::unique_ptr<HostTextView>> textViews_;
  std::vector<std::unique_ptr<HostScrollView>> scrollViews_;
  std::vector<std::unique_ptr<HostTextField>> fields_;
  std::vector<HeadlessWindow*> order_;  // visible windows, front first
  HeadlessWindow* key_ = nullptr;
  AppDelegate delegate_;
};

// The headless backend in use, or nullptr when another backend is installed.
HeadlessWindowBackend* host_HeadlessWindows();
