#include "windows/host_pasteboard.h"

#include <atomic>

namespace {
std::atomic<HostPasteboard*> g_Pasteboard{nullptr};

String WithLineEnds(const String& text, char end) {
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      out.push_back(c);
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out.push_back(end);
  }
  return out;
}
}  // namespace

String host_DesktopLineEnds(const String& text) { return WithLineEnds(text, '\n'); }

String host_SystemLineEnds(const String& text) { return WithLineEnds(text, '\r'); }

bool host_InstallPasteboard(std::unique_ptr<HostPasteboard> pasteboard) {
  HostPasteboard* expected = nullptr;
  if (!pasteboard || !g_Pasteboard.compare_exchange_strong(expected, pasteboard.get()))
    return false;
  (void)pasteboard.release();  // lives until the process ends, as the main thread may still use it
  return true;
}

HostPasteboard& host_Pasteboard() {
  if (HostPasteboard* installed = g_Pasteboard.load()) return *installed;
  return host_HeadlessPasteboard();
}

HostHeadlessPasteboard& host_HeadlessPasteboard() {
  // Never destroyed: the main thread may still use it while the process exits.
  static HostHeadlessPasteboard* pasteboard = new HostHeadlessPasteboard;
  return *pasteboard;
}

void HostHeadlessPasteboard::Clear() {
  std::lock_guard lock(mutex_);
  text_.reset();
  image_.reset();
}

void HostHeadlessPasteboard::SetString(const String& text) {
  std::lock_guard lock(mutex_);
  text_ = text;
}

std::optional<String> HostHeadlessPasteboard::GetString() {
  std::lock_guard lock(mutex_);
  return text_;
}

void HostHeadlessPasteboard::SetImage(const HostImage& image) {
  std::lock_guard lock(mutex_);
  image_ = image;
}

std::optional<HostImage> HostHeadlessPasteboard::GetImage() {
  std::lock_guard lock(mutex_);
  return image_;
}
