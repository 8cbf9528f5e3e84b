// Path texts ("/" separated), file names and four-character file kinds. Pure
// text functions: nothing here touches the file system.
#pragma once

#include <cstdint>

#include "tools/bytes.h"

String fileextension(const String& path);
String filebasename(const String& path);
String lastpathcomponent(const String& path);
String parentpath(const String& path);
// A folder path ending in "/"; "" stays "": no folder is not the top folder.
String withtrailingslash(String path);
// The four low bytes of the code, highest first; bytes below 32 show as "?".
String fourcharstring(int64_t code);
// "TEXT", "ASM ", ...; "????" for an unknown extension.
String filetypeofextension(const String& extension);
// Names the catalogue leaves out.
bool ishiddenfilename(const String& name);
// Filter items separated by ","; an item matches as a plain substring, any case.
bool namefiltermatch(const String& text, const String& filter);
