/*
 * Reads the assembly source one line at a time from a stack of readers: the bottom reader views
 * the caller's source, and each include pushes a reader that owns the included file's bytes.
 * NextLine always reads from the top reader and pops it once it runs out, so the including file
 * carries on after the include line. Include looks up the name with Find and refuses a nesting
 * that is too deep, a missing file and a file that is already on the stack. It also records each
 * file's identity and adds its byte count. Files are told apart by device and inode, so two names
 * for the same file compare equal.
 */
#include "assembler/source_reader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

#include "tools/conversion.h"
#include "tools/hostfile.h"
#include "tools/log.h"
#include "tools/paths.h"
#include "tools/word_scan.h"

// Never destroyed: the program thread may still assemble while exit() runs.
String& asm_LibraryFolder65 = *new String();
// Find joins these folders to names with no separator between them, so each folder must end in "/"
// to form a usable path.
String& asm_LibraryFolder68 = *new String();

namespace {

std::string_view View(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

String LibraryError(const String& name) { return "*** Error: Library could not be loaded: " + name; }

}  // namespace

asm_FileId asm_FileIdOf(const HostFile& file) {
  const HostFd fd(hostopen(file, O_PATH));
  struct stat s {};
  // When the open or fstat fails, the id stays default-built, which is the unknown id.
  if (!fd.valid() || ::fstat(fd.get(), &s) != 0) return {};
  return {s.st_dev, s.st_ino, true};
}

asm_SourceReader::asm_SourceReader(const Bytes& source, const String& sourcePath) {
  // The source reader owns no bytes: its Text views the caller's buffer directly.
  readers_.push_back({{}, View(source), 0, parentpath(sourcePath), asm_FileIdOf(sourcePath)});
  filesRead_.push_back(readers_.back().Id);
  sourceBytes_ = static_cast<int64_t>(source.size());
}

bool asm_SourceReader::NextLine(std::string_view& line) {
  while (!readers_.empty()) {
    Reader& r = readers_.back();
    // An include with no text left, empty ones included, is popped here and reading falls back to
    // the file below it.
    if (r.Position >= r.Text.size()) {
      readers_.pop_back();
      continue;
    }
    const size_t stop = wordscan(r.Text, r.Position, wordlineends);
    line = r.Text.substr(r.Position, stop - r.Position);
    // Adding one steps over the single CR or LF that ends the line, so a CR LF pair yields an
    // empty line.
    r.Position = stop + 1;
    return true;
  }
  return false;
}

// The first place that holds a file of that name: a name without a leading
// "/" beside the including file (never in the process's working folder),
// then in each library folder and its "KorBasicLibrary/" subfolder.
String asm_SourceReader::Find(const String& name, String& lastTried) const {
  // When the source path is empty, its folder is "" too, and a relative name is then searched only
  // in the library folders.
  const String& beside = readers_.back().Folder;
  const String candidates[] = {
      !name.empty() && name[0] == '/' ? name : beside.empty() ? String() : beside + name,
      asm_LibraryFolder65.empty() ? String() : asm_LibraryFolder65 + name,
      asm_LibraryFolder65.empty() ? String() : asm_LibraryFolder65 + "KorBasicLibrary/" + name,
      asm_LibraryFolder68.empty() ? String() : asm_LibraryFolder68 + name,
      asm_LibraryFolder68.empty() ? String() : asm_LibraryFolder68 + "KorBasicLibrary/" + name,
  };
  for (const String& path : candidates) {
    if (path.empty()) continue;
    lastTried = path;
    if (pathkind(path) == 1) return path;
  }
  return {};
}

String asm_SourceReader::Include(const String& name) {
  // readers_ counts the source as well, so with 16 includes already open the size is 17 and one
  // more include is refused.
  if (readers_.size() > asm_MaxIncludeDepth) {
    printlog("INS-Nesting deeper than " + std::to_string(asm_MaxIncludeDepth) + " files: '" + name + "'");
    return LibraryError(name);
  }
  // Starts as the name itself, so the log still shows something when no candidate path could be
  // built.
  String lastTried = name;
  const String path = Find(name, lastTried);
  if (path.empty()) {
    printlog("INS-Path not found: '" + lastTried + "'");
    return LibraryError(name);
  }
  const asm_FileId id = asm_FileIdOf(path);
  for (const Reader& r : readers_) {
    if (r.Id == id) {
      // Including a file that is being read would never end.
      printlog("INS-File includes itself: '" + path + "'");
      return LibraryError(name);
    }
  }
  Reader r{bytesfromstringescaped(getstringfromfile(path), true), {}, 0, parentpath(path), id};
  // Text points into Owned's heap buffer, and moving a vector keeps that buffer in place, so the
  // view stays valid after the push and after readers_ reallocates.
  r.Text = View(r.Owned);
  sourceBytes_ += static_cast<int64_t>(r.Owned.size());
  // filesRead_ keeps every included file even after its reader is popped, unlike readers_.
  filesRead_.push_back(id);
  readers_.push_back(std::move(r));
  return {};
}
