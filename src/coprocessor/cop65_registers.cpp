/*
 * Builds the two register lines from the direct-page save area that the monitor fills. The first
 * line shows the 32-bit accumulator and index values, the saved status, S, D, the data bank and a
 * fixed top of memory. The second line splits the same two values into A, B, C and X, Y, Z. The
 * flag letters in parentheses come from the live status, not the saved byte.
 */
#include "coprocessor/cop65_registers.h"

#include "coprocessor/cop65_direct.h"
#include "tools/number_text.h"

namespace {

void append(Bytes& line, const char* label, const Bytes& digits) {
  for (const char* p = label; *p; ++p) line.push_back(static_cast<uint8_t>(*p));
  line.insert(line.end(), digits.begin(), digits.end());
}

}  // namespace

Bytes cpu65_RegInfo() {
  const int64_t accumulator = cpu65_GetDirectLong(cpu65_DPSavedA);
  const int64_t index = cpu65_GetDirectLong(cpu65_DPSavedX);
  const uint8_t status = cpu65_GetDirectByte(cpu65_DPSavedP);
  Bytes text;
  append(text, "A=", hex8bytes(accumulator));
  append(text, " X=", hex8bytes(index));
  append(text, " P=", hex2bytes(status));
  append(text, " S=", hex6bytes(cpu65_GetDirectLong(cpu65_DPSavedS)));
  append(text, " D=", hex6bytes(cpu65_GetDirectLong(cpu65_DPSavedD)));
  // cpu65_DBR holds the bank in bits 16-23, so it is shifted down to one byte.
  append(text, " DBR=", hex2bytes(cpu65_DBR >> 16));
  append(text, " TPA=", hex8bytes(0xFFFFFF));
  text.push_back(13);
  append(text, "A=", hex2bytes(accumulator));
  append(text, " B=", hex2bytes(accumulator >> 8));
  append(text, " C=", hex4bytes(accumulator >> 16));
  append(text, " X=", hex2bytes(index));
  append(text, " Y=", hex2bytes(index >> 8));
  append(text, " Z=", hex4bytes(index >> 16));
  append(text, " P=", hex2bytes(status));
  append(text, " (", B(cpu65_PString(cpu65_GetP())));
  append(text, ") PC=", hex6bytes(cpu65_GetDirectLong(cpu65_DPSavedPC)));
  return text;
}
