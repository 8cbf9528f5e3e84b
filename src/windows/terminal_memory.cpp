#include "windows/terminal_memory.h"

#include <cstring>
#include <mutex>

alignas(64) uint8_t t_memory[t_memorySize];
std::atomic<int64_t> t_param_topMemory{0xFFFFFF};

void t_CreateMemory() {
  static std::once_flag created;
  std::call_once(created, [] { std::memset(t_memory, 0xFF, sizeof t_memory); });
}
