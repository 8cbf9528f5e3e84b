/*
 * Checks the date and time helpers against tables of inputs and expected results. The tables cover
 * month lengths, splitting text into three numbers, fixed-width formatting, and parsing of time
 * and date text, where an empty field or a field of 0 takes the clock's current value.
 */
#include <gtest/gtest.h>

#include <regex>

#include "tools/date_time.h"

namespace {

TEST(DateTime, DaysInMonth) {
  struct Case {
    // 1900 has 28 February days and 2000 has 29, so the table covers both century rules; month 0
    // or 13 and year 0 or below give 0.
    int64_t month, year, days;
  } cases[] = {
      {1, 2024, 31}, {2, 2023, 28}, {2, 2024, 29}, {2, 1900, 28}, {2, 2000, 29}, {4, 2024, 30},
      {6, 1, 30},    {9, 5, 30},    {11, 5, 30},   {12, 5, 31},   {0, 2024, 0},  {13, 2024, 0},
      {1, 0, 0},     {1, -4, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(daysinmonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(DateTime, SplitThreeNumbers) {
  struct Case {
    const char* text;
    // The table expects dots to end fields and each field to be read from its leading number
    // ("08a" gives 8, "x7" gives 0); a minus set apart from its digits still counts, a plus is not
    // read, and a fourth field is dropped.
    std::array<int64_t, 3> numbers;
  } cases[] = {
      {"1.2.3", {1, 2, 3}},       {"", {0, 0, 0}},           {" 12. - 5.x7", {12, -5, 0}},
      {"7", {7, 0, 0}},           {"1.2.3.4", {1, 2, 3}},    {"..9", {0, 0, 9}},
      {"08a.1 2.+3", {8, 1, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitthreenumbers(c.text), c.numbers) << c.text;
}

TEST(DateTime, DateTimeText) {
  EXPECT_EQ(datetimetext(2024, 3, 5, 9, 7, 2), "05.03.2024 09:07:02");
  // Day, month and time are padded to two digits and the year to at least four, so 12345 stays
  // whole.
  EXPECT_EQ(datetimetext(5, 12, 31, 23, 59, 59), "31.12.0005 23:59:59");
  EXPECT_EQ(datetimetext(12345, 1, 1, 0, 0, 0), "01.01.12345 00:00:00");
}

TEST(DateTime, CurrentDateTimeHasItsForm) {
  EXPECT_TRUE(std::regex_match(currentdatetime(), std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)")));
}

// Values that the current clock fills in are checked against the clock read
// just before and just after, so a second boundary cannot make them flaky.
TEST(DateTime, TimeString) {
  struct Case {
    const char* text;
    const char* out;
  } cases[] = {{"25:00:00", ""}, {"12,5,7", "12:05:07"}, {"23:59:59", "23:59:59"}, {"12:60:1", ""},
               {"-1:5:5", ""},   {"1:2:-3", ""},         {"7.8.9", "07:08:09"}};
  for (const auto& c : cases) EXPECT_EQ(timestring(c.text), c.out) << c.text;

  // In "DD.MM.YYYY hh:mm:ss", position 11 starts the time and position 17 the seconds.
  String before = currentdatetime().substr(11);
  String now = timestring("");
  String after = currentdatetime().substr(11);
  EXPECT_TRUE(now == before || now == after) << now;

  before = currentdatetime().substr(17);
  String half = timestring("12:30");
  after = currentdatetime().substr(17);
  EXPECT_EQ(half.substr(0, 6), "12:30:");
  EXPECT_TRUE(half.substr(6) == before || half.substr(6) == after) << half;

  String midnight = timestring("0:0:0");  // 0 stands for the current value
  EXPECT_EQ(midnight.size(), 8u);
}

TEST(DateTime, DateString) {
  struct Case {
    const char* text;
    const char* out;
  } cases[] = {{"29.2.2023", ""},           {"29.2.2024", "29.02.2024"}, {"31.4.2024", ""},
               {"1.1.5", "01.01.5"},        {"1,12,1999", "01.12.1999"}, {"32.1.2024", ""},
               {"1.13.2024", ""},           {"-1.1.2024", ""},           {"31.12.12345", "31.12.12345"}};
  for (const auto& c : cases) EXPECT_EQ(datestring(c.text), c.out) << c.text;

  String before = currentdatetime().substr(0, 10);
  String today = datestring("");
  String after = currentdatetime().substr(0, 10);
  EXPECT_TRUE(today == before || today == after) << today;
}

}  // namespace
