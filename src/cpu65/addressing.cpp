// The out-of-line parts of operand fetch.
#include "cpu65/addressing.h"

int64_t cpu65_FetchReadMask = 0xFFFF;

uint16_t cpu65_FetchWordWrapped() {
  cpu65_GlobalCore k;
  return cpu65_FetchOp16(k);
}
