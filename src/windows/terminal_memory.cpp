/*
 * Reserves the terminal memory block at start-up, and t_CreateMemory fills it exactly once,
 * however many callers or threads ask.
 */
#include "windows/terminal_memory.h"

#include <mutex>

#include "tools/reserved_memory.h"

uint8_t* const t_memory = reservememory(t_memorySize, "t_memory");
std::atomic<int64_t> t_param_topMemory{0xFFFFFF};

void t_CreateMemory() {
  static std::once_flag created;
  std::call_once(created, [] { fillreservedmemory(t_memory, t_memorySize); });
}
