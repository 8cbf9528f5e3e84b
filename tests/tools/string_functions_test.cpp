/*
 * Checks the string tools, which count characters as a reader sees them rather than bytes: a
 * letter with combining marks, a CR LF pair, a joined emoji sequence or one stray invalid byte
 * each count as one. Positions start at 1, and counts out of range give empty results rather than
 * faults. Search and replace also match text that is canonically equivalent.
 */
#include <gtest/gtest.h>

#include "tools/string_functions.h"

namespace {

const String kAcute = "e\u0301";        // e + combining acute: one character
const String kPrecomposed = "\u00E9";   // é

TEST(StringCutting, LeftMidMidlen) {
  EXPECT_EQ(left("Hallo", 0), "");
  EXPECT_EQ(left("Hallo", -3), "");
  EXPECT_EQ(left("Hallo", 2), "Ha");
  EXPECT_EQ(left("Hallo", 9), "Hallo");
  EXPECT_EQ(mid("Hallo", 0), "Hallo");
  EXPECT_EQ(mid("Hallo", 5), "o");
  EXPECT_EQ(mid("Hallo", 6), "");
  struct Case {
    int64_t p, n;
    const char* out;
  } cases[] = {{2, 3, "all"}, {4, 9, "lo"}, {-3, 2, "Ha"}, {6, 1, ""}, {1, 0, ""}, {2, INT64_MAX, "allo"}};
  // A start below 1 begins at the first character without shortening n, and n = INT64_MAX must not
  // overflow when added to the start.
  for (const auto& c : cases) EXPECT_EQ(midlen("Hallo", c.p, c.n), c.out) << c.p << "," << c.n;
}

TEST(StringCutting, CountsCharactersNotBytes) {
  String word = "a" + kAcute + "b\r\nc\u00FC";  // a, é, b, CR LF, c, ü
  EXPECT_EQ(left(word, 2), "a" + kAcute);
  EXPECT_EQ(mid(word, 4), "\r\nc\u00FC");
  EXPECT_EQ(midlen(word, 2, 3), kAcute + "b\r\n");
  // The CR LF pair is the fourth character, and asc gives the code of its first scalar, 13.
  EXPECT_EQ(charat(word, 4), "\r\n");
  EXPECT_EQ(asc(charat(word, 4)), 13);
  EXPECT_EQ(charat(word, 6), "\u00FC");
  EXPECT_EQ(charat(word, 7), "");
  EXPECT_EQ(charat(word, 0), "");
  EXPECT_EQ(ascat(word, 2), 'e');
  EXPECT_EQ(ascat(word, 9), 0);
  EXPECT_EQ(charat("a\r\nb", 2), "\r\n");
  const String family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one emoji
  EXPECT_EQ(left(family + "x", 1), family);
  // U+1100 and U+1161 join into one syllable, so after the precomposed syllable x is the third
  // character.
  EXPECT_EQ(mid("\uD55C\u1100\u1161x", 3), "x");  // a syllable, then jamo forming one more
}

TEST(StringCutting, StringPrefix) {
  EXPECT_EQ(stringprefix(3, "Hallo"), "Hal");
  EXPECT_EQ(stringprefix(0, "Hallo"), "");
  EXPECT_EQ(stringprefix(99, "Hallo"), "Hallo");
  EXPECT_EQ(stringprefix(-1, "Hallo"), "");  // a negative count is no fault
}

TEST(StringCodes, AscChrAndCase) {
  EXPECT_EQ(asc(""), 0);
  EXPECT_EQ(asc("\u20ACx"), 0x20AC);
  EXPECT_EQ(chrstring(-1), "");
  // Codes that are no scalar, a surrogate like 55296 or anything past 0x10FFFF, give U+0000, but a
  // negative code gives an empty string.
  EXPECT_EQ(chrstring(55296), String(1, '\0'));
  EXPECT_EQ(chrstring(0x110000), String(1, '\0'));
  EXPECT_EQ(chrstring(65), "A");
  EXPECT_EQ(chrstring(0x1F600), "\U0001F600");
  EXPECT_EQ(chrstring(0x100000041), "A");  // low 32 bits
  struct Case {
    int64_t in, upper, lower;
  } cases[] = {{223, 83, 223}, {97, 65, 97}, {65, 65, 97}, {0xE4, 0xC4, 0xE4},
               {0x130, 0x130, 'i'}, {-5, 0, 0}, {'1', '1', '1'}};
  for (const auto& c : cases) {
    EXPECT_EQ(upperchar(c.in), c.upper) << c.in;
    EXPECT_EQ(lowerchar(c.in), c.lower) << c.in;
  }
  EXPECT_EQ(uppercased("stra\u00DFe \u00E4bc"), "STRASSE \u00C4BC");
  EXPECT_EQ(uppercased("abc-1"), "ABC-1");
}

// The result is a character position from 1, or 0 when the text is absent. A match must cover
// whole characters: e alone does not match half of e with accent, yet CR or LF alone matches the
// CR LF character.
TEST(StringSearch, FindFrom) {
  struct Case {
    String text, sub;
    int64_t start, out;
  } cases[] = {
      {"abcabc", "c", 4, 6},
      {"abcabc", "c", 1, 3},
      {"abcabc", "", 1, 0},
      {"abcabc", "x", 1, 0},
      {"abc", "b", 0, 1},     // 0-based offset with start 0
      {"abc", "b", -2, -1},
      {"abc", "c", 3, 3},
      {"abc", "c", 4, 0},
      {"x" + kAcute + "y", kPrecomposed + "y", 1, 2},   // canonical equivalence
      {"x" + kPrecomposed + "y", kAcute, 1, 2},
      {"x" + kAcute + "y", "e", 1, 0},                  // not half a character
      {kAcute + kAcute + "z", "z", 2, 3},
      {"ab\r\ncd", "\r", 1, 3},                         // CR inside the pair
      {"ab\r\ncd", "\n", 1, 3},
      {"ab\r\ncd", "c", 1, 4},
      {"\u00FC\u00FC\u00FC", "\u00FC", 3, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(findfrom(c.text, c.sub, c.start), c.out) << c.text << " / " << c.sub;
}

// Matches do not overlap, so aaaa with aa, all set, becomes bb. An empty search text replaces
// nothing.
TEST(StringSearch, ReplaceString) {
  struct Case {
    String text, find, replacement;
    bool all;
    String out;
  } cases[] = {
      {"a-b-c", "-", "+", false, "a+b-c"},
      {"a-b-c", "-", "+", true, "a+b+c"},
      {"a-b-c", "", "+", true, "a-b-c"},
      {"a-b-c", "", "+", false, "a-b-c"},
      {"a-b-c", "x", "+", true, "a-b-c"},
      {"aaaa", "aa", "b", true, "bb"},
      {"aaa", "aa", "", true, "a"},
      {"caf" + kAcute, kPrecomposed, "E", false, "cafE"},
      {"l1\r\nl2\r\n", "\r", "", true, "l1\nl2\n"},  // the LF of each pair stays
      {"l1\r\nl2", "\r", "|", false, "l1|\nl2"},
      {"\u00FCx\u00FC", "\u00FC", "ue", true, "uexue"},
  };
  for (const auto& c : cases) EXPECT_EQ(replacestring(c.text, c.find, c.replacement, c.all), c.out) << c.text;
}

// Spaces, tabs and other space separators go at both ends, and inner runs of spaces fold to one,
// while inner tabs stay.
TEST(StringSpacing, TrimAndCenter) {
  struct Case {
    String in, trimmed;
  } cases[] = {
      {"\ta    b ", "a b"},
      {"     ", ""},
      {"", ""},
      {"a\t\tb", "a\t\tb"},
      {"\n a \n", "\n a \n"},             // line breaks are no white space here
      {"\u00A0x\u3000", "x"},             // other space separators go at the ends
      {" x  \u00A0  y ", "x \u00A0 y"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim(c.in), c.trimmed) << c.in;
  // Only the ends are stripped, without folding, and half the missing width, rounded down, goes in
  // front: "a  b" at 9 gets (9 - 4) / 2 = 2 spaces.
  EXPECT_EQ(centerstring("ab", 7), "  ab");
  EXPECT_EQ(centerstring("abcdefgh", 4), "abcdefgh");
  EXPECT_EQ(centerstring("  a  b ", 9), "  a  b");
  EXPECT_EQ(centerstring(kAcute, 3), " " + kAcute);
}

TEST(StringBuilding, SpacesAndRepeat) {
  // Counts above 32767 give an empty string rather than a shortened one.
  EXPECT_EQ(spaces(32767), String(32767, ' '));
  EXPECT_EQ(spaces(32768), "");
  EXPECT_EQ(spaces(0), "");
  EXPECT_EQ(spaces(-4), "");
  EXPECT_EQ(spaces(3), "   ");
  EXPECT_EQ(repeatstring("ab", 3), "ababab");
  EXPECT_EQ(repeatstring("", 5), "");
  EXPECT_EQ(repeatstring("ab", 0), "");
  EXPECT_EQ(repeatstring("ab", 32768), "");
}

TEST(StringLines, FirstLine) {
  struct Case {
    String in, out;
  } cases[] = {
      {"ab\ncd\ref", "ab\ncd"},   // a later CR beats an earlier LF
      {"abc", "abc"},
      {"ab\r\ncd", "ab"},
      {"ab\ncd", "ab"},
      {"\rx", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(firstline(c.in), c.out);
}

}  // namespace

namespace {

// Strings from the host are meant to be UTF-8, but a stray byte must not
// break the tools: it counts as one character of its own.
TEST(StringRobustness, InvalidUtf8CountsBytewise) {
  // The lone bytes FF and C3 each count as one character, and asc gives U+FFFD for an unreadable
  // first character.
  const String bad = "\xFF" "a\xC3";
  EXPECT_EQ(left(bad, 1), "\xFF");
  EXPECT_EQ(mid(bad, 2), "a\xC3");
  EXPECT_EQ(charat(bad, 3), "\xC3");
  EXPECT_EQ(asc(bad), 0xFFFD);
  EXPECT_EQ(findfrom(bad, "a", 1), 2);
  // ü follows three one-byte characters, so it is found at position 4.
  EXPECT_EQ(findfrom(bad + "\u00FC", "\u00FC", 1), 4);
  EXPECT_EQ(trim(" " + bad + " "), bad);
  EXPECT_EQ(replacestring(bad, "a", "b", true), "\xFF" "b\xC3");
}

}  // namespace
