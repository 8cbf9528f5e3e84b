/*
 * Checks t_TranslateKey, which turns a key code, its characters and a flag word either into a
 * queued value or into nothing. It also checks t_KeyEventHandler and viewFlagsChanged, which pass
 * a host key event through that translation into t_KeyQueue and the global t_ModifierFlags.
 * kKeyCases covers each key table row, the neighbouring cases that fall back to the generic rule,
 * and plain generic keys. The handler tests then inspect the full queued record. The queue,
 * t_KeyAvailable, t_CurrentKey and t_ModifierFlags are global, so each handler test takes back
 * what it queued.
 */
#include <gtest/gtest.h>

#include "windows/key_events.h"

namespace {

// Same bit positions as kShiftBit and its neighbours in host_keys_test.cpp.
constexpr uint64_t kShift = 1u << 17, kControl = 1u << 18, kOption = 1u << 19,
                   kCommand = 1u << 20, kFn = 1u << 23;

// When Queued is false, Value, Cursor and Function are not checked.
struct KeyCase {
  int64_t KeyCode;
  const char* Characters;
  uint64_t Flags;
  bool Queued;
  int64_t Value;
  bool Cursor = false;
  bool Function = false;
};

// Every row of the key table, the cases around it, and the generic rule.
const KeyCase kKeyCases[] = {
    {0, "\u00e5", kOption, true, 0xB0},     {0, "a", 0, true, 'a'},
    {1, "\u201a", kOption, true, 0xA8},     {2, "\u2202", kOption, true, 0xAD},
    {3, "\u0192", kOption, true, 0x82},     {4, "\u00aa", kOption, true, 0x83},
    {7, "\u2248", kOption, true, 0x84},     {9, "\u221a", kOption, true, 0xFD},
    {10, "", 0, true, 0x5E},                {10, "\u00a7", 0, true, 0xA7},
    {11, "\u222b", kOption, true, 0xDE},    {13, "\u2211", kOption, true, 0xDD},
    {14, "\u20ac", kOption, true, 0xA4},    {12, "\u20ac", kOption, false, 0},
    {16, "\u03a9", kOption, true, 0x80},    {17, "\u2020", kOption, true, 0xBD},
    {19, "\u201c", kOption, true, 0xA3},    {24, "", 0, true, 0xB4},
    {24, "", kShift, true, 0x60},           {24, "=", 0, true, '='},
    {27, "\u00bf", kOption, true, 0xA6},    {29, "\u2260", kOption, true, 0xAC},
    {32, "", kOption, true, 0xAF},          {33, "\u2022", kOption, true, 0xB8},
    {34, "\u2044", kOption, true, 0x81},    {35, "\u03c0", kOption, true, 0xF0},
    {35, "\u220f", kOption | kShift, true, 0xD0},
    {37, "\x0c", kOption | kControl, true, 0x00},
    {37, "\x0c", kControl, true, 0x0C},     {38, "\u00ba", kOption, true, 0xB7},
    {40, "\u2206", kOption, true, 0xFE},    {41, "\u0153", kOption, true, 0xBE},
    {42, "\u2018", kOption, true, 0xB4},    {43, "\u221e", kOption, true, 0xFF},
    {44, "\u2013", kOption, true, 0x9A},    {45, "", kOption, true, 0x7E},
    {45, "", 0, true, 0},                   {47, "\u2026", kOption, true, 0xBF},
    {48, "\x19", kShift, true, 0x14},       {48, "\t", 0, true, 9},
    {50, "\u2264", kOption, true, 0xC5},    {50, "\u2265", kOption | kShift, true, 0xC6},
    {51, "\x7f", 0, true, 0x7F},            {51, "\x08", kControl, true, 0x7F},
    {71, "\uf739", 0, true, 0x1B},          {76, "\x03", 0, true, 0x0D},
    {82, "0", kOption, true, 0xD8},         {83, "1", kOption, true, 0xB9},
    {84, "2", kOption, true, 0xB2},         {85, "3", kOption, true, 0xB3},
    {86, "4", kOption, true, 0xAA},         {87, "5", kOption, true, 0xD7},
    {88, "6", kOption, true, 0xBA},         {89, "7", kOption, true, 0xE5},
    {91, "8", kOption, true, 0xE6},         {92, "9", kOption, true, 0xBC},
    {91, "8", kOption | kControl, true, 0xE6},
    {89, "7", kControl, false, 0},          {91, "8", kControl, false, 0},
    {92, "9", kControl, false, 0},          {91, "8", 0, true, '8'},
    {115, "\uf729", 0, true, 2, true},      {116, "\uf72c", 0, true, 18, true},
    {117, "\uf728", 0, true, 7},            {119, "\uf72b", 0, true, 5, true},
    {121, "\uf72d", 0, true, 3, true},      {123, "\uf702", 0, true, 8, true},
    {124, "\uf703", 0, true, 21, true},     {125, "\uf701", 0, true, 10, true},
    {126, "\uf700", 0, true, 11, true},     {4, "\x08", kControl, true, 8},
    // Generic rule.
    {122, "\uf704", kFn, true, 129, false, true},
    {111, "\uf70f", kFn, true, 140, false, true},
    {0, "A", kShift, true, 'A'},            {12, "\u00fc", 0, true, 0xFC},
    {12, "\u0100", 0, false, 0},            {12, "\uf703", 0, false, 0},
    {127, "\u00e4", 0, true, 0xE4},         {200, "", 0, true, 0},
    {8, "c", kCommand, true, 'c'},
};

// A table row applies only with its exact characters and flags; otherwise the generic rule takes
// over. For example, key code 10 gives 0x5E with "" but 0xA7 with "§", and 45 gives 0x7E with
// option but 0 without it. Generically a character up to U+00FF queues its own code, while "€" on
// key code 12 or a private-use character queues nothing. F1 and F12 give 129 and 140.
TEST(KeyTranslation, KeyTableAndGenericRule) {
  for (const KeyCase& c : kKeyCases) {
    t_KeyTranslation key = t_TranslateKey(c.KeyCode, c.Characters, c.Flags);
    SCOPED_TRACE("key code " + std::to_string(c.KeyCode) + " \"" + c.Characters + "\"");
    EXPECT_EQ(key.Queued, c.Queued);
    // Unqueued cases carry no value worth comparing, so the rest of the checks are skipped.
    if (!c.Queued) continue;
    EXPECT_EQ(key.Value, c.Value);
    EXPECT_EQ(key.CursorKey, c.Cursor);
    EXPECT_EQ(key.FunctionKey, c.Function);
  }
}

// Only control alone redirects. The same keys with control plus option, or with no flags, carry no
// redirect target, and option plus control 8 queues 0xE6 instead.
TEST(KeyTranslation, ControlKeypadRedirectsOutput) {
  EXPECT_EQ(t_TranslateKey(89, "7", kControl).Redirect, 0);
  EXPECT_EQ(t_TranslateKey(91, "8", kControl).Redirect, 2);
  EXPECT_EQ(t_TranslateKey(92, "9", kControl).Redirect, 1);
  EXPECT_FALSE(t_TranslateKey(92, "9", kControl | kOption).Redirect.has_value());
  EXPECT_FALSE(t_TranslateKey(92, "9", 0).Redirect.has_value());
}

// Mods is the flag word shifted right by 16, so the caps bit 16 lands in bit 0 and bit 30 passes
// into Mods without setting any named bool. The window number comes from the first argument.
// Taking the record empties the queue, and t_CurrentKey must equal the record taken.
TEST(KeyEventHandler, QueuesTheRecordWithAllFields) {
  const uint64_t flags = kOption | kShift | (1u << 16) | (1u << 21) | (1u << 22) | kFn | 1u << 30;
  t_KeyEventHandler(3, HostKeyEvent{0, "\u00e5", flags});
  ASSERT_TRUE(t_KeyAvailable);
  auto record = t_KeyQueue.Take();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Kind, 1);
  EXPECT_EQ(record->Index, 0);
  EXPECT_EQ(record->Description, "\u00e5");
  EXPECT_EQ(record->Value, 0xB0);
  EXPECT_EQ(record->Mods, static_cast<int64_t>(flags >> 16));
  EXPECT_EQ(record->Window, 3);
  EXPECT_GT(record->Time, 0);
  EXPECT_EQ(record->WindowX, 0);
  EXPECT_EQ(record->ClickX, 0);
  EXPECT_FALSE(record->CloseBox);
  EXPECT_TRUE(record->CapsLockPressed);
  EXPECT_TRUE(record->ShiftPressed);
  EXPECT_FALSE(record->ControlPressed);
  EXPECT_TRUE(record->OptionPressed);
  EXPECT_FALSE(record->CommandPressed);
  EXPECT_TRUE(record->NumericPadPressed);
  EXPECT_TRUE(record->HelpPressed);
  EXPECT_TRUE(record->FnPressed);
  EXPECT_FALSE(record->CursorKeyPressed);
  EXPECT_FALSE(record->FunctionKeyPressed);
  EXPECT_FALSE(t_KeyAvailable);
  EXPECT_EQ(t_CurrentKey, *record);
}

