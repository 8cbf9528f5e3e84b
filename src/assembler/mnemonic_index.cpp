/*
 * Maps each mnemonic key to its opcode-table slots, split into the sized and short columns, and
 * keeps each slot's operand form. The index rebuilds itself lazily: every lookup first compares
 * the stored version with cpu65_OpcodeTableVersion and rebuilds on any difference.
 */
#include "assembler/mnemonic_index.h"

#include <array>
#include <unordered_map>
#include <vector>

#include "assembler/assembly_state.h"
#include "cpu65/opcode_table.h"

namespace {

struct Slots {
  std::vector<uint16_t> Sized, Short;
};

// Table mnemonics are at most five bytes: their bytes and length make the key.
constexpr size_t kMaxKeyLength = 7;

bool Indexable(std::string_view mnemonic) {
  // "???" marks a row the selected processor lacks: no instruction to assemble.
  return !mnemonic.empty() && mnemonic.size() <= kMaxKeyLength && mnemonic != "???";
}

struct Index {
  // All ones, so the first lookup rebuilds the index.
  uint64_t Version = ~uint64_t{0};
  std::unordered_map<uint64_t, Slots> BySlots;
  std::array<uint64_t, cpu65_SlotCount> OperandForms{};

  void Rebuild() {
    BySlots.clear();
    for (int slot = 0; slot < cpu65_SlotCount; ++slot)
      OperandForms[slot] = asm_OperandForm(asm_View(cpu65_OpPrefix[slot]), asm_View(cpu65_OpSuffix[slot]));
    for (int slot = 0; slot < cpu65_SlotCount; ++slot) {
      const std::string_view sized = asm_View(cpu65_OpMnemonicSized[slot]);
      // Slots are visited in ascending order, so each list stays in slot order; a mnemonic named
      // in both columns gets both lists.
      if (Indexable(sized)) BySlots[asm_MnemonicKey(sized)].Sized.push_back(static_cast<uint16_t>(slot));
      const std::string_view name = asm_View(cpu65_OpMnemonic[slot]);
      if (Indexable(name)) BySlots[asm_MnemonicKey(name)].Short.push_back(static_cast<uint16_t>(slot));
    }
    Version = cpu65_OpcodeTableVersion;
  }
};
// Never destroyed: the program thread may still assemble while exit() runs.
Index& slotIndex = *new Index();

}  // namespace

asm_MnemonicSlots asm_FindMnemonic(std::string_view mnemonic) {
  if (mnemonic.size() > kMaxKeyLength) return {};
  return asm_FindMnemonicKey(asm_MnemonicKey(mnemonic));
}

uint64_t asm_SlotOperandForm(int slot) {
  if (slotIndex.Version != cpu65_OpcodeTableVersion) slotIndex.Rebuild();
  return slotIndex.OperandForms[static_cast<size_t>(slot)];
}

asm_MnemonicSlots asm_FindMnemonicKey(uint64_t key) {
  if (slotIndex.Version != cpu65_OpcodeTableVersion) slotIndex.Rebuild();
  // An empty mnemonic also keys to 0, so it finds nothing.
  if (key == 0) return {};
  const auto it = slotIndex.BySlots.find(key);
  if (it == slotIndex.BySlots.end()) return {};
  const Slots& s = it->second;
  // The spans view the index's own vectors and stay valid only until the next rebuild clears them.
  return {s.Sized, s.Short};
}
