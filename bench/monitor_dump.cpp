// The 65xx monitor dumping 1 MiB of memory into the host text buffer, and a
// program reading the text back byte by byte as the ROM does.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_main.h"
#include "coprocessor/cop65_monitor.h"
#include "cpu65/cpu65.h"
#include "memory/mmu.h"
#include "tools/log.h"
#include "tools/text_buffer.h"
#include "windows/terminal_memory.h"

namespace {

void setUp() {
  setlogsink([](std::string_view) {});
  cpu65_Init(cpu_Type65QV24, false);
  for (int64_t a = 0; a < 0x100000; ++a) t_memory[a] = static_cast<uint8_t>(a * 7);
}

// The line at $200: a range from $000000 to $0FFFFF.
void typeDumpLine() {
  const char line[] = "0.FFFFF\r";
  for (size_t i = 0; i < std::strlen(line); ++i) mmu_SetByte(0x200 + static_cast<int64_t>(i), line[i], true);
}

void DumpOneMiB(benchmark::State& state) {
  setUp();
  for (auto _ : state) {
    typeDumpLine();
    cpu65_COP_1A();
    benchmark::DoNotOptimize(cpu_TextBuffer.size());
  }
  state.SetBytesProcessed(state.iterations() * 0x100000);
}
BENCHMARK(DumpOneMiB)->Unit(benchmark::kMillisecond);

void DumpAndReadBack(benchmark::State& state) {
  setUp();
  for (auto _ : state) {
    typeDumpLine();
    cpu65_COP_1A();
    uint64_t sum = 0;
    while (const auto byte = cpu_TextBuffer.take()) sum += *byte;
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * 0x100000);
}
BENCHMARK(DumpAndReadBack)->Unit(benchmark::kMillisecond);

}  // namespace

KORVEL_BENCHMARK_MAIN()
