/*
 * Reads the system clock and builds date and time texts. timestring and datestring first turn
 * commas and colons into dots and split the input at the dots. Each part given as 0 or missing
 * takes the current local value. The ranges are then checked and the result formatted.
 * currentdatetime supplies those current values through datetimetext.
 */
#include "tools/date_time.h"

#include <chrono>
#include <ctime>

#include "tools/number_text.h"

double absolutetime() {
  // Seconds from the Unix epoch to 2001-01-01 00:00 UTC.
  constexpr double kUnixTo2001 = 978307200.0;
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count() - kUnixTo2001;
}

namespace {

String replaced(String text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
  return text;
}

// "0" in front, the last two characters kept.
String twodigits(int64_t value) {
  Bytes digits = bytesfromint(value);
  String text(1, '0');
  text.append(digits.begin(), digits.end());
  // 7 gives "07"; 123 gives "23".
  return text.substr(text.size() - 2);
}

}  // namespace

std::array<int64_t, 3> splitthreenumbers(const String& text) {
  // The padding lets a text with fewer parts run short: "12" is read as "12...", giving 12, 0, 0.
  String padded = text + "...";
  std::array<int64_t, 3> numbers{};
  size_t start = 0;
  for (int64_t& number : numbers) {
    size_t dot = padded.find('.', start);  // always found: three dots were appended
    number = intfrombytes2(Bytes(padded.begin() + start, padded.begin() + dot));
    start = dot + 1;
  }
  return numbers;
}

int64_t daysinmonth(int64_t month, int64_t year) {
  if (month < 1 || month > 12 || year < 1) return 0;
  if (month == 2) {
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
  return 31;
}

String datetimetext(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                    int64_t second) {
  auto pad = [](int64_t value, int64_t width) { return padnumber(value, '0', width, false); };
  return pad(day, 2) + "." + pad(month, 2) + "." + pad(year, 4) + " " + pad(hour, 2) + ":" +
         pad(minute, 2) + ":" + pad(second, 2);
}

String currentdatetime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0.
  return datetimetext(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec);
}

String timestring(const String& text) {
  // The characters from index 11 on are the "HH:mm:ss" part of "dd.MM.yyyy HH:mm:ss".
  auto [h0, m0, s0] = splitthreenumbers(replaced(currentdatetime().substr(11), ':', '.'));
  auto [h, m, s] = splitthreenumbers(replaced(replaced(text, ',', '.'), ':', '.'));
  // An explicit 0 also takes the current value: "0:30" keeps the current hour and second, with
  // minute 30.
  int64_t hour = h != 0 ? h : h0;
  int64_t minute = m != 0 ? m : m0;
  int64_t second = s != 0 ? s : s0;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return "";
  return twodigits(hour) + ":" + twodigits(minute) + ":" + twodigits(second);
}

String datestring(const String& text) {
  auto [d0, mo0, y0] = splitthreenumbers(currentdatetime().substr(0, 10));
  auto [d, mo, y] = splitthreenumbers(replaced(text, ',', '.'));
  int64_t day = d != 0 ? d : d0;
  int64_t month = mo != 0 ? mo : mo0;
  int64_t year = y != 0 ? y : y0;
  // A bad month gives 0 days, so every day fails; "29.2.2023" fails because February 2023 has 28
  // days.
  if (day < 1 || year < 1 || month < 1 || month > 12 || day > daysinmonth(month, year)) return "";
  Bytes yeardigits = bytesfromint(year);
  return twodigits(day) + "." + twodigits(month) + "." + String(yeardigits.begin(), yeardigits.end());
}
