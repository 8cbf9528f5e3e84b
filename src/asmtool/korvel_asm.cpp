// The command-line assembler of the build: turns a source into the object
// file it names on the command line, as the application assembles it. The
// ROM images are built with it.
//
//   korvel_asm SOURCE OBJECT
//
// The object file holds the bytes from the first ORG to the end of the
// source. Errors go to standard error with their listing entries, and the
// exit status is 1; nothing is written then. The object is refused, as OBJ
// refuses it, when it would replace the source or an included file (under
// any name or link), and it replaces an old object only once it is whole.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/assembler_hooks.h"
#include "assembler/assembler.h"
#include "assembler/assembly_state.h"
#include "assembler/options.h"
#include "assembler/reports.h"
#include "coprocessor/coprocessor65.h"
#include "cpu65/cpu65.h"
#include "memory/binary_files.h"
#include "tools/conversion.h"
#include "tools/hostfile.h"
#include "tools/log.h"
#include "tools/unicode_text.h"

namespace {

// exit stops and joins the machines' background tasks (the printer's)
// before the objects they use go.
[[noreturn]] void Exit(int status) {
  std::fflush(nullptr);
  std::exit(status);
}

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "korvel_asm: %s\n", message.c_str());
  Exit(1);
}

// The error entries of the listing, then the message.
[[noreturn]] void FailWithErrors(const std::string& message) {
  for (const std::string_view entry : asm_listingLines)
    if (entry.size() > 3 && entry[0] == '*') std::fprintf(stderr, "%s\n", stringfrombytes(entry).c_str());
  Fail(message);
}

// The source as the application reads a text file (getstringfromfile: UTF-8,
// or else Mac OS Roman) and hands it to the assembler. An ASCII source, the
// usual one, is the bytes as read, without the detour through text.
Bytes SourceBytes(const String& path) {
  Bytes bytes;
  if (readwholefile(path, bytes) != 0) return {};
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (asciiprefix(view) == view.size()) return bytes;
  return bytesfromstring(isvalidutf8(view) ? String(view) : macromantostring(bytes));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: korvel_asm SOURCE OBJECT\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path source = fs::absolute(argv[1]);
  const fs::path object = fs::absolute(argv[2]);
  setlogsink([](std::string_view) {});  // the machines' log lines are no build output

  const Bytes text = SourceBytes(source.string());
  if (text.empty()) Fail("cannot read " + source.string());
  std::error_code ec;
  fs::create_directories(object.parent_path(), ec);

  app_InstallAssemblerHooks();
  cpu65_Init(cpu_Type65QV24, false);
  cpu65_InitCoprocessor();
  asm_ResetOptions();
  asm_optPrinter = false;
  asm_optBinarySave = false;
  // The source is assembled where it lies, as in the application: includes
  // are found beside it, and it and they are known by device and inode. (A
  // source that turns BINARYSAVE on gets its own object file there too.)
  asm_LibraryFolder65 = asm_LibraryFolder68 = source.parent_path().string() + "/";
  const asm_AssemblyResult result = asm_Assemble(text, source.string(), 139);

  if (asm_errorCount != 0) FailWithErrors(std::to_string(asm_errorCount) + " errors in " + source.string());
  if (!asm_ObjectContent(object.filename().string())) Fail("no code in " + source.string());
  // Written as the application writes an object file: the source files
  // refused as its target, the text a piece at a time into a new file that
  // then takes the old one's place.
  if (asm_WriteObjectFile(object.string(), object.filename().string(), result.SourceFiles).empty())
    FailWithErrors("cannot write " + object.string());
  Exit(0);
}
