/*
 * Pure text functions on "/" paths: splitting off names and extensions, mapping an extension to a
 * four-character kind through a fixed table, spotting hidden names and matching name filters.
 * Extension and filter comparisons lower-case their input with lowercasetext first, so the table
 * entries must be lower case to match.
 */
#include "tools/paths.h"

#include <string_view>

#include "tools/unicode_text.h"

// "/" and "." are ASCII, and UTF-8 never uses ASCII bytes inside another
// character, so these scans work on the bytes of the text.

String fileextension(const String& path) {
  // "archive.tar.gz" gives "gz", "a.b/c" gives "" because the last of "./" is the slash, and
  // ".profile" gives "profile".
  if (path.empty() || path.back() == '.') return "";
  size_t p = path.find_last_of("./");
  if (p == String::npos || path[p] == '/') return "";
  return path.substr(p + 1);
}

// "dir/name.tar.gz" gives "name.tar"; "a.b/c" gives "c" because that dot lies before the name;
// ".profile" gives "", since the dot is the name's first byte.
String filebasename(const String& path) {
  if (path.empty()) return "";
  size_t slash = path.rfind('/');
  size_t start = slash == String::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  if (dot == String::npos || dot < start) return path.substr(start);
  return path.substr(start, dot - start);
}

String lastpathcomponent(const String& path) {
  // A path ending in "/" gives "", and a path without a slash comes back whole.
  size_t slash = path.rfind('/');
  return slash == String::npos ? path : path.substr(slash + 1);
}

String parentpath(const String& path) {
  // The slash is kept: "a/b/c" gives "a/b/" and "/x" gives "/"; no slash gives "".
  size_t slash = path.rfind('/');
  return slash == String::npos ? "" : path.substr(0, slash + 1);
}

String withtrailingslash(String path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

String fourcharstring(int64_t code) {
  uint64_t value = static_cast<uint64_t>(code);
  String out;
  // Shifts 24, 16, 8 and 0 take the four low bytes, highest first, so 0x41424344 gives "ABCD".
  // Each byte goes in as the code point of the same value, so a byte of 128 or more becomes a
  // character from U+0080 to U+00FF rather than one raw byte.
  for (int shift = 24; shift >= 0; shift -= 8) {
    uint8_t b = static_cast<uint8_t>(value >> shift);
    appendscalar(out, b < 32 ? U'?' : char32_t{b});
  }
  return out;
}

namespace {

struct KindRow {
  std::string_view kind;
  std::initializer_list<std::string_view> extensions;
};

// Searched top to bottom, so an extension listed in two rows would get the earlier row's kind.
// Each kind is exactly four characters, padded with a blank where needed.
const KindRow kKindTable[] = {
    {"VOLU", {"vol", "dsk", "hdv", "qvfs"}},
    {"TEXT", {"txt", "ppd", "xml", "htm", "html", "php", "css", "plist", "log", "conf", "cfg",
              "ini", "cshrc", "mac", "sub", "pas", "bak", "dta", "msg", "for", "ovr"}},
    {"A65 ", {"a65"}},
    {"RTF ", {"rtf"}},
    {"PDF ", {"pdf"}},
    {"PNGf", {"png"}},
    {"JPEG", {"jpg", "jpeg"}},
    {"TIFF", {"tif", "tiff"}},
    {"8BPS", {"psd"}},
    {"GIFf", {"gif"}},
    {"BMP ", {"bmp"}},
    {"AIFC", {"aif", "aiff", "aifc"}},
    {"WXBN", {"docx"}},
    {"XLSX", {"xlsx"}},
    {"PPTX", {"pptx"}},
    {"PPSX", {"ppsx"}},
    {"W8BN", {"doc"}},
    {"XLS8", {"xls"}},
    {"SLD8", {"ppt"}},
    {"PPSS", {"pps"}},
    {"sfnt", {"ttf", "otf"}},
    {"ZIP ", {"zip"}},
    {"devi", {"dmg"}},
    {"BIN ", {"bin"}},
    {"OBJ ", {"obj"}},
    {"FONT", {"fnt", "font"}},
    {"GRPH", {"gr", "grph", "graphic"}},
    {"FBAS", {"fpbas"}},
    {"BAS ", {"bas"}},
    {"ASM ", {"asm"}},
    {"CALC", {"calc"}},
    {"WORD", {"word"}},
    {"DATB", {"db", "datb", "database"}},
};

}  // namespace

String filetypeofextension(const String& extension) {
  String lower = lowercasetext(extension);
  for (const KindRow& row : kKindTable)
    for (std::string_view ext : row.extensions)
      if (lower == ext) return String(row.kind);
  // Also the result for "", since no row lists an empty extension.
  return "????";
}

bool ishiddenfilename(const String& name) {
  // Any name that starts with a dot, including "." and "..".
  if (!name.empty() && name[0] == '.') return true;
  if (lowercasetext(name) == "thumbs.db") return true;
  // These names must match exactly, with case; "Icon\r" ends with a carriage return.
  return name == "Icon\r" || name == "mach_kernel" || name == "Synchronize! Volume ID";
}

bool namefiltermatch(const String& text, const String& filter) {
  // An empty filter matches everything, but a filter of only commas, such as ",", matches nothing,
  // because empty items are skipped below.
  if (filter.empty()) return true;
  String lowertext = lowercasetext(text);
  String lowerfilter = lowercasetext(filter);
  size_t start = 0;
  while (true) {
    size_t comma = lowerfilter.find(',', start);
    std::string_view item(lowerfilter);
    item = item.substr(start, comma == String::npos ? String::npos : comma - start);
    // For "asm,txt" and "Boot.ASM", the item "asm" is found in "boot.asm" and the loop stops
    // there.
    if (!item.empty() && lowertext.find(item) != String::npos) return true;
    if (comma == String::npos) return false;
    start = comma + 1;
  }
}
