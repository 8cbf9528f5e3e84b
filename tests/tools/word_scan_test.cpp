#include "tools/word_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr uint8_t kEsc = 0x1B;

// Every scan and count from every start in every text of a few bytes chosen
// to trip the word masks (a byte one above a stopping one catches a borrow,
// 0x80 and 0xFF the high bits), against the same search a byte at a time.
TEST(WordScan, FindsAndCountsWhatAByteAtATimeSearchDoes) {
  const std::string alphabet = std::string("a\r\n\x0c\x0e\x1b\x1c\x80\xff", 9) + '\0';
  const auto lineEnd = [](uint8_t b) { return b == '\r' || b == '\n'; };
  const auto above127 = [](uint8_t b) { return b > 127; };
  const auto special = [](uint64_t word) { return wordbytesabove127(word) | wordbytesequal(word, kEsc); };
  const auto isSpecial = [](uint8_t b) { return b > 127 || b == kEsc; };
  const auto reference = [](const std::string& text, size_t from, auto stops) {
    return static_cast<size_t>(std::find_if(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                                            [&](char c) { return stops(static_cast<uint8_t>(c)); }) -
                               text.begin());
  };
  uint32_t seed = 1;
  for (int round = 0; round < 3000; ++round) {
    std::string text(static_cast<size_t>(round % 70), 'a');
    // Mostly plain letters, so that long runs are scanned too.
    for (char& c : text) {
      seed = seed * 1103515245u + 12345u;
      if ((seed >> 16) % 8 == 0) c = alphabet[(seed >> 20) % alphabet.size()];
    }
    for (size_t from = 0; from <= text.size(); ++from) {
      ASSERT_EQ(wordscan(text, from, wordlineends), reference(text, from, lineEnd)) << round << " " << from;
      ASSERT_EQ(wordscan(text, from, wordbytesabove127), reference(text, from, above127)) << round << " " << from;
      ASSERT_EQ(wordscan<4>(text, from, special), reference(text, from, isSpecial)) << round << " " << from;
      const std::string_view rest = std::string_view(text).substr(from);
      ASSERT_EQ(wordcount(rest, wordlineends),
                static_cast<size_t>(std::count_if(rest.begin(), rest.end(), [&](char c) { return lineEnd(uint8_t(c)); })))
          << round << " " << from;
    }
  }
}

}  // namespace
