// The terminal memory: the window video blocks and the whole 65xx address space
// live in this one buffer, which never moves or grows.
#pragma once

#include <atomic>
#include <cstdint>

// 16 MiB that the page table maps, plus 15 bytes that belong to no block.
inline constexpr int64_t t_memorySize = 0x1000000 + 15;

// t_memorySize bytes, reserved at start-up (untouched until created) and never
// moved. Shared by the program thread, the cores and the views: access the
// bytes through std::atomic_ref with relaxed order.
extern uint8_t* const t_memory;

// Highest free address below the video blocks (0xFFFFFF while no window holds one).
extern std::atomic<int64_t> t_param_topMemory;

// Creates t_memory (every byte 0xFF) the first time anyone calls it; later
// calls change nothing, so the window system and the memory system may both
// call it, from any thread.
void t_CreateMemory();

// Byte access for the window module's drawing code: program threads write the
// video blocks while the main thread builds pictures from them, so every
// access is a relaxed atomic one (a plain move on x86-64).
inline uint8_t t_VideoGet(int64_t address) {
  return std::atomic_ref<uint8_t>(t_memory[address]).load(std::memory_order_relaxed);
}

// Eight bytes at once, in the host's byte order; address + 8 must not pass
// t_memorySize.
inline uint64_t t_VideoGetWord(int64_t address) {
  return std::atomic_ref<uint64_t>(*reinterpret_cast<uint64_t*>(t_memory + address))
      .load(std::memory_order_relaxed);
}

inline void t_VideoSet(int64_t address, uint8_t value) {
  std::atomic_ref<uint8_t>(t_memory[address]).store(value, std::memory_order_relaxed);
}
