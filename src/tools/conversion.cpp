#include "tools/conversion.h"

#include "tools/unicode_text.h"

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

String stringfrombytes(const Bytes& bytes) {
  String out;
  out.reserve(bytes.size() + bytes.size() / 4);
  const size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    uint8_t b = bytes[i];
    if (b < 0x80 && b != kEsc) {
      out += static_cast<char>(b);
      ++i;
    } else if (b == kEsc && i + 5 < n && bytes[i + 5] == kGs) {
      // A non-digit counts -1 at its place; the sum wraps like a 32-bit value.
      int32_t v = 0;
      for (size_t k = 1; k <= 4; ++k)
        v = static_cast<int32_t>(static_cast<uint32_t>(v) * 16u +
                                 static_cast<uint32_t>(hexdigitvalue(bytes[i + k])));
      uint32_t u = static_cast<uint32_t>(v);
      appendscalar(out, isunicodescalar(u) ? u : 0);
      i += 6;
    } else {
      appendscalar(out, b);
      ++i;
    }
  }
  return out;
}

Bytes bytesfromstringescaped(const String& text, bool escape) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  Bytes out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = nextscalar(text, i);
    if (c <= 0xFF) {
      out.push_back(static_cast<uint8_t>(c));
    } else if (escape) {
      out.push_back(kEsc);
      for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kDigits[(c >> shift) & 15]);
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
  if (isvalidutf8(view)) return String(view);
  return stringfrombytes(bytes);
}
