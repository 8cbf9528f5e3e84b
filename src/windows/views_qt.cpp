// The views of the emulated windows on Qt: the window picture scaled to the
// view without smoothing, keys translated by physical key, clicks in window
// coordinates.
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

#include "windows/host_windows_qt.h"
#include "windows/key_events.h"
#include "windows/views.h"

namespace {

// The picture's pixels are alpha, red, green, blue bytes; a QImage of
// ARGB32 holds 0xAARRGGBB words.
QImage PictureImage(const t_Image& picture) {
  QImage image(int(picture.Width), int(picture.Height), QImage::Format_ARGB32);
  const uint8_t* p = picture.Pixels.data();
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x, p += 4) row[x] = qRgba(p[1], p[2], p[3], p[0]);
  }
  return image;
}

// X11 reports the caps lock as the lock bit of its modifier state.
constexpr quint32 kX11LockMask = 1u << 1;

uint64_t MouseFlags(Qt::KeyboardModifiers m) {
  uint64_t flags = 0;
  if (m & Qt::ShiftModifier) flags |= 1u << 17;
  if (m & Qt::ControlModifier) flags |= 1u << 18;
  if (m & Qt::AltModifier) flags |= 1u << 19;
  if (m & Qt::MetaModifier) flags |= 1u << 20;
  return flags;
}

// Events without a native scan code (synthesized ones, platforms that give
// none) are placed by their Qt key on a US keyboard.
uint32_t ScanCodeOfQtKey(int key, bool keypad) {
  static constexpr uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  static constexpr uint8_t kDigits[10] = {11, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  static constexpr uint8_t kPadDigits[10] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return kLetters[key - Qt::Key_A];
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return keypad ? kPadDigits[key - Qt::Key_0] : kDigits[key - Qt::Key_0];
  if (key >= Qt::Key_F1 && key <= Qt::Key_F10) return 59 + uint32_t(key - Qt::Key_F1);
  static constexpr std::pair<int, uint8_t> kNamed[] = {
      {Qt::Key_F11, 87},      {Qt::Key_F12, 88},     {Qt::Key_Escape, 1},  {Qt::Key_Tab, 15},
      {Qt::Key_Backtab, 15},  {Qt::Key_Backspace, 14}, {Qt::Key_Return, 28}, {Qt::Key_Enter, 96},
      {Qt::Key_Space, 57},    {Qt::Key_Home, 102},   {Qt::Key_End, 107},   {Qt::Key_PageUp, 104},
      {Qt::Key_PageDown, 109}, {Qt::Key_Left, 105},  {Qt::Key_Right, 106}, {Qt::Key_Up, 103},
      {Qt::Key_Down, 108},    {Qt::Key_Delete, 111}, {Qt::Key_Insert, 110}, {Qt::Key_Shift, 42},
      {Qt::Key_Control, 29},  {Qt::Key_Alt, 56},     {Qt::Key_Meta, 125},  {Qt::Key_CapsLock, 58},
  };
  for (const auto& [qt, scan] : kNamed)
    if (qt == key) return scan;
  return 0;
}

}  // namespace

HostKeyPress host_QtKeyPress(const QKeyEvent& event, bool release) {
  HostKeyPress press;
  // X11 and Wayland keycodes are the Linux input codes plus 8.
  const quint32 native = event.nativeScanCode();
  const Qt::KeyboardModifiers m = event.modifiers();
  press.ScanCode = native >= 8 ? native - 8 : ScanCodeOfQtKey(event.key(), m & Qt::KeypadModifier);
  press.Text = event.text().toStdString();
  press.Shift = m & Qt::ShiftModifier;
  press.Control = m & Qt::ControlModifier;
  press.Alt = m & Qt::AltModifier;
  press.Meta = m & Qt::MetaModifier;
  press.CapsLock = (event.nativeModifiers() & kX11LockMask) != 0;
  press.Release = release;
  return press;
}

