// The pass over the source: comments and blanks go, meta-commands and the
// driver's own directives (includes, banners, processor, symbols, modules,
// object name, origin) are executed here, every other statement goes to
// asm_AsmLine; then the link phase and the reports follow.
#include "assembler/assembler.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>
#include <utility>

#include "assembler/assembly_state.h"
#include "assembler/cpu_directive.h"
#include "assembler/expressions.h"
#include "assembler/link_phase.h"
#include "assembler/listing.h"
#include "assembler/mnemonic_index.h"
#include "assembler/options.h"
#include "assembler/reports.h"
#include "assembler/source_reader.h"
#include "assembler/statement_parts.h"
#include "assembler/statements.h"
#include "assembler/symbols.h"
#include "cpu65/cpu65.h"
#include "memory/mmu.h"
#include "memory/ranges.h"
#include "tools/byte_search.h"
#include "tools/byte_strings.h"
#include "tools/conversion.h"
#include "tools/number_text.h"
#include "tools/paths.h"
#include "tools/threads.h"
#include "tools/unicode_text.h"
#include "tools/word_scan.h"
#include "windows/events.h"

namespace {

// Set once for the rest of the process; one relaxed load per line.
std::atomic<bool> g_stopAssemblies{false};

// One source line on its way through the pass. Kept from line to line, so
// its buffers are reused.
struct Statement {
  Bytes Line;         // without comment and blanks
  Bytes Mnemonic;     // as written
  Bytes Operand;
  std::string Upper;  // the mnemonic in upper case, for the directives
  Bytes Code;         // the code column of its listing entry
  Bytes Whole;        // or its complete lines, from a statement that makes them
  Bytes Name;         // the symbol a directive defines
};

// What the pass keeps besides the shared state.
struct Pass {
  asm_SourceReader Reader;
  String ObjectName;
  size_t SkipDepth = 0;  // Reader.Depth() where the skipped module began
};

// How a directive leaves the listing.
enum class Listed : uint8_t {
  NotDirective,  // no directive after all: the statement goes to asm_AsmLine
  Entry,         // the code column completed with the statement
  Own,           // the directive made its own entry, or none
};

void AppendText(Bytes& out, std::string_view text) { appendbytes(out, text); }
void Append(Bytes& out, const Bytes& text) { appendbytes(out, text); }

// The mnemonic is three characters, or five when the fourth is "."; a
// shorter line is a mnemonic alone.
void Split(Statement& st) {
  const Bytes& s = st.Line;
  size_t n = s.size();
  if (s.size() >= 5 && s[3] == '.') n = 5;
  else if (s.size() >= 4 && s[3] != '.') n = 3;
  st.Mnemonic.assign(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  st.Operand.assign(s.begin() + static_cast<std::ptrdiff_t>(n), s.end());
  st.Upper.assign(st.Mnemonic.begin(), st.Mnemonic.end());
  for (char& c : st.Upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

bool IsUpper(const Bytes& line, std::string_view word) {
  if (line.size() != word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    const uint8_t c = line[i];
    if ((c >= 'a' && c <= 'z' ? c - 32 : c) != static_cast<uint8_t>(word[i])) return false;
  }
  return true;
}

// The statement as the driver executed it: the hex column left blank, the
// directive and its text.
void Normalised(Bytes& code, std::string_view mnemonic, const Bytes& text) {
  appendrepeated(code, ' ', static_cast<size_t>(asm_listBannerWidth));
  asm_AppendMnemonicField(code, mnemonic);
  Append(code, text);
}

// ---- The directives ----------------------------------------------------------

Listed Include(Pass& p, Statement& st) {
  String name = stringfrombytes(st.Operand);
  if (!name.empty() && name[0] == '"') {
    name.erase(0, 1);
    if (!name.empty() && name.back() == '"') name.pop_back();
  }
  asm_errorText = p.Reader.Include(name);
  return Listed::Entry;
}

Listed Banner(Pass&, Statement&) { return Listed::Entry; }

Listed Cpu(Pass&, Statement& st) {
  if (st.Operand.empty() || st.Operand[0] != '6') return Listed::NotDirective;
  const Bytes name = uppercasebytes(st.Operand);
  asm_errorText = asm_SetCPU(stringfrombytes(name));
  Normalised(st.Code, st.Upper, name);
  return Listed::Entry;
}

// Defines the symbol st.Name unless it exists, showing the name (and the
// value after a comma); the same value again is no error.
void Define(Statement& st, int64_t value, bool showValue, const char* duplicate) {
  const asm_SymbolLookup found = asm_FindSymbol(st.Name);
  if (found.Index < 0) {
    asm_AddSymbol(st.Name, value);
    Normalised(st.Code, st.Upper, st.Name);
    if (!showValue) return;
    st.Code.push_back(',');
    asm_AppendHexFewest(st.Code, static_cast<uint64_t>(value));
  } else if (found.Value != value) {
    asm_errorText = duplicate;
  }
}

Listed Equate(Pass&, Statement& st) {
  auto [before, after] = splitquoted(asm_View(st.Operand), ",");
  if (before.empty()) std::tie(before, after) = splitquoted(asm_View(st.Operand), "=");
  asm_SymbolName(trimblanks(before), st.Name);
  // An error stays with the statement; the symbol still takes the value.
  const int64_t value = asm_EvaluateTerm(trimblanks(after), false).Value;
  Define(st, value, true, "*** Error: Duplicate symbol (with different value)");
  return Listed::Entry;
}

Listed Label(Pass&, Statement& st) {
  asm_SymbolName(asm_View(st.Operand), st.Name);
  Define(st, asm_address, false, "*** Error: Duplicate label (with different value)");
  return Listed::Entry;
}

Listed ModuleEnd(Pass&, Statement& st) {
  st.Code.insert(st.Code.end(), static_cast<size_t>(asm_listBannerWidth), ' ');
  AppendText(st.Code, st.Upper);
  return Listed::Entry;
}

// A module is assembled only when an earlier statement referred to its name
// before it was defined (or when MODULESON is in force).
Listed Module(Pass& p, Statement& st) {
  const Bytes name = asm_SymbolName(st.Operand);
  if (asm_optModulesAuto && (!asm_IsReferenced(asm_View(name)) || asm_FindSymbol(name).Index >= 0)) {
    // Passed over up to its MDE; the last module of a file may end with the
    // file instead.
    asm_skipModule = true;
    p.SkipDepth = p.Reader.Depth();
    return Listed::Own;
  }
  asm_AddSymbol(name, asm_address);
  Bytes entry = std::move(st.Code);
  AppendText(entry, "// ");
  entry.insert(entry.end(), static_cast<size_t>(asm_listBannerWidth - 4), '-');
  entry.push_back(' ');
  AppendText(entry, st.Upper);
  entry.push_back(' ');
  Append(entry, name);
  entry.push_back(' ');
  const int64_t rule = asm_pageWidth - static_cast<int64_t>(st.Mnemonic.size()) - asm_listBannerWidth - 10;
  if (rule > 0) entry.insert(entry.end(), static_cast<size_t>(rule), '-');
  asm_listingLines.Append(entry);
  return Listed::Own;
}

Listed ObjectName(Pass& p, Statement& st) {
  if (st.Operand.empty()) {
    asm_errorText = "*** Error: OBJ filename empty";
    return Listed::Entry;
  }
  String name = stringfrombytes(st.Operand);
  // A host path ends at a NUL: the file written would be another than the
  // one named (the source itself, cut at "src.asm<NUL>x").
  if (hascontrolcharacter(name)) asm_errorText = "*** Error: OBJ filename with control character";
  else p.ObjectName = std::move(name);
  return Listed::Entry;
}

// The gap up to a higher origin is filled with zeros and listed like DSD.B.
void FillGap(Statement& st, int64_t gap) {
  mmu_FillBytes(asm_address, 0, gap, true);
  const size_t start = st.Code.size();
  if (gap >= 9) {
    AppendText(st.Code, "00 (" + std::to_string(gap) + " Bytes)");
  } else {
    for (int64_t i = 0; i < gap; ++i) AppendText(st.Code, "00 ");
  }
  asm_PadColumn(st.Code, start, asm_listBannerWidth);
  asm_AppendMnemonicField(st.Code, "DSD.B");
  AppendText(st.Code, "00,");
  Append(st.Code, hexbytes(gap));
}

// Whether code may start at the origin: no address beyond the virtual range
// can hold any, and counting on from the top of the number range would run
// over. An origin beyond the family's memory places nothing yet; a byte
// placed there is refused with its statement.
bool OriginHeld(int64_t value) { return value <= mmu_topV.load(std::memory_order_relaxed); }

Listed Origin(Pass&, Statement& st) {
  const int64_t value = asm_EvaluateTerm(st.Operand, false).Value;
  // A failed term has no address to go to.
  if (!asm_errorText.empty()) return Listed::Entry;
  if (value < 0) {
    asm_errorText = "*** Error: ORG address must not be negative";
    return Listed::Entry;
  }
  if (!OriginHeld(value)) {
    asm_errorText = "*** Error: ORG beyond the memory of the CPU-family";
    return Listed::Entry;
  }
  if (asm_startAddress == asm_address) {
    asm_startAddress = asm_address = value;
    Normalised(st.Code, st.Upper, hexbytes(value));
    asm_MapOrigin68();
    return Listed::Entry;
  }
  if (value < asm_address) {
    asm_errorText = "*** Error: ORG must be >= current address ($" + stringfrombytes(hexbytes(asm_address)) + ")";
    return Listed::Entry;
  }
  if (!asm_FamilyMemoryHolds(asm_address, value)) {
    asm_errorText = "*** Error: ORG beyond the memory of the CPU-family";
    return Listed::Entry;
  }
  FillGap(st, value - asm_address);
  asm_address = value;
  return Listed::Entry;
}

using Handler = Listed (*)(Pass&, Statement&);
struct Directive {
  std::string_view Name;
  Handler Run;
  uint64_t Key = asm_MnemonicKey(Name);
};

constexpr Directive kDirectives[] = {
    {"ASM", Include},  {"INS", Include}, {"BAS", Banner},    {"CPU", Cpu},
    {"EQU", Equate},   {"LBL", Label},   {"MDE", ModuleEnd}, {"MDL", Module},
    {"OBJ", ObjectName}, {"ORG", Origin},
};

Listed RunDirective(Pass& p, Statement& st) {
  if (st.Upper.size() != 3) return Listed::NotDirective;
  const uint64_t key = asm_MnemonicKey(st.Upper);
  for (const Directive& d : kDirectives)
    if (d.Key == key) return d.Run(p, st);
  return Listed::NotDirective;
}

// ---- Statements and errors ----------------------------------------------------

// A failed statement that still takes room shows it as FF bytes and "???".
void ShowFailedRoom(Statement& st, int64_t size) {
  const size_t start = st.Code.size();
  if (size > asm_listBytesPerLine) {
    AppendText(st.Code, "FF (" + std::to_string(size) + " Bytes)");
  } else {
    for (int64_t i = 0; i < size; ++i) AppendText(st.Code, "FF ");
  }
  asm_PadColumn(st.Code, start, asm_listBannerWidth);
  AppendText(st.Code, "???");
}

// The entry of a statement whose code column is complete: the statement is
// put behind it in place, and the entry takes exactly its size. A failed
// statement keeps its code column as it is for the error entry.
void PushEntry(Statement& st, const Bytes& mnemonic, const Bytes& operand) {
  if (!asm_errorText.empty()) {
    asm_listingLines.Append(asm_ListingLine(st.Code, mnemonic, operand));
    return;
  }
  asm_CompleteListingLine(st.Code, mnemonic, operand);
  asm_listingLines.Append(st.Code);
}

void AssembleStatement(Statement& st) {
  const asm_LineResult r = asm_AsmLine(asm_address, st.Mnemonic, st.Operand, asm_AnyWidth, st.Code, st.Whole);
  asm_address += r.Size;
  if (!r.Listed) {
    if (r.Size != 0) ShowFailedRoom(st, r.Size);
  } else if (r.WholeLine) {
    asm_listingLines.Append(st.Whole);
  } else {
    // The instruction's text follows its address in the code column.
    PushEntry(st, st.Mnemonic, st.Operand);
  }
}

// The statement's line, then the error quoting it, each framed by empty entries.
void ErrorEntry(const Bytes& code, const Bytes& line, const String& message) {
  asm_listingLines.Append(asm_ListingLine(code, line, {}));
  asm_listingLines.AppendBlank();
  Bytes entry = bytesfromstring(message);
  AppendText(entry, ": ");
  Append(entry, line);
  asm_listingLines.Append(entry);
  asm_listingLines.AppendBlank();
  ++asm_errorCount;
}

void HandleLine(Pass& p, Statement& st) {
  asm_errorText.clear();
  st.Code.clear();
  asm_AppendListingAddress(st.Code, asm_address);
  if (st.Line[0] == '@') {
    asm_MetaCommand(Bytes(st.Line.begin() + 1, st.Line.end()));
  } else {
    Split(st);
    const Listed listed = RunDirective(p, st);
    if (listed == Listed::NotDirective) {
      AssembleStatement(st);
    } else if (listed == Listed::Entry) {
      // A banner is recognised in any case, like every directive.
      PushEntry(st, st.Upper == "BAS" ? asm_BannerMnemonic : st.Mnemonic, st.Operand);
    }
  }
  if (!asm_errorText.empty()) ErrorEntry(st.Code, st.Line, asm_errorText);
}

// False when the assembly was stopped before the end of the source.
bool RunPass(Pass& p) {
  Statement st;
  std::string_view raw;
  while (p.Reader.NextLine(raw)) {
    // A long source must not hold the end of the process beyond its bound:
    // the program thread ends here, and no object file is written.
    endthreadifstopping();
    if (g_stopAssemblies.load(std::memory_order_relaxed)) [[unlikely]]
      return false;
    asm_StripComment(raw, st.Line);
    if (st.Line.empty()) continue;
    // A module without MDE at the end of an include ends there: the
    // including source goes on.
    if (asm_skipModule && p.Reader.Depth() < p.SkipDepth) asm_skipModule = false;
    if (asm_skipModule) {
      if (IsUpper(st.Line, "MDE")) asm_skipModule = false;
      continue;
    }
    HandleLine(p, st);
  }
  return true;
}

// The number of CR and LF bytes.
size_t LineEnds(const Bytes& source) {
  return wordcount(asm_View(source), wordlineends);
}

}  // namespace

asm_AssemblyResult asm_Assemble(const Bytes& source, const String& sourcePath, int64_t pageWidth) {
  const int64_t startTime = t_EventTime();
  cpu65_SizedMnemonics = true;
  asm_BeginAssembly(pageWidth);
  // About one entry per line: the listing's table grows without moving.
  asm_listingLines.Reserve(LineEnds(source) + 64);
  Pass p{asm_SourceReader(source, sourcePath), lastpathcomponent(sourcePath)};
  if (!RunPass(p)) {
    asm_AssemblyResult stopped;
    stopped.Stopped = true;
    return stopped;
  }
  if (!asm_fixups.empty()) asm_LinkPhase();
  asm_AssemblyResult result =
      asm_Report({source, sourcePath, p.ObjectName, p.Reader.SourceBytes(), startTime, p.Reader.FilesRead()});
  result.SourceFiles = p.Reader.FilesRead();
  return result;
}

void asm_StopAssemblies() { g_stopAssemblies.store(true, std::memory_order_relaxed); }
