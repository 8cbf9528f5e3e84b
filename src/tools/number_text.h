// Hex and decimal number texts. Hex texts are upper case; the fixed-width
// writers keep only the low bits of the value. Decimal texts follow the German
// conventions of the user interface (decimal comma, "." between thousands).
#pragma once

#include <array>
#include <cstdint>

#include "tools/bytes.h"

// The upper-case hex digit of each value 0 to 15.
inline constexpr char hexdigits[] = "0123456789ABCDEF";

// The two upper-case hex digits of every byte value, for the writers of long
// hex texts (listings, object files), which write them a byte at a time.
inline constexpr std::array<std::array<char, 2>, 256> hexdigitpairs = [] {
  std::array<std::array<char, 2>, 256> pairs{};
  for (size_t b = 0; b < pairs.size(); ++b) pairs[b] = {hexdigits[b >> 4], hexdigits[b & 15]};
  return pairs;
}();

// Fixed-width hex writers: 2, 2, 4, 6, 8, 10 and 16 digits.
Bytes hex2bytes(int64_t value);
Bytes hex2bytesalt(int64_t value);
Bytes hex4bytes(int64_t value);
Bytes hex6bytes(int64_t value);
Bytes hex8bytes(int64_t value);
Bytes hex10bytes(int64_t value);
Bytes hex16bytes(int64_t value);
// All 64 bits as an unsigned number without leading zeros ("0" for 0).
Bytes hexbytes(int64_t value);

String hexbyte(int64_t value);
String hex4string(int64_t value);
String hex8string(int64_t value);
String hex16string(int64_t value);
String hexstring(int64_t value);

// Value of the leading hex digits (0 when there are none).
int64_t hexvaluebytes(const Bytes& bytes);
int64_t hexvaluestring(const String& text);
// Not empty and nothing but hex digits.
bool ishexbytes(const Bytes& bytes);
bool ishexstring(const String& text);
// Not empty and every byte a decimal digit; the first byte may be "-".
bool intfrombytes(const Bytes& bytes);
// Decimal value; blanks and "-" allowed in front.
int64_t intfrombytes2(const Bytes& bytes);

Bytes bytesfromint(int64_t value);
// "1023 B ", "1 KB", "3 MB", "2 GB", "1 TB".
String sizestring(int64_t bytecount);
// Shortest decimal text with a decimal comma; a trailing ",0" is dropped.
String doublestring(double value);
String formatnumber(int64_t fill, int64_t width, int64_t decimals, bool group, double value);
String padnumber(int64_t value, int64_t fill, int64_t width, bool group);
String padnumberblank(int64_t value, int64_t width);
// A column ruler "....!....1....!....2". A ruler is for a line of a window
// or the printer: more than g_MaxRulerColumns columns give the empty text.
inline constexpr int64_t g_MaxRulerColumns = 32767;
String numbertext(int64_t columns, bool full, bool marks);
// The absolute value; the most negative value comes back unchanged.
int64_t absint(int64_t value);
