// The program's own text: byte strings in which byte b stands for U+0000 + b.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A byte string: any byte value may occur, 0 included; value semantics.
using Bytes = std::vector<uint8_t>;

// Host text (String) is UTF-8 in a std::string. Lengths and positions of the
// String tools count grapheme clusters; the conversions work on scalars.
using String = std::string;

// Handy for literals in code and tests: B("LDA") is the byte string L, D, A.
inline Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A whole host file or open-file buffer as bytes.
struct Text {
  Bytes Elements;
  friend bool operator==(const Text&, const Text&) = default;
};

template <>
struct std::hash<Text> {
  size_t operator()(const Text& t) const noexcept {
    // Byte count first, then every byte in order (FNV-1a).
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(t.Elements.size());
    for (uint8_t b : t.Elements) mix(b);
    return static_cast<size_t>(h);
  }
};
