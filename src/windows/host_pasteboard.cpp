/*
 * Holds the installed desktop pasteboard and a headless one, which is made on first use, in
 * HostOwned slots. host_Pasteboard prefers the installed one and otherwise falls back to the
 * headless one. The headless pasteboard keeps text and image independently in memory under one
 * mutex. Line-end conversion maps every CR LF, CR or LF to a single chosen character.
 */
#include "windows/host_pasteboard.h"

#include "tools/host_owned.h"

namespace {
// The desktop's pasteboard, and the headless one that stands in without it.
constinit HostOwned<HostPasteboard> g_Pasteboard;
constinit HostOwned<HostHeadlessPasteboard> g_HeadlessPasteboard;

String WithLineEnds(const String& text, char end) {
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      out.push_back(c);
      continue;
    }
    // CR LF counts as one line end: "a\r\nb\rc\n" with '\n' gives "a\nb\nc\n", while "\r\r" gives
    // two ends.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out.push_back(end);
  }
  return out;
}
}  // namespace

String host_DesktopLineEnds(const String& text) { return WithLineEnds(text, '\n'); }

String host_SystemLineEnds(const String& text) { return WithLineEnds(text, '\r'); }

void host_EndPasteboard() {
  g_Pasteboard.End();
  g_HeadlessPasteboard.End();
}

bool host_InstallPasteboard(std::unique_ptr<HostPasteboard> pasteboard) {
  return g_Pasteboard.Install(std::move(pasteboard));
}

HostPasteboard& host_Pasteboard() {
  if (HostPasteboard* installed = g_Pasteboard.Get()) return *installed;
  return host_HeadlessPasteboard();
}

HostHeadlessPasteboard& host_HeadlessPasteboard() {
  return g_HeadlessPasteboard.GetOrMake([] { return std::make_unique<HostHeadlessPasteboard>(); });
}

// Afterwards both getters return nothing until something is set again.
void HostHeadlessPasteboard::Clear() {
  std::lock_guard lock(mutex_);
  text_.reset();
  image_.reset();
}

// Setting text leaves any image in place, and the other way round.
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
