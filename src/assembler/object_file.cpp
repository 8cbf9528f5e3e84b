// The object file: the assembled range as hex text, written once into the
// source's folder.
#include <algorithm>
#include <span>
#include <string>

#include "assembler/assembly_state.h"
#include "assembler/cpu_directive.h"
#include "assembler/listing.h"
#include "assembler/options.h"
#include "assembler/reports.h"
#include "assembler/source_reader.h"
#include "memory/binary_files.h"
#include "tools/conversion.h"
#include "tools/host_folder.h"
#include "tools/hostfile.h"
#include "tools/log.h"
#include "tools/paths.h"

namespace {

bool EndsWithLower(const String& name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    const char c = name[name.size() - suffix.size() + i];
    if ((c >= 'A' && c <= 'Z' ? c + 32 : c) != suffix[i]) return false;
  }
  return true;
}

void ListError(const String& message) {
  asm_ListingBlankLine();
  asm_listingLines.Append(bytesfromstringescaped(message, true));
  asm_listingLines.AppendBlank();
}

// Whether the name leads to one of the files (links and other names of a
// file count).
bool Replaces(const HostFile& target, std::span<const asm_FileId> files) {
  const asm_FileId id = asm_FileIdOf(target);
  return std::find(files.begin(), files.end(), id) != files.end();
}

}  // namespace

String asm_ObjectFileName(const String& objectName) {
  String name = objectName;
  if (EndsWithLower(name, ".asm") || EndsWithLower(name, ".obj")) name.resize(name.size() - 4);
  if (!name.empty()) name += ".obj";
  return name;
}

HostContent asm_ObjectContent(const String& objectFileName) {
  if (asm_startAddress >= asm_address) return {};
  const bool family65 = asm_cpuFamily == asm_Family65;
  const int64_t length = asm_address - asm_startAddress;
  const Bytes header = cpu_BinHexHeader(bytesfromstringescaped(lastpathcomponent(objectFileName), true),
                                        asm_startAddress, length, family65 ? B("65x") : B("68QV64"));
  // The name stands in the header as byte codes; the data lines are ASCII.
  return cpu_BinHexContent(stringfrombytes(header), asm_startAddress, length, family65 ? 5 : 6);
}

String asm_WriteObjectFile(const String& sourcePath, const String& objectFileName,
                           std::span<const asm_FileId> sourceFiles) {
  if (!asm_objectFileBesideSource) return {};
  const String sourceFolder = parentpath(sourcePath);
  const HostFolder folder = sourceFolder.empty() ? HostFolder() : HostFolder::open(sourceFolder);
  // A folder part of the name is taken beneath the source's folder, never
  // from the process's working folder, and can never lead out of it.
  const String objectFolder = parentpath(objectFileName);
  const int64_t objectFolderKind =
      objectFolder.empty() ? -1 : folder.valid() ? pathkind(HostFile(folder, objectFolder)) : 0;
  printlog("Save ObjectFile 1: '" + objectFolder + "', #" + std::to_string(objectFolderKind) + "'");
  printlog("Save ObjectFile 2: '" + sourceFolder + "', #" + std::to_string(pathkind(sourceFolder)) + "'");
  if (sourceFolder.empty()) {
    ListError("*** Error: Objectfile could not be saved in empty path");
    return {};
  }
  if (!folder.valid() || (!objectFolder.empty() && objectFolderKind != 2)) {
    ListError("*** Error: Objectfile could not be saved in non existing path");
    return {};
  }
  const String path = sourceFolder + objectFileName;
  const HostFile target(folder, objectFileName);
  if (Replaces(target, sourceFiles)) {
    // The source would be lost, and the run would start its text.
    ListError("*** Error: Objectfile would replace a source file: " + path);
    ++asm_errorCount;
    return {};
  }
  const HostContent content = asm_ObjectContent(objectFileName);
  // Nothing assembled: an empty file.
  if ((content ? setstringtofile(target, content) : setstringtofile(target, String())) != 0) {
    // Nothing to run: the caller must not offer a file that is not there.
    ListError("*** Error: Objectfile could not be written: " + path);
    ++asm_errorCount;
    return {};
  }
  return path;
}
