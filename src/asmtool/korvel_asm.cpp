// The command-line assembler of the build: turns a source into the object
// file it names on the command line, as the application assembles it. The
// ROM images are built with it.
//
//   korvel_asm SOURCE OBJECT
//
// The object file holds the bytes from the first ORG to the end of the
// source. Errors go to standard error with their listing entries, and the
// exit status is 1 (2 for a wrong command line); nothing is written then.
// The object is written as command-line tools write their output (see
// asmtool/object_output.h), and nothing else is: no object beside the
// source, whatever BINARYSAVE says.
//
// SIGINT, SIGTERM and SIGHUP ask the session to quit: the assembly stops at
// its next line, a wait for the output gives up within milliseconds, no
// output is put in place after that, and the tool ends by the signal, so
// that a shell loop around it stops too.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/assembler_hooks.h"
#include "app/session.h"
#include "asmtool/object_output.h"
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

int Fail(const std::string& message) {
  std::fprintf(stderr, "korvel_asm: %s\n", message.c_str());
  return 1;
}

// The error entries of the listing, then the message.
int FailWithErrors(const std::string& message) {
  for (const std::string_view entry : asm_listingLines)
    if (entry.size() > 3 && entry[0] == '*') std::fprintf(stderr, "%s\n", stringfrombytes(entry).c_str());
  return Fail(message);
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

// Assembles the source into the object; the exit status.
int Assemble(const std::string& sourceName, const std::string& object, const app_Session& session) {
  std::error_code ec;
  const std::filesystem::path source = std::filesystem::absolute(sourceName, ec);
  const Bytes text = ec ? Bytes() : SourceBytes(source.string());
  if (text.empty()) return Fail("cannot read " + sourceName);

  app_InstallAssemblerHooks();
  cpu65_Init(cpu_Type65QV24, false);
  cpu65_InitCoprocessor();
  asm_ResetOptions();
  asm_optPrinter = false;
  asm_objectFileBesideSource = false;
  // The source is assembled where it lies, as in the application: includes
  // are found beside it, and it and they are known by device and inode.
  asm_LibraryFolder65 = asm_LibraryFolder68 = source.parent_path().string() + "/";
  const asm_AssemblyResult result = asm_Assemble(text, source.string(), 139);
  // A quit asked for meanwhile (a signal) ends the tool without a word.
  if (const std::optional<int> quit = session.QuitRequested()) return *quit;

  if (asm_errorCount != 0) return FailWithErrors(std::to_string(asm_errorCount) + " errors in " + source.string());
  const HostContent content = asm_ObjectContent(std::filesystem::path(object).filename().string());
  if (!content) return Fail("no code in " + source.string());
  const auto quitting = [&session] { return session.QuitRequested().has_value(); };
  const std::string refused = asmtool_WriteOutput(object, content, result.SourceFiles, quitting);
  if (const std::optional<int> quit = session.QuitRequested()) return *quit;
  return refused.empty() ? 0 : Fail(refused);
}

}  // namespace

int main(int argc, char** argv) {
  // Owns the machines while the tool runs: its end stops and joins their
  // tasks (the printer's) before main returns and the objects they use go.
  app_Session session;
  // The assembly looks at the quit once per line (one asked for before this
  // line runs the action here).
  session.SetQuitAction([](int) { asm_StopAssemblies(); });
  if (argc != 3 || *argv[1] == '\0' || *argv[2] == '\0') {
    std::fprintf(stderr, "usage: korvel_asm SOURCE OBJECT (neither name empty)\n");
    return session.End(2);
  }
  setlogsink([](std::string_view) {});  // the machines' log lines are no build output
  return session.End(Assemble(argv[1], argv[2], session));
}
