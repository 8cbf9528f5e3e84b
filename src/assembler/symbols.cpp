#include "assembler/symbols.h"

#include <deque>
#include <functional>
#include <string>
#include <unordered_map>

#include "assembler/assembly_state.h"
#include "assembler/expressions.h"
#include "tools/byte_strings.h"

namespace {

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};
// Names to the index of their first entry (symbols) or to their number of
// records (fix-ups); probed with views, so a lookup copies nothing.
using TextIndex = std::unordered_map<std::string, int64_t, TextHash, std::equal_to<>>;

struct SymbolTable {
  std::vector<Bytes> Names;
  std::vector<int64_t> Keys;
  std::vector<int64_t> Values;
  TextIndex First;
};
SymbolTable symbols;

std::deque<AsmFixup> fixups;
TextIndex fixupTerms;
// The symbol names the recorded terms contain, each with its number of uses.
TextIndex referencedNames;

}  // namespace

const std::vector<Bytes>& asm_symbolNames = symbols.Names;
const std::vector<int64_t>& asm_symbolKeys = symbols.Keys;
const std::vector<int64_t>& asm_symbolValues = symbols.Values;
const std::deque<AsmFixup>& asm_fixups = fixups;

int64_t asm_NameKey(std::string_view name) {
  uint64_t key = 0;
  const size_t count = name.size() < 8 ? name.size() : 8;
  for (size_t k = 0; k < count; ++k) key |= uint64_t{static_cast<uint8_t>(name[k])} << (8 * k);
  return static_cast<int64_t>(key & ~(uint64_t{1} << 63));
}

asm_SymbolLookup asm_FindSymbol(std::string_view name) {
  const auto it = symbols.First.find(name);
  if (it == symbols.First.end()) return {-1, -1};
  return {it->second, symbols.Values[static_cast<size_t>(it->second)]};
}

int64_t asm_AddSymbol(const Bytes& name, int64_t value) {
  const auto index = static_cast<int64_t>(symbols.Names.size());
  const std::string_view text = asm_View(name);
  symbols.Names.push_back(name);
  symbols.Keys.push_back(asm_NameKey(text));
  symbols.Values.push_back(value);
  symbols.First.try_emplace(std::string(text), index);
  return index;
}

Bytes asm_SymbolName(const Bytes& text) {
  Bytes name = uppercasebytes(text);
  if (name.size() > asm_SymbolLength) name.resize(asm_SymbolLength);
  return name;
}

void asm_AddFixup(std::string_view term, int64_t size, int64_t relative, int64_t patchAddress) {
  AsmFixup& record = fixups.emplace_back();
  record.Name = asm_Bytes(term);
  record.Key = asm_NameKey(term);
  record.Line = static_cast<int64_t>(asm_listingLines.size());
  record.Size = size;
  record.Relative = relative;
  record.Address = patchAddress;
  record.StatementAddress = asm_statement.Address;
  record.Mnemonic = asm_Bytes(asm_statement.Mnemonic);
  record.Operand = asm_Bytes(asm_statement.Operand);
  ++fixupTerms[std::string(term)];
  asm_ForEachSymbol(term, [](std::string_view name) { ++referencedNames[std::string(name)]; });
}

void asm_DropFixups(size_t count) {
  while (fixups.size() > count) {
    const AsmFixup& record = fixups.back();
    const std::string term(asm_View(record.Name));
    if (const auto t = fixupTerms.find(term); t != fixupTerms.end() && --t->second == 0) fixupTerms.erase(t);
    asm_ForEachSymbol(term, [](std::string_view name) {
      if (const auto r = referencedNames.find(name); r != referencedNames.end() && --r->second == 0) referencedNames.erase(r);
    });
    fixups.pop_back();
  }
}

bool asm_IsUnresolved(std::string_view name) { return fixupTerms.find(name) != fixupTerms.end(); }

bool asm_IsReferenced(std::string_view name) { return referencedNames.find(name) != referencedNames.end(); }

void asm_ClearSymbols() {
  symbols.Names.clear();
  symbols.Keys.clear();
  symbols.Values.clear();
  symbols.First.clear();
}

void asm_ClearFixups() {
  fixups.clear();
  fixupTerms.clear();
  referencedNames.clear();
}
