// The source assembler as a whole: one call turns a source file into code in
// emulated memory, a listing and reports on the virtual printer, the
// statistics for the console and an object file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <vector>

#include "tools/bytes.h"

// The library folders that includes are looked up in (each ending in "/"):
// the file-system root folders that the 65xx and the 68QV64 machine chose at
// start-up, set there by the application. An empty one is skipped.
extern String& asm_LibraryFolder65;
extern String& asm_LibraryFolder68;

// A host file by device and inode, whatever name or link reaches it.
struct asm_FileId {
  dev_t Device = 0;
  ino_t Inode = 0;
  bool Known = false;  // the host told; an unknown file equals none
  bool operator==(const asm_FileId& other) const {
    return Known && other.Known && Device == other.Device && Inode == other.Inode;
  }
};

struct asm_AssemblyResult {
  Bytes ConsoleText;  // the statistics lines, each followed by CR; empty without them
  String ObjectPath;  // the object file written; "" when none was
  // The source file and every file it included: a writer of the object
  // elsewhere must not replace any of them.
  std::vector<asm_FileId> SourceFiles;
  bool Stopped = false;  // ended by asm_StopAssemblies: nothing else is set
};

// Assembles the source (bytes of the program's character set) in one pass,
// runs the link phase for the forward references, prints the reports and
// writes the object file. sourcePath is the source file's full path: its
// folder receives the object file and holds relative include names. The
// options and the processor choice stay as the caller set them; the caller
// offers to run the object file when asm_errorCount is 0 and the path is
// not empty.
asm_AssemblyResult asm_Assemble(const Bytes& source, const String& sourcePath, int64_t pageWidth);

// Ends the running assembly at its next line, and every later one at its
// first, from any thread: a command-line tool whose quit was asked for (a
// signal) does not wait for the rest of a long source. asm_Assemble then
// returns with Stopped set, without link phase, reports or object file.
void asm_StopAssemblies();
