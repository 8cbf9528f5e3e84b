// Speed of 68QV64 core 0: runs a program and prints one line per run.
//
//   cpu68_run                        both loops below
//   cpu68_run register|memory [LIMIT] one of them
//   cpu68_run FILE START [LIMIT]     a program file
//
// FILE is a hex-text object file or raw bytes, loaded at START (hex). The
// loops are loaded at $1000: the register loop MOVE.X R0,R2 / ADD.X #1,R0 /
// SUB.X #1,R1 / BNE.B (also bench/data/cpu68_register_loop.obj) and the
// memory loop MOVE.X (R3),R2 / ADD.X #1,(R3) / SUB.X #1,R1 / BNE.B, each
// 10^8 times, then STOP. A run starts in supervisor state with every memory
// check in place and ends at STOP, when an instruction leaves the PC where it
// was (a self-loop), or after LIMIT instructions (default 1000000000). The
// time is the CPU time of the running thread, so that a busy machine
// distorts the figure less; bench/cpu68_count gives host instructions per
// emulated one under callgrind, which does not depend on the load at all.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "bench_main.h"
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
  std::fprintf(stderr,
               "usage: cpu68_run [register|memory [LIMIT]]\n"
               "       cpu68_run FILE START [LIMIT]  (START hex)\n");
  return 2;
}

constexpr int64_t kLoopStart = 0x1000;

// MOVE.L #100000000,R1, then the loop body, BNE.B back to it, STOP.
const std::vector<uint8_t> kRegisterLoop = {
    0xD3, 0x00, 0x10,                          // MOVE.X #0,R0
    0x93, 0x3F, 0x05, 0xF5, 0xE1, 0x00, 0x11,  // MOVE.L #100000000,R1
    0xD3, 0x10, 0x12,                          // loop: MOVE.X R0,R2
    0xC2, 0x01, 0x10,                          // ADD.X #1,R0
    0xDC, 0x01, 0x11,                          // SUB.X #1,R1
    0x06, 0x05, 0xF4,                          // BNE.B loop
    0x01, 0x02};                               // STOP
const std::vector<uint8_t> kMemoryLoop = {
    0x93, 0x3F, 0x05, 0xF5, 0xE1, 0x00, 0x11,  // MOVE.L #100000000,R1
    0x93, 0x2F, 0x20, 0x00, 0x13,              // MOVE.L #$2000,R3
    0xD3, 0x23, 0x12,                          // loop: MOVE.X (R3),R2
    0xC2, 0x01, 0x23,                          // ADD.X #1,(R3)
    0xDC, 0x01, 0x11,                          // SUB.X #1,R1
    0x06, 0x05, 0xF4,                          // BNE.B loop
    0x01, 0x02};                               // STOP

// The machine without windows, its set-up lines kept off the result lines.
void openMachine() {
  setlogsink([](std::string_view) {});
  mmu_Init(6, 16);
  cpu68_InitCore0();
}

void loadLoop(const std::vector<uint8_t>& bytes) {
  cpu68_InitCore0();
  std::memcpy(mmu_Memory(mmu_TypeCPU) + kLoopStart, bytes.data(), bytes.size());
}

// Runs core 0 from start and prints the result line, led by name.
void run(const char* name, int64_t start, int64_t limit) {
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
  std::printf("%s instructions=%lld ms=%.0f mips=%.1f pc=%s stop=%s\n", name, static_cast<long long>(n), ms,
              ms > 0 ? n / ms / 1000.0 : 0.0, hex8string(core.Registers[cpu68_PC]).c_str(), stop);
}

const std::vector<uint8_t>* loopNamed(const char* name) {
  if (std::strcmp(name, "register") == 0) return &kRegisterLoop;
  if (std::strcmp(name, "memory") == 0) return &kMemoryLoop;
  return nullptr;
}

}  // namespace

static int Run(int argc, char** argv) {
  int64_t limit = 1'000'000'000;
  if (argc == 1) {
    openMachine();
    for (const char* name : {"register", "memory"}) {
      loadLoop(*loopNamed(name));
      run(name, kLoopStart, limit);
    }
    return 0;
  }
  if (const auto* loop = loopNamed(argv[1])) {
    if (argc > 3 || (argc == 3 && !parse(argv[2], 10, limit))) return usage();
    openMachine();
    loadLoop(*loop);
    run(argv[1], kLoopStart, limit);
    return 0;
  }
  int64_t start = 0;
  if (argc < 3 || argc > 4) return usage();
  if (!parse(argv[2], 16, start) || (argc == 4 && !parse(argv[3], 10, limit))) return usage();
  openMachine();
  if (cpu_LoadBinary(argv[1], start, 6).name.empty()) {
    std::fprintf(stderr, "cpu68_run: cannot load %s\n", argv[1]);
    return 1;
  }
  run("program", start, limit);
  return 0;
}

int main(int argc, char** argv) { return bench_Main(argc, argv, Run); }
