// Finding or counting bytes of a kind eight bytes at a time: the scanner of
// line ends, ASCII runs and escapes in long texts. A mask function tests the
// eight bytes of a word at once and sets the high bit of each byte of the
// kind, and only there.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The first byte of a text is the low byte of its word.
static_assert(std::endian::native == std::endian::little);

inline constexpr uint64_t wordhighbits = 0x8080808080808080ull;

// Flags the bytes equal to b. (Adding 0x7F to each low seven bits carries
// into the high bit unless they are all clear; no carry crosses a byte.)
constexpr uint64_t wordbytesequal(uint64_t word, uint8_t b) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kLow = ~wordhighbits;
  const uint64_t x = word ^ (kOnes * b);
  return ~(((x & kLow) + kLow) | x | kLow);
}

// Flags the bytes above 127. (The masks handed to wordscan are objects, so
// that each scan is compiled with its mask inline.)
inline constexpr auto wordbytesabove127 = [](uint64_t word) { return word & wordhighbits; };

// Flags CR and LF.
inline constexpr auto wordlineends = [](uint64_t word) {
  return wordbytesequal(word, '\r') | wordbytesequal(word, '\n');
};

// The position of the first byte at or after from that marks flags, else the
// text's size. Blocks of Words words are tested together first, for texts
// whose runs are long.
template <size_t Words = 1, class Marks>
inline size_t wordscan(std::string_view text, size_t from, Marks marks) {
  size_t i = from;
  if constexpr (Words > 1) {
    for (; i + 8 * Words <= text.size(); i += 8 * Words) {
      uint64_t words[Words];
      std::memcpy(words, text.data() + i, 8 * Words);
      uint64_t any = 0;
      for (const uint64_t word : words) any |= marks(word);
      if (any != 0) break;
    }
  }
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (const uint64_t flagged = marks(word); flagged != 0) return i + (std::countr_zero(flagged) >> 3);
  }
  // The last bytes one at a time, each as the low byte of a word.
  while (i < text.size() && (marks(uint64_t{static_cast<uint8_t>(text[i])}) & 0x80) == 0) ++i;
  return i;
}

// How many bytes marks flags. The scan never stops: each word's flags are
// summed, shifted down and added up by a multiply (no population count
// instruction needed).
template <class Marks>
inline size_t wordcount(std::string_view text, Marks marks) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  size_t count = 0;
  wordscan(text, 0, [&](uint64_t word) {
    count += static_cast<size_t>((((marks(word) >> 7) * kOnes) >> 56));
    return uint64_t{0};
  });
  return count;
}
