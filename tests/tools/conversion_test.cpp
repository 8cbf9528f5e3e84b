#include <gtest/gtest.h>

#include "tools/conversion.h"
#include "tools/unicode_text.h"

namespace {

// The scalars of a UTF-8 String, for readable expectations.
std::u32string scalars(const String& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    uint8_t b = static_cast<uint8_t>(s[i]);
    int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
    out += c;
    i += len;
  }
  return out;
}

String utf8(std::u32string_view text) {
  String out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

TEST(StringFromBytes, BytesAndEscapeGroups) {
  struct Case {
    Bytes in;
    std::u32string out;
  } cases[] = {
      {{}, U""},
      {{65, 200, 255}, U"A\u00C8\u00FF"},
      {{27}, U"\x1B"},
      {{27, '2', '0', 'A', 'C', 29}, U"\u20AC"},
      {{27, '2', '0', 'a', 'c', 29}, U"\u20AC"},
      {{27, 'D', '8', '0', '0', 29}, {0}},                        // surrogate: no scalar
      {{27, '0', '0', '4', 'G', 29}, U"?"},                        // non-digit counts -1
      {{27, '0', '0', 'G', '1', 29}, {0}},                        // negative value
      {{27, '2', '0', 'A', 29}, U"\x1B" U"20A\x1D"},             // GS too early
      {{'x', 27, 29, 29, 29, 29}, U"x\x1B\x1D\x1D\x1D\x1D"},     // ESC in the last five bytes
      {{0, 27, '0', '0', '4', '1', 29, 0}, {0, 'A', 0}},
      // Long plain runs around the bytes that need more than a copy.
      {B("abcdefgh\xC8ijklmnop\x1B" "20AC\x1Dqrstuvwxyz"), U"abcdefgh\u00C8ijklmnop\u20ACqrstuvwxyz"},
      {B("0123456789\x1BX0123456789ABCDEF"), U"0123456789\x1BX0123456789ABCDEF"},
      // Two bytes of UTF-8 for every byte: the most any text takes.
      {{0xC8, 0xFF, 0x80, 0xE4}, U"\u00C8\u00FF\u0080\u00E4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scalars(stringfrombytes(c.in)), c.out);
    // Appended as UTF-8 bytes after what is there.
    Bytes out = B("x");
    appendutf8frombytes(out, c.in);
    EXPECT_EQ(out, B("x" + stringfrombytes(c.in)));
    // Written into room of two bytes per byte, exactly as much.
    Bytes room(2 * c.in.size());
    const std::string_view in(reinterpret_cast<const char*>(c.in.data()), c.in.size());
    room.resize(static_cast<size_t>(writeutf8frombytes(room.data(), in) - room.data()));
    EXPECT_EQ(room, B(stringfrombytes(c.in)));
  }
}

TEST(BytesFromString, EscapedAndPlain) {
  struct Case {
    std::u32string in;
    bool escape;
    Bytes out;
  } cases[] = {
      {U"A\u20AC", true, {65, 27, '2', '0', 'A', 'C', 29}},
      {U"A\u20AC", false, {65, 127}},
      {U"\U0001F600", true, {27, 'F', '6', '0', '0', 29}},
      {U"e\u0301", false, {101, 127}},
      {U"\u00E4\u00FF\x01", false, {0xE4, 0xFF, 1}},
      {U"", true, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bytesfromstringescaped(utf8(c.in), c.escape), c.out);
    if (!c.escape) {
      EXPECT_EQ(bytesfromstring(utf8(c.in)), c.out);
    }
  }
}

TEST(BytesFromString, EscapedRoundTripKeepsBmpText) {
  for (std::u32string s : {U"Grüße € \u4E2D\u6587", U"\x1B plain ESC", U"\uFFFF\u0100"})
    EXPECT_EQ(scalars(stringfrombytes(bytesfromstringescaped(utf8(s), true))), s);
  // Above the BMP only the low 16 bits survive.
  EXPECT_EQ(scalars(stringfrombytes(bytesfromstringescaped(utf8(U"\U0001F600"), true))), U"\uF600");
}

TEST(Utf8, EncodeAndStrictDecode) {
  EXPECT_EQ(bytesfromutf8(utf8(U"\u00E4")), (Bytes{195, 164}));
  EXPECT_EQ(bytesfromutf8(""), Bytes{});
  struct Case {
    Bytes in;
    std::u32string out;
  } cases[] = {
      {{195, 164}, U"\u00E4"},
      {{228}, U"\u00E4"},                       // not UTF-8: byte per character
      {{65, 0, 66}, {65, 0, 66}},
      {{0xC0, 0x80}, U"\u00C0\u0080"},          // overlong NUL
      {{0xE0, 0x80, 0xAF}, U"\u00E0\u0080\u00AF"},  // overlong "/"
      {{0xED, 0xA0, 0x80}, U"\u00ED\u00A0\u0080"},  // surrogate D800
      {{0xF4, 0x90, 0x80, 0x80}, U"\u00F4\u0090\u0080\u0080"},  // above U+10FFFF
      {{0xF0, 0x9F, 0x98, 0x80}, U"\U0001F600"},
      {{'a', 0xE2, 0x82}, U"a\u00E2\u0082"},    // cut short
      {{0xC3, 0xA4, 0xFF}, U"\u00C3\u00A4\u00FF"},  // one bad byte turns the whole text
  };
  for (const auto& c : cases) EXPECT_EQ(scalars(stringfromutf8bytes(c.in)), c.out);
}

// ASCII runs are read a word at a time: a sequence at any place of the word,
// and past the last whole word, is still seen and decoded.
TEST(Utf8, NonAsciiAtEveryPlaceOfTheWord) {
  for (size_t at = 0; at < 20; ++at) {
    const String before(at, 'a');
    const String valid = before + "\xC3\xA4" + "bc";
    const String invalid = before + "\xFF" + "bc";
    EXPECT_EQ(asciiprefix(valid), at);
    EXPECT_TRUE(isvalidutf8(valid)) << at;
    EXPECT_FALSE(isvalidutf8(invalid)) << at;
    Bytes expected(at, 'a');
    expected.insert(expected.end(), {0xE4, 'b', 'c'});
    EXPECT_EQ(bytesfromstring(valid), expected) << at;
  }
  EXPECT_EQ(asciiprefix(String(21, 'z')), 21u);
}

}  // namespace
