// Cost of what emulated programs do most in their windows: printing text,
// drawing lines and filled ovals, and the picture the views build from the
// pixel memory at every refresh.
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "tools/host.h"
#include "tools/log.h"
#include "windows/pixel_graphics.h"
#include "windows/text_output.h"
#include "windows/window_image.h"
#include "windows/window_startup.h"
#include "windows/window_table.h"

namespace {

// Window 0 as at start-up (24 bit, 80 x 25 cells of 16 x 32 pixels), shown,
// without its log lines on the benchmark output.
void openWindow() {
  if (t_WindowTable[0].Initialized) return;
  setlogsink([](std::string_view) {});
  host_SetResourcesFolder(String(KORVEL_SOURCE_DIR) + "/resources/");
  t_InitWindow(0, 24, 80, 25, 16, "MenloRegular 16x32.font");
  t_WindowTable[0].Visible = true;
  setlogsink(nullptr);
}

void PrintLine(benchmark::State& state) {
  openWindow();
  const String line = "The quick brown fox jumps over the lazy dog 0123456789\r";
  for (auto _ : state) t_Print(0, line);
  state.SetItemsProcessed(state.iterations() * int64_t(line.size()));
}

void Line(benchmark::State& state) {
  openWindow();
  int64_t y = 0;
  for (auto _ : state) {
    g_Line(0, 0, y, 1279, 799 - y);
    y = (y + 7) % 800;
  }
  state.SetItemsProcessed(state.iterations() * 1280);
}

void FillOval(benchmark::State& state) {
  openWindow();
  for (auto _ : state) g_FillOval(0, 340, 100, 940, 700);
}

// A circle far larger than the window: only its visible part costs.
void HugeOval(benchmark::State& state) {
  openWindow();
  for (auto _ : state) g_DrawOval(0, -1000000000, 10, 1000000000, 2000000010);
}

void WindowImage(benchmark::State& state) {
  openWindow();
  for (auto _ : state) benchmark::DoNotOptimize(t_WindowImage(0));
  state.SetItemsProcessed(state.iterations() * 1280 * 800);
}

BENCHMARK(PrintLine);
BENCHMARK(Line);
BENCHMARK(FillOval);
BENCHMARK(HugeOval);
BENCHMARK(WindowImage);

}  // namespace

KORVEL_BENCHMARK_MAIN()
