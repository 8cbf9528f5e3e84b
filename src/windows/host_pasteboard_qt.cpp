/*
 * Puts HostPasteboard on the desktop clipboard through QGuiApplication. Each call runs its
 * clipboard work through host_DispatchSync. Text goes out with LF line ends and comes back with CR
 * ones. Images convert between HostImage's RGBA bytes and QImage.
 */
#include "windows/host_pasteboard_qt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "tools/host.h"
#include "tools/host_qt.h"

namespace {

// The clipboard belongs to the main thread; callers come from any thread.
// Text crosses it with the desktop's line ends outside and the system's
// inside.
class QtPasteboard final : public HostPasteboard {
 public:
  void Clear() override {
    host_DispatchSync([] { QGuiApplication::clipboard()->clear(); });
  }

  void SetString(const String& text) override {
    const QString desktop = host_QString(host_DesktopLineEnds(text));
    host_DispatchSync([&] { QGuiApplication::clipboard()->setText(desktop); });
  }

  std::optional<String> GetString() override {
    std::optional<String> text;
    host_DispatchSync([&] {
      const QMimeData* data = QGuiApplication::clipboard()->mimeData();
      if (data && data->hasText()) text = host_SystemLineEnds(host_String(data->text()));
    });
    return text;
  }

  void SetImage(const HostImage& image) override {
    host_DispatchSync([&] {
      // Images with a non-positive size, or with fewer than Width*Height*4 bytes, are dropped
      // without change; for example, 2x3 needs at least 24 bytes.
      if (image.Width <= 0 || image.Height <= 0 ||
          image.Pixels.size() < size_t(image.Width * image.Height * 4))
        return;
      // The pixels are red, green, blue, alpha bytes, as RGBA8888 holds them.
      QImage q(image.Pixels.data(), int(image.Width), int(image.Height), int(image.Width * 4),
               QImage::Format_RGBA8888);
      // q only wraps the Pixels buffer, so copy() gives the clipboard pixels of its own.
      QGuiApplication::clipboard()->setImage(q.copy());
    });
  }

  std::optional<HostImage> GetImage() override {
    std::optional<HostImage> result;
    host_DispatchSync([&] {
      const QMimeData* data = QGuiApplication::clipboard()->mimeData();
      if (!data || !data->hasImage()) return;
      // The conversion puts the bytes in HostImage order whatever format the clipboard offers.
      const QImage q =
          qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGBA8888);
      HostImage image;
      image.Width = q.width();
      image.Height = q.height();
      image.Pixels.reserve(size_t(q.width()) * size_t(q.height()) * 4);
      // Width*4 bytes are copied from each scan line, so Pixels holds exactly Width*Height*4 bytes
      // whatever the line stride.
      for (int y = 0; y < q.height(); ++y) {
        const uint8_t* row = q.constScanLine(y);
        image.Pixels.insert(image.Pixels.end(), row, row + size_t(q.width()) * 4);
      }
      result = std::move(image);
    });
    return result;
  }
};

}  // namespace

std::unique_ptr<HostPasteboard> host_MakeQtPasteboard() { return std::make_unique<QtPasteboard>(); }
