/*
 * Checks the byte-string helpers at their edges. byteat and the cutting functions take 1-based
 * positions, byteatindex 0-based ones, and out-of-range input yields 0 or an empty result.
 * Builders refuse results above g_MaxBuiltBytes; sortbytestrings orders descending, while
 * sortstringpairs orders ascending without regard to ASCII case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "tools/byte_strings.h"

namespace {

TEST(ByteAccess, CountsAndPositions) {
  Bytes b{10, 20, 30};
  EXPECT_EQ(bytecount(b), 3);
  EXPECT_EQ(bytecount(std::vector<String>{"a", "b"}), 2);
  EXPECT_GE(bytescapacity(b), 3);
  // 1-based: 3 is the last byte, and 0 or 4 read as 0.
  EXPECT_EQ(byteat(b, 3), 30);
  EXPECT_EQ(byteat(b, 1), 10);
  EXPECT_EQ(byteat(b, 0), 0);
  EXPECT_EQ(byteat(b, 4), 0);
  EXPECT_EQ(byteatindex(b, 0), 10);
  EXPECT_EQ(byteatindex(b, 2), 30);
  EXPECT_EQ(intatindex({5, -6, 7}, 1), -6);
}

TEST(ByteCutting, LeftMidRight) {
  const Bytes b{1, 2, 3, 4, 5};
  // midbytes clips n to the end and reads p below 1 as 1: (4,9) gives {4,5}, (-1,2) gives {1,2},
  // and an INT64_MAX count still yields the rest from 3.
  struct Case {
    int64_t p, n;
    Bytes out;
  } mids[] = {{2, 3, {2, 3, 4}}, {4, 9, {4, 5}}, {-1, 2, {1, 2}}, {6, 1, {}}, {1, 0, {}}, {3, INT64_MAX, {3, 4, 5}}};
  for (const auto& c : mids) EXPECT_EQ(midbytes(b, c.p, c.n), c.out) << c.p << "," << c.n;
  EXPECT_EQ(midbytesfrom(b, 0), b);
  EXPECT_EQ(midbytesfrom(b, 4), (Bytes{4, 5}));
  EXPECT_EQ(midbytesfrom(b, 6), Bytes{});
  EXPECT_EQ(leftbytes(b, 2), (Bytes{1, 2}));
  EXPECT_EQ(leftbytes(b, 0), Bytes{});
  EXPECT_EQ(leftbytes(b, 9), b);
  EXPECT_EQ(rightbytes({1, 2, 3}, 2), (Bytes{2, 3}));
  EXPECT_EQ(rightbytes({1, 2, 3}, 0), Bytes{});
  EXPECT_EQ(rightbytes({1, 2, 3}, 5), (Bytes{1, 2, 3}));
}

TEST(ByteBuilding, RepeatAndConvert) {
  EXPECT_EQ(appendbytes(B("ab"), B("cd")), B("abcd"));
  // Only the low byte of the value is used, so 0x141 repeats 0x41; a negative count gives nothing.
  EXPECT_EQ(repeatbyte(0x141, 3), (Bytes{0x41, 0x41, 0x41}));
  EXPECT_EQ(repeatbyte(65, -2), Bytes{});
  EXPECT_EQ(spacebytes(2), B("  "));
  EXPECT_EQ(spacebytes(0), Bytes{});
  EXPECT_EQ(zerobytes(3), (Bytes{0, 0, 0}));
  EXPECT_EQ(repeatbytes(B("ab"), 3), B("ababab"));
  EXPECT_EQ(repeatbytes(B(""), 3), Bytes{});
  EXPECT_EQ(repeatbytes(B("ab"), 0), Bytes{});
  EXPECT_EQ(bytefromint(0x1FF), Bytes{0xFF});
  EXPECT_EQ(bytefromint(0), Bytes{0});
  EXPECT_EQ(bytefromint(-1), Bytes{});
}

// Counts can come straight from emulated registers: beyond the cap the
// builders refuse at once instead of asking for terabytes.
TEST(ByteBuilding, HugeCountsAreRefusedAtOnce) {
  // repeatbytes with g_MaxBuiltBytes/2+1 copies of two bytes passes the cap by one or two, so the
  // total size decides, not the count. A huge width leaves padbytes' input unchanged.
  constexpr int64_t kHuge = int64_t{1} << 40;
  const struct {
    const char* call;
    std::function<Bytes()> build;
    size_t size;
  } cases[] = {
      {"repeatbyte 2^40", [] { return repeatbyte(65, kHuge); }, 0},
      {"spacebytes INT64_MAX", [] { return spacebytes(INT64_MAX); }, 0},
      {"zerobytes one past the cap", [] { return zerobytes(g_MaxBuiltBytes + 1); }, 0},
      {"zerobytes at the cap", [] { return zerobytes(g_MaxBuiltBytes); }, size_t(g_MaxBuiltBytes)},
      {"repeatbytes 2^40", [] { return repeatbytes(B("ab"), kHuge); }, 0},
      {"repeatbytes INT64_MAX", [] { return repeatbytes(B("abc"), INT64_MAX); }, 0},
      {"repeatbytes one past the cap", [] { return repeatbytes(B("ab"), g_MaxBuiltBytes / 2 + 1); }, 0},
      {"padbytes 2^40", [] { return padbytes(B("ab"), kHuge, 42); }, 2},
      {"padbytes INT64_MAX", [] { return padbytes(B("ab"), INT64_MAX, 42); }, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(c.build().size(), c.size) << c.call;
}

TEST(ByteCompare, EqualAndOrder) {
  struct Case {
    Bytes a, b;
    // Bytes compare unsigned, 0x80 above 0x7F; on a common prefix the shorter is less, so {1,2}
    // comes before {1,2,0}.
    int64_t order;
  } cases[] = {
      {{1, 2}, {1, 2, 0}, -1}, {{2}, {1, 9}, 1}, {{}, {}, 0},  {{0x80}, {0x7F}, 1},
      {{1, 2, 3}, {1, 2, 3}, 0}, {{1, 2, 0}, {1, 2}, 1}, {{}, {0}, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(comparebytes(c.a, c.b), c.order);
    EXPECT_EQ(bytesequal(c.a, c.b), c.order == 0);
  }
}

TEST(ByteBlanks, TrimCompressUpperPad) {
  EXPECT_EQ(trimleadingblanks(B("   ")), Bytes{});
  // Only spaces count as blanks and they go at both ends: the tab stays, the trailing space goes.
  EXPECT_EQ(trimleadingblanks(B("  a b  ")), B("a b"));
  EXPECT_EQ(trimleadingblanks(B("\ta ")), B("\ta"));
  EXPECT_EQ(trimblanks("  a b  "), "a b");
  EXPECT_EQ(trimblanks("   "), "");
  EXPECT_EQ(compressblanks(B(" a  b ")), B("a b"));
  EXPECT_EQ(compressblanks(B("a    b  c")), B("a b c"));
  EXPECT_EQ(compressblanks(B("   ")), Bytes{});
  // 223 becomes two bytes, 83 83; 229 stays, while 233 drops by 32.
  EXPECT_EQ(uppercasebytes({97, 223, 229, 233}), (Bytes{65, 83, 83, 229, 201}));
  Bytes all(256);
  for (int k = 0; k < 256; ++k) all[k] = static_cast<uint8_t>(k);
  Bytes upper = uppercasebytes(all);
  ASSERT_EQ(upper.size(), 257u);  // 223 grows into two bytes
  for (int k = 0; k < 256; ++k) {
    // Bytes after 223 sit one place later, as 223 became two.
    int at = k > 223 ? k + 1 : k;
    bool lower = (k >= 97 && k <= 122) || (k >= 224 && k <= 228) || (k >= 231 && k <= 246) || (k >= 249 && k <= 252);
    if (k == 223) continue;
    EXPECT_EQ(upper[at], lower ? k - 32 : k) << k;
  }
  // Padding is centred with the extra byte on the right: "ab" in 5 gets one fill on the left and
  // two on the right. The fill is the low byte of its value.
  EXPECT_EQ(padbytes(B("ab"), 5, 42), B("*ab**"));
  EXPECT_EQ(padbytes(B("ab"), 6, 0x12E), B("..ab.."));
  EXPECT_EQ(padbytes(B("abc"), 2, 42), B("abc"));
}

TEST(ByteKeys, NameKeyAndBigEndian) {
  // The first eight bytes, first byte lowest: "ABC" is 0x434241, and a ninth byte is ignored.
  EXPECT_EQ(namekey(B("ABC")), 0x434241u);
  EXPECT_EQ(namekey(B("ABCDEFGHI")), namekey(B("ABCDEFGH")));
  EXPECT_EQ(namekey(B("ABCDEFGH")), 0x4847464544434241u);
  EXPECT_EQ(namekey({}), 0u);
  // Four bytes read big-endian at a 0-based offset: 0,0,1,2 is 0x102 = 258. Fewer than four bytes
  // left, or a negative offset, give 0.
  EXPECT_EQ(getbigendian32({0, 0, 1, 2}, 0), 258);
  EXPECT_EQ(getbigendian32({0, 0, 1, 2}, 1), 0);
  EXPECT_EQ(getbigendian32({9, 0xFF, 0xFF, 0xFF, 0xFE}, 1), 0xFFFFFFFE);
  EXPECT_EQ(getbigendian32({1, 2, 3, 4}, -1), 0);
}

TEST(ByteSorting, ExamplesAndTieOrder) {
  std::vector<Bytes> bytes{B("B"), B("A"), B("AB")};
  // Bounds are inclusive 0-based indices, and the order is descending: "AB" comes before "A".
  sortbytestrings(0, 2, bytes);
  EXPECT_EQ(bytes, (std::vector<Bytes>{B("B"), B("AB"), B("A")}));

  struct Case {
    std::vector<String> in, out;
  } cases[] = {
      {{"b", "A", "a", "C"}, {"a", "A", "b", "C"}},
      {{"a", "A"}, {"A", "a"}},  // equal keys are swapped
      {{"A", "a"}, {"a", "A"}},
      {{"\u00C4rger", "Zebra", "a\u0308pfel", "Affe"}, {"Affe", "Zebra", "a\u0308pfel", "\u00C4rger"}},
  };
  for (auto c : cases) {
    sortstringpairs(0, static_cast<int64_t>(c.in.size()) - 1, c.in);
    EXPECT_EQ(c.in, c.out);
  }
}

TEST(ByteSorting, LargeInputsEndSorted) {
  std::mt19937 rng(7);
  std::vector<Bytes> bytes(5000);
  for (auto& b : bytes) {
    b.resize(rng() % 6);
    for (auto& x : b) x = static_cast<uint8_t>(rng() % 4);
  }
  sortbytestrings(0, bytecount(bytes) - 1, bytes);
  // Using comparebytes(x,y) > 0 as the less-than checks descending order.
  EXPECT_TRUE(std::is_sorted(bytes.begin(), bytes.end(), [](const Bytes& x, const Bytes& y) { return comparebytes(x, y) > 0; }));

  std::vector<String> names;
  // Odd k gives "NameN" and even k "nameN", so many entries differ only in case.
  for (int k = 0; k < 5000; ++k) names.push_back(k % 2 ? "Name" + std::to_string(k % 97) : "name" + std::to_string(k % 89));
  sortstringpairs(0, bytecount(names) - 1, names);
  auto lower = [](String s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [&](const String& x, const String& y) { return lower(x) < lower(y); }));

  // Already sorted and reversed inputs keep the recursion shallow.
  std::vector<Bytes> sorted;
  // Writing k as three big-endian bytes gives ascending input; sorted descending, the front is k =
  // 99999 = 0x01869F.
  for (int k = 0; k < 100000; ++k) sorted.push_back({static_cast<uint8_t>(k >> 16), static_cast<uint8_t>(k >> 8), static_cast<uint8_t>(k)});
  sortbytestrings(0, bytecount(sorted) - 1, sorted);
  EXPECT_EQ(sorted.front(), (Bytes{1, 0x86, 0x9F}));
}

}  // namespace
