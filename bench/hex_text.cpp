// Speed of hex text and memory fills over the largest ranges: writing and
// reading the hex text of 16 MiB (65xx) and 64 MiB (68QV64), whole in memory
// (text) and a piece at a time as the savers write it (write), FSBinSave of
// both families, the monitors' W, and the fills of DSB and of an ORG gap
// (orggap68_obj also writes the 64 MiB object file).
// One line per case:
//
//   case  bytes=<range>  text_mb=<hex text>  ms=<wall time>  mb_per_s=<text per wall second>
//         cpu_ms=<CPU time of the thread>  cpu_mb_per_s=<text per CPU second>
//
// For the fills the figures count the bytes filled. A save's wall time
// includes writing the file and waiting for the disk (fsync); its CPU time
// leaves the waiting out and is what a busy machine distorts less. The files
// go to a temporary folder, which is removed at the end; a load first saves
// the range it loads (untimed).
//
//   hex_text [CASE...]   only the cases whose names are given
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_main.h"
#include "assembler/assembler.h"
#include "assembler/assembly_state.h"
#include "assembler/cpu_directive.h"
#include "assembler/options.h"
#include "app/assembler_hooks.h"
#include "coprocessor/coprocessor65.h"
#include "coprocessor/monitor_files.h"
#include "cpu65/cpu65.h"
#include "filesystem/root_folder.h"
#include "filesystem/whole_file_calls.h"
#include "memory/binary_files.h"
#include "memory/mmu.h"
#include "tools/conversion.h"
#include "tools/hostfile.h"
#include "tools/log.h"

namespace {

constexpr int64_t k16MiB = 0x1000000;
constexpr int64_t k64MiB = 0x4000000;

String g_folder;  // the temporary root folder, ending in "/"

struct Times {
  double wall = 0;  // milliseconds
  double cpu = 0;
};

double ThreadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

Times Measure(const std::function<void()>& body) {
  const auto begin = std::chrono::steady_clock::now();
  const double cpuBegin = ThreadMilliseconds();
  body();
  return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count(),
          ThreadMilliseconds() - cpuBegin};
}

void Report(const char* name, int64_t bytes, double textBytes, Times t) {
  const double mb = textBytes / 1e6;
  const auto rate = [mb](double ms) { return ms > 0 ? mb * 1000.0 / ms : 0.0; };
  std::printf("%-13s bytes=%-9lld text_mb=%-6.1f ms=%-8.1f mb_per_s=%-6.0f cpu_ms=%-8.1f cpu_mb_per_s=%.0f\n", name,
              static_cast<long long>(bytes), mb, t.wall, rate(t.wall), t.cpu, rate(t.cpu));
  std::fflush(stdout);
}

int64_t FileSize(const String& name) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(g_folder + name, ec);
  return ec ? 0 : static_cast<int64_t>(size);
}

// A pattern in every byte of the family's memory, so that no text is all zeros.
void Machine65() {
  cpu65_Init(cpu_Type65QV24, false);
  FSSetRootFolder(g_folder);
  for (int64_t a = 0; a < k16MiB; ++a) mmu_SetByte(a, (a * 7) & 0xFF, true);
}

void Machine68() {
  mmu_Init(6, 16);
  FSSetRootFolder(g_folder);
  for (int64_t a = 0; a < k64MiB; ++a) mmu_SetByte(a, (a * 13) & 0xFF, true);
}

// A length-prefixed name in emulated memory, for the file calls.
int64_t PutName(int64_t address, const String& name) {
  mmu_SetByte(address, static_cast<int64_t>(name.size()), true);
  for (size_t i = 0; i < name.size(); ++i) mmu_SetByte(address + 1 + static_cast<int64_t>(i), name[i], true);
  return address;
}

// The whole text in memory at once, as cpu_BinHexText gives it.
void WholeText(const char* name, int64_t length, const char* cpuName, uint8_t cpu) {
  size_t size = 0;
  const Times t = Measure([&] { size = cpu_BinHexText(B("x.obj"), 0, length, B(cpuName), cpu).size(); });
  Report(name, length, static_cast<double>(size), t);
}

// The text as the savers make it, a piece at a time, handed to nobody.
void WriteText(const char* name, int64_t length, const char* cpuName, uint8_t cpu) {
  size_t size = 0;
  const Bytes header = cpu_BinHexHeader(B("x.obj"), 0, length, B(cpuName));
  const Times t = Measure([&] {
    cpu_BinHexContent(String(header.begin(), header.end()), 0, length, cpu)([&size](std::string_view piece) {
      size += piece.size();
      return true;
    });
  });
  Report(name, length, static_cast<double>(size), t);
}

void BinSave(const char* name, const String& file, int64_t length, uint8_t cpu) {
  const int64_t pointer = PutName(0x100, file);
  FSResult result = 0;
  const Times t = Measure([&] { result = FSBinSave(pointer, 0, length - 1, cpu); });
  if (result != 1) std::fprintf(stderr, "hex_text: FSBinSave of %s failed\n", file.c_str());
  Report(name, length, static_cast<double>(FileSize(file)), t);
}

