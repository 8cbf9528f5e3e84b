/*
 * Builds the upper-case hex digit table and its reverse lookup at compile time and again in
 * initqvtools, plus two 64-bit carry and product helpers. Both tables come from hexdigits, so the
 * lookup accepts either case.
 */
#include "tools/startup_tables.h"

#include "tools/log.h"
#include "tools/number_text.h"

namespace {

constexpr std::array<uint8_t, 16> kHexDigits = [] {
  std::array<uint8_t, 16> digits{};
  for (size_t d = 0; d < digits.size(); ++d) digits[d] = static_cast<uint8_t>(hexdigits[d]);
  return digits;
}();

constexpr std::array<int64_t, 256> makehexvalues() {
  std::array<int64_t, 256> values{};
  for (auto& v : values) v = -1;
  for (int d = 0; d < 16; ++d) {
    uint8_t c = kHexDigits[d];
    values[c] = d;
    // Only the letters A to F are at least 'A'; adding 32 gives the ASCII lower-case letter, so
    // values['a'] is 10 as well.
    if (c >= 'A') values[c + 32] = d;  // the lower-case letter
  }
  return values;
}

}  // namespace

// Filled at compile time as well, so that nothing depends on the start-up
// order of static objects.
std::array<int64_t, 256> g_HexValues = makehexvalues();
std::array<uint8_t, 16> g_HexDigits = kHexDigits;

void initqvtools() {
  printlog("initqvtools: Start.");
  // Refilling with -1 first makes every non-digit code read -1, giving the same content as
  // makehexvalues.
  g_HexValues.fill(-1);
  for (int d = 0; d < 16; ++d) {
    uint8_t c = kHexDigits[d];
    g_HexDigits[d] = c;
    g_HexValues[c] = d;
    if (c >= 'A') g_HexValues[c + 32] = d;
  }
  printlog("initqvtools: End.");
}

std::pair<uint64_t, uint64_t> add64carry(uint64_t a, uint64_t b) {
  uint64_t sum = a + b;
  // The sum wraps exactly when it ends below a: a = 2^64 - 1 and b = 2 give sum 1 and carry 1.
  return {sum < a ? 1u : 0u, sum};
}

std::pair<uint64_t, uint64_t> mulhigh64(uint64_t a, uint64_t b) {
  // Four 32-bit partial products with the carries between them.
  const uint64_t mask = 0xFFFFFFFFu;
  uint64_t alo = a & mask, ahi = a >> 32, blo = b & mask, bhi = b >> 32;
  uint64_t ll = alo * blo, lh = alo * bhi, hl = ahi * blo, hh = ahi * bhi;
  // Each term is below 2^32, so mid stays below 3 * 2^32 and cannot overflow; its upper bits carry
  // into high.
  uint64_t mid = (ll >> 32) + (lh & mask) + (hl & mask);
  uint64_t low = (mid << 32) | (ll & mask);
  // a = b = 2^32 gives ll = lh = hl = 0 and hh = 1, so the result is (1, 0).
  uint64_t high = hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
  return {high, low};
}
