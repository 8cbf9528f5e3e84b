// Cost of the accessors on plain RAM pages: the path of every emulated
// instruction fetch and data access.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_main.h"
#include "memory/mmu.h"
#include "tools/log.h"

namespace {

// Both machine mappings, without their log lines on the benchmark output.
void map(uint8_t cpu) {
  setlogsink([](std::string_view) {});
  mmu_Init(cpu, cpu == 6 ? 16 : 8);
  setlogsink(nullptr);
}

// Addresses walk a 1 MiB range in steps that cross pages now and then.
constexpr int64_t kMask = 0xFFFFF;
constexpr int64_t kStep = 0x9D;

void GetByte(benchmark::State& state, uint8_t cpu) {
  map(cpu);
  int64_t a = 0, sum = 0;
  for (auto _ : state) {
    sum += mmu_GetByte(a, true);
    a = (a + kStep) & kMask;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}

void SetByte(benchmark::State& state, uint8_t cpu) {
  map(cpu);
  int64_t a = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mmu_SetByte(a, a, true));
    a = (a + kStep) & kMask;
  }
  state.SetItemsProcessed(state.iterations());
}

// step 0x9D: mostly unaligned host bytes; step 0x9C: aligned ones.
void GetLong(benchmark::State& state, uint8_t cpu, int64_t step) {
  map(cpu);
  int64_t a = 0, sum = 0;
  for (auto _ : state) {
    sum += mmu_GetLong(a, true);
    a = (a + step) & kMask;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}

void GetLongLittleEndian(benchmark::State& state, uint8_t cpu) {
  map(cpu);
  int64_t a = 0, sum = 0;
  for (auto _ : state) {
    sum += mmu_GetLongLittleEndian(a, true);
    a = (a + kStep) & kMask;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}

void FastGetByte(benchmark::State& state, uint8_t cpu) {
  map(cpu);
  int64_t a = 0, sum = 0;
  for (auto _ : state) {
    sum += mmu_FastGetByte(a);
    a = (a + kStep) & kMask;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(GetByte, 65xx, 5);
BENCHMARK_CAPTURE(GetByte, 68QV64, 6);
BENCHMARK_CAPTURE(SetByte, 65xx, 5);
BENCHMARK_CAPTURE(SetByte, 68QV64, 6);
BENCHMARK_CAPTURE(GetLong, 68QV64_aligned, 6, 0x9C);
BENCHMARK_CAPTURE(GetLong, 68QV64_unaligned, 6, 0x9D);
BENCHMARK_CAPTURE(GetLong, 65xx_aligned, 5, 0x9C);
BENCHMARK_CAPTURE(GetLongLittleEndian, 65xx, 5);
BENCHMARK_CAPTURE(FastGetByte, 65xx, 5);

}  // namespace

KORVEL_BENCHMARK_MAIN()
