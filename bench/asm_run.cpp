// Speed of the source assembler: assembles sources as the application does
// (listing on, reports to the virtual printer, object file written) and
// prints one line.
//
//   asm_run [FILE]
//   asm_run 6502 [FILES [LINES [FOLDER]]]
//
// FILE is a source with its CPU directive inside; without it a generated
// source of 100,000 lines of mixed 65xx statements is assembled (instructions
// of every operand form, labels, forward references, EQU, data directives, a
// module) in a temporary folder. "6502" assembles FILES (4) generated 6502
// programs of LINES (25,000) lines each (generated_program65.h), one after
// the other with the printer cleared between them as the assembler loop
// does; with FOLDER the files are written there and kept, for timing the
// command-line assembler on the same sources. The time covers asm_Assemble
// alone and is the CPU time of the assembling thread, so that a busy machine
// distorts the figure less; the page faults and the peak memory are the
// process's.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_main.h"
#include "assembler/assembler.h"
#include "assembler/assembly_state.h"
#include "assembler/cpu_directive.h"
#include "assembler/options.h"
#include "coprocessor/coprocessor65.h"
#include "cpu65/cpu65.h"
#include "generated_program65.h"
#include "tools/conversion.h"
#include "tools/hostfile.h"
#include "tools/log.h"
#include "windows/printer.h"

namespace {

constexpr int kGeneratedLines = 100'000;

// One block of statements; {k} stands for the block's number. Its labels are
// its own, its branches stay inside it, and it refers forward to its end.
constexpr const char* kBlock[] = {
    "; ---- block {k} ----",
    "\tlbl\tL{k}\t\t\t; the block's start",
    "\tlda\t#${b}\t\t\t; immediate",
    "\tsta\t$12\t\t\t// direct page",
    "\tlda\tV{k}\t\t\t; defined further down",
    "\tlda\t$1234,x",
    "\tsta\t$1234,y",
    "\tlda\t($12,x)",
    "\tlda\t($12),y",
    "\tlda\t($12)",
    "\tlda\t[$12],y",
    "\tlda\t$123456",
    "\tlda\t$12,s",
    "\tasl",
    "\tinx",
    "\tbne\tL{k}\t\t\t' back to the start",
    "\tbeq\tF{k}",
    "\tjsl\tF{k}",
    "\tequ\tV{k},${w}",
    "\tdcb\t1,2,3,\"A\",<V{k}",
    "\tdcl\tL{k},F{k}",
    "\tstr\t\"text {k}\"",
    "\tlbl\tF{k}",
    "\tldi\t#V{k}",
    "\trts",
};

std::string Expand(const char* line, int k) {
  std::string out;
  char buffer[16];
  for (const char* p = line; *p != 0; ++p) {
    if (p[0] == '{' && p[2] == '}') {
      if (p[1] == 'k') out += std::to_string(k);
      if (p[1] == 'b') std::snprintf(buffer, sizeof buffer, "%02X", k & 0xFF), out += buffer;
      if (p[1] == 'w') std::snprintf(buffer, sizeof buffer, "%04X", k & 0xFFFF), out += buffer;
      p += 2;
    } else {
      out += *p;
    }
  }
  return out;
}

// A source for the 65QV24, the application's default processor, whose code
// outgrows one bank and so takes 24-bit forward references: blocks, a module
// that the first block calls and one that nobody calls, comment lines to
// make up the count.
std::string GeneratedSource() {
  const char* head[] = {"// generated source for asm_run", "\tcpu\t65QV24", "@UNRESOLVED24", "\torg\t$1000",
                        "\tjsl\thelper"};
  const char* tail[] = {"\tmdl\thelper", "\tlda\t#0", "\trtl", "\tmde", "\tmdl\tunused", "\tnop", "\tmde"};
  std::string source;
  int lines = 0;
  auto add = [&](const std::string& line) {
    source += line;
    source += '\n';
    ++lines;
  };
  for (const char* line : head) add(line);
  const int blockLines = static_cast<int>(std::size(kBlock));
  const int tailLines = static_cast<int>(std::size(tail));
  for (int k = 0; lines + blockLines + tailLines <= kGeneratedLines; ++k)
    for (const char* line : kBlock) add(Expand(line, k));
  for (const char* line : tail) add(line);
  while (lines < kGeneratedLines) add("; filler");
  return source;
}

double ThreadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Lines as a reader sees them, CR LF counted once.
int64_t CountLines(const Bytes& source) {
  int64_t lines = 0;
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\n' || (source[i] == '\r' && (i + 1 == source.size() || source[i + 1] != '\n'))) ++lines;
  }
  if (!source.empty() && source.back() != '\n' && source.back() != '\r') ++lines;
  return lines;
}

