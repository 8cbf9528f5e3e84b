// Fixed-column text lines of the catalogue: the heading and one line per
// entry, in layouts for 40, 60 and 80 columns (any other width uses the
// 60-column layout). The ASCII form is for plain text; the other form uses
// the window fonts' own glyphs for folders, volumes, the lock marker and the
// underline.
#pragma once

#include <cstdint>

#include "filesystem/catalogue.h"
#include "tools/bytes.h"

// Glyph codes of the window fonts used by the catalogue lines.
inline constexpr int64_t f_GlyphLocked = 128;
inline constexpr int64_t f_GlyphVolume = 129;
inline constexpr int64_t f_GlyphFolder = 130;
inline constexpr int64_t f_GlyphFolderMiddle = 131;
inline constexpr int64_t f_GlyphFolderEnd = 132;
inline constexpr int64_t f_GlyphUnderline = 156;
// Stands for a control character of a name: the font's chequered cell, or
// "?" in the ASCII form.
inline constexpr int64_t f_GlyphControl = 127;
inline constexpr int64_t f_AsciiControl = '?';

// The heading line; with underline, followed by CR and width - 3 underline
// characters.
String f_CatHeader(bool underline, int64_t width, bool ascii);
// The line of one entry, without a line end.
String f_CatStr(const f_CatItem& item, int64_t width, bool ascii);

// Number of characters of a text as a reader counts them.
int64_t f_TextLength(const String& text);

// A host name or path in the window fonts' codes (t_ConvertUniCode) with
// every control character (C0, DEL, C1; a line feed too) replaced by the
// placeholder, so that printing it shows the name and never drives the window.
String f_ShownText(const String& text, bool ascii);