// Left arrow and control-H both queue 8. Only the arrow sets CursorKeyPressed, so that flag is the
// only way to tell them apart. F1 sets FunctionKeyPressed.
TEST(KeyEventHandler, CursorAndFunctionKeysAreMarked) {
  t_KeyEventHandler(0, HostKeyEvent{123, "\uf702", kFn});
  t_KeyEventHandler(0, HostKeyEvent{4, "\x08", kControl});
  t_KeyEventHandler(0, HostKeyEvent{122, "\uf704", kFn});
  auto left = t_KeyQueue.Take(), controlh = t_KeyQueue.Take(), f1 = t_KeyQueue.Take();
  ASSERT_TRUE(left && controlh && f1);
  EXPECT_EQ(left->Value, 8);
  EXPECT_TRUE(left->CursorKeyPressed);
  EXPECT_EQ(controlh->Value, 8);
  EXPECT_FALSE(controlh->CursorKeyPressed);
  EXPECT_EQ(f1->Value, 129);
  EXPECT_TRUE(f1->FunctionKeyPressed);
}

// Even when nothing is queued, the event's modifier bits still reach t_ModifierFlags.
TEST(KeyEventHandler, UnmappedCharacterQueuesNothingButStoresModifiers) {
  t_KeyEventHandler(12, HostKeyEvent{12, "\u20ac", kOption | kCommand});
  EXPECT_FALSE(t_KeyAvailable);
  EXPECT_EQ(t_KeyQueue.Size(), 0u);
  EXPECT_TRUE(t_ModifierFlags.Option);
  EXPECT_TRUE(t_ModifierFlags.Command);
  EXPECT_FALSE(t_ModifierFlags.Shift);
}

