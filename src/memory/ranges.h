// Whole ranges of emulated memory at memory speed, for the savers, loaders,
// fills and dumps that cover megabytes at a time.
//
// Each operation gives what one accessor call per byte (address + i, counted
// in unsigned 64-bit arithmetic) would give, but translates once per page:
// plain memory is read or written directly, a page that refuses the access
// refuses each of its bytes without a call, and io pages and the page-table
// view still go through the accessor byte by byte, with their handlers. An
// io handler may remap memory: the page after it is translated afresh.
#pragma once

#include <cstdint>

// out[i] = mmu_GetByte(address + i, supervisor) for i below count: 0 to 255,
// -1 or -2. Addresses beyond the virtual range log their line each, as the
// accessor does.
void mmu_GetBytes(int64_t address, int64_t count, bool supervisor, int16_t* out);

// mmu_SetByte(address + i, bytes[i], supervisor) for i below count, except
// that an address beyond the virtual range logs nothing: a large range would
// log a line per byte. Returns the number of bytes not stored (unmapped or
// protected pages, offsets beyond the memory, the page-table view, addresses
// beyond the virtual range).
int64_t mmu_SetBytes(int64_t address, const uint8_t* bytes, int64_t count, bool supervisor);

// The same with value for every byte.
int64_t mmu_FillBytes(int64_t address, uint8_t value, int64_t count, bool supervisor);
