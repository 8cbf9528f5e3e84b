// The object file korvel_asm writes: the output its command line names,
// written as command-line tools write theirs. The user chose it, so, unlike
// the application's confined paths, a device, a FIFO, standard output and a
// link into any folder are written; only the source and its includes are
// refused, under any name or link. No folder is made for it: a missing one
// is an error, as for any tool.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "assembler/assembler.h"
#include "tools/hostfile.h"

// Writes the content to the output named by path: "" when written, else
// the reason, one line. Every wait (a FIFO without a reader, a pipe that is
// not read) looks at quitting every few milliseconds: once it holds, the
// write gives up, and a new file that is not yet in place is dropped without
// a trace.
std::string asmtool_WriteOutput(const std::string& path, const HostContent& content,
                                std::span<const asm_FileId> sourceFiles, const std::function<bool()>& quitting);
