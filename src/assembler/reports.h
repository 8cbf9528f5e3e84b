// The end of an assembly: the listing becomes the printed reports (source,
// listing, symbols, statistics, binary data), the object file is written,
// and the statistics come back for the console.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "assembler/assembler.h"
#include "assembler/source_reader.h"
#include "tools/bytes.h"
#include "tools/hostfile.h"

// What the driver keeps of one assembly besides the shared state.
struct asm_AssemblyFacts {
  const Bytes& Source;  // as passed, without the included files
  const String& SourcePath;
  String ObjectName;    // the source's file name, or the OBJ name
  int64_t SourceBytes;  // of the source and of every included file
  int64_t StartTime;    // milliseconds of absolute time
  // The source file and the files it included: never written over.
  std::span<const asm_FileId> SourceFiles = {};
};

// A report's heading: the title centred in a line of asm_pageWidth dashes.
Bytes asm_ReportHeading(std::string_view title);

// Builds the reports from what the pass and the link phase left (appending
// them to asm_listingLines), writes the object file and hands the report
// text to the virtual printer.
asm_AssemblyResult asm_Report(const asm_AssemblyFacts& facts);

// The object file's name: a last ".asm" or ".obj" (any case) becomes ".obj",
// any other name gets ".obj" appended; "" and ".asm" give "".
String asm_ObjectFileName(const String& objectName);

// The hex text of the assembled range (asm_startAddress up to asm_address)
// with the family's processor tag, made a piece at a time (a range of 64 MiB
// is 243 MB of text); no function when nothing was assembled.
HostContent asm_ObjectContent(const String& objectFileName);

// Writes the object text into the source's folder under the object file's
// name (a folder part stays beneath the source's folder). Returns the path
// written, or "" with the reason in the listing; a failed write counts as
// an error of the assembly.
// A name that leads to one of the source files (the source itself under
// another name, an include, a link to either) is refused, as an error.
String asm_WriteObjectFile(const String& sourcePath, const String& objectFileName,
                           std::span<const asm_FileId> sourceFiles);
// It writes only while asm_objectFileBesideSource (assembler/options.h) holds.
