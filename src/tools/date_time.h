// Date and time texts of the clock services. A 0 in a given date or time
// stands for the current value.
#pragma once

#include <array>
#include <cstdint>

#include "tools/bytes.h"

// Seconds since 2001-01-01 00:00 UTC, the absolute time of the system's clocks.
double absolutetime();

// "HH:mm:ss", or "" for an invalid time.
String timestring(const String& text);
// "dd.MM.yyyy" (year unpadded), or "" for an invalid date.
String datestring(const String& text);
// "dd.MM.yyyy HH:mm:ss" of the current local time.
String currentdatetime();
String datetimetext(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                    int64_t second);
// 0 for a month outside 1 to 12 or a year below 1.
int64_t daysinmonth(int64_t month, int64_t year);
// The first three "."-separated decimal numbers of the text (0 where missing).
std::array<int64_t, 3> splitthreenumbers(const String& text);
