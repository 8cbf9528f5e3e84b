#include <gtest/gtest.h>

#include <map>
#include <random>

#include "tools/bit_codes_lzw.h"

namespace {

using Codes = std::vector<int64_t>;

// A plain LZW encoder with the same dictionary rules, to feed the decoder.
Codes lzwencode(const Bytes& data) {
  std::map<Bytes, int64_t> dictionary;
  for (int b = 0; b < 256; ++b) dictionary[Bytes{static_cast<uint8_t>(b)}] = b;
  Codes codes;
  Bytes w;
  for (uint8_t c : data) {
    Bytes wc = w;
    wc.push_back(c);
    if (dictionary.count(wc)) {
      w = wc;
    } else {
      codes.push_back(dictionary[w]);
      int64_t next = static_cast<int64_t>(dictionary.size());
      dictionary[wc] = next;
      w = {c};
    }
  }
  if (!w.empty()) codes.push_back(dictionary[w]);
  return codes;
}

// The codes written back as a bit stream, most significant bit first.
Bytes packcodes(const Codes& codes, int width) {
  Bytes out;
  uint64_t acc = 0;
  int bits = 0;
  for (int64_t code : codes) {
    for (int bit = width - 1; bit >= 0; --bit) {
      acc = (acc << 1) | ((static_cast<uint64_t>(code) >> bit) & 1);
      if (++bits == 8) {
        out.push_back(static_cast<uint8_t>(acc));
        acc = 0;
        bits = 0;
      }
    }
  }
  if (bits > 0) out.push_back(static_cast<uint8_t>(acc << (8 - bits)));
  return out;
}

TEST(BitCodes, PackBits64) {
  struct Case {
    Bytes bytes;
    int64_t width;
    Codes codes;
  } cases[] = {
      {{0xAB, 0xCD}, 4, {10, 11, 12, 13}},
      {{0xAB, 0xCD}, 12, {0xABC}},
      {{0xAB, 0xCD}, 0, {}},
      {{0xAB, 0xCD}, -3, {}},
      {{}, 8, {}},
      {{0xFF, 0x80}, 9, {0x1FF}},
      {{0xAB, 0xCD}, 1, {1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 0, 1, 1, 0, 1}},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 64, {0x0102030405060708}},
      {{0xFF, 1, 2, 3, 4, 5, 6, 7, 8}, 72, {0x0102030405060708}},  // low 64 bits kept
      {{0xAB}, 1000, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(packbits64(c.bytes, c.width), c.codes) << c.width;
}

TEST(Lzw, DecodesExamples) {
  struct Case {
    Codes codes;
    Bytes out;
  } cases[] = {
      {{65, 66, 256, 258}, B("ABABABA")},
      {{65, 300}, {}},
      {{321}, {65}},
      {{}, {}},
      {{65, 256}, B("AAA")},
      {{65, -1}, {}},
      {{65, 66, 257, 260}, {}},  // 260 is neither known nor the code being defined
      {{-191}, {65}},
  };
  for (const auto& c : cases) EXPECT_EQ(packbits64map(c.codes), c.out);
}

TEST(Lzw, RoundTripsThroughBitStreams) {
  std::mt19937 rng(11);
  for (int round = 0; round < 20; ++round) {
    Bytes data(1 + rng() % 3000);
    for (auto& b : data) b = static_cast<uint8_t>(rng() % (round % 2 ? 4 : 256));
    Codes codes = lzwencode(data);
    EXPECT_EQ(packbits64map(codes), data);
    Bytes packed = packcodes(codes, 16);
    EXPECT_EQ(packbits64map(packbits64(packed, 16)), data);
  }
}

TEST(Lzw, OutputIsCappedAtTheLargestFontData) {
  // Each code repeats the one before plus a byte, so the output grows
  // quadratically with the number of codes.
  Codes codes{0};
  for (int64_t k = 256; k < 256 + 6000; ++k) codes.push_back(k);
  EXPECT_TRUE(packbits64map(codes).empty());
  // Just below the cap the same kind of stream decodes.
  Codes fewer{0};
  for (int64_t k = 256; k < 256 + 5700; ++k) fewer.push_back(k);
  Bytes out = packbits64map(fewer);
  EXPECT_EQ(out.size(), 5701u * 5702u / 2u);
  EXPECT_EQ(out, Bytes(out.size(), 0));
}

TEST(Lzw, TooManyCodesAreRefused) {
  Codes codes(256u * 255u * 255u + 1u, 7);
  EXPECT_TRUE(packbits64map(codes).empty());
}

}  // namespace
