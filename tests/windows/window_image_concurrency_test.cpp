// Pictures taken while the program thread reopens windows with other sizes
// and depths, as a program does that switches its graphics mode while the
// views refresh.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <utility>

#include "text_window_support.h"
#include "windows/window_image.h"
#include "windows/window_startup.h"

namespace {

struct Geometry {
  Int depth, width, height;
};

// Sizes apart, so a picture that mixed two of them could not pass for one;
// mostly small, so that many pictures fall into each reopening, and one whose
// size over a small block would read far past that block.
constexpr Geometry kGeometries[] = {
    {1, 64, 32}, {32, 32, 64}, {8, 512, 256}, {24, 32, 32}, {4, 128, 32}, {16, 32, 128}, {8, 96, 32},
};

}  // namespace

TEST(WindowImageConcurrency, PicturesWhileWindowsAreReopenedWithOtherGeometry) {
  // Window 3 opens after window 2, so reopening window 2 moves window 3's block.
  OpenPixelWindow(2, 8, 64, 64);
  OpenPixelWindow(3, 8, 64, 64);
  t_WindowTable[2].Visible = true;
  t_WindowTable[3].Visible = true;
  std::set<std::pair<Int, Int>> sizes = {{64, 64}};
  for (const Geometry& g : kGeometries) sizes.insert({g.width, g.height});

  std::atomic<bool> done{false};
  std::thread program([&] {
    for (int round = 0; round < 400; ++round) {
      for (const Geometry& g : kGeometries) {
        const uint8_t window = round % 2 == 0 ? 2 : 3;
        t_InitWindow(window, g.depth, false, g.width, g.height, 0, 0, t_Font{}, true);
      }
    }
    done = true;
  });
  // Pictures of both windows from two threads, as views and the copy command
  // may take them at once.
  std::atomic<int> pictures{0}, mixed{0};
  auto takePictures = [&] {
    while (!done) {
      for (uint8_t window : {uint8_t{2}, uint8_t{3}}) {
        const std::optional<t_Image> image = t_WindowImage(window);
        if (!image) continue;  // caught between giving back the old blocks and taking the new ones
        ++pictures;
        const bool known = sizes.count({image->Width, image->Height}) != 0;
        const bool whole = image->Pixels.size() == size_t(image->Width * image->Height * 4);
        if (!known || !whole) {
          ADD_FAILURE() << image->Width << " x " << image->Height << " with " << image->Pixels.size() / 4
                        << " pixels";
          ++mixed;
        }
      }
    }
  };
  std::thread viewer(takePictures);
  takePictures();
  viewer.join();
  program.join();
  EXPECT_GT(pictures, 0);
  EXPECT_EQ(mixed, 0);
}
