/*
 * Checks the event queues single-threaded: taking oldest first, the available flags and the
 * current records kept in step, TakeFirst, the all-zero default record, menu events, the break-key
 * check and open-file events. Key and Menu build key records (kind 1) and menu records (kind 3).
 * Each test's expectations assume its queues start out empty.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "windows/events.h"

namespace {

t_Event Key(int64_t value) {
  // Starts from t_EventDefault, so every field other than Kind and Value is zero.
  t_Event e = t_EventDefault();
  e.Kind = 1;
  e.Value = value;
  return e;
}

t_MenuEvent Menu(const String& menu, const String& item) {
  t_MenuEvent e;
  e.Kind = 3;
  e.MenuTitle = menu;
  e.ItemTitle = item;
  return e;
}

TEST(EventQueue, TakesOldestFirstAndKeepsFlagAndCurrentInStep) {
  t_KeyQueue.Append(Key('a'));
  t_KeyQueue.Append(Key('b'));
  EXPECT_TRUE(t_KeyAvailable);
  EXPECT_EQ(t_GetKeyNoWait(), 'a');
  // The flag stays set while one record is left, and each take copies the taken record into
  // t_CurrentKey.
  EXPECT_TRUE(t_KeyAvailable);
  EXPECT_EQ(t_CurrentKey.Value, 'a');
  EXPECT_EQ(t_GetKeyNoWait(), 'b');
  EXPECT_FALSE(t_KeyAvailable);
  EXPECT_EQ(t_CurrentKey.Value, 'b');
}

TEST(EventQueue, TakeFromEmptyQueueReturnsNothingAndKeepsCurrent) {
  t_KeyQueue.Append(Key('x'));
  ASSERT_EQ(t_GetKeyNoWait(), 'x');
  // An empty queue gives -1 from t_GetKeyNoWait and no value from Take.
  EXPECT_EQ(t_GetKeyNoWait(), -1);
  EXPECT_FALSE(t_KeyQueue.Take().has_value());
  EXPECT_EQ(t_CurrentKey.Value, 'x');
  // A flag left set by mistake does not make an empty queue yield a record.
  t_KeyAvailable = true;
  // The take checks the queue itself, returns -1 and clears the stray flag.
  EXPECT_EQ(t_GetKeyNoWait(), -1);
  EXPECT_FALSE(t_KeyAvailable);
}

TEST(EventQueue, TakeFirstTakesTheOldestMatchingRecord) {
  for (uint8_t w : {1, 2, 1}) {
    t_Event e = t_EventDefault();
    e.Window = w;
    // Index is the queue size before the append, so the records are 0, 1 and 2, with windows 1, 2
    // and 1.
    e.Index = t_MouseQueue.Size();
    t_MouseQueue.Append(e);
  }
  auto taken = t_MouseQueue.TakeFirst([](const t_Event& e) { return e.Window == 2; });
  ASSERT_TRUE(taken);
  // Only record 1 has window 2, and taking it also makes it t_CurrentMouse.
  EXPECT_EQ(taken->Index, 1);
  EXPECT_EQ(t_CurrentMouse.Index, 1);
  EXPECT_FALSE(t_MouseQueue.TakeFirst([](const t_Event& e) { return e.Window == 5; }));
  // A TakeFirst with no match removes nothing, so both remaining records stay and the flag stays
  // set.
  EXPECT_EQ(t_MouseQueue.Size(), 2u);
  EXPECT_TRUE(t_MouseAvailable);
}

TEST(EventQueue, DefaultRecordIsAllZero) {
  t_Event e = t_EventDefault();
  EXPECT_EQ(e, t_Event{});
  EXPECT_EQ(e.Kind, 0);
  EXPECT_TRUE(e.Description.empty());
  EXPECT_FALSE(e.FunctionKeyPressed);
}

TEST(MenuEvents, GetMenuEventTakesOldestAndGivesEmptyTextsWhenNone) {
  // An empty menu queue gives a pair of empty texts.
  EXPECT_EQ(t_GetMenuEvent(), (std::pair<String, String>{"", ""}));
  t_MenuQueue.Append(Menu("Ausführung", "Stop"));
  t_MenuQueue.Append(Menu("Ausführung", "NMI"));
  EXPECT_EQ(t_GetMenuEvent(), (std::pair<String, String>{"Ausführung", "Stop"}));
  EXPECT_EQ(t_CurrentMenuEvent.ItemTitle, "Stop");
  EXPECT_TRUE(t_MenuAvailable);
  // t_TakeMenuEvent moves the next record into t_CurrentMenuEvent and reports whether there was
  // one; on an empty queue it returns false and keeps the current record.
  EXPECT_TRUE(t_TakeMenuEvent());
  EXPECT_EQ(t_CurrentMenuEvent.ItemTitle, "NMI");
  EXPECT_FALSE(t_MenuAvailable);
  EXPECT_FALSE(t_TakeMenuEvent());
  EXPECT_EQ(t_CurrentMenuEvent.ItemTitle, "NMI");
}

TEST(BreakKey, NoKeyOrAnotherNewestKeyLeavesTheQueueAlone) {
  EXPECT_EQ(t_CheckBreakKey(19, true), (std::pair<bool, int64_t>{false, 0}));
  t_KeyQueue.Append(Key(19));
  t_KeyQueue.Append(Key('a'));
  // Only the newest key is checked: the break key sits behind 'a', so the result is (false, 0) and
  // both keys stay queued.
  EXPECT_EQ(t_CheckBreakKey(19, true), (std::pair<bool, int64_t>{false, 0}));
  EXPECT_EQ(t_KeyQueue.Size(), 2u);
}

TEST(BreakKey, WithoutPauseDiscardsEveryKey) {
  t_KeyQueue.Append(Key('a'));
  t_KeyQueue.Append(Key('b'));
  t_KeyQueue.Append(Key(19));
  // Without pause the result is (true, 0), and the keys queued before the break key are discarded
  // as well.
  EXPECT_EQ(t_CheckBreakKey(19, false), (std::pair<bool, int64_t>{true, 0}));
  EXPECT_EQ(t_KeyQueue.Size(), 0u);
  EXPECT_FALSE(t_KeyAvailable);
}

TEST(BreakKey, PauseEndsWithTheNextKeyWhichIsConsumed) {
  t_KeyQueue.Append(Key('a'));
  t_KeyQueue.Append(Key('b'));
  t_KeyQueue.Append(Key(19));
  std::thread typist([] {
    // The delay makes t_CheckBreakKey wait in its pause until 'q' arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    t_KeyQueue.Append(Key('q'));
  });
  auto result = t_CheckBreakKey(19, true);
  typist.join();
  EXPECT_EQ(result, (std::pair<bool, int64_t>{true, 'q'}));
  EXPECT_EQ(t_KeyQueue.Size(), 0u);
  EXPECT_FALSE(t_KeyAvailable);
  // The key that ends the pause is taken off the queue and becomes t_CurrentKey.
  EXPECT_EQ(t_CurrentKey.Value, 'q');
}

TEST(BreakKey, PauseEndsWithAMenuCommandEvenWhenSomeoneTookIt) {
  t_KeyQueue.Append(Key(19));
  std::thread menu([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    t_MenuQueue.Append(Menu("Ausführung", "Stop"));
    // The record is gone from the queue again at once, yet the pause must still end, with 0 as its
    // key.
    t_TakeMenuEvent();  // the run loop takes it at once
  });
  auto result = t_CheckBreakKey(19, true);
  menu.join();
  EXPECT_EQ(result, (std::pair<bool, int64_t>{true, 0}));
}

TEST(OpenFileEvents, PostQueuesPathWithItsKind) {
  t_PostOpenFileEvent("/", 0);
  t_PostOpenFileEvent("/no/such/file.asm", 0);
  // An existing folder, a path that does not exist, and an empty path.
  t_PostOpenFileEvent("", 0);
  EXPECT_TRUE(t_FileEventAvailable);
  auto folder = t_FileEventQueue.Take(), missing = t_FileEventQueue.Take(),
       empty = t_FileEventQueue.Take();
  ASSERT_TRUE(folder && missing && empty);
  EXPECT_EQ(folder->Kind, 4);
  EXPECT_EQ(folder->Description, "/");
  // The test expects Value to be 2 for the folder, 0 for the missing file and -1 for the empty
  // path.
  EXPECT_EQ(folder->Value, 2);
  EXPECT_EQ(missing->Value, 0);
  EXPECT_EQ(empty->Value, -1);
  EXPECT_GT(folder->Time, 0);
  EXPECT_FALSE(t_FileEventAvailable);
  // The three takes emptied the queue in posting order, so the flag is clear and a further take
  // gives nothing.
  EXPECT_FALSE(t_FileEventQueue.Take());
}

}  // namespace
