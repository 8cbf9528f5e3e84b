// Speed of the 65xx core: runs a program and prints one line.
//
//   cpu65_run FILE LOAD START TYPE [LIMIT]   a raw program (LOAD, START hex)
//   cpu65_run mixed TYPE [LIMIT]             the mixed program of mixed_program65.h
//
// TYPE 0-5, LIMIT instructions (default 200000000). The run ends when an
// instruction leaves the PC where it was (a self-loop), when a stop
// instruction ends it, or at the limit. The time is the CPU time of the
// running thread, so that a busy machine distorts the figure less; for a
// figure that does not depend on the machine at all, bench/cpu65_count runs
// this program under callgrind and gives host instructions per emulated one.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_main.h"
#include "cpu65/cpu65.h"
#include "cpu65/run_loop.h"
#include "memory/mmu.h"
#include "mixed_program65.h"
#include "tools/log.h"
#include "windows/terminal_memory.h"

namespace {

bool parse(const char* text, int base, int64_t& value) {
  char* end = nullptr;
  value = std::strtoll(text, &end, base);
  return end != text && *end == 0 && value >= 0;
}

double threadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

int usage() {
  std::fprintf(stderr,
               "usage: cpu65_run FILE LOAD START TYPE [LIMIT]  (LOAD, START hex; TYPE 0-5)\n"
               "       cpu65_run mixed TYPE [LIMIT]\n");
  return 2;
}

// The machine without windows, its set-up lines kept off the one result line.
void openMachine(int64_t type) {
  setlogsink([](std::string_view) {});
  cpu65_Init(static_cast<cpu_CPUType>(type), false);
  std::memset(t_memory, 0, 0x1000000);
}

struct Outcome {
  int64_t instructions = 0;
  const char* stop = "limit";
};

// The run loop itself, in pieces of 100000 instructions: after each, one
// step tells whether the program sits in a jump to itself. A piece never
// starts on $DB, which a new run would step over.
Outcome run(int64_t limit) {
  Outcome o;
  while (o.instructions < limit) {
    if (mmu_GetByte(cpu65_PC, true) != 0xDB) {
      o.instructions += cpu65_RunFor(std::min<int64_t>(limit - o.instructions, 100'000));
      if (!cpu65_Running.load(std::memory_order_relaxed)) {
        o.stop = "stopped";
        break;
      }
    }
    const int64_t before = cpu65_PC;
    cpu65_ExecuteOne();
    ++o.instructions;
    if (cpu65_PC == before) {
      o.stop = "self-loop";
      break;
    }
  }
  return o;
}

}  // namespace

static int Run(int argc, char** argv) {
  const bool mixed = argc >= 2 && std::strcmp(argv[1], "mixed") == 0;
  int64_t load = 0, start = 0, type = 0, limit = 200'000'000;
  std::vector<uint8_t> image;
  if (mixed) {
    if (argc < 3 || argc > 4 || !parse(argv[2], 10, type) || type > 5 ||
        (argc == 4 && !parse(argv[3], 10, limit)))
      return usage();
    // Assembled with the 6502's table, so that every type runs the same bytes.
    openMachine(0);
    const std::string error = mixed65::Assemble();
    if (!error.empty()) {
      std::fprintf(stderr, "cpu65_run: %s\n", error.c_str());
      return 1;
    }
    image.resize(0x10000);
    for (size_t i = 0; i < image.size(); ++i) image[i] = t_memory[i];
    start = mixed65::kStart;
  } else {
    if (argc < 5 || argc > 6 || !parse(argv[2], 16, load) || !parse(argv[3], 16, start) ||
        !parse(argv[4], 10, type) || type > 5 || (argc == 6 && !parse(argv[5], 10, limit)))
      return usage();
    std::ifstream in(argv[1], std::ios::binary);
    image.assign(std::istreambuf_iterator<char>(in), {});
    if (!in && image.empty()) {
      std::fprintf(stderr, "cpu65_run: cannot read %s\n", argv[1]);
      return 1;
    }
    if (load + static_cast<int64_t>(image.size()) > 0x1000000) {
      std::fprintf(stderr, "cpu65_run: the program does not fit below $1000000\n");
      return 1;
    }
  }

  openMachine(type);
  for (size_t i = 0; i < image.size(); ++i) mmu_SetByte(load + static_cast<int64_t>(i), image[i], true);
  cpu65_PC = start;

  const double begin = threadMilliseconds();
  const Outcome o = run(limit);
  const double ms = threadMilliseconds() - begin;
  std::printf("instructions=%lld ms=%.0f mips=%.1f pc=%06llX stop=%s", static_cast<long long>(o.instructions),
              ms, ms > 0 ? o.instructions / ms / 1000.0 : 0.0, static_cast<unsigned long long>(cpu65_PC), o.stop);
  // What the mixed program computed, so that a faulty core shows.
  if (mixed)
    std::printf(" crc=%02X%02X%02X%02X primes=%d", t_memory[0x17] ^ 0xFF, t_memory[0x16] ^ 0xFF,
                t_memory[0x15] ^ 0xFF, t_memory[0x14] ^ 0xFF, t_memory[0x1D] | (t_memory[0x1E] << 8));
  std::printf("\n");
  return 0;
}

int main(int argc, char** argv) { return bench_Main(argc, argv, Run); }
