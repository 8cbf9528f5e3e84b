// BASIC-style functions on byte strings (1-based positions, byte counts), the
// upper-casing of the program's character set, symbol keys and the two sorts.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/bytes.h"

template <class T>
int64_t bytecount(const std::vector<T>& array) {
  return static_cast<int64_t>(array.size());
}
int64_t bytescapacity(const Bytes& bytes);
// 1-based; 0 outside.
uint8_t byteat(const Bytes& bytes, int64_t i);
// 0-based.
uint8_t byteatindex(const Bytes& bytes, int64_t i);
int64_t intatindex(const std::vector<int64_t>& array, int64_t i);

Bytes leftbytes(const Bytes& bytes, int64_t n);
Bytes midbytesfrom(const Bytes& bytes, int64_t p);
Bytes midbytes(const Bytes& bytes, int64_t p, int64_t n);
Bytes rightbytes(const Bytes& bytes, int64_t n);

Bytes appendbytes(const Bytes& a, const Bytes& b);

// The longest byte string that the builders below make: 64 MiB, the largest
// emulated memory, so anything they build can still be stored somewhere. A
// longer result is refused: the builders give an empty byte string and
// padbytes the unchanged input, at once and without allocating.
inline constexpr int64_t g_MaxBuiltBytes = 0x4000000;

Bytes repeatbyte(int64_t value, int64_t n);
Bytes spacebytes(int64_t n);
Bytes zerobytes(int64_t n);
Bytes repeatbytes(const Bytes& bytes, int64_t n);
// One byte with the low 8 bits; empty for a negative value.
Bytes bytefromint(int64_t value);

bool bytesequal(const Bytes& a, const Bytes& b);
// -1, 0 or 1 in unsigned byte order; a proper prefix comes first.
int64_t comparebytes(const Bytes& a, const Bytes& b);

// Without blanks at both ends.
Bytes trimleadingblanks(const Bytes& bytes);
// The same as a part of the text, for callers that must not allocate.
std::string_view trimblanks(std::string_view bytes);
// Trimmed, and every run of blanks inside reduced to one.
Bytes compressblanks(const Bytes& bytes);
Bytes uppercasebytes(const Bytes& bytes);
// The same appended to out.
void appenduppercasebytes(Bytes& out, std::string_view bytes);
// Centred in width bytes of fill; an odd extra fill byte goes to the right.
Bytes padbytes(const Bytes& bytes, int64_t width, int64_t fill);

// Key of the first up to 8 bytes, the first byte lowest.
uint64_t namekey(const Bytes& bytes);
// Big-endian 32-bit value at the 0-based offset; 0 when it does not fit.
int64_t getbigendian32(const Bytes& bytes, int64_t offset);

// Sort array[lo..hi] in place: ascending by lower-cased text; descending by
// byte order.
void sortstringpairs(int64_t lo, int64_t hi, std::vector<String>& array);
void sortbytestrings(int64_t lo, int64_t hi, std::vector<Bytes>& array);
