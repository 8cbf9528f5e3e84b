// The object file korvel_asm writes: the output its command line names,
// written as command-line tools write theirs. The user chose it, so, unlike
// the application's confined paths, a device, a FIFO, standard output and a
// link into any folder are written; only the source and its includes are
// refused, under any name or link.
#pragma once

#include <span>
#include <string>

#include "assembler/assembler.h"
#include "tools/hostfile.h"

// Writes the content to the output named by path: "" when written, else
// the reason, one line. Missing folders of a new file are made.
std::string asmtool_WriteOutput(const std::string& path, const HostContent& content,
                                std::span<const asm_FileId> sourceFiles);
