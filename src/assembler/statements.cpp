#include "assembler/statements.h"

#include <string>
#include <vector>

#include "assembler/assembly_state.h"
#include "assembler/cpu_directive.h"
#include "assembler/instructions65.h"
#include "assembler/listing.h"
#include "assembler/mnemonic_index.h"
#include "assembler/options.h"
#include "assembler/statement_parts.h"
#include "assembler/symbols.h"
#include "memory/mmu.h"

// Never destroyed: the program thread may still assemble while exit() runs.
asm_Encoder& asm_Asm68CommandHook = *new asm_Encoder();

namespace {

enum class Kind : uint8_t { Values, Fill, Macro, String };

struct Directive {
  std::string_view Name;
  Kind Handler;
  int Unit;  // bytes per value of a value list
  uint64_t Key = asm_MnemonicKey(Name);
};

// The word macros exist only in the 65xx family; in the 68QV64 family their
// names are instructions.
constexpr Directive kDirectives[] = {
    {"DCB", Kind::Values, 1},   {"DCD.B", Kind::Values, 1}, {"DCW", Kind::Values, 2},
    {"DCD.W", Kind::Values, 2}, {"DCL", Kind::Values, 4},   {"DCD.L", Kind::Values, 4},
    {"DCX", Kind::Values, 8},   {"DCD.X", Kind::Values, 8}, {"DSB", Kind::Fill, 1},
    {"DSD.B", Kind::Fill, 1},   {"LDI", Kind::Macro, 2},    {"LDI.W", Kind::Macro, 2},
    {"PHI", Kind::Macro, 2},    {"PHI.W", Kind::Macro, 2},  {"PLI", Kind::Macro, 2},
    {"PLI.W", Kind::Macro, 2},  {"STI", Kind::Macro, 2},    {"STI.W", Kind::Macro, 2},
    {"STR", Kind::String, 1},   {"CHR", Kind::String, 1},   {"BST", Kind::String, 1},
    {"BCH", Kind::String, 1},
};

const Directive* FindDirective(std::string_view upper) {
  const uint64_t key = asm_MnemonicKey(upper);
  for (const Directive& d : kDirectives) {
    if (d.Key != key) continue;
    if (d.Handler == Kind::Macro && asm_cpuFamily != asm_Family65) return nullptr;
    return &d;
  }
  return nullptr;
}

// A refused statement shows itself behind the address.
asm_LineResult Refused(const char* message, const asm_StatementText& s, Bytes& code) {
  asm_errorText = message;
  appendbytes(code, s.Mnemonic);
  appendbytes(code, s.Operand);
  return {0, false, !s.Mnemonic.empty() || !s.Operand.empty()};
}

asm_LineResult Instruction(const asm_StatementText& s, Bytes& code) {
  if (asm_cpuType < cpu_Type68QV64)
    return asm_Asm65Command(s.Address, asm_View(s.Mnemonic), asm_View(s.Operand), s.ReservedSize, code);
  if (asm_cpuType != cpu_Type68QV64)
    return Refused("*** Error: CPU-type must be set before assembling CPU-commands", s, code);
  if (!asm_Asm68CommandHook) return Refused("*** Error: No encoder for 68QV64 instructions available", s, code);
  const asm_CommandResult r = asm_Asm68CommandHook(s.Address, s.Mnemonic, s.Operand);
  appendbytes(code, r.Text);
  return {r.Size, false, !r.Text.empty()};
}

// Keeps the statement visible to the fix-up records while it is assembled.
struct CurrentStatement {
  CurrentStatement(int64_t address, const Bytes& mnemonic, const Bytes& operand) {
    asm_statement = {address, asm_View(mnemonic), asm_View(operand)};
  }
  ~CurrentStatement() { asm_statement = {}; }
  CurrentStatement(const CurrentStatement&) = delete;
  CurrentStatement& operator=(const CurrentStatement&) = delete;
};

asm_LineResult Dispatch(const asm_StatementText& s, Bytes& code, Bytes& whole) {
  if (s.Mnemonic.empty()) return Refused("*** Error: Cannot assemble empty line", s, code);
  const Directive* d = FindDirective(s.UpperMnemonic);
  if (d == nullptr) return Instruction(s, code);
  if (d->Handler == Kind::Fill) {
    const size_t before = code.size();
    const int64_t size = asm_FillBlock(s, code);
    return {size, false, code.size() > before};
  }
  whole.clear();
  int64_t size = 0;
  switch (d->Handler) {
    case Kind::Values: size = asm_ValueList(s, d->Unit, whole); break;
    case Kind::Macro: size = asm_WordMacro(s, whole); break;
    case Kind::String: size = asm_StringDirective(s, whole); break;
    case Kind::Fill: break;
  }
  return {size, true, !whole.empty()};
}

// A 65xx byte beyond the 16 MiB would be lost without a word and the object
// file would end in bytes that were never assembled: the statement fails and
// keeps its room, as a failed instruction does, and leaves no fix-up behind,
// whatever refused it: the link phase would assemble it again, and a value it
// then skips as out of range lets the values before it fit and stay.
bool BeyondFamilyMemory(const asm_StatementText& s, const asm_LineResult& r) {
  return asm_cpuFamily == asm_Family65 && r.Size > 0 && !asm_FamilyMemoryHolds(s.Address, s.Address + r.Size);
}

// What a 65xx statement near the top of the memory may write over, kept so
// that a statement that runs beyond the memory, refused for that or for any
// other error, takes back the bytes it placed. No statement places more than
// eight bytes per operand character and eight more (a value list a DCX value
// per character, an instruction or a word macro a few); a filled block tests
// its room before it places any.
class EdgeBytes {
 public:
  explicit EdgeBytes(const asm_StatementText& s) : address_(s.Address) {
    if (asm_cpuFamily != asm_Family65) return;
    const int64_t reach = 8 * (static_cast<int64_t>(s.Operand.size()) + 1);
    if (asm_FamilyMemoryHolds(address_, address_ + reach)) [[likely]] return;
    kept_.resize(static_cast<size_t>(reach));
    for (size_t i = 0; i < kept_.size(); ++i)
      kept_[i] = static_cast<int16_t>(mmu_FastGetByte(address_ + static_cast<int64_t>(i)));
  }
  // Only plain memory is taken back: what an io page did with a byte cannot be.
  void Restore() const {
    for (size_t i = 0; i < kept_.size(); ++i)
      if (kept_[i] >= 0) mmu_FastSetByte(address_ + static_cast<int64_t>(i), static_cast<uint8_t>(kept_[i]));
  }

