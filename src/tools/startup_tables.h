// The tool library's start-up tables and 64-bit helpers.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

// Value of each character code as a hex digit, -1 for any other code.
extern std::array<int64_t, 256> g_HexValues;
// The digits 0-9, A-F.
extern std::array<uint8_t, 16> g_HexDigits;

// Runs first at start-up: builds the hex tables (they also hold their content
// from program load on, so code that runs before it still reads them right).
void initqvtools();

// (carry 0 or 1, a + b modulo 2^64).
std::pair<uint64_t, uint64_t> add64carry(uint64_t a, uint64_t b);
// (high 64 bits, low 64 bits) of the full product.
std::pair<uint64_t, uint64_t> mulhigh64(uint64_t a, uint64_t b);
