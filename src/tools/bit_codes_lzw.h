// Fixed-width bit codes and LZW decoding (compressed font data).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/bytes.h"

// The bytes as codes of width bits each, most significant bit first.
std::vector<int64_t> packbits64(const Bytes& bytes, int64_t width);
// The decoded bytes; empty when the codes are not a valid LZW stream.
Bytes packbits64map(const std::vector<int64_t>& codes);
