#include "windows/terminal_memory.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Address space only: the pages cost nothing until they are touched.
uint8_t* reserveMemory(size_t size) {
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) {
    std::fputs("t_memory: Cannot reserve the terminal memory\n", stderr);
    std::abort();
  }
  return static_cast<uint8_t*>(p);
}

}  // namespace

uint8_t* const t_memory = reserveMemory(t_memorySize);
std::atomic<int64_t> t_param_topMemory{0xFFFFFF};

void t_CreateMemory() {
  static std::once_flag created;
  std::call_once(created, [] { std::memset(t_memory, 0xFF, t_memorySize); });
}