// Each flag word replaces all six stored flags, not only the bits it sets. Function is shown only
// with fn, pad and help together, so this does not tell which bit sets it; nothing is ever queued.
TEST(KeyEventHandler, ModifierChangesStoreTheSixFlags) {
  struct {
    uint64_t Flags;
    bool Caps, Shift, Control, Option, Command, Function;
  } cases[] = {
      {0, false, false, false, false, false, false},
      {1u << 16, true, false, false, false, false, false},
      {kShift, false, true, false, false, false, false},
      {kControl, false, false, true, false, false, false},
      {kOption, false, false, false, true, false, false},
      {kCommand, false, false, false, false, true, false},
      {kFn | (1u << 21) | (1u << 22), false, false, false, false, false, true},
  };
  for (const auto& c : cases) {
    viewFlagsChanged(HostKeyEvent{0, "", c.Flags});
    EXPECT_EQ(t_ModifierFlags.CapsLock, c.Caps);
    EXPECT_EQ(t_ModifierFlags.Shift, c.Shift);
    EXPECT_EQ(t_ModifierFlags.Control, c.Control);
    EXPECT_EQ(t_ModifierFlags.Option, c.Option);
    EXPECT_EQ(t_ModifierFlags.Command, c.Command);
    EXPECT_EQ(t_ModifierFlags.Function, c.Function);
  }
  EXPECT_EQ(t_KeyQueue.Size(), 0u);
}

}  // namespace
