// The windows as host windows: show, hide, order, centre, title, size and
// geometry, for the emulated windows 0 to 7 and the special windows 8 to 12.
// Every call on a host object runs on the main thread.
#include "windows/window_management.h"

#include <string>

#include "tools/bell.h"
#include "tools/host.h"
#include "tools/log.h"
#include "windows/host_pasteboard.h"
#include "windows/host_windows.h"
#include "windows/window_table.h"

namespace {

// Numbers 8 to 12 map to the delegate's special windows; any other number gives nullptr.
HostWindow* t_SpecialWindow(const AppDelegate& d, uint8_t window) {
  switch (window) {
    case 8: return d.PasteboardWindow;
    case 9: return d.VirtualPrinterWindow;
    case 10: return d.SystemConsoleWindow;
    case 11: return d.PreferencesWindow;
    case 12: return d.MainWindow;
    default: return nullptr;
  }
}

// For 0 to 7, the host window is the one holding that number's view, or nullptr when there is no
// view. t_GetNSWindow runs this on the main thread.
HostWindow* t_LookUpWindow(uint8_t window) {
  const AppDelegate& d = appDelegate();
  if (window < 8) {
    HostView* view = d.View(window);
    return view ? view->Window() : nullptr;
  }
  return t_SpecialWindow(d, window);
}

// Only 8, 9 and 10 have text views. For 11 and 12 this gives nullptr, but t_WindowVisible returns
// before asking for those two.
HostTextView* t_LookUpTextView(uint8_t window) {
  const AppDelegate& d = appDelegate();
  switch (window) {
    case 8: return d.PasteboardTextView;
    case 9: return d.VirtualPrinterTextView;
    case 10: return d.SystemConsoleTextView;
    default: return nullptr;
  }
}

// The host window of a number, or nullptr after the "does not exist" line.
HostWindow* t_ExistingWindow(const char* function, uint8_t window) {
  // t_GetNSWindow already runs the lookup on the main thread and waits for it.
  HostWindow* host = t_GetNSWindow(window);
  // Once the main thread no longer serves (the end) nobody could look: the
  // window may well exist.
  if (!host && host_Backend().Serving()) printlog(String(function) + ": Window does not exist.");
  return host;
}

// Runs f on the main thread through host_DispatchSync and waits. The result is captured by
// reference, which holds only because the dispatch is synchronous. R must be default-constructible
// and assignable.
template <class F>
auto t_OnMain(F&& f) {
  using R = decltype(f());
  if constexpr (std::is_void_v<R>) {
    host_DispatchSync(std::forward<F>(f));
  } else {
    R result{};
    host_DispatchSync([&] { result = f(); });
    return result;
  }
}

}  // namespace

HostView* t_GetView(uint8_t window) {
  return t_OnMain([window] { return appDelegate().View(window); });
}

HostWindow* t_GetNSWindow(uint8_t window) {
  return t_OnMain([window] { return t_LookUpWindow(window); });
}

HostTextView* t_GetTextView(uint8_t window) {
  return t_OnMain([window] { return t_LookUpTextView(window); });
}

