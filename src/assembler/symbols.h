// The symbol table and the fix-up table of one assembly.
//
// Both keep the order of definition (the reports list symbols that way and
// the link phase handles fix-ups that way); a hash index beside each makes a
// lookup one probe instead of a scan.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "tools/bytes.h"

// Symbol names are upper case and at most this long; longer names are cut
// where they are defined and, the same way, where they are looked up.
inline constexpr size_t asm_SymbolLength = 31;

// The symbol table: three parallel arrays in the order of definition.
// The names are views of the table's own text, valid until the next
// assembly begins.
extern const std::vector<std::string_view>& asm_symbolNames;
extern const std::vector<int64_t>& asm_symbolKeys;
extern const std::vector<int64_t>& asm_symbolValues;

struct asm_SymbolLookup {
  int64_t Index;  // -1 when absent
  int64_t Value;  // -1 when absent
};

// The first symbol whose name equals name byte for byte.
asm_SymbolLookup asm_FindSymbol(std::string_view name);
inline asm_SymbolLookup asm_FindSymbol(const Bytes& name) {
  return asm_FindSymbol(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
}
// Appends a symbol without looking for an earlier one of that name; the
// lookup keeps finding the first. Returns its index.
int64_t asm_AddSymbol(const Bytes& name, int64_t value);
// A written name as the table holds it: upper case, first 31 bytes.
Bytes asm_SymbolName(const Bytes& text);
// The same into name, whose room is kept.
void asm_SymbolName(std::string_view text, Bytes& name);
// Key of a name: its first up to eight bytes, the first lowest, bit 63 clear.
int64_t asm_NameKey(std::string_view name);

// One deferred reference: a term that named a symbol not yet defined, the
// room its value must fit, and the statement that used it.
struct AsmFixup {
  Bytes Name;        // the term exactly as written
  int64_t Key = 0;   // asm_NameKey of the term
  int64_t Line = 0;  // index of the statement's listing entry (before link-phase insertions)
  int64_t Size = 0;  // 65xx operand bytes, data unit 1, 2, 4 or 8, or a 68QV64 size code
  // 1 for a branch displacement; asm_FixupBareImmediate for a 68QV64
  // immediate written without a width prefix.
  int64_t Relative = 0;
  int64_t Address = 0;   // bytes to patch (68QV64 operands); 0 to assemble the statement again
  // The statement, to be assembled again at its address and reserved width.
  int64_t StatementAddress = 0;
  Bytes Mnemonic;
  Bytes Operand;
};
// The record of an immediate whose width nothing but the assumed one says.
inline constexpr int64_t asm_FixupBareImmediate = 2;
// A deque: records never move, so the link phase can assemble a statement
// straight from its record even when that appends a new one.
extern const std::deque<AsmFixup>& asm_fixups;

// Appends a record for the term with the current listing size as its line
// and the statement asm_AsmLine is assembling.
void asm_AddFixup(std::string_view term, int64_t size, int64_t relative, int64_t patchAddress);
// Takes back the records from index count on: a statement that failed after
// an operand made a record leaves no record behind (the next statement is
// written over its bytes).
void asm_DropFixups(size_t count);
// A fix-up record holds exactly this term text.
bool asm_IsUnresolved(std::string_view name);
// A fix-up record's term names this symbol (an upper-case table name),
// alone or among other symbols, numbers and operators.
bool asm_IsReferenced(std::string_view name);

// Empties both tables (the start of an assembly).
void asm_ClearSymbols();
void asm_ClearFixups();