void MonitorWrite(const char* name, const String& file, int64_t length, const char* cpuName, uint8_t cpu) {
  String saved;
  const Times t = Measure([&] { saved = cpu_MonitorSaveHex(g_folder + file, 0, length, cpuName, cpu); });
  if (saved.empty()) std::fprintf(stderr, "hex_text: W of %s failed\n", file.c_str());
  Report(name, length, static_cast<double>(FileSize(file)), t);
}

void Load(const char* name, const String& file, int64_t length, const char* cpuName, uint8_t cpu) {
  if (cpu_SaveBinHex(g_folder + file, 0, length, cpuName, cpu).empty())
    std::fprintf(stderr, "hex_text: saving %s failed\n", file.c_str());
  cpu_LoadResult loaded;
  const Times t = Measure([&] { loaded = cpu_LoadBinary(g_folder + file, -1, cpu); });
  if (loaded.end - loaded.start + 1 != length) std::fprintf(stderr, "hex_text: loading %s failed\n", file.c_str());
  Report(name, length, static_cast<double>(FileSize(file)), t);
}

// Assembles a source as the application does, without reports on the
// printer; object names the object file the source writes ("" for none).
void Assemble(const char* name, const String& source, int64_t filled, const String& object) {
  const String path = g_folder + "fill.asm";
  asm_ResetOptions();
  asm_optPrinter = false;
  asm_optBinarySave = !object.empty();
  asm_AssemblyResult result;
  const Times t = Measure([&] { result = asm_Assemble(B(source), path, 139); });
  if (asm_errorCount != 0 || (!object.empty() && result.ObjectPath.empty()))
    std::fprintf(stderr, "hex_text: %s: %lld errors\n", name, static_cast<long long>(asm_errorCount));
  Report(name, filled, static_cast<double>(object.empty() ? filled : FileSize(object)), t);
}

// All of the 68QV64's main memory: a byte at 0, the gap up to the last byte
// filled with zeros, a byte there.
constexpr const char* kGapSource = "\tCPU\t68QV64\r\tORG\t0\r\tDCB\t1\r\tORG\t$3FFFFFF\r\tDCB\t1\r";

struct Case {
  const char* name;
  std::function<void()> run;
};

}  // namespace

static int Run(int argc, char** argv) {
  setlogsink([](std::string_view) {});  // the savers' log lines are not timed output
  char pattern[] = "/tmp/hex_text-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::fprintf(stderr, "hex_text: no temporary folder\n");
    return 1;
  }
  g_folder = String(pattern) + "/";
  app_InstallAssemblerHooks();
  asm_InitCoprocessor65Hook = cpu65_InitCoprocessor;

  const std::vector<Case> cases = {
      {"text65", [] { Machine65(); WholeText("text65", k16MiB, "65x", 5); }},
      {"text68", [] { Machine68(); WholeText("text68", k64MiB, "68QV64", 6); }},
      {"write65", [] { Machine65(); WriteText("write65", k16MiB, "65x", 5); }},
      {"write68", [] { Machine68(); WriteText("write68", k64MiB, "68QV64", 6); }},
      {"binsave65", [] { Machine65(); BinSave("binsave65", "s65.obj", k16MiB, 5); }},
      {"binsave68", [] { Machine68(); BinSave("binsave68", "s68.obj", k64MiB, 6); }},
      {"monitor65_W", [] { Machine65(); MonitorWrite("monitor65_W", "w65.obj", k16MiB, "65x", 5); }},
      {"monitor68_W", [] { Machine68(); MonitorWrite("monitor68_W", "w68.obj", k64MiB, "68QV64", 6); }},
      {"load65", [] { Machine65(); Load("load65", "l65.obj", k16MiB, "65x", 5); }},
      {"load68", [] { Machine68(); Load("load68", "l68.obj", k64MiB, "68QV64", 6); }},
      {"dsb65", [] { Assemble("dsb65", "\tCPU\t65QV24\r\tORG\t0\r\tDSB\t0,$FFFFFF\r", 0xFFFFFF, ""); }},
      {"orggap68", [] { Assemble("orggap68", kGapSource, k64MiB, ""); }},
      {"orggap68_obj", [] { Assemble("orggap68_obj", kGapSource + String("\tOBJ\tgap.obj\r"), k64MiB, "gap.obj"); }},
  };
  for (const Case& c : cases) {
    bool wanted = argc == 1;
    for (int i = 1; i < argc; ++i) wanted = wanted || std::strcmp(argv[i], c.name) == 0;
    if (wanted) c.run();
  }
  std::filesystem::remove_all(pattern);
  return 0;
}

int main(int argc, char** argv) { return bench_Main(argc, argv, Run); }
