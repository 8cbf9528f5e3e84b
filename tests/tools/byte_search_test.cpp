/*
 * Table-driven checks of the byte searches and splitters. Positions are 1-based, with 0 for no
 * match, and double quotes hide separators and brackets from the search. A start below 1 logs a
 * line, which LogCapture collects so the test can compare it exactly.
 */
#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "tools/byte_search.h"

namespace {

using Pieces = std::vector<Bytes>;
using Pair = std::pair<Bytes, Bytes>;

TEST(ByteSearch, Position) {
  // out is the 1-based match or 0. For "abcabc" and "bc", a start of 3 skips the match at 2 and
  // finds 5; an empty sub or a start past the end gives 0.
  struct Case {
    const char *text, *sub;
    int64_t start, out;
  } cases[] = {
      {"abcabc", "bc", 3, 5}, {"abcabc", "bc", 1, 2}, {"abc", "abcd", 1, 0}, {"abc", "", 1, 0},
      {"abc", "c", 3, 3},     {"abc", "c", 4, 0},     {"abc", "c", 99, 0},   {"aaa", "aa", 2, 2},
  };
  // Started before the loop so that every valid start is seen to log nothing.
  LogCapture log;
  for (const auto& c : cases) EXPECT_EQ(position(B(c.text), B(c.sub), c.start), c.out) << c.text << " / " << c.sub;
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(position(B("abc"), B("b"), 0), 0);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"position: Startposition must be >= 1 (b)"});
}

// Zero bytes are data, not an end: {0,3} is found at 4.
TEST(ByteSearch, PositionFindsZeroBytes) {
  EXPECT_EQ(position({1, 0, 2, 0, 3}, {0, 3}, 1), 4);
}

TEST(ByteSearch, PositionQuoted) {
  // In a",", the comma at 3 lies between the quotes at 2 and 4, so the one at 5 is found.
  struct Case {
    const char *text, *sub;
    int64_t start, out;
  } cases[] = {
      {"a\",\",", ",", 1, 5},
      {"a,b", ",", 1, 2},
      {"\"a,b\"", ",", 1, 0},
      {"\"a,b\"", ",", 3, 3},        // quotes in front of start do not count
      {"x\"y\"z", "\"", 1, 4},      // a quote matches only where it closes
      {"ab", "", 1, 0},
      {"ab", "abc", 1, 0},
  };
  LogCapture log;
  for (const auto& c : cases) EXPECT_EQ(positionquoted(B(c.text), B(c.sub), c.start), c.out) << c.text;
  // Unlike position, this message does not name the sub.
  EXPECT_EQ(positionquoted(B("a,b"), B(","), -1), 0);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"position: Startposition must be >= 1"});
}

