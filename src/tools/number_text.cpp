/*
 * Turns integers and doubles into hex, decimal, size and ruler text, and reads hex and decimal
 * text back. Every hex writer goes through hexfixed, which indexes g_HexDigits by nibble; the hex
 * readers look each character up in g_HexValues, where a negative entry marks a non-digit.
 * formatnumber reparses doublestring's comma text into sign, integer and fraction, then groups
 * with dots and pads through fillfront, as padnumber does for integers.
 */
#include "tools/number_text.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "tools/conversion.h"
#include "tools/startup_tables.h"
#include "tools/unicode_text.h"

namespace {

// Keeps the low 4 × digits bits of the two's-complement value: 0x1234 with 2 digits gives the
// digits for 3 and 4, and -1 gives the digit for 15 in every place.
Bytes hexfixed(int64_t value, int digits) {
  uint64_t v = static_cast<uint64_t>(value);
  Bytes out(digits);
  for (int k = 0; k < digits; ++k) out[digits - 1 - k] = g_HexDigits[(v >> (4 * k)) & 15];
  return out;
}

String asstring(const Bytes& ascii) { return String(ascii.begin(), ascii.end()); }

// Decimal digits of a magnitude.
std::string decimaldigits(uint64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// "." in front of every digit whose distance to the end is a multiple of 3.
std::string groupdigits(const std::string& digits) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    // 1234567 becomes "1.234.567": the dots go before indices 1 and 4, where 6 and 3 digits
    // remain.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return out;
}

// Longest run of fill or zeros: a longer fill is left out, and more decimals are cut to this many.
constexpr int64_t kMaxRepeat = 32767;

// (width - length) copies of the fill scalar in front of the number text r.
std::string fillfront(const std::string& r, int64_t fill, int64_t width) {
  int64_t length = static_cast<int64_t>(r.size());  // sign, digits and dots: ASCII
  // A negative fill means none, and a text already as wide stays as it is; fill 32 with width 6
  // puts one space before "1.234".
  if (length >= width || fill < 0) return r;
  uint64_t missing = static_cast<uint64_t>(width) - static_cast<uint64_t>(length);
  if (missing > static_cast<uint64_t>(kMaxRepeat)) return r;
  uint32_t f = static_cast<uint32_t>(fill);
  std::string one;
  // A fill that is not a Unicode scalar, or is above 32 bits, is written as scalar 0.
  appendscalar(one, (fill <= 0xFFFFFFFFll && isunicodescalar(f)) ? f : 0);
  std::string out;
  out.reserve(one.size() * missing + r.size());
  for (uint64_t k = 0; k < missing; ++k) out += one;
  return out + r;
}

bool isdigitbyte(uint8_t b) { return b >= '0' && b <= '9'; }

}  // namespace

Bytes hex2bytes(int64_t value) { return hexfixed(value, 2); }
Bytes hex2bytesalt(int64_t value) { return hexfixed(value, 2); }
Bytes hex4bytes(int64_t value) { return hexfixed(value, 4); }
Bytes hex6bytes(int64_t value) { return hexfixed(value, 6); }
Bytes hex8bytes(int64_t value) { return hexfixed(value, 8); }
Bytes hex10bytes(int64_t value) { return hexfixed(value, 10); }
Bytes hex16bytes(int64_t value) { return hexfixed(value, 16); }

Bytes hexbytes(int64_t value) {
  uint64_t v = static_cast<uint64_t>(value);
  int digits = 1;
  while (digits < 16 && (v >> (4 * digits)) != 0) ++digits;
  return hexfixed(value, digits);
}

String hexbyte(int64_t value) { return asstring(hexfixed(value, 2)); }
String hex4string(int64_t value) { return asstring(hexfixed(value, 4)); }
String hex8string(int64_t value) { return asstring(hexfixed(value, 8)); }
String hex16string(int64_t value) { return asstring(hexfixed(value, 16)); }
String hexstring(int64_t value) { return asstring(hexbytes(value)); }

int64_t hexvaluebytes(const Bytes& bytes) {
  uint64_t value = 0;
  for (uint8_t b : bytes) {
    int64_t d = g_HexValues[b];
    // Stops at the first non-hex byte, so empty input gives 0; more than 16 digits wrap modulo
    // 2^64.
    if (d < 0) break;
    value = value * 16 + static_cast<uint64_t>(d);
  }
  return static_cast<int64_t>(value);
}

