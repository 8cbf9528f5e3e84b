// Accessors on several threads while the mapping changes, and the keyboard
// register against a producer of keys.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <thread>
#include <vector>

#include "memory/mmu.h"
#include "support/log_capture.h"
#include "windows/events.h"

namespace {

// Accepts the failure codes -1 and -2 or a value from 0 to max; with max 0 a setter passes only on
// -1, -2 or 0.
bool validResult(int64_t r, int64_t max) { return r == -1 || r == -2 || (r >= 0 && r <= max); }

TEST(MemoryConcurrency, AccessorsStayInsideThePageTableWhilePageSizesChange) {
  LogCapture log;
  ASSERT_TRUE(mmu_Init(6, 16));
  std::atomic<bool> stop{false};
  std::atomic<int64_t> bad{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&, t] {
      // Each thread gets its own seed, so the three readers walk different address sequences.
      uint64_t x = 0x9E3779B97F4A7C15ull * (t + 1);
      while (!stop.load(std::memory_order_relaxed)) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        // Below 2^32 every address is inside the virtual range of every page size.
        const int64_t a = static_cast<int64_t>(x & 0xFFFFFFF8);
        // Masking to $3FFFFFF keeps the writes and word reads inside the first 64 MiB.
        const int64_t small = a & 0x3FFFFFF;
        if (!validResult(mmu_GetByte(a, true), 255)) ++bad;
        // Thread 0 passes true and the other threads false, so both flag values run at once.
        if (!validResult(mmu_GetLong(small, t == 0), 0xFFFFFFFF)) ++bad;
        if (!validResult(mmu_SetByte(small, static_cast<int64_t>(x >> 40), true), 0)) ++bad;
        if (!validResult(mmu_SetExtended(small, static_cast<int64_t>(x), true), 0)) ++bad;
        if (!validResult(mmu_GetExtended(a, false).second, 0)) ++bad;
        if (!validResult(mmu_GetWordLittleEndin(small, true), 0xFFFF)) ++bad;
        // The host load runs only when the pointer is not null.
        if (const uint8_t* p = mmu_HostReadPointer(a, true)) mmu_HostLoad(p);
      }
    });
  }
  const int64_t sizes[] = {8, 32, 12, 28, 16, 24, 20};
  for (int round = 0; round < 6; ++round) {
    for (int64_t bits : sizes) {
      ASSERT_TRUE(mmu_Init(6, bits));
      ASSERT_TRUE(mmu_AllocateHardware(4, int64_t{1} << bits, int64_t{0x100} << bits));
    }
    // Each round ends on the 65xx mapping with 256-byte pages, so the next round starts from that
    // mapping again.
    ASSERT_TRUE(mmu_Init(5, 8));
  }
  stop = true;
  for (auto& r : readers) r.join();
  EXPECT_EQ(bad.load(), 0);
  // A log line from anything but an mmu_ function fails the test.
  for (const auto& line : log.lines()) EXPECT_EQ(line.rfind("mmu_", 0), 0u) << line;
}

TEST(MemoryConcurrency, EveryQueuedKeyIsTakenOnceThroughTheKeyboardRegister) {
  LogCapture log;
  ASSERT_TRUE(mmu_Init(6, 16));
  ASSERT_TRUE(mmu_AllocateHardware(5, 0x10000, 0x10000));
  constexpr int kKeys = 3000;
  std::atomic<int> taken{0};
  std::vector<std::map<int64_t, int>> seen(2);
  std::vector<std::thread> readers;
  for (int t = 0; t < 2; ++t) {
    readers.emplace_back([&, t] {
      while (taken.load() < kKeys) {
        // The byte at $10000 must read 255 before $10001 is tried.
        if (mmu_GetByte(0x10000, true) != 255) continue;
        const int64_t v = mmu_GetByte(0x10001, true);
        if (v == 255) continue;  // the other reader was faster
        ++seen[t][v];
        ++taken;
        mmu_GetByte(0x10002, true);
      }
    });
  }
  for (int i = 0; i < kKeys; ++i) {
    t_Event key = t_EventDefault();
    key.Kind = 1;
    // Values run from 0 to 249, so a read of 255 at $10001 can only mean no key.
    key.Value = i % 250;
    t_KeyQueue.Append(key);
  }
  for (auto& r : readers) r.join();
  std::map<int64_t, int> all = seen[0];
  for (const auto& [v, n] : seen[1]) all[v] += n;
  EXPECT_EQ(taken.load(), kKeys);
  // 3000 keys over 250 values gives each value 12 takes across both readers.
  for (int64_t v = 0; v < 250; ++v) EXPECT_EQ(all[v], kKeys / 250) << v;
  EXPECT_FALSE(t_KeyAvailable.load());
}

}  // namespace
