/*
 * Checks the number helpers: hex writers, readers and tests, decimal parsing and formatting with a
 * comma for decimals and dots for grouping, column rulers, the startup hex tables and two 64-bit
 * arithmetic helpers. Most tests run a table of cases through one function and stream the input on
 * failure, so the failing row can be found.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "support/log_capture.h"
#include "tools/conversion.h"
#include "tools/number_text.h"
#include "tools/startup_tables.h"

namespace {

// Turns a Bytes result into a String, so it can be compared with a literal.
String str(const Bytes& b) { return String(b.begin(), b.end()); }

// A fixed-width writer keeps only the low four bits per digit. hex2bytes(0x1FF) drops the 1 and
// gives FF, and -1 fills every digit with F. hexbytes has no fixed width and writes 0 as one
// digit.
TEST(HexWriters, FixedWidthKeepsLowBits) {
  struct Case {
    Bytes (*writer)(int64_t);
    int64_t value;
    const char* out;
  } cases[] = {
      {hex2bytes, 0x1FF, "FF"},
      {hex2bytesalt, 0x1AB, "AB"},
      {hex4bytes, -1, "FFFF"},
      {hex4bytes, 0xBEEF, "BEEF"},
      {hex6bytes, 0x1234567, "234567"},
      {hex8bytes, 0x123456789A, "3456789A"},
      {hex8bytes, 0, "00000000"},
      {hex10bytes, -1, "FFFFFFFFFF"},
      {hex16bytes, 1, "0000000000000001"},
      {hex16bytes, LLONG_MIN, "8000000000000000"},
      {hexbytes, 0, "0"},
      {hexbytes, 0x1000, "1000"},
      {hexbytes, 0xABCDEF, "ABCDEF"},
      {hexbytes, -1, "FFFFFFFFFFFFFFFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(str(c.writer(c.value)), c.out) << c.value;
}

TEST(HexWriters, StringForms) {
  EXPECT_EQ(hexbyte(0x3AB), "AB");
  EXPECT_EQ(hex4string(0x12345), "2345");
  EXPECT_EQ(hex8string(-2), "FFFFFFFE");
  EXPECT_EQ(hex16string(0xFF), "00000000000000FF");
  EXPECT_EQ(hexstring(0), "0");
  EXPECT_EQ(hexstring(0x7F0), "7F0");
}

// Reading stops at the first byte that is not a hex digit, so G1 and the empty input give 0. With
// seventeen digits the leading 1 is shifted out of the 64 bits, and sixteen Fs wrap to -1.
TEST(HexReaders, LeadingDigits) {
  struct Case {
    Bytes in;
    int64_t out;
  } cases[] = {
      {B("1aG"), 26},
      {B("G1"), 0},
      {B(""), 0},
      {B("ffff"), 0xFFFF},
      {B("12345678123456789"), 0x2345678123456789},  // seventeen digits: the last sixteen
      {B("FFFFFFFFFFFFFFFF"), -1},
      {B("7 8"), 7},
  };
  for (const auto& c : cases) EXPECT_EQ(hexvaluebytes(c.in), c.out) << str(c.in);
}

// Each scalar is taken modulo 128 before it is read as a digit: U+00B1 is 177, 177 - 128 = 49, the
// code of '1', so "1±" reads as 0x11 = 17.
TEST(HexReaders, StringTakesScalarsModulo128) {
  EXPECT_EQ(hexvaluestring("ff"), 255);
  EXPECT_EQ(hexvaluestring("1\u00B1"), 17);   // U+00B1 counts as "1"
  EXPECT_EQ(hexvaluestring("\u00C1"), 10);    // U+00C1 counts as "A"
  EXPECT_EQ(hexvaluestring(""), 0);
  EXPECT_EQ(hexvaluestring("x1"), 0);
}

TEST(HexTests, IsHex) {
  struct Case {
    const char* in;
    bool out;
  } cases[] = {{"", false}, {"0aF", true}, {"0x1", false}, {"12 3", false}, {"\u00B1", false}, {"g", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(ishexbytes(B(c.in)), c.out) << c.in;
    EXPECT_EQ(ishexstring(c.in), c.out) << c.in;
  }
}

// intfrombytes tells whether the whole text is an integer, and intfrombytes2 gives the value read
// from its front. A lone '-' counts as an integer, '+' is no sign, and digits past 64 bits wrap:
// 18446744073709551617 is 2^64 + 1 and reads as 1.
TEST(DecimalReaders, IntFromBytes) {
  struct Case {
    const char* in;
    bool isint;
    int64_t value;
  } cases[] = {
      {"", false, 0},       {"-", true, 0},         {"--1", false, 0},
      {"1-2", false, 1},    {"12abc", false, 12},   {"  - 7", false, -7},
      {"+5", false, 0},     {"   ", false, 0},      {"0042", true, 42},
      {"-9223372036854775808", true, LLONG_MIN},
      {"18446744073709551617", true, 1},  // wraps around
  };
  for (const auto& c : cases) {
    EXPECT_EQ(intfrombytes(B(c.in)), c.isint) << c.in;
    EXPECT_EQ(intfrombytes2(B(c.in)), c.value) << c.in;
  }
}

// LLONG_MIN has no positive counterpart: its digits must be written without negating it, and
// absint returns it unchanged.
TEST(DecimalWriters, BytesFromIntAndAbs) {
  EXPECT_EQ(str(bytesfromint(0)), "0");
  EXPECT_EQ(str(bytesfromint(1234)), "1234");
  EXPECT_EQ(str(bytesfromint(-56)), "-56");
  EXPECT_EQ(str(bytesfromint(LLONG_MIN)), "-9223372036854775808");
  EXPECT_EQ(absint(-5), 5);
  EXPECT_EQ(absint(7), 7);
  EXPECT_EQ(absint(LLONG_MIN), LLONG_MIN);
}

// Each unit is 1024 times the one before, and the result is cut, not rounded: 1048575 bytes is
// 1023.999 KB and shows as 1023 KB. The byte unit carries a trailing space, so every unit is two
// characters wide.
TEST(DecimalWriters, SizeString) {
  struct Case {
    int64_t in;
    const char* out;
  } cases[] = {
      {0, "0 B "},           {1023, "1023 B "},        {1024, "1 KB"},
      {1048575, "1023 KB"},  {1048576, "1 MB"},        {(1ll << 30) - 1, "1023 MB"},
      {1ll << 30, "1 GB"},   {(1ll << 40) - 1, "1023 GB"}, {1ll << 40, "1 TB"},
      {-5, "-5 B "},
  };
  for (const auto& c : cases) EXPECT_EQ(sizestring(c.in), c.out) << c.in;
}

TEST(DecimalWriters, DoubleString) {
  struct Case {
    double in;
    const char* out;
  } cases[] = {
      {1.0, "1"},      {2.5, "2,5"},    {-0.0, "-0"},   {100.0, "100"},  {0.25, "0,25"},
      {0.1, "0,1"},    {-3.75, "-3,75"}, {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"}, {std::nan(""), "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(doublestring(c.in), c.out) << c.in;
  // The exponent form, where it is used, keeps "e" and its sign.
  EXPECT_NE(doublestring(1e-5).find('e'), String::npos);
  EXPECT_NE(doublestring(1e20).find("e+"), String::npos);
}

// Each row gives fill code, width, decimals, grouping and value. A negative decimals count acts as
// a maximum and drops trailing zeros: -3 turns 2.5 into 2,5 and 7.0 into 7, where 3 gives 2,500.
// Fill goes in front of the sign, so -12 at width 5 with '0' gives 00-12.
TEST(DecimalWriters, FormatNumber) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int64_t fill, width, decimals;
    bool group;
    double value;
    const char* out;
  } cases[] = {
      {32, 1, 2, false, 4.11, "4,11"},
      {32, 1, -2, true, 16384.0, "16.384"},
      {32, 1, 1, true, 0.5, "0,5"},
      {32, 8, 2, true, -1234.5, "  -1.234,50"},
      {48, 6, 0, false, 42.9, "000042"},
      {32, 1, -8, false, 0.000015, "0,000015"},
      {32, 1, 0, true, 1e16, "10.000.000.000.000.000"},
      {32, 1, 3, false, 2.5, "2,500"},
      {32, 1, -3, false, 2.5, "2,5"},
      {32, 1, -3, false, 7.0, "7"},
      {48, 5, 0, false, -12.0, "00-12"},
      {32, 1, 2, false, 1.239, "1,23"},           // cut, never rounded
      {32, 1, 4, true, 1.5e20, "150.000.000.000.000.000.000,0000"},
      {32, 1, 3, false, 1.25e-7, "0,000"},
      {32, 1, -12, false, 1.25e-7, "0,000000125"},
      {-1, 9, 0, false, 5.0, "5"},                // negative fill adds nothing
      {32, 40000, 0, false, 5.0, "5"},            // more than 32767 fill characters
      {0x20AC, 3, 0, false, 5.0, "\u20AC\u20AC5"},
      {32, 1, 2, false, inf, "inf"},
      {32, 1, 2, false, -inf, "-inf"},            // no digit steps for -inf
      {48, 9, -2, true, -inf, "-inf"},
      {32, 1, 2, false, std::nan(""), "nan"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatnumber(c.fill, c.width, c.decimals, c.group, c.value), c.out)
        << c.value << " decimals " << c.decimals;
  // A fill code that is no scalar fills with U+0000.
  EXPECT_EQ(formatnumber(0xD800, 2, 0, false, 5.0), String("\0" "5", 2));
}

// LLONG_MIN, a maximum that drops trailing zeros, still gives 1,5. LLONG_MAX is held at 32767
// decimals, so the text is "1," plus 32767 digits.
TEST(DecimalWriters, FormatNumberBoundsHugeDecimals) {
  EXPECT_EQ(formatnumber(32, 1, LLONG_MIN, false, 1.5), "1,5");
  EXPECT_EQ(formatnumber(32, 1, LLONG_MAX, false, 1.5).size(), 2u + 32767u);
}

// A width smaller than the number cuts nothing, as 123 at width 2 shows.
TEST(DecimalWriters, PadNumber) {
  struct Case {
    int64_t value, fill, width;
    bool group;
    const char* out;
  } cases[] = {
      {1234567, 32, 12, true, "   1.234.567"},
      {1234567, 32, 1, false, "1234567"},
      {-12, 48, 5, false, "00-12"},
      {-1234, 32, 0, true, "-1.234"},
      {7, 48, 2, false, "07"},
      {123, 48, 2, false, "123"},
      {LLONG_MIN, 32, 0, false, "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(padnumber(c.value, c.fill, c.width, c.group), c.out) << c.value;
  EXPECT_EQ(padnumberblank(1234, 7), "  1.234");
}

// The ruler puts '.' in most columns, '!' at every fifth and the tens digit at every tenth. The
// third argument swaps the first and last columns for L and R. With the second argument set, tens
// from 10 up are written in full and end at their column, so "10" ends at column 100.
TEST(DecimalWriters, NumberText) {
  EXPECT_EQ(numbertext(25, false, false), "....!....1....!....2....!");
  EXPECT_EQ(numbertext(0, false, false), "");
  EXPECT_EQ(numbertext(3, false, true), "L.R");
  EXPECT_EQ(numbertext(10, false, true), "L...!....R");
  EXPECT_EQ(numbertext(20, false, true), "L...!....1....!....R");
  String ruler = numbertext(160, false, true);
  EXPECT_EQ(ruler.size(), 160u);
  EXPECT_EQ(ruler.substr(0, 20), "L...!....1....!....2");
  EXPECT_EQ(ruler.substr(140), "....!....5....!....R");
  String full = numbertext(100, true, true);
  EXPECT_EQ(full.size(), 100u);
  EXPECT_EQ(full.substr(80), "....!....9....!....R");
  EXPECT_EQ(numbertext(120, true, false).substr(90), "....!...10....!...11....!...12");
  EXPECT_EQ(numbertext(-10, false, false), "");
  // A ruler is for one line: beyond the cap it is refused, and no width
  // overflows on the way.
  EXPECT_EQ(numbertext(g_MaxRulerColumns, true, true).size(), size_t(g_MaxRulerColumns));
  EXPECT_EQ(numbertext(g_MaxRulerColumns + 1, false, false), "");
  EXPECT_EQ(numbertext(int64_t{1} << 62, true, true), "");
  EXPECT_EQ(numbertext(INT64_MAX, false, true), "");
  // Unlike -10, INT64_MIN is not refused here: it gives just the two end marks.
  EXPECT_EQ(numbertext(INT64_MIN, false, true), "LR");
}

// After initqvtools, g_HexValues must hold the digit value of each of the 256 byte values, with -1
// for bytes that are no hex digit.
TEST(StartupTables, InitBuildsHexTablesAndLogs) {
  LogCapture log;
  initqvtools();
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"initqvtools: Start.", "initqvtools: End."}));
  EXPECT_EQ(str(Bytes(g_HexDigits.begin(), g_HexDigits.end())), "0123456789ABCDEF");
  for (int c = 0; c < 256; ++c) {
    int64_t expected = c >= '0' && c <= '9'   ? c - '0'
                       : c >= 'A' && c <= 'F' ? c - 'A' + 10
                       : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                              : -1;
    EXPECT_EQ(g_HexValues[c], expected) << c;
  }
}

// Both helpers return (high, low) word pairs. max + max is 2^65 - 2, which is carry 1 and low max
// - 1. The loop checks mulhigh64 against a 128-bit product split into its halves.
TEST(StartupTables, Arithmetic64) {
  const uint64_t max = ~0ull;
  EXPECT_EQ(add64carry(max, 1), (std::pair<uint64_t, uint64_t>{1, 0}));
  EXPECT_EQ(add64carry(2, 3), (std::pair<uint64_t, uint64_t>{0, 5}));
  EXPECT_EQ(add64carry(max, max), (std::pair<uint64_t, uint64_t>{1, max - 1}));
  EXPECT_EQ(mulhigh64(max, max), (std::pair<uint64_t, uint64_t>{max - 1, 1}));
  EXPECT_EQ(mulhigh64(1ull << 32, 1ull << 32), (std::pair<uint64_t, uint64_t>{1, 0}));
  for (uint64_t a : std::initializer_list<uint64_t>{0, 1, 0xFFFFFFFF, 0xDEADBEEFCAFEBABE, max})
    for (uint64_t b : std::initializer_list<uint64_t>{0, 7, 0x100000001, 0x8000000000000000, max}) {
      unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
      EXPECT_EQ(mulhigh64(a, b), (std::pair<uint64_t, uint64_t>{static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)}));
    }
}

}  // namespace
