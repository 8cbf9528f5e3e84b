/*
 * Stress-tests the event queues with one producer thread appending numbered records while kReaders
 * reader threads drain them. Stress gives each reader its own result vector, so the readers share
 * nothing but the queue under test. It then merges and sorts the results so that any lost or
 * duplicated record shows up as a mismatch against Expected. Each test passes in its own append
 * and take lambdas for one queue and then checks that the queue's available flag ended up cleared.
 * A last test runs the break-key pause against a typist thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "windows/events.h"

namespace {

constexpr int kEvents = 20000;
constexpr int kReaders = 4;

// One producer appends numbered records while several readers take them;
// every record must reach exactly one reader.
template <class Append, class TakeOne>
std::vector<int64_t> Stress(Append append, TakeOne take) {
  std::atomic<bool> done{false};
  // One vector per reader, so the push_back calls never touch a vector that another thread writes.
  std::vector<std::vector<int64_t>> seen(kReaders);
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r) {
    readers.emplace_back([&, r] {
      for (;;) {
        // done is read before the drain, not after it. If it were read after, a reader could find
        // the queue empty, then the producer could append its last records and set done, and the
        // reader would exit with those records still queued.
        const bool finished = done.load();
        int64_t value;
        bool any = false;
        while (take(value)) {
          seen[r].push_back(value);
          any = true;
        }
        // Leave only when done was already set before a drain that found nothing; since every
        // append came before done, the queue was empty at that point.
        if (finished && !any) return;
        std::this_thread::yield();
      }
    });
  }
  for (int i = 0; i < kEvents; ++i) append(i);
  // Stored after the last append, so a reader that sees true knows every record is already in the
  // queue.
  done = true;
  for (auto& t : readers) t.join();
  std::vector<int64_t> all;
  for (auto& s : seen) all.insert(all.end(), s.begin(), s.end());
  // Sorting removes the effect of reader interleaving, so the result equals Expected only if each
  // number from 0 to kEvents - 1 arrived exactly once.
  std::sort(all.begin(), all.end());
  return all;
}

std::vector<int64_t> Expected() {
  std::vector<int64_t> v(kEvents);
  for (int i = 0; i < kEvents; ++i) v[i] = i;
  return v;
}

TEST(EventQueueConcurrency, KeyReadersLoseAndDuplicateNothing) {
  auto all = Stress(
      [](int i) {
        t_Event e;
        e.Kind = 1;
        e.Value = i;
        t_KeyQueue.Append(e);
      },
      [](int64_t& value) {
        value = t_GetKeyNoWait();
        // t_GetKeyNoWait gives -1 on an empty queue, and every appended value is at least 0, so a
        // negative value means nothing was taken.
        return value >= 0;
      });
  EXPECT_EQ(all, Expected());
  EXPECT_FALSE(t_KeyAvailable);
}

TEST(EventQueueConcurrency, MouseReadersByWindowLoseAndDuplicateNothing) {
  auto all = Stress(
      [](int i) {
        t_Event e;
        e.Kind = 2;
        e.Index = i;
        // Spreads the records over windows 0, 1 and 2; for example, record 7 goes to window 1.
        e.Window = static_cast<uint8_t>(i % 3);
        t_MouseQueue.Append(e);
      },
      [](int64_t& value) {
        // Readers look for any of the windows, in turn.
        static std::atomic<int> turn{0};
        // One counter is shared by every reader, so successive takes cycle through the windows;
        // for example, turn 7 asks for window 1.
        const uint8_t w = static_cast<uint8_t>(turn++ % 3);
        auto e = t_MouseQueue.TakeFirst([w](const t_Event& r) { return r.Window == w; });
        // The fallback Take makes the lambda return false only on an empty queue, not merely when
        // no record of window w is left.
        if (!e) e = t_MouseQueue.Take();
        if (e) value = e->Index;
        return e.has_value();
      });
  EXPECT_EQ(all, Expected());
  EXPECT_FALSE(t_MouseAvailable);
}

TEST(EventQueueConcurrency, MenuReadersLoseAndDuplicateNothing) {
  auto all = Stress(
      [](int i) {
        t_MenuEvent e;
        e.Kind = 3;
        e.ItemAction = i;
        t_MenuQueue.Append(e);
      },
      [](int64_t& value) {
        // A reader that sees the flag clear stops this round. Once done is set, a flag that was
        // clear while records remained would end a reader early and lose records, so this also
        // tests that the flag stays in step with the queue.
        if (!t_MenuAvailable.load()) return false;
        auto e = t_MenuQueue.Take();
        if (e) value = e->ItemAction;
        return e.has_value();
      });
  EXPECT_EQ(all, Expected());
  EXPECT_FALSE(t_MenuAvailable);
}

TEST(EventQueueConcurrency, FileEventReadersLoseAndDuplicateNothing) {
  auto all = Stress(
      [](int i) {
        t_Event e;
        e.Kind = 4;
        e.Index = i;
        t_FileEventQueue.Append(e);
      },
      [](int64_t& value) {
        auto e = t_FileEventQueue.Take();
        if (e) value = e->Index;
        return e.has_value();
      });
  EXPECT_EQ(all, Expected());
  EXPECT_FALSE(t_FileEventAvailable);
}

// The break-key pause ends with the key typed after the break key, even
// while the producer keeps typing. The typist starts once the break key has
// been seen and taken, so the newest key at the look is the break key.
TEST(EventQueueConcurrency, BreakKeyPauseSeesTheNextKey) {
  t_Event brk;
  brk.Value = 19;
  t_KeyQueue.Append(brk);
  std::thread typist([] {
    while (!t_KeyQueue.Empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int i = 0; i < 100; ++i) {
      t_Event e;
      e.Value = 'a';
      t_KeyQueue.Append(e);
    }
  });
  // With pause true, the call waits for a further key and returns it as the second member of the
  // pair.
  auto result = t_CheckBreakKey(19, true);
  typist.join();
  EXPECT_TRUE(result.first);
  EXPECT_EQ(result.second, 'a');
}

}  // namespace
