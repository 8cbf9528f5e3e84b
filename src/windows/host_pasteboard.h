// The general pasteboard: plain text and one image.
//
// Toolkit-neutral: the desktop backend installs its own; the headless one
// keeps the contents in memory. Any thread may call it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "tools/bytes.h"

// A picture: Width x Height pixels, 4 bytes each (red, green, blue, alpha),
// rows from the top.
struct HostImage {
  int64_t Width = 0;
  int64_t Height = 0;
  Bytes Pixels;
  friend bool operator==(const HostImage&, const HostImage&) = default;
};

class HostPasteboard {
 public:
  virtual ~HostPasteboard() = default;
  // Empties the pasteboard (text and image).
  virtual void Clear() = 0;
  virtual void SetString(const String& text) = 0;
  // The plain text; nothing when it holds none.
  virtual std::optional<String> GetString() = 0;
  virtual void SetImage(const HostImage& image) = 0;
  virtual std::optional<HostImage> GetImage() = 0;
};

// Line ends at the desktop's clipboard: the system ends its lines with CR,
// Linux programs with LF. Each turns every line end (CR LF, CR or LF) into
// its own: LF for text that goes to the desktop, CR for text that comes from
// it.
String host_DesktopLineEnds(const String& text);
String host_SystemLineEnds(const String& text);

// Installs the desktop backend's pasteboard (once); false when one is in use.
bool host_InstallPasteboard(std::unique_ptr<HostPasteboard> pasteboard);
// The end of the process, after every thread has been joined: destroys the
// pasteboards.
void host_EndPasteboard();
// The pasteboard in use: the installed one, else the headless one.
HostPasteboard& host_Pasteboard();

class HostHeadlessPasteboard : public HostPasteboard {
 public:
  void Clear() override;
  void SetString(const String& text) override;
  std::optional<String> GetString() override;
  void SetImage(const HostImage& image) override;
  std::optional<HostImage> GetImage() override;

 private:
  std::mutex mutex_;
  std::optional<String> text_;
  std::optional<HostImage> image_;
};
HostHeadlessPasteboard& host_HeadlessPasteboard();