 private:
  int64_t address_;
  std::vector<int16_t> kept_;  // -1 where no plain memory is
};

}  // namespace

asm_LineResult asm_AsmLine(int64_t address, const Bytes& mnemonic, const Bytes& operand, int64_t reservedSize,
                           Bytes& code, Bytes& whole) {
  const CurrentStatement current(address, mnemonic, operand);
  const std::string upper = asm_UpperAscii(mnemonic);
  const asm_StatementText s{address, mnemonic, operand, upper, reservedSize};
  const size_t fixups = asm_fixups.size();
  const size_t codeSize = code.size();
  const EdgeBytes edge(s);
  const asm_LineResult r = Dispatch(s, code, whole);
  if (BeyondFamilyMemory(s, r)) [[unlikely]] {
    edge.Restore();
    asm_DropFixups(fixups);
    // A statement refused for an error of its own keeps that error.
    if (!asm_errorText.empty()) return r;
    asm_errorText = "*** Error: Code beyond the memory of the CPU-family";
    code.resize(codeSize);
    whole.clear();
    return {r.Size, false, false};
  }
  return r;
}

std::string asm_UpperAscii(const Bytes& text) {
  std::string out(text.begin(), text.end());
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

void asm_AppendText(Bytes& out, std::string_view text) { appendbytes(out, text); }

void asm_AppendHexFewest(Bytes& out, uint64_t value) {
  int digits = 1;
  while (digits < 16 && (value >> (4 * digits)) != 0) ++digits;
  asm_AppendHex(out, value, digits);
}

void asm_PadColumn(Bytes& out, size_t lineStart, int64_t width) {
  const auto used = static_cast<int64_t>(out.size() - lineStart);
  if (used < width) appendrepeated(out, ' ', static_cast<size_t>(width - used));
}

void asm_AppendMnemonicField(Bytes& out, std::string_view mnemonic) {
  const size_t start = out.size();
  asm_AppendText(out, mnemonic);
  asm_PadColumn(out, start, asm_listMnemonicWidth);
}

void asm_FinishFirstLine(Bytes& text, const asm_StatementText& s) {
  asm_CompleteListingLine(text, s.Mnemonic, s.Operand);
}
