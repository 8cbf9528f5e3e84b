// Unicode helpers shared by the String tools: UTF-8 scalars, character
// (grapheme cluster) boundaries, case mapping and normalisation. Pure ASCII
// text, the common case, never reaches ICU.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

bool isasciitext(std::string_view s);
// ASCII without a CR LF pair: every byte is one character.
bool isbytewisetext(std::string_view s);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// Decodes the scalar at i and advances i; false (i unchanged) when the bytes
// at i are not a valid sequence.
bool decodeutf8strict(std::string_view s, size_t& i, char32_t& scalar);
bool isvalidutf8(std::string_view s);
// The length of the ASCII bytes (below 0x80) that s starts with; long
// sources are mostly ASCII, so this is read eight bytes at a time.
size_t asciiprefix(std::string_view s);

// The scalar at i, advancing i; a byte that starts no valid sequence reads as
// U+FFFD and is stepped over alone.
char32_t nextscalar(std::string_view s, size_t& i);
void appendscalar(std::string& out, char32_t scalar);
bool isunicodescalar(uint32_t value);

// The length in bytes of a control character at i (C0 and DEL: 1; C1,
// U+0080 to U+009F: 2), or 0 when none starts there.
size_t controllength(std::string_view s, size_t i);
bool hascontrolcharacter(std::string_view s);

// Byte offsets of every character boundary, 0 and s.size() included, so
// character k (0-based) is s[bounds[k], bounds[k + 1]).
std::vector<size_t> graphemebounds(std::string_view s);

// Full Unicode case mappings (root locale) and the canonical forms.
std::string lowercasetext(std::string_view s);
std::string uppercasetext(std::string_view s);
std::string nfdtext(std::string_view s);
std::string nfctext(std::string_view s);
