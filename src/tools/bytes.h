// The program's own text: byte strings in which byte b stands for U+0000 + b.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Appending generated text: one resize and one copy, without the general
// insert's work, for the many short pieces a listing line is made of.
inline void appendbytes(Bytes& out, const void* data, size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + count);
}
inline void appendbytes(Bytes& out, std::string_view text) { appendbytes(out, text.data(), text.size()); }
inline void appendbytes(Bytes& out, const Bytes& text) { appendbytes(out, text.data(), text.size()); }
// count copies of the byte.
inline void appendrepeated(Bytes& out, uint8_t byte, size_t count) { out.insert(out.end(), count, byte); }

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
