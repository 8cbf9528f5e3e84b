#include "coprocessor/monitor_dump.h"

#include <algorithm>
#include <limits>

#include "memory/ranges.h"
#include "tools/number_text.h"
#include "windows/key_codes.h"

namespace {

constexpr int64_t kRow = 16;
constexpr uint8_t kNoByte = 127;  // the character shown for a byte that cannot be read

// One line is built in place and appended to the text at once.
class Line {
 public:
  void Put(uint8_t c) { bytes_[size_++] = c; }
  void PutHex(uint64_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) Put(hexdigits[(value >> shift) & 15]);
  }
  // A control character shows as its letter in inverse video.
  void PutCharacter(uint8_t c) {
    if (c >= 32) {
      Put(c);
    } else {
      Put(t_CodeReverse);
      Put(c + 64);
      Put(t_CodeReverse);
    }
  }
  // Blanks up to the column, or the line cut there when it is longer.
  void FillTo(size_t column, size_t blanks) {
    const size_t end = std::min(size_ + blanks, column);
    if (end > size_) std::fill(bytes_ + size_, bytes_ + end, ' ');
    size_ = end;
  }
  void AppendTo(Bytes& text) const { text.insert(text.end(), bytes_, bytes_ + size_); }

 private:
  // Address, ": ", 16 bytes in hex and 16 characters of up to three bytes.
  uint8_t bytes_[10 + 2 + kRow * 3 + 1 + kRow * 3];
  size_t size_ = 0;
};

// The 65xx family reads a failed byte as 0 and shows characters of 7 bits;
// the 68QV64 marks unmapped bytes "--" and refused ones "PV".
template <bool Family65>
void appendLine(Bytes& text, int64_t address, int64_t count, int64_t width) {
  constexpr int kAddressDigits = Family65 ? 6 : 10;
  count = std::clamp<int64_t>(count, 0, kRow);
  width = std::clamp<int64_t>(width, 0, kRow);
  Line line;
  line.PutHex(static_cast<uint64_t>(address), kAddressDigits);
  line.Put(':');
  line.Put(' ');
  int16_t bytes[kRow];
  mmu_GetBytes(address, count, true, bytes);
  for (int64_t i = 0; i < count; ++i) {
    if (Family65 && bytes[i] < 0) bytes[i] = 0;
    if (bytes[i] >= 0) {
      line.PutHex(static_cast<uint64_t>(bytes[i]), 2);
    } else {
      line.Put(bytes[i] == -2 ? 'P' : '-');
      line.Put(bytes[i] == -2 ? 'V' : '-');
    }
    line.Put(' ');
  }
  // The character part starts in the same column on every line.
  line.FillTo(static_cast<size_t>(width * 3 + kAddressDigits + 3), static_cast<size_t>(width * 3));
  for (int64_t i = 0; i < count; ++i) {
    if (bytes[i] < 0)
      line.Put(kNoByte);
    else
      line.PutCharacter(static_cast<uint8_t>(Family65 ? bytes[i] & 127 : bytes[i]));
  }
  line.AppendTo(text);
}

}  // namespace

Bytes cpu_DumpLine(int64_t address, int64_t count, int64_t width, uint8_t cpu) {
  Bytes text;
  if (cpu < 6)
    appendLine<true>(text, address, count, width);
  else
    appendLine<false>(text, address, count, width);
  return text;
}

Bytes cpu_DumpText(int64_t start, int64_t end, uint8_t cpu) {
  Bytes text;
  cpu_AppendDump(text, start, end, cpu, std::numeric_limits<size_t>::max());
  return text;
}

int64_t cpu_AppendDump(Bytes& text, int64_t start, int64_t end, uint8_t cpu, size_t limit) {
  // Memory has no negative addresses, and the address after the end must exist.
  int64_t a = std::max<int64_t>(start, 0);
  end = std::min(end, std::numeric_limits<int64_t>::max() - 1);
  if (end < a) return a;
  // One allocation for a dump of up to 256 Ki rows (4 MiB); longer ones grow by doubling.
  constexpr int64_t kReservedRows = int64_t{1} << 18;
  const int64_t rows = std::min({(end - a) / kRow + 2, kReservedRows, static_cast<int64_t>(limit / 64) + 1});
  text.reserve(text.size() + static_cast<size_t>(rows) * (cpu < 6 ? 74 : 78));
  for (bool first = true;; first = false) {
    if (text.size() >= limit) return a;
    const int64_t left = end - a;
    const int64_t n = std::min(kRow - a % kRow, left + 1);
    if (!first) text.push_back(13);
    if (cpu < 6)
      appendLine<true>(text, a, n, kRow);
    else
      appendLine<false>(text, a, n, kRow);
    a += n;
    if (left < n) return a;
  }
}
