/*
 * Tests the coprocessor's clock services against the host clock: the absolute time base,
 * millisecond, microsecond and nanosecond counters, 1/60 s ticks, time and date texts, and a
 * suspend call. The clock runs during each call, so every reading is bracketed by host readings
 * taken before and after. These are compared modulo the width of the registers.
 */
#include "coprocessor/cop65_clock.h"

#include <chrono>
#include <ctime>

#include "coprocessor/cop65_machine.h"
#include "tools/date_time.h"

namespace {

using namespace cop65;

class Cop65ClockTest : public Cop65Test {
 protected:
  void SetUp() override {
    Cop65Test::SetUp();
    cpu65_D = 0x0600;
    cpu65_DBR = 0x030000;
    SetDirect(158, {0x00, 0x45});  // results at $034500
  }
  // C supplies the top 16 bits, so the counter is the low 32 bits of a reading.
  static uint32_t Counter() { return static_cast<uint32_t>(cpu65_C << 16 | cpu65_B << 8 | cpu65_A); }
  // Whether v lies between the low 32 bits of two readings of a clock.
  static bool Between(int64_t before, uint32_t v, int64_t after) {
    const auto low = [](int64_t t) { return static_cast<uint32_t>(t); };
    // Unsigned subtraction keeps this right across a wrap: with before $FFFFFFFE, v = 0 and after
    // 1, the check is 2 <= 3.
    return v - low(before) <= low(after) - low(before);
  }
};

TEST_F(Cop65ClockTest, AbsoluteTimeCountsFrom2001) {
  const int64_t seconds = cpu65_AbsoluteNanoseconds() / 1000000000;
  EXPECT_NEAR(seconds, std::time(nullptr) - 978307200, 2);
}

TEST_F(Cop65ClockTest, CountersInTheAccumulator) {
  // The divisors turn nanoseconds into milliseconds, microseconds and nanoseconds for commands
  // $48, $59 and $5A.
  const std::pair<uint8_t, int64_t> counters[] = {{0x48, 1000000}, {0x59, 1000}, {0x5A, 1}};
  for (const auto& [command, divisor] : counters) {
    SCOPED_TRACE(int(command));
    const int64_t before = cpu65_AbsoluteNanoseconds() / divisor;
    Cop(command);
    const int64_t after = cpu65_AbsoluteNanoseconds() / divisor;
    EXPECT_TRUE(Between(before, Counter(), after)) << before << " " << Counter() << " " << after;
    EXPECT_LE(cpu65_C, 0xFFFF);
  }
  // Ticks of 1/60 s in Y (low) and A (high).
  const auto ticksNow = [] {
    // The 128-bit product keeps nanoseconds times 60 from overflowing 64 bits.
    return static_cast<int64_t>(static_cast<__int128>(cpu65_AbsoluteNanoseconds()) * 60 / 1000000000);
  };
  const int64_t before = ticksNow();
  Cop(0x4F);
  const int64_t after = ticksNow();
  // Compared as 16-bit values, so the tick count may wrap between the readings.
  const uint16_t ticks = static_cast<uint16_t>(cpu65_A << 8 | cpu65_Y);
  EXPECT_LE(static_cast<uint16_t>(ticks - static_cast<uint16_t>(before)),
            static_cast<uint16_t>(after - before));
}

TEST_F(Cop65ClockTest, TimeAndDateTexts) {
  const std::tuple<uint8_t, String (*)(const String&), int> cases[] = {{0x50, timestring, 8},
                                                                        {0x51, datestring, 10}};
  for (const auto& [command, text, length] : cases) {
    // A guard byte after the text proves that no terminator is written.
    Poke(0x034500 + length, {0xEE});
    String before, after;
    do {  // the clock may pass a second boundary between the readings
      before = text("");
      Cop(command);
      after = text("");
    } while (before != after);
    EXPECT_EQ(PeekText(0x034500, length), before);
    EXPECT_EQ(Peek(0x034500 + length), 0xEE);  // no terminator
  }
}

TEST_F(Cop65ClockTest, SuspendWaitsWithoutChangingTheRegisters) {
  using namespace std::chrono;
  cpu65_C = 0;
  cpu65_B = 0;
  cpu65_A = 0;
  Cop(0x57);  // returns at once
  cpu65_B = 0x13;
  cpu65_A = 0x88;  // 5000 ms asked for, one second given
  const auto start = steady_clock::now();
  Cop(0x57);
  EXPECT_GE(steady_clock::now() - start, milliseconds(1000));
  // PC has moved on by 2 from kCode, and A, B and C still hold the requested delay.
  EXPECT_EQ(machine65::Differences({.A = 0x88, .B = 0x13, .C = 0, .PC = kCode + 2}), "");
}

}  // namespace
