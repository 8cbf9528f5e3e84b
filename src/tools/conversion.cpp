/*
 * Turns the program's byte strings into UTF-8 and back. appendshown is the one decoder. It copies
 * plain ASCII runs whole and turns each ESC, four hex digits, GS group into one scalar. Every
 * other byte becomes the scalar of its own value. It writes through any output with push_back and
 * insert, so a String, a Bytes or caller-made room (RoomWriter) all share it.
 * bytesfromstringescaped goes the other way: it copies ASCII runs and turns larger scalars into
 * escape groups or byte 127.
 */
#include "tools/conversion.h"

#include <cstring>

#include "tools/number_text.h"
#include "tools/unicode_text.h"
#include "tools/word_scan.h"

namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kGs = 29;

int hexdigitvalue(uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  return -1;
}

}  // namespace

namespace {

// The UTF-8 of one scalar, to a String or to bytes.
template <class Out>
void appendutf8(Out& out, char32_t c) {
  using T = typename Out::value_type;
  // Encodes by range: below 0x80 one byte, below 0x800 two, below 0x10000 three, else four;
  // U+00E9, for example, gives C3 A9.
  if (c < 0x80) {
    out.push_back(static_cast<T>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<T>(0xC0 | (c >> 6)));
    out.push_back(static_cast<T>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<T>(0xE0 | (c >> 12)));
    out.push_back(static_cast<T>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<T>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<T>(0xF0 | (c >> 18)));
    out.push_back(static_cast<T>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<T>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<T>(0x80 | (c & 0x3F)));
  }
}

// Length of the run of plain ASCII (no escape) at the start: most of any
// text is such a run and is copied whole, so it is scanned in blocks.
size_t plainrun(const uint8_t* p, size_t n) {
  const auto special = [](uint64_t word) { return wordbytesabove127(word) | wordbytesequal(word, kEsc); };
  // Stops at the first byte above 127 or equal to ESC, since only those need the slower path
  // below.
  return wordscan<4>(std::string_view(reinterpret_cast<const char*>(p), n), 0, special);
}

template <class Out>
void appendshown(Out& out, const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n;) {
    if (const size_t run = plainrun(bytes + i, n - i); run > 0) {
      out.insert(out.end(), bytes + i, bytes + i + run);
      i += run;
      continue;
    }
    const uint8_t b = bytes[i];
    // A group needs all six bytes with GS last. An ESC without one, or too near the end, is shown
    // as U+001B like any other byte.
    if (b == kEsc && i + 5 < n && bytes[i + 5] == kGs) {
      // A non-digit counts -1 at its place; the sum wraps like a 32-bit value.
      int32_t v = 0;
      for (size_t k = 1; k <= 4; ++k)
        v = static_cast<int32_t>(static_cast<uint32_t>(v) * 16u +
                                 static_cast<uint32_t>(hexdigitvalue(bytes[i + k])));
      // ESC, 0, 0, E, 9, GS gives 0xE9 and so U+00E9; a value that is not a Unicode scalar becomes
      // U+0000.
      const uint32_t u = static_cast<uint32_t>(v);
      appendutf8(out, isunicodescalar(u) ? u : 0);
      i += 6;
    } else {
      // A byte from 128 to 255 becomes two UTF-8 bytes, since byte b stands for U+0000 + b.
      appendutf8(out, b);
      ++i;
    }
  }
}

const uint8_t* bytesof(std::string_view bytes) { return reinterpret_cast<const uint8_t*>(bytes.data()); }

// Room that the caller has made, written as appendshown writes a container.
struct RoomWriter {
  using value_type = uint8_t;
  uint8_t* at;
  uint8_t* end() const { return at; }
  void push_back(uint8_t b) { *at++ = b; }
  // No bounds are checked here: the caller's room must hold two bytes per input byte.
  void insert(uint8_t*, const uint8_t* first, const uint8_t* last) {
    std::memcpy(at, first, static_cast<size_t>(last - first));
    at += last - first;
  }
};

}  // namespace

String stringfrombytes(const Bytes& bytes) {
  return stringfrombytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

String stringfrombytes(std::string_view bytes) {
  String out;
  // Reserves a quarter more than the input for bytes that grow to two; a longer result still grows
  // the String.
  out.reserve(bytes.size() + bytes.size() / 4);
  appendshown(out, bytesof(bytes), bytes.size());
  return out;
}

void appendutf8frombytes(Bytes& out, const Bytes& bytes) { appendshown(out, bytes.data(), bytes.size()); }

void appendutf8frombytes(Bytes& out, std::string_view bytes) { appendshown(out, bytesof(bytes), bytes.size()); }

uint8_t* writeutf8frombytes(uint8_t* out, std::string_view bytes) {
  RoomWriter writer{out};
  appendshown(writer, bytesof(bytes), bytes.size());
  return writer.at;
}

Bytes bytesfromstringescaped(const String& text, bool escape) {
  Bytes out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // ASCII stands for itself: its runs are copied whole.
    const size_t run = i + asciiprefix(std::string_view(text).substr(i));
    if (run > i) {
      out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(i),
                 text.begin() + static_cast<std::ptrdiff_t>(run));
      i = run;
      continue;
    }
    // Only scalars outside ASCII reach here, each read from its UTF-8 bytes.
    char32_t c = nextscalar(text, i);
    if (c <= 0xFF) {
      out.push_back(static_cast<uint8_t>(c));
    } else if (escape) {
      out.push_back(kEsc);
      // Writes four hex digits of bits 15 down to 0, so U+1F600 keeps only F600.
      for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hexdigits[(c >> shift) & 15]);
      out.push_back(kGs);
    } else {
      out.push_back(127);
    }
  }
  return out;
}

Bytes bytesfromstring(const String& text) { return bytesfromstringescaped(text, false); }

Bytes bytesfromutf8(const String& text) { return Bytes(text.begin(), text.end()); }

String stringfromutf8bytes(const Bytes& bytes) {
  std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Valid UTF-8 is kept as it is; anything else is read byte by byte, each byte its own code
  // point.
  if (isvalidutf8(view)) return String(view);
  return stringfrombytes(bytes);
}
