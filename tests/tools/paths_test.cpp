/*
 * Checks the path and name helpers: splitting a path into extension, base name, last component and
 * parent, folder paths, four-character type codes and the codes chosen for extensions, hidden
 * names and the name filter. Each test is a table of cases checked one by one.
 */
#include <gtest/gtest.h>

#include "tools/paths.h"

namespace {

// Only the last component is split, at its last dot. A name whose only dot comes first, like
// .profile, has an empty base name and the rest as its extension. The parent keeps its trailing
// slash, and a path ending in a slash has an empty last component.
TEST(Paths, SplittingPaths) {
  struct Case {
    const char* path;
    const char* extension;
    const char* basename;
    const char* last;
    const char* parent;
  } cases[] = {
      {"file.TXT", "TXT", "file", "file.TXT", ""},
      {"archive.tar.gz", "gz", "archive.tar", "archive.tar.gz", ""},
      {"name.", "", "name", "name.", ""},
      {"dir.d/name", "", "name", "name", "dir.d/"},
      {".profile", "profile", "", ".profile", ""},
      {"dir/.profile", "profile", "", ".profile", "dir/"},
      {".", "", "", ".", ""},
      {"/a/b/name.asm", "asm", "name", "name.asm", "/a/b/"},
      {"/a/b/name", "", "name", "name", "/a/b/"},
      {"/a/b/", "", "", "", "/a/b/"},
      {"/a", "", "a", "a", "/"},
      {"/", "", "", "", "/"},
      {"", "", "", "", ""},
      {"/Users/m\u00FCller/Gr\u00FC\u00DFe.asm", "asm", "Gr\u00FC\u00DFe", "Gr\u00FC\u00DFe.asm", "/Users/m\u00FCller/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fileextension(c.path), c.extension) << c.path;
    EXPECT_EQ(filebasename(c.path), c.basename) << c.path;
    EXPECT_EQ(lastpathcomponent(c.path), c.last) << c.path;
    EXPECT_EQ(parentpath(c.path), c.parent) << c.path;
  }
}

TEST(Paths, FolderPathsEndInASlash) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"/a/b", "/a/b/"},
      {"/a/b/", "/a/b/"},
      {"/", "/"},
      {"a", "a/"},
      // No folder is not the top folder: a name appended to it stays a name.
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(withtrailingslash(c.path), c.folder) << c.path;
}

// The four low bytes are read high byte first. A zero byte shows as '?', and every other byte
// becomes the code point of the same value, so 0x7F80FF41 gives U+007F, U+0080, U+00FF and A.
TEST(Paths, FourCharCodes) {
  EXPECT_EQ(fourcharstring(0x54455854), "TEXT");
  EXPECT_EQ(fourcharstring(0x41534D20), "ASM ");
  EXPECT_EQ(fourcharstring(0x41004243), "A?BC");
  EXPECT_EQ(fourcharstring(0), "????");
  EXPECT_EQ(fourcharstring(0x7F80FF41), "\u007F\u0080\u00FFA");
  EXPECT_EQ(fourcharstring(0x1254455854), "TEXT");  // only the four low bytes
  EXPECT_EQ(fourcharstring(-1), "\u00FF\u00FF\u00FF\u00FF");
}

TEST(Paths, FileKinds) {
  struct Case {
    const char* extension;
    const char* kind;
  } cases[] = {
      {"ASM", "ASM "}, {"Graphic", "GRPH"}, {"", "????"},   {"txt", "TEXT"},  {"ovr", "TEXT"},
      {"qvfs", "VOLU"}, {"a65", "A65 "},   {"png", "PNGf"}, {"JPEG", "JPEG"}, {"psd", "8BPS"},
      {"aifc", "AIFC"}, {"docx", "WXBN"},  {"ttf", "sfnt"}, {"dmg", "devi"},  {"obj", "OBJ "},
      {"font", "FONT"}, {"fpbas", "FBAS"}, {"bas", "BAS "}, {"database", "DATB"}, {"exe", "????"},
      {"tx", "????"},
  };
  for (const auto& c : cases) EXPECT_EQ(filetypeofextension(c.extension), c.kind) << c.extension;
}

// Thumbs.DB is hidden in any case, while mach_kernel and Icon followed by CR are hidden only when
// written exactly so.
TEST(Paths, HiddenNames) {
  struct Case {
    const char* name;
    bool hidden;
  } cases[] = {
      {".", true},           {"..", true},          {".DS_Store", true},   {"Thumbs.DB", true},
      {"thumbs.db", true},   {"Icon\r", true},      {"Icon", false},       {"mach_kernel", true},
      {"Mach_Kernel", false}, {"Synchronize! Volume ID", true}, {"readme.txt", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ishiddenfilename(c.name), c.hidden) << c.name;
}

// The filter is a comma list of items matched as plain substrings in any case, so asm matches
// asmlib and * is an ordinary character.
TEST(Paths, NameFilter) {
  struct Case {
    const char* text;
    const char* filter;
    bool match;
  } cases[] = {
      {"anything", "", true},
      {"prog.ASM", "DIR,txt,asm", true},
      {"asmlib", "DIR,txt,asm", true},
      {"notes.TXT", "DIR,txt,asm", true},
      {"image.png", "DIR,txt,asm", false},
      {"abc", "a*", false},           // no wildcards
      {"xa*y", "a*", true},
      {"abc", ",,", false},           // empty items match nothing
      {"abc", "x,,b", true},
      {"abc", "x,", false},
      {"GR\u00DCN", "gr\u00FCn", true},
  };
  for (const auto& c : cases) EXPECT_EQ(namefiltermatch(c.text, c.filter), c.match) << c.text << " / " << c.filter;
}

}  // namespace
