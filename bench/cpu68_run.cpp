// Speed of 68QV64 core 0: loads a program, runs it and prints one line.
//
//   cpu68_run FILE START [LIMIT]
//
// FILE is a hex-text object file or raw bytes, loaded at START (hex); the run
// starts there in supervisor state with every memory check in place. It ends
// at STOP, when an instruction leaves the PC where it was (a self-loop), or
// after LIMIT instructions (default 1000000000). The time is the CPU time of
// the running thread, so that a busy machine distorts the figure less.
//
// bench/data/cpu68_register_loop.obj (START 1000) is the register loop
// MOVE.X R0,R2 / ADD.X #1,R0 / SUB.X #1,R1 / BNE.B, 10^8 times, then STOP.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "cpu68/core.h"
#include "cpu68/run_loop.h"
#include "memory/binary_files.h"
#include "memory/mmu.h"
#include "tools/log.h"
#include "tools/number_text.h"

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
  std::fprintf(stderr, "usage: cpu68_run FILE START [LIMIT]  (START hex)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) return usage();
  int64_t start = 0, limit = 1'000'000'000;
  if (!parse(argv[2], 16, start) || (argc == 4 && !parse(argv[3], 10, limit))) return usage();

  // The machine without windows, its set-up lines kept off the one result line.
  setlogsink([](std::string_view) {});
  mmu_Init(6, 16);
  cpu68_InitCore0();
  if (cpu_LoadBinary(argv[1], start, 6).name.empty()) {
    std::fprintf(stderr, "cpu68_run: cannot load %s\n", argv[1]);
    return 1;
  }
  cpu68_Core& core = cpu68_Cores[0];
  core.Registers[cpu68_PC] = start;
  core.Registers[cpu68_SP] = 0x3F00000;
  cpu68_SetSRBits(core, cpu68_RunningFlag);

  const double begin = threadMilliseconds();
  int64_t n = 0;
  const char* stop = "limit";
  int64_t pc = core.Registers[cpu68_PC], sr = cpu68_GetSR(core);
  while (n < limit) {
    const int64_t before = pc;
    pc = cpu68_FetchAndDispatch<-3>(core, pc, sr);
    ++n;
    if (pc == before) {
      stop = "self-loop";
      break;
    }
    sr = cpu68_GetSR(core);
    if (!(sr & cpu68_RunningFlag)) {
      stop = "stopped";
      break;
    }
  }
  const double ms = threadMilliseconds() - begin;
  std::printf("instructions=%lld ms=%.0f mips=%.1f pc=%s stop=%s\n", static_cast<long long>(n), ms,
              ms > 0 ? n / ms / 1000.0 : 0.0, hex8string(core.Registers[cpu68_PC]).c_str(), stop);
  return 0;
}