TEST(ByteSearch, SplitWords) {
  // With all false, only the first match from start is replaced: from 4, that is the space at 4,
  // giving "a bc d". "aaaa" shows that matches do not overlap.
  struct Case {
    const char *text, *find, *replacement;
    int64_t start;
    bool all;
    const char* out;
  } cases[] = {
      {"a b c d", " ", "", 1, true, "abcd"},
      {"a b c d", " ", "", 1, false, "ab c d"},
      {"a b c d", " ", "", 4, false, "a bc d"},
      {" xxxxxxxxxxx ", " ", "", 1, true, "xxxxxxxxxxx"},
      {"aaaa", "aa", "b", 1, true, "bb"},
      {"abc", "x", "y", 1, true, "abc"},
      {"abc", "", "y", 1, true, "abc"},
      {"a.b.c", ".", "::", 3, true, "a.b::c"},
      {"ab", "b", "XYZ", 1, true, "aXYZ"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(splitwords(B(c.text), B(c.find), B(c.replacement), c.start, c.all), B(c.out)) << c.text;
  LogCapture log;
  // A start of 0 returns the text as is; the test only requires that one line is logged.
  EXPECT_EQ(splitwords(B("a b"), B(" "), B(""), 0, true), B("a b"));
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST(ByteSplit, JoinBytesLinesAndMap) {
  // A trailing separator adds no empty piece, but leading and inner ones do, so rejoining "a,b,"
  // with bytesarraymap loses its last comma.
  struct Case {
    const char* text;
    Pieces pieces;
  } cases[] = {
      {"a,,b", {B("a"), B(""), B("b")}},
      {",", {B("")}},
      {"", {}},
      {"a,b", {B("a"), B("b")}},
      {"a,b,", {B("a"), B("b")}},
      {",a", {B(""), B("a")}},
      {"a,,", {B("a"), B("")}},
  };
  for (const auto& c : cases) EXPECT_EQ(joinbyteslines(B(c.text), ','), c.pieces) << c.text;

  // \r\n counts as two line ends, leaving an empty line between them.
  struct Lines {
    const char* text;
    Pieces lines;
  } lines[] = {
      {"a\r\nb", {B("a"), B(""), B("b")}},
      {"a\rb\nc", {B("a"), B("b"), B("c")}},
      {"a\n", {B("a")}},
      {"a\r\n", {B("a"), B("")}},
      {"\n", {B("")}},
  };
  for (const auto& c : lines) EXPECT_EQ(joinbyteslines2(B(c.text)), c.lines);

  EXPECT_EQ(bytesarraymap({B("a"), B(""), B("b")}, ','), B("a,,b"));
  EXPECT_EQ(bytesarraymap({}, ','), Bytes{});
  EXPECT_EQ(bytesarraymap({B("one")}, ','), B("one"));
  EXPECT_EQ(bytesarraymap(joinbyteslines(B("x,y,,z"), ','), ','), B("x,y,,z"));
}

TEST(ByteSplit, SplitBytesQuoted) {
  // The first unquoted separator splits the text and is dropped. With none, or with an empty
  // separator, the first half is empty and the second is the whole text.
  struct Case {
    const char *text, *separator;
    Pair out;
  } cases[] = {
      {"ab=\"x=y\"", "=", {B("ab"), B("\"x=y\"")}},
      {"\"a,b\"", ",", {B(""), B("\"a,b\"")}},
      {"", ",", {B(""), B("")}},
      {"a,b", "", {B(""), B("a,b")}},
      {"a,b,c", ",", {B("a"), B("b,c")}},
      {"\"q\",r", ",", {B("\"q\""), B("r")}},
      {"a=>b", "=>", {B("a"), B(">b")}},   // the rest of a longer separator stays
  };
  for (const auto& c : cases) {
    EXPECT_EQ(splitbytesquoted(B(c.text), B(c.separator)), c.out) << c.text;
    // The String overload must give the same pair.
    const auto [before, after] = splitquoted(c.text, c.separator);
    EXPECT_EQ(Pair(B(before), B(after)), c.out) << c.text;
  }
}

TEST(ByteSplit, ReplaceBytesQuoted) {
  // A group must open at the very start, and nested brackets are counted, so "(a(b)c)d" gives
  // "a(b)c". A missing open or close leaves the first half empty and the second the whole text,
  // except that an empty close returns the whole text first.
  struct Case {
    const char *text, *open, *close;
    Pair out;
  } cases[] = {
      {"\"abc\" z", "\"", "\"", {B("abc"), B(" z")}},
      {"\"a\"\"b\"", "\"", "\"", {B("a"), B("\"b\"")}},   // a doubled quote is no escape
      {"x\"abc\"", "\"", "\"", {B(""), B("x\"abc\"")}},
      {"\"abc", "\"", "\"", {B(""), B("\"abc")}},
      {"(a(b)c)d", "(", ")", {B("a(b)c"), B("d")}},
      {"x(a)", "(", ")", {B(""), B("x(a)")}},
      {"(a\")\"b)c", "(", ")", {B("a\")\"b"), B("c")}},   // brackets in quotes are ignored
      {"(a\"\")b", "(", ")", {B("a\"\""), B("b")}},
      {"(a\"", "(", ")", {B(""), B("(a\"")}},             // the quote run reaches the end
      {"\"(a)", "(", ")", {B(""), B("\"(a)")}},           // a quote before the group
      {"(a", "(", ")", {B(""), B("(a")}},
      {"(a", "(", "", {B("(a"), B("")}},
      {"abc", "", ")", {B(""), B("abc")}},
      {"()", "(", ")", {B(""), B("")}},
      {"[[x]]]", "[[", "]]", {B("x"), B("]")}},
      {")", "(", ")", {B(""), B(")")}},
  };
  for (const auto& c : cases) EXPECT_EQ(replacebytesquoted(B(c.text), B(c.open), B(c.close)), c.out) << c.text;
}

}  // namespace