Int t_WindowPos(uint8_t window, Int selector) {
  HostWindow* host = t_ExistingWindow("t_WindowPos", window);
  if (!host) return 0;
  Int W = 0, H = 0, T = 0, BW = 0, BH = 0;
  // For an emulated window after start-up, sizes come from the table. With Width 640 and
  // BorderWidth 4, W is 648, and selector 8 gives back 648 - 2 * 4 = 640. Otherwise only selectors
  // 2 to 14 read the host frame. Other selectors leave W and H at 0 and the borders at 0.
  const bool record = window < 8 && t_Ready.load();
  if (record) {
    const t_Window& w = t_WindowTable[window];
    BW = w.BorderWidth;
    BH = w.BorderHeight;
    T = w.TitleHeight;
    W = w.Width + 2 * BW;
    H = w.Height + 2 * BH + T;
  } else if (selector >= 2 && selector <= 14) {
    const HostRect frame = t_OnMain([host] { return host->Frame(); });
    W = Int(frame.Width);
    H = Int(frame.Height);
    T = t_TitleOffset.load();
  } else {
    T = t_TitleOffset.load();
  }
  // A special window reads window 0's record here, but only through branches where record is
  // false. So its selectors 0 and 1 give 0, and 2 to 7 give frame sizes.
  const t_Window& w = t_WindowTable[window < 8 ? window : 0];
  switch (selector) {
    case 0: return record ? Int(w.TextFirstColumn) : 0;
    case 1: return record ? Int(w.TextFirstLine) : 0;
    case 2: return record ? Int(w.TextLastColumn) : window < 8 ? 0 : W - 1;
    case 3: return record ? Int(w.TextLastLine) : window < 8 ? 0 : H - 1;
    case 4: return record ? w.TextLastColumn - w.TextFirstColumn + 1 : window < 8 ? 0 : W;
    case 5: return record ? w.TextLastLine - w.TextFirstLine + 1 : window < 8 ? 0 : H;
    case 6: return record ? Int(w.TextWidth) : window < 8 ? 0 : W;
    case 7: return record ? Int(w.TextHeight) : window < 8 ? 0 : H;
    case 8: return W - 2 * BW;
    case 9: return H - T - 2 * BH;
    case 10: return W;
    case 11: return H - T;
    case 12: return H;
    case 13: return t_OnMain([host] { return Int(host->Frame().X); });
    case 14:
      // The space between the screen top and the window top: a screen height of 1080, a frame Y of
      // 100 and H of 500 give 480.
      return t_OnMain([host] { return Int(host->ScreenFrame().Height); }) -
             t_OnMain([host] { return Int(host->Frame().Y); }) - H;
    case 15: return t_OnMain([host] { return Int(host->ScreenFrame().Width); });
    case 16: return t_OnMain([host] { return Int(host->ScreenFrame().Height); });
    case 17: return T;
    case 18: return BW;
    case 19: return BH;
    case 20: return t_OnMain([host] { return Int(host->Frame().Y); });
    default: return 0;
  }
}

void t_WindowVisible(uint8_t window, bool visible) {
  HostWindow* host = t_ExistingWindow("t_WindowVisible", window);
  if (!host) return;
  // These windows are only ordered in or out. For 0 to 7, the table's Visible follows, and hiding
  // clears UpdateDuration.
  if (window < 8 || window == 11 || window == 12) {
    t_OnMain([host, visible] { visible ? host->OrderFront() : host->OrderOut(); });
    if (window < 8) {
      t_Window& w = t_WindowTable[window];
      w.Visible = visible;
      if (!visible) w.UpdateDuration = 0;
    }
    return;
  }
  static const char* const kMissing[3] = {
      "t_WindowVisible: Pasteboard window is nil, resource undefined.",
      "t_WindowVisible: Virtual printer window is nil, resource undefined.",
      "t_WindowVisible: System console window is nil, resource undefined."};
  HostTextView* text = t_GetTextView(window);
  if (!text) {
    // Windows 8 to 10 index the messages as window - 8. A missing text view logs and beeps without
    // showing the window.
    printlog(kMissing[window - 8]);
    sysbeep();
    return;
  }
  t_OnMain([host, text, window, visible] {
    if (!visible) {
      host->OrderOut();
      return;
    }
    // Showing the pasteboard window reloads its text from the current pasteboard string, or empty
    // when there is none.
    if (window == 8) text->SetText(host_Pasteboard().GetString().value_or(""));
    host->OrderFront();
    text->SetNeedsDisplay();
  });
}

void t_WindowFront(uint8_t window) {
  HostWindow* host = t_ExistingWindow("t_WindowFront", window);
  if (!host) return;
  // Going through t_WindowVisible first also sets the table's Visible for an emulated window
  // before it becomes key.
  t_WindowVisible(window, true);
  t_OnMain([host] { host->MakeKeyAndOrderFront(); });
}

void t_WindowCenter(uint8_t window) {
  HostWindow* host = t_ExistingWindow("t_WindowCenter", window);
  if (!host) return;
  t_OnMain([host] { host->Center(); });
}

String t_WindowTitle(uint8_t window) {
  HostWindow* host = t_ExistingWindow("t_WindowTitle", window);
  if (!host) return "";
  return t_OnMain([host] { return host->Title(); });
}

void t_WindowTitle(uint8_t window, const String& title) {
  HostWindow* host = t_ExistingWindow("t_WindowTitle", window);
  if (!host) return;
  // The caller does not wait for the title to change.
  host_DispatchAsync([host, title] { host->SetTitle(title); });
}

