// Conversions between byte strings (the program's own 8-bit text) and host
// Strings (UTF-8). Byte b stands for code point b; the six bytes ESC, four hex
// digits, GS carry one code point above U+00FF.
#pragma once

#include "tools/bytes.h"

// Each byte as its code point, each escape group as one code point.
String stringfrombytes(const Bytes& bytes);
String stringfrombytes(std::string_view bytes);
// The UTF-8 bytes of stringfrombytes (bytes), appended to out: a long text
// is built without a copy between.
void appendutf8frombytes(Bytes& out, const Bytes& bytes);
void appendutf8frombytes(Bytes& out, std::string_view bytes);
// The same written to out, which has room for two bytes per byte (no byte
// and no escape group takes more); returns the end of what was written.
uint8_t* writeutf8frombytes(uint8_t* out, std::string_view bytes);

// Scalars up to 255 as one byte; larger ones as an escape group (escape set,
// low 16 bits only) or as the byte 127 (escape clear).
Bytes bytesfromstringescaped(const String& text, bool escape);

// bytesfromstringescaped (text, false).
Bytes bytesfromstring(const String& text);

// The UTF-8 encoding of the text.
Bytes bytesfromutf8(const String& text);

// The bytes decoded as strict UTF-8; bytes that are not valid UTF-8 are read
// byte by byte through stringfrombytes instead, so nothing is ever lost.
String stringfromutf8bytes(const Bytes& bytes);