int64_t hexvaluestring(const String& text) {
  // Every scalar counts as the ASCII character of its low seven bits.
  uint64_t value = 0;
  for (size_t i = 0; i < text.size();) {
    int64_t d = g_HexValues[nextscalar(text, i) % 128];
    if (d < 0) break;
    value = value * 16 + static_cast<uint64_t>(d);
  }
  return static_cast<int64_t>(value);
}

bool ishexbytes(const Bytes& bytes) {
  if (bytes.empty()) return false;
  for (uint8_t b : bytes)
    if (g_HexValues[b] < 0) return false;
  return true;
}

bool ishexstring(const String& text) {
  if (text.empty()) return false;
  // Past ASCII, only the first scalar at each grapheme bound is checked, so a digit carrying a
  // combining mark still passes.
  if (isasciitext(text)) return ishexbytes(Bytes(text.begin(), text.end()));
  std::vector<size_t> bounds = graphemebounds(text);
  for (size_t k = 0; k + 1 < bounds.size(); ++k) {
    size_t i = bounds[k];
    char32_t c = nextscalar(text, i);
    if (c >= 128 || g_HexValues[c] < 0) return false;
  }
  return true;
}

bool intfrombytes(const Bytes& bytes) {
  if (bytes.empty()) return false;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (!isdigitbyte(bytes[i]) && !(i == 0 && bytes[i] == '-')) return false;
  return true;
}

int64_t intfrombytes2(const Bytes& bytes) {
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n && bytes[i] == ' ') ++i;
  bool negative = false;
  if (i < n && bytes[i] == '-') {
    negative = true;
    ++i;
    while (i < n && bytes[i] == ' ') ++i;
  }
  uint64_t value = 0;
  for (; i < n && isdigitbyte(bytes[i]); ++i) value = value * 10 + (bytes[i] - '0');
  if (negative) value = 0 - value;
  return static_cast<int64_t>(value);
}

Bytes bytesfromint(int64_t value) {
  std::string s;
  if (value < 0) {
    s = '-';
    // Negating in uint64_t keeps INT64_MIN exact: its magnitude 2^63 is printed after the minus.
    s += decimaldigits(0 - static_cast<uint64_t>(value));
  } else {
    s = decimaldigits(static_cast<uint64_t>(value));
  }
  return Bytes(s.begin(), s.end());
}

String sizestring(int64_t n) {
  auto dec = [](int64_t v) { return asstring(bytesfromint(v)); };
  // Units truncate by shifting: 1536 gives "1 KB". " B " has a trailing space so each unit takes
  // two characters; negative sizes land here too.
  if (n < (int64_t{1} << 10)) return dec(n) + " B ";
  if (n < (int64_t{1} << 20)) return dec(n >> 10) + " KB";
  if (n < (int64_t{1} << 30)) return dec(n >> 20) + " MB";
  if (n <= (int64_t{1} << 40) - 1) return dec(n >> 30) + " GB";
  return dec(n >> 40) + " TB";
}

String doublestring(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Shortest round-trip digits; the exponent form for tiny and for huge
  // magnitudes (from 2^53 on, where not every integer is exact any more).
  double magnitude = std::fabs(value);
  bool exponent = magnitude != 0 && (magnitude < 1e-4 || magnitude >= 9007199254740992.0);
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value,
                         exponent ? std::chars_format::scientific : std::chars_format::fixed);
  std::string t(buf, r.ptr);
  // The ".0" added here turns into ",0" and is dropped below, so 3.0 gives "3" and 0.0 gives "0",
  // while 2.5 gives "2,5".
  if (!exponent && t.find('.') == std::string::npos) t += ".0";
  for (char& c : t)
    if (c == '.') c = ',';
  if (t.size() >= 3 && t.compare(t.size() - 2, 2, ",0") == 0) t.resize(t.size() - 2);
  return t;
}

