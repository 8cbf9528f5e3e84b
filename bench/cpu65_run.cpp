// Speed of the 65xx core: loads a raw program, runs it and prints one line.
//
//   cpu65_run FILE LOAD START TYPE [LIMIT]
//
// LOAD and START in hex, TYPE 0-5, LIMIT instructions (default 200000000).
// The run ends when an instruction leaves the PC where it was (a self-loop),
// when a stop instruction ends it, or at the limit. The time is the CPU time
// of the running thread, so that a busy machine distorts the figure less.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cpu65/cpu65.h"
#include "cpu65/run_loop.h"
#include "memory/mmu.h"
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
  std::fprintf(stderr, "usage: cpu65_run FILE LOAD START TYPE [LIMIT]  (LOAD, START hex; TYPE 0-5)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc > 6) return usage();
  int64_t load = 0, start = 0, type = 0, limit = 200'000'000;
  if (!parse(argv[2], 16, load) || !parse(argv[3], 16, start) || !parse(argv[4], 10, type) ||
      type > 5 || (argc == 6 && !parse(argv[5], 10, limit)))
    return usage();
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> image(std::istreambuf_iterator<char>(in), {});
  if (!in && image.empty()) {
    std::fprintf(stderr, "cpu65_run: cannot read %s\n", argv[1]);
    return 1;
  }
  if (load + static_cast<int64_t>(image.size()) > 0x1000000) {
    std::fprintf(stderr, "cpu65_run: the program does not fit below $1000000\n");
    return 1;
  }

  // The machine without windows, its set-up lines kept off the one result line.
  setlogsink([](std::string_view) {});
  cpu65_Init(static_cast<cpu_CPUType>(type), false);
  std::memset(t_memory, 0, 0x1000000);
  for (size_t i = 0; i < image.size(); ++i) mmu_SetByte(load + static_cast<int64_t>(i), image[i], true);
  cpu65_PC = start;

  const double begin = threadMilliseconds();
  cpu65_StartRun();
  int64_t n = 0;
  const char* stop = "limit";
  int64_t pc = cpu65_PC;
  while (n < limit) {
    const int64_t before = pc;
    pc = cpu65_ExecuteAt(pc);
    ++n;
    if (pc == before) {
      stop = "self-loop";
      break;
    }
    if (!cpu65_Running.load(std::memory_order_relaxed)) {
      stop = "stopped";
      break;
    }
  }
  const double ms = threadMilliseconds() - begin;
  std::printf("instructions=%lld ms=%.0f mips=%.1f pc=%06llX stop=%s\n", static_cast<long long>(n), ms,
              ms > 0 ? n / ms / 1000.0 : 0.0, static_cast<unsigned long long>(cpu65_PC), stop);
  return 0;
}
