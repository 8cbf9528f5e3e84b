/*
 * Runs the CAT command: with no argument it lists the current folder into the host text buffer,
 * otherwise it changes FSPrefix, the current folder that the file services share. The form of the
 * argument picks the move. A target that is not a reachable folder leaves the prefix as it was and
 * sets error 60 in D+222.
 */
#include "coprocessor/cop65_catalogue.h"

#include <optional>

#include "coprocessor/cop65_dialogs.h"
#include "coprocessor/cop65_direct.h"
#include "cpu65/memory_strings.h"
#include "filesystem/catalogue.h"
#include "filesystem/catalogue_lines.h"
#include "filesystem/root_folder.h"
#include "tools/conversion.h"
#include "tools/hostfile.h"
#include "tools/paths.h"
#include "tools/text_buffer.h"

namespace {

// The listing: 80 columns of plain text, for the console and for programs
// that read it back.
constexpr int64_t kListingWidth = 80;
constexpr bool kListingAscii = true;

constexpr uint8_t kNoSuchFolder = 60;

void append(const String& text) { cpu_TextBuffer.append(bytesfromstring(text)); }

// The prefix and two carriage returns are always written. A header and the entries follow only
// when the folder loaded (state 1) and holds entries; the entries are separated by a single 13,
// with none after the last. Only then is V set.
void listCurrentFolder() {
  f_CatEmpty();
  // A prefix in no allowed folder lists as a folder that cannot be loaded.
  f_CatLoadFolder(FSResolvePath("").value_or(HostFile()), FSPrefix, false, false, false, "");
  append(FSPrefix + "\r\r");
  if (f_CatState != 1 || f_CatList.empty()) return;
  append(f_CatHeader(true, kListingWidth, kListingAscii) + "\r");
  for (size_t i = 0; i < f_CatList.size(); ++i) {
    if (i > 0) cpu_TextBuffer.push_back(13);
    append(f_CatStr(f_CatList[i], kListingWidth, kListingAscii));
  }
  cpu65_FlagV = 1;
}

bool isFolder(const std::optional<HostFile>& folder) {
  return folder && hostkind(*folder) == HostKind::Folder;
}

// Only folders an emulated program may reach become the current folder.
void moveTo(const String& prefix, const std::optional<HostFile>& folder) {
  if (isFolder(folder))
    FSPrefix = prefix;
  else
    cpu65_SetDirectByte(cpu65_DPFileError, kNoSuchFolder);
}

}  // namespace

void cpu65_COP_1F() {
  cpu_TextBuffer.clear();
  cpu65_FlagV = 0;
  cpu65_SetDirectByte(cpu65_DPFileError, 0);
  const String name = cpu65_StringFromMemory(cpu65_DirectBankAddress(cpu65_DPNameAddress), cpu65_A);
  if (name.empty()) {
    listCurrentFolder();
  } else if (name == "...") {
    FSPrefix = f_DefaultFolder;
  } else if (name == "..") {
    // The trailing slash is cut off before the parent is taken; an empty prefix stays empty.
    const String parent = parentpath(FSPrefix.substr(0, FSPrefix.empty() ? 0 : FSPrefix.size() - 1));
    moveTo(parent, FSConfinePath(parent));
  } else if (name == ".") {
    if (const String chosen = cpu65_OpenDialog("Prefix setzen", "DIR", true); !chosen.empty()) FSPrefix = chosen;
  } else if (name.back() == '/') {
    moveTo(name, FSConfinePath(name));
  } else {
    // A bare name is resolved in the current folder, so with prefix /x/ and name sub the new
    // prefix is /x/sub/.
    moveTo(FSPrefix + name + "/", FSResolvePath(name));
  }
}
