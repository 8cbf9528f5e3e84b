/*
 * Builds, slices, compares, changes the case of, pads and sorts byte strings. byteat and the
 * slicing functions count positions from 1, while byteatindex and intatindex count from 0.
 * Out-of-range positions and counts are clamped or give an empty result or 0, and the builders
 * give up when the size would pass g_MaxBuiltBytes. Both sorts share one quicksort template over
 * an inclusive index range with a caller's comparison. trimblanks and appenduppercasebytes work on
 * string_views, and their Bytes versions call them.
 */
#include "tools/byte_strings.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "tools/unicode_text.h"

namespace {

constexpr uint8_t kBlank = 32;

int64_t length(const Bytes& b) { return static_cast<int64_t>(b.size()); }

// No bounds check: callers clamp from and count before calling.
Bytes slice(const Bytes& b, int64_t from, int64_t count) {
  return Bytes(b.begin() + from, b.begin() + from + count);
}

// The quicksort both sorts share: the middle element as pivot, the smaller
// part sorted by recursion and the larger one in the loop, so the depth stays
// logarithmic whatever the input.
template <class T, class Before>
void quicksort(std::vector<T>& a, int64_t lo, int64_t hi, const Before& before) {
  while (lo < hi) {
    // The pivot is copied by value because the swaps below move the element at its index. For lo 0
    // and hi 3 it is element 1; for two elements it is the first.
    T pivot = a[lo + (hi - lo + 1) / 2 - 1];
    int64_t i = lo, j = hi;
    do {
      while (before(a[i], pivot)) ++i;
      while (before(pivot, a[j])) --j;
      if (i <= j) {
        std::swap(a[i], a[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    // The parts lo..j and i..hi are disjoint, so their order does not matter.
    if (j - lo < hi - i) {
      if (lo < j) quicksort(a, lo, j, before);
      lo = i;
    } else {
      if (i < hi) quicksort(a, i, hi, before);
      hi = j;
    }
  }
}

// Both bounds are inclusive indexes; a single element (lo equal to hi) is left as it is.
bool validrange(int64_t lo, int64_t hi, size_t size) {
  return lo >= 0 && lo < hi && hi < static_cast<int64_t>(size);
}

}  // namespace

int64_t bytescapacity(const Bytes& bytes) { return static_cast<int64_t>(bytes.capacity()); }

// Outside 1 to the size the result is 0, the same as a real zero byte.
uint8_t byteat(const Bytes& bytes, int64_t i) {
  return i >= 1 && i <= length(bytes) ? bytes[i - 1] : 0;
}

uint8_t byteatindex(const Bytes& bytes, int64_t i) {
  return i >= 0 && i < length(bytes) ? bytes[i] : 0;
}

int64_t intatindex(const std::vector<int64_t>& array, int64_t i) {
  return i >= 0 && i < static_cast<int64_t>(array.size()) ? array[i] : 0;
}

Bytes leftbytes(const Bytes& bytes, int64_t n) {
  if (n < 1) return {};
  return slice(bytes, 0, std::min(n, length(bytes)));
}

Bytes midbytesfrom(const Bytes& bytes, int64_t p) {
  // Positions below 2 give the whole string, and positions past the end give an empty one.
  if (p < 2) return bytes;
  if (p > length(bytes)) return {};
  return slice(bytes, p - 1, length(bytes) - (p - 1));
}

Bytes midbytes(const Bytes& bytes, int64_t p, int64_t n) {
  if (n < 1) return {};
  // Positions below 1 count as 1, and n is clamped to the bytes left. Example: midbytes("hello",
  // 2, 10) gives "ello".
  if (p < 2) p = 1;
  if (p > length(bytes)) return {};
  return slice(bytes, p - 1, std::min(n, length(bytes) - (p - 1)));
}

Bytes rightbytes(const Bytes& bytes, int64_t n) {
  if (n < 1) return {};
  int64_t count = std::min(n, length(bytes));
  return slice(bytes, length(bytes) - count, count);
}

Bytes appendbytes(const Bytes& a, const Bytes& b) {
  Bytes out;
  out.reserve(a.size() + b.size());
  out.insert(out.end(), a.begin(), a.end());
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

Bytes repeatbyte(int64_t value, int64_t n) {
  // Only the low 8 bits of value are kept.
  if (n < 1 || n > g_MaxBuiltBytes) return {};
  return Bytes(static_cast<size_t>(n), static_cast<uint8_t>(value));
}

Bytes spacebytes(int64_t n) { return repeatbyte(kBlank, n); }

Bytes zerobytes(int64_t n) { return repeatbyte(0, n); }

Bytes repeatbytes(const Bytes& bytes, int64_t n) {
  // The limit is tested by dividing, so n times the length is never computed and cannot overflow.
  if (n < 1 || bytes.empty() || n > g_MaxBuiltBytes / length(bytes)) return {};
  Bytes out;
  out.reserve(bytes.size() * static_cast<size_t>(n));
  for (int64_t k = 0; k < n; ++k) out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

Bytes bytefromint(int64_t value) {
  // Negative values give an empty string; otherwise only the low 8 bits are kept, so 300 gives the
  // byte 44.
  if (value < 0) return {};
  return Bytes{static_cast<uint8_t>(value)};
}

bool bytesequal(const Bytes& a, const Bytes& b) { return a == b; }

int64_t comparebytes(const Bytes& a, const Bytes& b) {
  size_t common = std::min(a.size(), b.size());
  // memcmp compares unsigned bytes, and the guard keeps it from being called on empty vectors,
  // whose data may be null. When the common part is equal, the shorter string comes first.
  if (common > 0) {
    int c = std::memcmp(a.data(), b.data(), common);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

Bytes trimleadingblanks(const Bytes& bytes) {
  // Goes through trimblanks, so blanks are removed at both ends.
  return B(trimblanks(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

std::string_view trimblanks(std::string_view bytes) {
  // Only byte 32 counts as a blank. The result is a view into the argument, and input that is
  // empty or all blanks gives an empty view.
  const size_t first = bytes.find_first_not_of(static_cast<char>(kBlank));
  if (first == std::string_view::npos) return {};
  return bytes.substr(first, bytes.find_last_not_of(static_cast<char>(kBlank)) - first + 1);
}

Bytes compressblanks(const Bytes& bytes) {
  Bytes trimmed = trimleadingblanks(bytes);
  Bytes out;
  out.reserve(trimmed.size());
  for (uint8_t b : trimmed)
    if (!(b == kBlank && !out.empty() && out.back() == kBlank)) out.push_back(b);
  return out;
}

Bytes uppercasebytes(const Bytes& bytes) {
  Bytes out;
  // The reserve can fall short: each byte 223 becomes two bytes.
  out.reserve(bytes.size());
  appenduppercasebytes(out, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return out;
}

void appenduppercasebytes(Bytes& out, std::string_view bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    // ASCII a to z and the bytes 224 to 228, 231 to 246 and 249 to 252 move down by 32. Other
    // bytes, such as 229, 230, 247, 248 and 253 to 255, stay as they are.
    if ((b >= 97 && b <= 122) || (b >= 224 && b <= 228) || (b >= 231 && b <= 246) ||
        (b >= 249 && b <= 252)) {
      out.push_back(b - 32);
    } else if (b == 223) {  // sharp s
      out.push_back(83);
      out.push_back(83);
    } else {
      out.push_back(b);
    }
  }
}

Bytes padbytes(const Bytes& bytes, int64_t width, int64_t fill) {
  if (length(bytes) >= width || width > g_MaxBuiltBytes) return bytes;
  // Centers the bytes: half the missing count goes before and the rest after. Example: "ab" padded
  // to 5 gets one fill byte before and two after.
  int64_t missing = width - length(bytes);
  uint8_t f = static_cast<uint8_t>(fill);
  Bytes out(static_cast<size_t>(missing / 2), f);
  out.insert(out.end(), bytes.begin(), bytes.end());
  out.insert(out.end(), static_cast<size_t>(missing - missing / 2), f);
  return out;
}

uint64_t namekey(const Bytes& bytes) {
  uint64_t key = 0;
  size_t count = std::min<size_t>(bytes.size(), 8);
  // The first eight bytes are packed little-endian, byte 0 lowest, and later bytes are ignored. A
  // shorter name leaves the high bytes zero, so names that differ only by trailing zero bytes
  // share a key.
  for (size_t k = 0; k < count; ++k) key |= uint64_t{bytes[k]} << (8 * k);
  return key;
}

int64_t getbigendian32(const Bytes& bytes, int64_t offset) {
  // The test is written as length - 4 < offset so that strings shorter than four bytes also fail
  // it. Results lie from 0 to 0xFFFFFFFF.
  if (offset < 0 || length(bytes) - 4 < offset) return 0;
  const uint8_t* p = bytes.data() + offset;
  return (int64_t{p[0]} << 24) | (int64_t{p[1]} << 16) | (int64_t{p[2]} << 8) | int64_t{p[3]};
}

void sortstringpairs(int64_t lo, int64_t hi, std::vector<String>& array) {
  if (!validrange(lo, hi, array.size())) return;
  // The key (canonical lower-case form) is computed once per element; UTF-8
  // byte order is the order of the scalar values.
  std::vector<std::pair<String, String>> keyed;
  keyed.reserve(static_cast<size_t>(hi - lo + 1));
  // The key (canonical lower-case form) goes in first, and each string is moved into its pair and
  // moved back after sorting. The sort indexes keyed from 0, while the array runs from lo.
  for (int64_t k = lo; k <= hi; ++k)
    keyed.emplace_back(nfctext(lowercasetext(array[k])), std::move(array[k]));
  quicksort(keyed, 0, hi - lo, [](const auto& x, const auto& y) { return x.first < y.first; });
  for (int64_t k = lo; k <= hi; ++k) array[k] = std::move(keyed[k - lo].second);
}

void sortbytestrings(int64_t lo, int64_t hi, std::vector<Bytes>& array) {
  if (!validrange(lo, hi, array.size())) return;
  // Before means greater here, so the range ends up in descending byte order: "a", "c", "b"
  // becomes "c", "b", "a".
  quicksort(array, lo, hi, [](const Bytes& x, const Bytes& y) { return comparebytes(x, y) > 0; });
}
