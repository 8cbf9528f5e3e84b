#include "tools/bit_codes_lzw.h"

namespace {

// The largest glyph data a font can hold: 256 codes of at most 255 x 255
// pixels, one byte each. A stream that decodes to more is no font data.
constexpr size_t kMaxDecoded = size_t{256} * 255 * 255;

// A dictionary entry is the entry it extends plus one byte; the codes 0 to
// 255 are the single bytes themselves.
struct LzwEntry {
  uint32_t prefix;
  uint8_t byte;
  uint8_t first;
  uint32_t length;
};

}  // namespace

std::vector<int64_t> packbits64(const Bytes& bytes, int64_t width) {
  std::vector<int64_t> codes;
  if (width <= 0 || bytes.empty()) return codes;
  if (width <= 64) codes.reserve(bytes.size() * 8 / static_cast<size_t>(width));
  uint64_t accumulator = 0;  // wider codes keep their low 64 bits
  int64_t count = 0;
  for (uint8_t b : bytes) {
    for (int bit = 7; bit >= 0; --bit) {
      accumulator = (accumulator << 1) | ((b >> bit) & 1u);
      if (++count == width) {
        codes.push_back(static_cast<int64_t>(accumulator));
        accumulator = 0;
        count = 0;
      }
    }
  }
  return codes;
}

Bytes packbits64map(const std::vector<int64_t>& codes) {
  // Every code yields at least one byte.
  if (codes.empty() || codes.size() > kMaxDecoded) return {};
  std::vector<LzwEntry> dictionary;
  dictionary.reserve(256 + codes.size());
  for (uint32_t b = 0; b < 256; ++b)
    dictionary.push_back({0, static_cast<uint8_t>(b), static_cast<uint8_t>(b), 1});

  Bytes out;
  uint32_t w = static_cast<uint8_t>(codes[0]);
  out.push_back(static_cast<uint8_t>(w));
  for (size_t n = 1; n < codes.size(); ++n) {
    const int64_t k = codes[n];
    const uint64_t defined = dictionary.size();  // the code this step defines
    if (k < 0 || static_cast<uint64_t>(k) > defined) return {};
    // The new entry is w plus the first byte of the code's string; when the
    // code is the one being defined, that byte is w's own first byte.
    uint8_t first = static_cast<uint64_t>(k) < defined ? dictionary[k].first : dictionary[w].first;
    dictionary.push_back({w, first, dictionary[w].first, dictionary[w].length + 1});

    const LzwEntry& e = dictionary[k];
    if (out.size() + e.length > kMaxDecoded) return {};
    size_t pos = out.size() + e.length;
    out.resize(pos);
    for (uint32_t c = static_cast<uint32_t>(k);; c = dictionary[c].prefix) {
      out[--pos] = dictionary[c].byte;
      if (c < 256) break;
    }
    w = static_cast<uint32_t>(k);
  }
  return out;
}
