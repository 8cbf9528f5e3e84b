/*
 * Builds the fixed-column catalogue lines. f_CatStr picks a layout by width and joins a lock
 * marker, the display name, the kind, the size and the modification date, each fitted to its
 * column. f_ShownText maps names into the window font and replaces control characters, so names
 * can be printed safely. f_TextLength counts grapheme clusters, so the padding matches what is
 * shown.
 */
#include "filesystem/catalogue_lines.h"

#include "tools/log.h"
#include "tools/number_text.h"
#include "tools/paths.h"
#include "tools/string_functions.h"
#include "tools/unicode_text.h"
#include "windows/text_output.h"

namespace {

// Column widths of one layout.
struct f_Layout {
  int64_t Name, NameGap, Size, SizeGap;
  bool ShortDate;
};

// Each layout fills width - 3 columns: at 60, that is 1 + 32 + 1 + 4 + 1 + 7 + 1 + 10 = 57, the
// same length f_CatHeader underlines.
f_Layout f_LayoutFor(int64_t width) {
  if (width == 80) return {49, 2, 8, 2, false};
  if (width == 40) return {15, 1, 6, 1, true};
  return {32, 1, 7, 1, false};
}

// Cut to n characters and pad with blanks to n.
String f_Fit(const String& text, int64_t n) {
  String cut = left(text, n);
  return cut + spaces(n - f_TextLength(cut));
}

// Right-aligned in n columns; a longer text keeps its last n characters.
String f_FitRight(const String& text, int64_t n) {
  int64_t length = f_TextLength(text);
  // With 10 characters and n = 7, mid from position 4 keeps characters 4 to 10.
  if (length > n) return mid(text, length - n + 1);
  return spaces(n - length) + text;
}

String f_DisplayName(const f_CatItem& item, bool ascii) {
  String name = item.Name;
  if (item.ExtHidden) {
    // An extension of 7 or more characters stays visible, and its removal is logged.
    if (f_TextLength(fileextension(item.Name)) < 7) {
      name = filebasename(item.Name);
    } else {
      printlog("f_CatStr: Extension too long to hide.");
    }
  }
  return f_ShownText(name, ascii);
}

String f_KindText(const f_CatItem& item, bool ascii) {
  if (item.FileType != "DIR " && item.FileType != "SYM ") return item.FileType;
  bool volume = item.Path == f_VolumesFolder;
  // Any folder or link directly inside the volumes folder is shown as a volume.
  if (ascii) return volume ? "VOL " : item.FileType;
  return chrstring(volume ? f_GlyphVolume : f_GlyphFolder) + chrstring(f_GlyphFolderMiddle) +
         chrstring(f_GlyphFolderMiddle) + chrstring(f_GlyphFolderEnd);
}

String f_DateText(const String& modified, bool shortDate) {
  if (f_TextLength(modified) < 10) return modified;
  // "dd.MM.yyyy HH:mm:ss" becomes "dd.MM." followed by the two year digits from position 9, which
  // gives 8 columns.
  if (shortDate) return left(modified, 6) + midlen(modified, 9, 2);
  return left(modified, 10);
}

}  // namespace

int64_t f_TextLength(const String& text) {
  if (isbytewisetext(text)) return static_cast<int64_t>(text.size());
  // The bounds list holds both ends, so three clusters give four bounds and a length of 3.
  return static_cast<int64_t>(graphemebounds(text).size()) - 1;
}

String f_ShownText(const String& text, bool ascii) {
  const String codes = t_ConvertUniCode(text).first;
  String shown;
  shown.reserve(codes.size());
  // Every scalar of the converted text is a font code below 256.
  for (size_t i = 0; i < codes.size();) {
    const char32_t code = nextscalar(codes, i);
    const bool control = code < 32 || (code >= 127 && code < 160);
    appendscalar(shown, control ? static_cast<char32_t>(ascii ? f_AsciiControl : f_GlyphControl) : code);
  }
  return shown;
}

String f_CatHeader(bool underline, int64_t width, bool ascii) {
  String heading;
  if (width == 80) {
    heading = " Name" + spaces(47) + "Typ  " + (ascii ? " Groesse   Aenderung" : "   Größe    Änderung");
  } else if (width == 40) {
    heading = " Name" + spaces(12) + "Typ  " + (ascii ? " Gr.  Aenderung" : " Größe Änderung");
  } else {
    heading = " Name" + spaces(29) + "Typ  " + (ascii ? "Groesse  Aenderung" : "  Größe   Änderung");
  }
  // Up to three columns leave no underline (and width - 3 must not wrap).
  if (underline)
    heading += "\r" + repeatstring(ascii ? "-" : chrstring(f_GlyphUnderline), width > 3 ? width - 3 : 0);
  return heading;
}

String f_CatStr(const f_CatItem& item, int64_t width, bool ascii) {
  const f_Layout layout = f_LayoutFor(width);
  String line = item.ReadOnly ? (ascii ? "*" : chrstring(f_GlyphLocked)) : " ";
  line += f_Fit(f_DisplayName(item, ascii), layout.Name);
  line += spaces(layout.NameGap);
  line += f_KindText(item, ascii);
  line += " ";
  line += f_FitRight(item.KindNum == 1 ? sizestring(item.Size) : "", layout.Size);
  line += spaces(layout.SizeGap);
  line += f_DateText(item.ModifiedStr, layout.ShortDate);
  return line;
}