void PrintFigures(int64_t lines, double ms) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("lines=%lld ms=%.1f lines_per_s=%.0f minor_faults=%ld peak_kib=%ld\n", static_cast<long long>(lines),
              ms, ms > 0 ? static_cast<double>(lines) * 1000.0 / ms : 0.0, usage.ru_minflt, usage.ru_maxrss);
}

// The first errors, to see what the source got wrong.
void ShowErrors(const asm_AssemblyResult& result) {
  std::fprintf(stderr, "asm_run: %lld errors, object file '%s'\n", static_cast<long long>(asm_errorCount),
               result.ObjectPath.c_str());
  int shown = 0;
  for (const std::string_view entry : asm_listingLines) {
    if (entry.size() < 4 || entry[0] != '*') continue;
    if (shown++ == 5) break;
    std::fprintf(stderr, "%s\n", stringfrombytes(entry).c_str());
  }
}

// The generated 6502 programs, each assembled as the assembler loop does it.
int Run6502(int files, int linesPerFile, std::string folder) {
  const bool keep = !folder.empty();
  if (!keep) {
    char pattern[] = "/tmp/asm_run-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      std::fprintf(stderr, "asm_run: no temporary folder\n");
      return 1;
    }
    folder = pattern;
  }
  std::filesystem::create_directories(folder);
  std::vector<std::pair<std::string, Bytes>> sources;
  int64_t lines = 0;
  for (int f = 0; f < files; ++f) {
    const std::string path = folder + "/gen" + std::to_string(f) + ".asm";
    const std::string text = gen65::File(f, linesPerFile);
    std::ofstream(path, std::ios::binary) << text;
    sources.emplace_back(path, B(text));
    lines += CountLines(sources.back().second);
  }
  cpu65_Init(cpu_Type65QV24, false);
  cpu65_InitCoprocessor();
  asm_InitCoprocessor65Hook = cpu65_InitCoprocessor;
  double ms = 0;
  int failed = 0;
  for (const auto& [path, source] : sources) {
    p_PrinterBuffer.Clear();
    asm_ResetOptions();
    const double start = ThreadMilliseconds();
    const asm_AssemblyResult result = asm_Assemble(source, path, 139);
    ms += ThreadMilliseconds() - start;
    if (asm_errorCount != 0 || result.ObjectPath.empty()) {
      ShowErrors(result);
      ++failed;
    }
  }
  PrintFigures(lines, ms);
  if (!keep) std::filesystem::remove_all(folder);
  return failed == 0 ? 0 : 1;
}

}  // namespace

static int Run(int argc, char** argv) {
  setlogsink([](std::string_view) {});  // the assembler's log lines are not timed output
  if (argc >= 2 && std::string(argv[1]) == "6502" && argc <= 5) {
    const int files = argc > 2 ? std::atoi(argv[2]) : 4;
    const int lines = argc > 3 ? std::atoi(argv[3]) : 25'000;
    return Run6502(files, lines, argc > 4 ? argv[4] : "");
  }
  if (argc > 2) {
    std::fprintf(stderr, "usage: asm_run [FILE] | asm_run 6502 [FILES [LINES [FOLDER]]]\n");
    return 2;
  }
  std::string path;
  std::string folder;
  Bytes source;
  if (argc == 2) {
    path = std::filesystem::absolute(argv[1]).string();
    // Read as the assembler loop reads a source: UTF-8, else Mac OS Roman.
    source = bytesfromstring(getstringfromfile(path));
    if (source.empty()) {
      std::fprintf(stderr, "asm_run: cannot read %s\n", argv[1]);
      return 1;
    }
  } else {
    char pattern[] = "/tmp/asm_run-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      std::fprintf(stderr, "asm_run: no temporary folder\n");
      return 1;
    }
    folder = pattern;
    path = folder + "/bench.asm";
    const std::string text = GeneratedSource();
    std::ofstream(path, std::ios::binary) << text;
    source = B(text);
  }

  // As in the application: the machine set up at start-up, the coprocessor
  // names, the options reset before the assembly.
  cpu65_Init(cpu_Type65QV24, false);
  cpu65_InitCoprocessor();
  asm_InitCoprocessor65Hook = cpu65_InitCoprocessor;
  asm_ResetOptions();
  const double start = ThreadMilliseconds();
  const asm_AssemblyResult result = asm_Assemble(source, path, 139);
  const double ms = ThreadMilliseconds() - start;

  PrintFigures(CountLines(source), ms);
  if (asm_errorCount != 0 || result.ObjectPath.empty()) ShowErrors(result);
  if (!folder.empty()) std::filesystem::remove_all(folder);
  return asm_errorCount == 0 ? 0 : 1;
}

int main(int argc, char** argv) { return bench_Main(argc, argv, Run); }
