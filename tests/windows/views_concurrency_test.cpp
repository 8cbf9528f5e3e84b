// The refresh task's thread asks whether the view needs a picture while the
// main thread draws it and a program writes the window, as on the desktop.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "text_window_support.h"
#include "windows/terminal_memory.h"
#include "windows/views.h"
#include "windows/window_startup.h"

TEST(ViewsConcurrency, LookingFromAnotherThreadLosesNoChange) {
  t_InitWindow(0, 24, false, 33, 33, 0, 0, GreyFont(), true);
  t_WindowTable[0].Visible = true;
  const int64_t start = t_WindowTable[0].MemoryStart, size = 33 * 33 * 3;
  std::atomic<bool> done{false};
  std::thread program([&] {
    for (int64_t i = 0; i < 20000; ++i) t_VideoSet(start + i * 7 % size, uint8_t(i));
    done = true;
  });
  std::atomic<int> looks{0};
  std::thread refresh([&] {
    while (!done) looks += viewMayNeedPicture(0);
  });
  while (!done) viewDraw(0);
  program.join();
  refresh.join();
  // The last stores are still to be shown, whatever the looks saw meanwhile.
  if (viewMayNeedPicture(0)) viewDraw(0);
  EXPECT_FALSE(viewMayNeedPicture(0));
  const std::optional<t_Image> picture = viewContents(0);
  ASSERT_TRUE(picture);
  for (int64_t offset = 0; offset < size; ++offset)
    ASSERT_EQ(picture->Pixels[size_t(offset / 3 * 4 + 1 + offset % 3)], t_VideoGet(start + offset)) << offset;
}
