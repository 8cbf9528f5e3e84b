// BASIC-style functions on host Strings. Positions start at 1; lengths and
// positions count characters as a reader sees them (grapheme clusters: a letter
// with a combining accent and the pair CR LF are one character each).
// Arguments out of range give an empty text, 0 or the unchanged text.
#pragma once

#include <cstdint>

#include "tools/bytes.h"
#include "tools/log.h"

String left(const String& text, int64_t n);
String mid(const String& text, int64_t p);
String midlen(const String& text, int64_t p, int64_t n);
String stringprefix(int64_t n, const String& text);
String charat(const String& text, int64_t i);
// Code of the first scalar; 0 for the empty text.
int64_t asc(const String& text);
int64_t ascat(const String& text, int64_t i);
String chrstring(int64_t code);
int64_t upperchar(int64_t code);
int64_t lowerchar(int64_t code);
String uppercased(const String& text);
String firstline(const String& text);

// Position of sub at or after start (canonically equivalent sequences match);
// 0 when there is none.
int64_t findfrom(const String& text, const String& sub, int64_t start);
String replacestring(const String& text, const String& find, const String& replacement, bool all);
String trim(const String& text);
String centerstring(const String& text, int64_t width);

String spaces(int64_t n);
String repeatstring(const String& text, int64_t n);

// Does nothing: the initial value of the program's callable variables.
void noop();
