// Searching, replacing, splitting and joining byte strings, and the two
// functions that respect double-quoted text. Positions start at 1.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/bytes.h"

int64_t position(const Bytes& text, const Bytes& sub, int64_t start);
// A match counts only outside double quotes.
int64_t positionquoted(const Bytes& text, const Bytes& sub, int64_t start);
// Replaces the first (all clear) or every (all set) match at or after start.
Bytes splitwords(const Bytes& text, const Bytes& find, const Bytes& replacement, int64_t start,
                 bool all);
// The pieces between the delimiter bytes (a final delimiter adds no piece).
std::vector<Bytes> joinbyteslines(const Bytes& text, uint8_t delimiter);
// The lines, split at every CR and every LF.
std::vector<Bytes> joinbyteslines2(const Bytes& text);
// The pieces joined with the separator between each two.
Bytes bytesarraymap(const std::vector<Bytes>& pieces, uint8_t separator);
// (before, after) around the first separator outside double quotes; after
// begins one byte past where the separator begins. Without a separator in
// the text (or an empty one) before is empty and after the whole text.
std::pair<Bytes, Bytes> splitbytesquoted(const Bytes& text, const Bytes& separator);
// The same as parts of the text, for callers that must not allocate.
std::pair<std::string_view, std::string_view> splitquoted(std::string_view text, std::string_view separator);
// (contents, rest) of the group from open to its matching close that the text
// begins with.
std::pair<Bytes, Bytes> replacebytesquoted(const Bytes& text, const Bytes& open,
                                           const Bytes& close);