void t_WindowTitleVisible(uint8_t window, bool visible) {
  HostWindow* host = t_ExistingWindow("t_WindowTitleVisible", window);
  if (!host) return;
  // The table's title height follows the style, so later t_WindowPos and t_WindowSize results
  // include or drop it.
  if (window < 8) t_WindowTable[window].TitleHeight = visible ? t_TitleOffset.load() : 0;
  t_OnMain([host, visible] { host->SetStyleMask(visible ? HostStyleTitled : HostStyleBorderless); });
}

void t_WindowSize(uint8_t window, Int x, Int y, Int width, Int height) {
  HostWindow* host = t_ExistingWindow("t_WindowSize", window);
  if (!host) return;
  // Each -1 takes the current value: x from selector 13, y from 20, width from 8 and height from
  // 9. These defaults are read before the initialization check below.
  if (x == -1) x = t_WindowPos(window, 13);
  if (y == -1) y = t_WindowPos(window, 20);
  if (width == -1) width = t_WindowPos(window, 8);
  if (height == -1) height = t_WindowPos(window, 9);
  const double X = double(x), Y = double(y);
  if (window < 8) {
    const t_Window& w = t_WindowTable[window];
    if (!t_Ready.load() || !w.Initialized) {
      t_LogNotInitialized("t_WindowSize", window);
      return;
    }
    const Int bw = w.BorderWidth, bh = w.BorderHeight, th = w.TitleHeight;
    t_OnMain([=] {
      // The frame adds both borders and the title to the content size: width 640 with bw 4 gives
      // 648. The view sits at (bw, bh) with the content size.
      host->SetFrame(HostRect{X, Y, double(width + 2 * bw), double(height + th + 2 * bh)}, true);
      if (HostView* view = appDelegate().View(window))
        view->SetFrame(HostRect{double(bw), double(bh), double(width), double(height)});
    });
    return;
  }
  const double title = double(t_TitleOffset.load());
  if (window <= 10) {
    HostTextView* text = t_GetTextView(window);
    t_OnMain([=] {
      if (host->IsVisible()) host->OrderFront();
      host->SetFrame(HostRect{X, Y, double(width), double(height) + title}, true);
      if (HostScrollView* scroll = text ? text->EnclosingScrollView() : nullptr) {
        HostRect f = scroll->Frame();
        // The scroll view is resized only for positive sizes, shrinking by 40 in width and 77 in
        // height. A visible window is brought to the front first.
        if (width > 0) f.Width = double(width - 40);
        if (height > 0) f.Height = double(height - 77);
        scroll->SetFrame(f);
      }
    });
    return;
  }
  t_OnMain([=] { host->SetFrame(HostRect{X, Y, double(width), double(height) + title}, true); });
}

// Must run on the main thread, as t_WindowNumber and t_MainWindowNumber do. Special windows are
// checked before the views of 0 to 7, and null or unknown windows give 255.
uint8_t t_WindowNumberOf(HostWindow* window) {
  if (!window) return 255;
  const AppDelegate& d = appDelegate();
  const std::pair<HostWindow*, uint8_t> specials[] = {
      {d.VirtualPrinterWindow, 9}, {d.SystemConsoleWindow, 10}, {d.PasteboardWindow, 8},
      {d.PreferencesWindow, 11},   {d.MainWindow, 12}};
  for (const auto& [host, number] : specials)
    if (host && host == window) return number;
  for (int n = 0; n < 8; ++n) {
    HostView* view = d.View(n);
    if (view && view->Window() && view->Window() == window) return uint8_t(n);
  }
  return 255;
}

Int t_WindowNumber(HostWindow* window) {
  return t_OnMain([window] { return Int(t_WindowNumberOf(window)); });
}

Int t_MainWindowNumber() {
  return t_OnMain([] { return Int(t_WindowNumberOf(host_WindowBackend().MainWindow())); });
}

void t_WindowUpdate(uint8_t window, bool deferred) {
  if (!t_Ready.load()) return;
  if (window > 7) {
    t_LogNotGraphicWindow("t_WindowUpdate");
    return;
  }
  HostView* view = t_GetView(window);
  if (!view) {
    printlog("t_WindowUpdate: Window #" + std::to_string(window) +
             " view is nil, resource undefined.");
    return;
  }
  // Deferred only marks the view, which in QtView::SetNeedsDisplay asks for a paint only when
  // viewNeedsPicture. Otherwise Display repaints at once. The caller waits in both cases.
  host_DispatchSync([view, deferred] { deferred ? view->SetNeedsDisplay() : view->Display(); });
}
