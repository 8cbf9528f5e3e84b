#include "assembler/symbols.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>

#include "assembler/assembly_state.h"
#include "assembler/expressions.h"
#include "tools/byte_strings.h"
#include "tools/text_arena.h"

namespace {

// Texts to a number (the index of a symbol's first entry, or a count of
// uses), found by one hash probe. The index keeps views, not copies: a text
// is stored once, in the symbol table's arena or in an arena its owner hands
// over. The table is open addressing, so neither a lookup nor an insertion
// allocates, except when the table doubles.
class TextIndex {
 public:
  // The number stored for the text; nullptr when it was never inserted.
  int64_t* Find(std::string_view text) {
    if (slots_.empty()) return nullptr;
    const uint32_t slot = slots_[SlotOf(text, Hash(text))];
    return slot == 0 ? nullptr : &entries_[slot - 1].Value;
  }
  // The number of the text; a new text gets the value and is kept as a view
  // of the text given, which must stay until Clear, or of its copy in keep.
  int64_t& Insert(std::string_view text, int64_t value = 0, TextArena* keep = nullptr) {
    const uint64_t hash = Hash(text);
    size_t i = 0;
    if (!slots_.empty()) {
      i = SlotOf(text, hash);
      if (slots_[i] != 0) return entries_[slots_[i] - 1].Value;
    }
    // Slots hold entry numbers in 32 bits, half the room of a size_t; the
    // memory runs out long before so many texts.
    if (entries_.size() >= kMaxEntries) throw std::length_error("asm: more than 2^32 - 1 names");
    if (2 * (entries_.size() + 1) > slots_.size()) {
      Grow();
      i = SlotOf(text, hash);
    }
    entries_.push_back({hash, keep != nullptr ? keep->Save(text) : text, value});
    slots_[i] = static_cast<uint32_t>(entries_.size());
    return entries_.back().Value;
  }
  void Clear() {
    entries_.clear();
    std::fill(slots_.begin(), slots_.end(), 0);
  }

 private:
  static constexpr size_t kMaxEntries = UINT32_MAX - 1;
  struct Entry {
    uint64_t Hash;
    std::string_view Text;
    int64_t Value;
  };

  static uint64_t Hash(std::string_view text) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (const char c : text) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
    return h ^ (h >> 29);
  }
  // The slot that holds the text, or the empty slot where it would go.
  size_t SlotOf(std::string_view text, uint64_t hash) const {
    size_t i = hash & mask_;
    for (; slots_[i] != 0; i = (i + 1) & mask_) {
      const Entry& e = entries_[slots_[i] - 1];
      if (e.Hash == hash && e.Text == text) break;
    }
    return i;
  }

  void Grow() {
    slots_.assign(slots_.empty() ? 1024 : 2 * slots_.size(), 0);
    mask_ = slots_.size() - 1;
    for (size_t k = 0; k < entries_.size(); ++k) {
      size_t i = entries_[k].Hash & mask_;
      while (slots_[i] != 0) i = (i + 1) & mask_;
      slots_[i] = static_cast<uint32_t>(k + 1);
    }
  }

  std::vector<Entry> entries_;
  std::vector<uint32_t> slots_;  // entry number + 1; 0 for an empty slot
  size_t mask_ = 0;
};

// Texts with their numbers of uses; a text whose count fell to 0 counts as
// absent. The texts are copied into an arena of their own: the records they
// come from may be dropped while the count stays.
class CountedTexts {
 public:
  void Add(std::string_view text) { ++index_.Insert(text, 0, &text_); }
  void Remove(std::string_view text) {
    if (int64_t* uses = index_.Find(text); uses != nullptr && *uses > 0) --*uses;
  }
  bool Counted(std::string_view text) {
    const int64_t* uses = index_.Find(text);
    return uses != nullptr && *uses > 0;
  }
  void Clear() {
    index_.Clear();
    text_.Clear();
  }

 private:
  TextIndex index_;
  TextArena text_;
};

struct SymbolTable {
  TextArena Text;  // the names' bytes, kept from one assembly to the next
  std::vector<std::string_view> Names;
  std::vector<int64_t> Keys;
  std::vector<int64_t> Values;
  TextIndex First;  // index of the first entry of each name, over Text
};
// Never destroyed: the program thread may still assemble while exit() runs.
SymbolTable& symbols = *new SymbolTable();

std::deque<AsmFixup>& fixups = *new std::deque<AsmFixup>();
// The recorded terms and the symbol names they contain.
CountedTexts& fixupTerms = *new CountedTexts();
CountedTexts& referencedNames = *new CountedTexts();

}  // namespace

const std::vector<std::string_view>& asm_symbolNames = symbols.Names;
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
  const int64_t* first = symbols.First.Find(name);
  if (first == nullptr) return {-1, -1};
  return {*first, symbols.Values[static_cast<size_t>(*first)]};
}

int64_t asm_AddSymbol(const Bytes& name, int64_t value) {
  const auto index = static_cast<int64_t>(symbols.Names.size());
  const std::string_view text = symbols.Text.Save(asm_View(name));
  symbols.Names.push_back(text);
  symbols.Keys.push_back(asm_NameKey(text));
  symbols.Values.push_back(value);
  symbols.First.Insert(text, index);
  return index;
}

Bytes asm_SymbolName(const Bytes& text) {
  Bytes name;
  asm_SymbolName(asm_View(text), name);
  return name;
}

void asm_SymbolName(std::string_view text, Bytes& name) {
  name.clear();
  appenduppercasebytes(name, text);
  if (name.size() > asm_SymbolLength) name.resize(asm_SymbolLength);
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
  fixupTerms.Add(term);
  asm_ForEachSymbol(term, [](std::string_view name) { referencedNames.Add(name); });
}

void asm_DropFixups(size_t count) {
  while (fixups.size() > count) {
    const AsmFixup& record = fixups.back();
    const std::string_view term = asm_View(record.Name);
    fixupTerms.Remove(term);
    asm_ForEachSymbol(term, [](std::string_view name) { referencedNames.Remove(name); });
    fixups.pop_back();
  }
}

bool asm_IsUnresolved(std::string_view name) { return fixupTerms.Counted(name); }

bool asm_IsReferenced(std::string_view name) { return referencedNames.Counted(name); }

void asm_ClearSymbols() {
  symbols.Names.clear();
  symbols.Text.Clear();
  symbols.Keys.clear();
  symbols.Values.clear();
  symbols.First.Clear();
}

void asm_ClearFixups() {
  fixups.clear();
  fixupTerms.Clear();
  referencedNames.Clear();
}