QtView::QtView(int number, QtWindow* window) : QWidget(window), number_(number), window_(window) {
  if (acceptsFirstResponder()) setFocusPolicy(Qt::StrongFocus);
  awakeFromNib();
  setGeometry(0, window->height() - window->ContentHeight(), window->width(),
              window->ContentHeight());
  frame_ = window->HostFrameOf(geometry());
  window->AttachView(this);
}

HostRect QtView::Frame() const { return frame_; }

void QtView::SetFrame(const HostRect& frame) {
  frame_ = frame;
  Place();
}

void QtView::Place() { setGeometry(window_->ScaledContentRect(frame_)); }

// A window whose program waits asks for nothing: a picture is painted only
// when the window holds something the last one does not show.
void QtView::SetNeedsDisplay() {
  if (viewNeedsPicture(number_)) update();
}

void QtView::Display() { repaint(); }

// The refresh task marks the view thirty times a second: the main thread
// wakes for it only when there is something new to paint.
bool QtView::MarkNeedsDisplay() { return viewMayNeedPicture(number_) && HostView::MarkNeedsDisplay(); }

void QtView::SetDrawBody(std::function<void()> body) { body_ = std::move(body); }

bool QtView::wantsUpdateLayer() const { return viewWantsUpdateLayer(number_); }

// Builds the picture the next paint shows; the layer path and the rectangle
// path both end in the view's kept contents.
void QtView::updateLayer() {
  if (body_) body_();
}

void QtView::awakeFromNib() { viewDisableLayerActions(); }

// Qt animates no change of a widget's contents; the view paints every pixel
// itself, so nothing is erased or blended before it paints.
void QtView::viewDisableLayerActions() {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
}

const QImage& QtView::Picture() {
  const uint64_t version = viewContentsVersion(number_);
  if (version != pictureVersion_) {
    const std::optional<t_Image> contents = viewContents(number_);
    picture_ = contents && contents->Width > 0 && contents->Height > 0 ? PictureImage(*contents) : QImage();
    pictureVersion_ = version;
  }
  return picture_;
}

void QtView::paintEvent(QPaintEvent*) {
  updateLayer();
  QPainter painter(this);
  const QImage& picture = Picture();
  if (picture.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  // The whole picture fills the view at any size, each pixel a block of
  // screen pixels without smoothing, so the glyphs stay sharp.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(rect(), picture);
}

void QtView::keyPressEvent(QKeyEvent* event) {
  const HostKeyTranslation key = host_TranslateKey(host_QtKeyPress(*event, false));
  if (key.ModifierOnly)
    viewFlagsChanged(key.Event);
  else
    viewKeyDown(number_, key.Event);
  event->accept();
}

void QtView::keyReleaseEvent(QKeyEvent* event) {
  const HostKeyTranslation key = host_TranslateKey(host_QtKeyPress(*event, true));
  if (key.ModifierOnly)
    viewFlagsChanged(key.Event);
  else if (!event->isAutoRepeat())
    viewKeyUp(number_);
  event->accept();
}

void QtView::mousePressEvent(QMouseEvent* event) {
  // The position in the picture's points, whatever size the view has now.
  const HostRect frame = Frame();
  const double sx = width() > 0 ? frame.Width / width() : 1;
  const double sy = height() > 0 ? frame.Height / height() : 1;
  HostMouseEvent mouse;
  mouse.X = frame.X + event->position().x() * sx;
  mouse.Y = frame.Y + (frame.Height - event->position().y() * sy);
  mouse.Buttons = uint64_t(event->buttons()) & 0x1F;
  mouse.ModifierFlags = MouseFlags(event->modifiers());
  viewMouseDown(number_, mouse, event->button() == Qt::RightButton);
  event->accept();
}

void QtView::mouseReleaseEvent(QMouseEvent* event) {
  viewMouseUp(number_);
  event->accept();
}