String formatnumber(int64_t fill, int64_t width, int64_t decimals, bool group, double value) {
  std::string t = doublestring(value);
  // "inf", "-inf" and "nan" have no digits to format.
  if (!std::isfinite(value)) return t;

  std::string mantissa = t;
  int64_t e = 0;
  if (size_t pos = t.find('e'); pos != std::string::npos) {
    mantissa = t.substr(0, pos);
    std::string exp = t.substr(pos + 1);
    if (!exp.empty() && exp[0] == '+') exp.erase(0, 1);
    e = intfrombytes2(Bytes(exp.begin(), exp.end()));
  }
  std::string sign;
  if (!mantissa.empty() && mantissa[0] == '-') {
    sign = "-";
    mantissa.erase(0, 1);
  }
  std::string integer = mantissa, fraction;
  if (size_t comma = mantissa.find(','); comma != std::string::npos) {
    integer = mantissa.substr(0, comma);
    fraction = mantissa.substr(comma + 1);
  }

  // The digits move behind "0," after -e - 1 zeros: "1,5e-05" gives integer "0" and fraction
  // "000015".
  if (e < 0) {
    int64_t zeros = -e - 1;
    std::string lead = (zeros >= 1 && zeros <= kMaxRepeat) ? std::string(zeros, '0') : "";
    lead += integer;
    lead += fraction;
    fraction = std::move(lead);
    integer.assign(1, '0');
  } else if (e > 0) {
    std::string run = integer + fraction;
    size_t keep = static_cast<size_t>(e) + 1;
    if (run.size() <= keep) {
      integer = run + std::string(keep - run.size(), '0');
      fraction.clear();
    } else {
      integer = run.substr(0, keep);
      fraction = run.substr(keep);
    }
  }

  if (group) integer = groupdigits(integer);
  // The fill goes before the sign, and width counts only the sign, integer digits and dots.
  std::string r = fillfront(sign + integer, fill, width);

  // |decimals| without overflow; more than kMaxRepeat zeros are never asked for.
  uint64_t d = decimals < 0 ? 0 - static_cast<uint64_t>(decimals) : static_cast<uint64_t>(decimals);
  if (d > static_cast<uint64_t>(kMaxRepeat)) d = kMaxRepeat;
  // The fraction is cut, not rounded, or zero-padded to |decimals| digits; a negative decimals
  // then drops trailing zeros and so acts as a maximum: 2.5 gives "2,5" with -3, "2,500" with 3
  // and "2" with 0.
  if (d < 1) {
    fraction.clear();
  } else if (fraction.size() >= d) {
    fraction.resize(d);
  } else {
    fraction.append(d - fraction.size(), '0');
  }
  if (decimals < 0)
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return fraction.empty() ? r : r + "," + fraction;
}

String padnumber(int64_t value, int64_t fill, int64_t width, bool group) {
  std::string sign;
  std::string digits;
  if (value < 0) {
    sign = "-";
    digits = decimaldigits(0 - static_cast<uint64_t>(value));
  } else {
    digits = decimaldigits(static_cast<uint64_t>(value));
  }
  if (group) digits = groupdigits(digits);
  return fillfront(sign + digits, fill, width);
}

String padnumberblank(int64_t value, int64_t width) { return padnumber(value, 32, width, true); }

String numbertext(int64_t columns, bool full, bool marks) {
  constexpr std::string_view kBlock = "....!....";
  if (columns > g_MaxRulerColumns) return std::string();
  std::string ruler;
  // Each ten-character block is "....!...." plus the last digit of its number, so columns 12
  // builds "....!....1....!....2"; columns below -9 build nothing.
  if (columns >= -9) {
    int64_t blocks = columns / 10 + 1;
    ruler.reserve(static_cast<size_t>(blocks) * 10);
    for (int64_t k = 1; k <= blocks; ++k) {
      if (!full || k <= 9) {
        ruler += kBlock;
        ruler += static_cast<char>('0' + k % 10);
      } else {
        std::string number = decimaldigits(static_cast<uint64_t>(k));
        ruler += kBlock.substr(0, 10 - std::min<size_t>(number.size(), 10));
        ruler += number;
      }
    }
  }
  auto cut = [&](int64_t from, int64_t count) {  // 0-based, clamped
    if (count < 1 || from >= static_cast<int64_t>(ruler.size())) return std::string();
    return ruler.substr(static_cast<size_t>(from), static_cast<size_t>(count));
  };
  // Without marks the text is the ruler's first columns characters ("....!....1.." for 12); with
  // marks, L and R take the two ends and the middle starts at ruler index 1 ("L...!....1.R").
  if (!marks) return columns < 1 ? std::string() : cut(0, columns);
  std::string text(1, 'L');
  text += cut(1, columns < 2 ? 0 : columns - 2);
  // With full numbers, columns 100 would end in the '1' of block 10 just before R; that digit
  // becomes a dot.
  if (columns % 10 == 0 && static_cast<uint8_t>(text.back()) >= '0') text.back() = '.';
  return text + "R";
}

int64_t absint(int64_t value) {
  if (value >= 0) return value;
  // INT64_MIN comes back as INT64_MIN, since its magnitude 2^63 does not fit.
  return static_cast<int64_t>(0 - static_cast<uint64_t>(value));
}
