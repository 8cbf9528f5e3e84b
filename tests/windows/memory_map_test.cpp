/*
 * Tests t_MemoryMap, which lists the memory layout from the top address downward, one line per
 * region, joined by carriage returns and with the given prefix before each line. Sizes are in K of
 * 1024 bytes, written with a dot as thousands separator.
 */
#include "windows/memory_map.h"

#include <gtest/gtest.h>

#include "text_window_support.h"
#include "windows/window_startup.h"
#include "windows/window_table.h"

TEST(MemoryMap, StartupWindow) {
  OpenStartupWindow();
  // The start-up window's 1280 x 800 x 24-bit graphics take 3,072,000 bytes, which is 3.000 K,
  // ending at the top address 00FF.FFFF. The text page sits just below them, and the free memory
  // below that runs from 0 up to 00D1.0FFF, which is 0xD11000 bytes or 13.380 K.
  EXPECT_EQ(t_MemoryMap(""),
            "00FF.FFFF           = Oberste Speicheradresse (t_param_topMemory) (16.384 K)\r"
            "00D1.2000-00FF.FFFF = Grafik Fenster #0: 1280 x 800 Pixeln x 24 Bit (3.000 K)\r"
            "00D1.1000-00D1.1FFF = Text   Fenster #0: 80 x 25 Zeichen (4 K)\r"
            "0000.0000-00D1.0FFF = Freier Anwenderspeicher (t_param_highmemory) (13.380 K)");
}

TEST(MemoryMap, NoWindowStartsTheWindowSystem) {
  EXPECT_EQ(t_MemoryMap("$"),
            "$00FF.FFFF           = Oberste Speicheradresse (t_param_topMemory) (16.384 K)\r"
            "$0000.0000-00FF.FFFF = Freier Anwenderspeicher (t_param_highmemory) (16.384 K)");
  // A map asked for while no window is open still leaves the window system marked ready.
  EXPECT_TRUE(t_Ready);
}

TEST(MemoryMap, ReopenedWindowsAreListedHighestFirst) {
  OpenStartupWindow();
  t_InitWindow(1, 8, false, 64, 32, 0, 0, t_Font{}, true);
  // Reopening window 0 at 1 bit frees its larger block, so window 1 is expected higher in memory
  // and earlier in the list. Window 0 is now graphic only, so no text line appears.
  t_InitWindow(0, 1, false, 64, 32, 0, 0, t_Font{}, true);  // reopen smaller: window 1 moves up
  String map = t_MemoryMap("> ");
  EXPECT_EQ(map.substr(0, map.find('\r')),
            "> 00FF.FFFF           = Oberste Speicheradresse (t_param_topMemory) (16.384 K)");
  size_t one = map.find("= Grafik Fenster #1: 64 x 32 Pixeln x 8 Bit (");
  size_t zero = map.find("= Grafik Fenster #0: 64 x 32 Pixeln x 1 Bit (");
  ASSERT_NE(one, String::npos);
  ASSERT_NE(zero, String::npos);
  EXPECT_LT(one, zero);  // window 1 moved up above the reopened window 0
  EXPECT_EQ(map.find("Text   Fenster"), String::npos);
}
