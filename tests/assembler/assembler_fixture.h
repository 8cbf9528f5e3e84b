// Shared set-up of the assembler tests: options reset, an empty assembly, a
// processor chosen through the CPU directive over zeroed memory, and helpers
// to read back memory and listing text.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/assembler.h"
#include "assembler/assembly_state.h"
#include "assembler/cpu_directive.h"
#include "assembler/instructions65.h"
#include "assembler/options.h"
#include "assembler/statements.h"
#include "assembler/symbols.h"
#include "memory/mmu.h"
#include "tools/byte_strings.h"
#include "tools/number_text.h"
#include "windows/terminal_memory.h"

#include <gtest/gtest.h>

namespace asmtest {

// A fresh assembly with every option at its default and no processor.
inline void Reset() {
  asm_ResetOptions();
  asm_BeginAssembly(139);
}

// Reset, then the processor selected as the CPU directive does, over zeroed
// memory. The 68QV64 machine lives above the assembler: its stand-in maps the
// 68QV64 memory as that machine's initialisation does.
inline void Use(const char* cpu) {
  Reset();
  const bool is68 = std::string_view(cpu) == "68QV64";
  if (is68) asm_InitMachine68Hook = [] { mmu_Init(6, 8); };
  ASSERT_EQ(asm_SetCPU(cpu), "") << cpu;
  asm_InitMachine68Hook = nullptr;
  if (is68) mmu_ClearMemory();
  else std::memset(t_memory, 0, 0x1000000);
}

inline std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

inline std::vector<uint8_t> Peek(int64_t address, int64_t n) {
  std::vector<uint8_t> out;
  for (int64_t i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(mmu_GetByte(address + i, true)));
  return out;
}

inline void Fill(int64_t address, int64_t n, uint8_t value) {
  for (int64_t i = 0; i < n; ++i) mmu_SetByte(address + i, value, true);
}

// What asm_AsmLine makes of a statement on its own: its size, its listing
// text (behind the address, or whole lines) and which of the two it is.
struct Assembled {
  int64_t Size = 0;
  Bytes Text;
  bool WholeLine = false;
  friend bool operator==(const Assembled&, const Assembled&) = default;
};

inline Assembled AsmLine(int64_t address, const Bytes& mnemonic, const Bytes& operand,
                         int64_t reservedSize = asm_AnyWidth) {
  Bytes code, whole;
  const asm_LineResult r = asm_AsmLine(address, mnemonic, operand, reservedSize, code, whole);
  return {r.Size, r.WholeLine ? whole : code, r.WholeLine};
}

// asm_AsmLine on texts; the error stays in asm_errorText.
inline Assembled Line(int64_t address, std::string_view mnemonic, std::string_view operand) {
  asm_errorText.clear();
  return AsmLine(address, B(mnemonic), B(operand));
}

// asm_Asm65Command on its own: the size and the listing text after the address.
inline asm_CommandResult Command65(int64_t address, const Bytes& mnemonic, const Bytes& operand,
                                   int64_t reservedSize = asm_AnyWidth) {
  Bytes text;
  const asm_LineResult r = asm_Asm65Command(address, asm_View(mnemonic), asm_View(operand), reservedSize, text);
  return {r.Size, text};
}

// Sets the listing to count empty entries.
inline void BlankListing(size_t count) {
  asm_listingLines.Clear();
  for (size_t i = 0; i < count; ++i) asm_listingLines.AppendBlank();
}

// The listing's entries as texts.
inline std::vector<std::string> ListingTexts() {
  std::vector<std::string> out;
  for (const std::string_view entry : asm_listingLines) out.emplace_back(entry);
  return out;
}

// The lines of a listing text (split at CR).
inline std::vector<std::string> Lines(const Bytes& text) {
  std::vector<std::string> lines(1);
  for (uint8_t b : text) {
    if (b == '\r') lines.emplace_back();
    else lines.back().push_back(static_cast<char>(b));
  }
  return lines;
}

// A generated listing line: address, hex column to column 64, then text.
inline std::string Listed(int64_t address, const std::string& hex, const std::string& text) {
  std::string line = Text(hex10bytes(address)) + ":  " + hex;
  line.resize(64, ' ');
  return line + text;
}

// The same line completed with the source statement from column 100.
inline std::string WithStatement(std::string line, const std::string& statement) {
  line.resize(100, ' ');
  return line + "// " + statement;
}

// Assembles the source with the listing as the only report (no object file,
// nothing printed); options and processor stay as set before.
inline void Assemble(std::string_view source) {
  asm_optSource = asm_optSymbols = asm_optStatistic = asm_optBinary = false;
  asm_optBinarySave = asm_optPrinter = false;
  asm_Assemble(B(source), "", 139);
}

// The listing entries after the listing heading and its empty entry.
inline std::vector<std::string> Entries() {
  std::vector<std::string> out;
  for (size_t i = 2; i < asm_listingLines.size(); ++i) out.emplace_back(asm_listingLines[i]);
  return out;
}

// An entry the driver makes for a directive: the address, the code text, and
// from column 100 the statement.
inline std::string Entry(int64_t address, const std::string& code, const std::string& statement) {
  return WithStatement(Text(hex10bytes(address)) + ":  " + code, statement);
}

// The code text of a directive the driver shows as executed: the hex column
// blank, the directive padded to nine columns, its text.
inline std::string Executed(const std::string& directive, const std::string& text) {
  std::string code(51, ' ');
  code += directive;
  code.resize(60, ' ');
  return code + text;
}

// The four entries of a statement's error: the statement, the error quoting
// it, framed by empty entries.
inline std::vector<std::string> ErrorEntries(const std::string& code, const std::string& line,
                                             const std::string& error) {
  return {WithStatement(code, line), "", error + ": " + line, ""};
}

// A fresh temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/korvel-asm-XXXXXX";
    if (mkdtemp(pattern) != nullptr) path_ = std::string(pattern) + "/";
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's path, ending in "/".
  const std::string& Path() const { return path_; }
  // Writes the file (folders created); returns its full path.
  std::string Write(const std::string& name, std::string_view text) const {
    const std::string path = path_ + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
};

}  // namespace asmtest
