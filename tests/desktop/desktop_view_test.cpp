// The views of the emulated windows on a real X server: the picture follows
// the window's size, a window larger than the screen opens scaled down on
// it, and a window whose program waits is not painted again.
#include <QEvent>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "desktop_support.h"
#include "windows/terminal_memory.h"
#include "windows/text_output.h"

namespace {

// Window 0's pixel area (1280 x 800 at 24 bits) as a grid of 4 x 4 blocks,
// each of its own colour.
constexpr int kGrid = 4, kWidth = 1280, kHeight = 800;

QRgb GridColour(int column, int row) { return qRgb(30 + 60 * column, 40 + 60 * row, 200); }

void PaintGrid() {
  const int64_t start = t_WindowTable[0].MemoryStart;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const QRgb c = GridColour(x * kGrid / kWidth, y * kGrid / kHeight);
      const int64_t a = start + 3 * (int64_t(y) * kWidth + x);
      t_VideoSet(a, uint8_t(qRed(c)));
      t_VideoSet(a + 1, uint8_t(qGreen(c)));
      t_VideoSet(a + 2, uint8_t(qBlue(c)));
    }
}

// Whether the screenshot of the view shows the whole grid scaled to its size:
// each block where its share of the view lies, the corners of the first and
// the last block, and no colour that smoothing would have mixed.
testing::AssertionResult ShowsTheWholeGrid(const QImage& shot) {
  if (shot.isNull()) return testing::AssertionFailure() << "no screenshot";
  const int w = shot.width(), h = shot.height();
  for (int row = 0; row < kGrid; ++row)
    for (int column = 0; column < kGrid; ++column) {
      const QPoint centre((2 * column + 1) * w / (2 * kGrid), (2 * row + 1) * h / (2 * kGrid));
      if ((shot.pixel(centre) & 0xFFFFFF) != (GridColour(column, row) & 0xFFFFFF))
        return testing::AssertionFailure() << "block " << column << "," << row << " is not at its place in "
                                           << w << "x" << h;
    }
  if ((shot.pixel(0, 0) & 0xFFFFFF) != (GridColour(0, 0) & 0xFFFFFF) ||
      (shot.pixel(w - 1, h - 1) & 0xFFFFFF) != (GridColour(kGrid - 1, kGrid - 1) & 0xFFFFFF))
    return testing::AssertionFailure() << "a corner of the picture is cut off or has a margin";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const QRgb p = shot.pixel(x, y) & 0xFFFFFF;
      bool known = false;
      for (int k = 0; k < kGrid * kGrid && !known; ++k) known = p == (GridColour(k % kGrid, k / kGrid) & 0xFFFFFF);
      if (!known) return testing::AssertionFailure() << "a mixed colour at " << x << "," << y;
    }
  return testing::AssertionSuccess();
}

int MenuHeight() { return OnMain([] { return Window0()->height() - Window0()->ContentHeight(); }); }

TEST_F(Desktop, ThePictureFillsTheViewAtEverySizeWithSharpPixels) {
  Run([this] {
    OpenWindow0();
    PaintGrid();
    ASSERT_TRUE(WaitFor([] { return bool(ShowsTheWholeGrid(ScreenshotOf(View0()))); }));
    ASSERT_EQ(OnMain([] { return Window0()->ContentHeight(); }), 832);
    // Larger and smaller than the 1312 x 832 points the window opened with.
    for (const QSize content : {QSize(1800, 1100), QSize(700, 450)}) {
      SCOPED_TRACE(content.width());
      // As the user drags the window larger or smaller, all of it on the screen.
      OnMain([&] {
        Window0()->setGeometry(0, host_QtTitleHeight, content.width(), content.height() + MenuHeight());
        return 0;
      });
      // The view keeps its share of the window: the border scales with it.
      const QSize view(kWidth * content.width() / 1312, kHeight * content.height() / 832);
      EXPECT_TRUE(WaitFor([&] {
        const QSize now = OnMain([] { return View0()->size(); });
        return std::abs(now.width() - view.width()) <= 1 && std::abs(now.height() - view.height()) <= 1;
      })) << "the view did not follow the window";
      testing::AssertionResult shown = testing::AssertionFailure();
      WaitFor([&] { return bool(shown = ShowsTheWholeGrid(ScreenshotOf(View0()))); });
      EXPECT_TRUE(shown);
    }
  });
}

// The screen is 1920 x 1200 pixels; at the scale factor 2 that is 960 x 600
// points, less than the 1312 x 854 points of window 0.
class DesktopOnASmallScreen : public Desktop {
 protected:
  void SetUp() override {
    qputenv("QT_SCALE_FACTOR", "2");
    Desktop::SetUp();
  }
};

TEST_F(DesktopOnASmallScreen, AWindowLargerThanTheScreenOpensScaledDownOnIt) {
  Run([this] {
    OpenWindow0();
    PaintGrid();
    const QRect screen = OnMain([] { return Window0()->screen()->availableGeometry(); });
    const QRect window = OnMain([] { return Window0()->frameGeometry(); });
    EXPECT_TRUE(screen.contains(window)) << "window " << window.x() << "," << window.y() << " "
                                         << window.width() << "x" << window.height();
    // Room for the title bar above it, which the window manager adds.
    EXPECT_GE(OnMain([] { return Window0()->geometry().top(); }), screen.top() + host_QtTitleHeight);
    // Scaled down with its proportions, the whole picture still shows.
    const QSize view = OnMain([] { return View0()->size(); });
    EXPECT_LT(view.width(), kWidth);
    EXPECT_NEAR(double(view.width()) / view.height(), double(kWidth) / kHeight, 0.02);
    testing::AssertionResult shown = testing::AssertionFailure();
    WaitFor([&] { return bool(shown = ShowsTheWholeGrid(ScreenshotOf(View0()))); });
    EXPECT_TRUE(shown);
  });
}

// Counts the paints of a widget.
class PaintCounter final : public QObject {
 public:
  std::atomic<int> Paints{0};

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return QObject::eventFilter(object, event);
  }
};

TEST_F(Desktop, AWindowWhoseProgramWaitsIsNotPaintedAgain) {
  Run([this] {
    OpenWindow0();
    PaintCounter* counter = OnMain([] {
      auto* c = new PaintCounter;
      View0()->installEventFilter(c);
      return c;
    });
    t_Print(0, String("Warten"));
    ASSERT_TRUE(WaitFor([&] { return counter->Paints > 0; }));
    // Let the refresh task ask about thirty times while nothing changes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    counter->Paints = 0;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(counter->Paints, 0);
    t_Print(0, String("!"));
    EXPECT_TRUE(WaitFor([&] { return counter->Paints > 0; })) << "a change was not painted";
  });
}

}  // namespace
