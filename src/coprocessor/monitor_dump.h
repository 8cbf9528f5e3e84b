// Memory as dump lines: the address, the bytes in hex and the bytes as
// characters. The monitors and the HexDump services of both families show
// memory this way; the processor type picks the layout (below 6 the 65xx
// family's, 6 and above the 68QV64's).
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/bytes.h"

// One line for count bytes from address, its character part starting in the
// column that a line of width bytes would reach.
Bytes cpu_DumpLine(int64_t address, int64_t count, int64_t width, uint8_t cpu);

// The lines of start to end inclusive, separated by CR: the first runs to the
// end of its 16-byte row, every further line covers one row. Empty when end
// is below start.
Bytes cpu_DumpText(int64_t start, int64_t end, uint8_t cpu);

// cpu_DumpText appended to text, stopping before a line once text holds at
// least limit bytes; the address after the last byte dumped.
int64_t cpu_AppendDump(Bytes& text, int64_t start, int64_t end, uint8_t cpu, size_t limit);
