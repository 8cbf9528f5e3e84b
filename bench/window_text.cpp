// The window text path: drawing glyphs into pixel memory and scrolling.
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "tools/host.h"
#include "windows/cursor_screen.h"
#include "windows/fonts.h"
#include "windows/text_attributes.h"
#include "windows/window_startup.h"
#include "windows/window_table.h"

namespace {

// The resources folder is set once; window 0 is opened anew on every call, so each benchmark
// starts on a fresh window of the given depth.
void OpenConsole(int64_t depth) {
  static bool started = false;
  if (!started) {
    host_SetResourcesFolder(String(KORVEL_SOURCE_DIR) + "/resources/");
    started = true;
  }
  t_InitWindow(0, depth, 80, 25, 16, "MenloRegular 16x32.font");
}

void PrintSymbol(benchmark::State& state) {
  OpenConsole(state.range(0));
  int64_t i = 0;
  for (auto _ : state) {
    // Codes cycle over 33 to 122; the column steps 1 to 80, the row every 80 symbols, wrapping
    // after 2000: i = 81 gives code 114 at column 2, row 2.
    t_PrintSymbol(0, uint8_t(33 + i % 90), 0xC0, 1 + i % 80, 1 + (i / 80) % 25);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
// Each argument is the window depth.
BENCHMARK(PrintSymbol)->Arg(1)->Arg(4)->Arg(8)->Arg(24)->Arg(32);

void ScrollFullWidth(benchmark::State& state) {
  OpenConsole(24);
  for (auto _ : state) t_ScrollUp(0);
}
BENCHMARK(ScrollFullWidth);

void ScrollNarrowArea(benchmark::State& state) {
  OpenConsole(24);
  t_Area(0, 2, 1, 79, 25);
  for (auto _ : state) t_ScrollUp(0);
}
BENCHMARK(ScrollNarrowArea);

}  // namespace

KORVEL_BENCHMARK_MAIN()
