// Text output and pixel graphics on a program thread while the main thread
// builds pictures of the same window, as the views do at every refresh.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "text_window_support.h"
#include "windows/pixel_graphics.h"
#include "windows/text_output.h"
#include "windows/window_image.h"
#include "windows/window_startup.h"

TEST(TextOutputConcurrency, PrintingAndDrawingWhileThePictureIsTaken) {
  UseRepositoryResources();
  t_InitWindow(0, 24, 20, 5, 0, kStartupFont);  // 320 x 160 pixels
  ASSERT_TRUE(t_WindowTable[0].Initialized);
  t_WindowTable[0].Visible = true;
  std::atomic<bool> done{false};
  std::thread program([&] {
    for (int i = 0; i < 100; ++i) {
      t_Print(0, String("line of text\r"));
      g_Line(0, 0, i, 319, 159 - i);
    }
    done = true;
  });
  int pictures = 0;
  while (!done) {
    std::optional<t_Image> image = t_WindowImage(0);
    ASSERT_TRUE(image);
    ++pictures;
  }
  program.join();
  EXPECT_GT(pictures, 0);
  EXPECT_EQ(t_WindowTable[0].TextVpos, 5);
}
