#include "coprocessor/cop65_strings.h"

#include <algorithm>
#include <vector>

#include "coprocessor/cop65_console.h"
#include "coprocessor/cop65_direct.h"
#include "filesystem/root_folder.h"
#include "tools/number_text.h"
#include "tools/unicode_text.h"

namespace {

// Characters as a reader counts them; a prefix is a host path.
int64_t characterCount(const String& text) {
  return std::max<int64_t>(0, static_cast<int64_t>(graphemebounds(text).size()) - 1);
}

}  // namespace

void cpu65_WriteStringResult(const String& text, int64_t count) {
  const int64_t target = cpu65_DirectBankAddress(cpu65_DPStringTarget);
  const std::vector<size_t> bounds = graphemebounds(text);
  for (int64_t i = 0; i < count; ++i) {
    size_t at = static_cast<size_t>(i) + 1 < bounds.size() ? bounds[static_cast<size_t>(i)] : text.size();
    const char32_t c = at < text.size() ? nextscalar(text, at) : 0;
    cpu65_WriteByte(target + i, c & 0xFF);
  }
}

void cpu65_COP_52() {
  const int64_t n = characterCount(FSPrefix);
  cpu65_A = static_cast<uint8_t>(n);
  cpu65_B = static_cast<uint8_t>(n >> 8);
  cpu65_FlagZ = n == 0;
  cpu65_FlagN = n > 127;
  cpu65_FlagC = n > 255;
}

// Exactly as many characters as PrefixLen reported in A, the room the
// program set aside; a prefix too long for that is cut, and PrefixLen's C
// told the program so.
void cpu65_COP_53() { cpu65_WriteStringResult(FSPrefix, characterCount(FSPrefix) & 0xFF); }

void cpu65_COP_54() { cpu65_WriteStringResult(hexbyte(cpu65_A), 2); }

void cpu65_COP_58() {
  const uint8_t value = cpu65_A;
  for (const char digit : hexbyte(value)) {
    cpu65_A = static_cast<uint8_t>(digit);
    cpu65_COPPrintChar();
  }
  cpu65_A = value;
}
