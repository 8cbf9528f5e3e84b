// Shared set-up of the window tests: the start-up window, small test fonts,
// and reading the terminal memory.
#pragma once

#include <cstdint>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/log_capture.h"
#include "tools/host.h"
#include "windows/cursor_screen.h"
#include "windows/host_windows_headless.h"
#include "windows/terminal_memory.h"
#include "windows/window_startup.h"
#include "windows/window_table.h"

inline const char* kStartupFont = "MenloRegular 16x32.font";

inline void UseRepositoryResources() {
  host_SetResourcesFolder(String(KORVEL_SOURCE_DIR) + "/resources/");
}

// Window 0 as the application opens it at start-up.
inline void OpenStartupWindow() {
  UseRepositoryResources();
  t_InitWindow(0, 24, 80, 25, 16, kStartupFont);
}

// Line n (from 1) of window 0's 80-column screen, trailing blanks removed.
inline String ScreenLine(int64_t n) {
  String line;
  for (int64_t c = 1; c <= 80; ++c) line.push_back(static_cast<char>(t_ScrnAsc(0, c, n)));
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

// Waits until the main thread has run everything queued so far (titles are
// set asynchronously).
inline void FlushMainThread() { host_DispatchSync([] {}); }

// A font whose glyph of code c is filled with the grey value fill(c, pixel).
template <class Fill>
t_Font MakeFont(int width, int height, uint8_t start, uint8_t end, Fill fill) {
  t_Font f;
  f.Format = 2;
  f.Start = start;
  f.End = end;
  f.Width = width;
  f.Height = height;
  f.Data.resize(256 * width * height);
  for (int c = 0; c < 256; ++c)
    for (int p = 0; p < width * height; ++p) f.Data[c * width * height + p] = fill(c, p);
  return f;
}

// Every glyph of code c is filled with the grey level c: code 0 paints the
// paper colour, code 255 the ink colour, codes between blend them.
inline t_Font GreyFont(int width = 2, int height = 2) {
  return MakeFont(width, height, 0, 255, [](int c, int) { return uint8_t(c); });
}

inline uint8_t Mem(int64_t address) { return t_VideoGet(address); }

inline HeadlessWindowBackend& Headless() { return *host_HeadlessWindows(); }

// Log lines of the code under test. The refresh task starts with the first
// opened window and logs its start whenever its thread gets going, so its
// lines are left out.
class WindowLog {
 public:
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (auto& line : capture_.lines())
      if (line.rfind("t_WindowAutoUpdateProcess: ", 0) != 0) out.push_back(line);
    return out;
  }
  bool contains(std::string_view line) const {
    const auto all = lines();
    return std::find(all.begin(), all.end(), line) != all.end();
  }
  void clear() { capture_.clear(); }

 private:
  LogCapture capture_;
};
