// The source as the pass reads it: the lines of the source file and, while
// an include is open, those of the included file, read from a stack of
// readers. An include is read where it stands; nothing is copied into a list
// of lines.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "assembler/assembler.h"
#include "tools/bytes.h"
#include "tools/host_folder.h"

// The file that the name leads to, links followed; unknown when nothing is
// there.
asm_FileId asm_FileIdOf(const HostFile& file);

// Includes open at once, the source file not counted.
inline constexpr size_t asm_MaxIncludeDepth = 16;

class asm_SourceReader {
 public:
  // The source bytes stay the caller's and must outlive the reader; the
  // path (may be "") gives the folder that relative include names start in.
  asm_SourceReader(const Bytes& source, const String& sourcePath);

  // The next line without its separator: lines end at every CR and every LF,
  // so CR LF leaves an empty line between them. At the end of an include
  // the including file goes on. False when every line has been read. The
  // view is valid until the next call.
  bool NextLine(std::string_view& line);

  // Opens the file that an include statement names, so that its lines come
  // next. Returns "" or the error text; a missing file, a nesting deeper
  // than asm_MaxIncludeDepth and a file that is already open (a cycle) are
  // refused with the library error.
  String Include(const String& name);

  // The files being read: the source and each include open within it; the
  // count drops when an include ends.
  size_t Depth() const { return readers_.size(); }

  // The bytes of the source and of every included file.
  int64_t SourceBytes() const { return sourceBytes_; }

  // The source file and every file included so far, as far as the host
  // knows them.
  const std::vector<asm_FileId>& FilesRead() const { return filesRead_; }

 private:
  struct Reader {
    Bytes Owned;  // an included file's bytes; empty for the source itself
    std::string_view Text;
    size_t Position = 0;
    String Folder;  // where relative include names start; "" for none
    asm_FileId Id;
  };

  String Find(const String& name, String& lastTried) const;

  std::vector<Reader> readers_;
  std::vector<asm_FileId> filesRead_;
  int64_t sourceBytes_ = 0;
};
