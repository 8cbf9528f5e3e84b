// The opcode table's slots by mnemonic, rebuilt whenever the table changes,
// so a lookup is one probe instead of a scan over 1024 rows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The slots of one upper-case mnemonic, each list in the order the search
// tries it.
struct asm_MnemonicSlots {
  std::span<const uint16_t> Sized;  // the sized column ("LDA.B"), slot order
  // The short column ("LDA"), slot order: where no page-0 row fits, a row of
  // pages 1 to 3 does before any widening (JMP $12 on the 65QV24 is the
  // page-1 row with one operand byte), and of two rows that share a short
  // name the lower slot wins.
  std::span<const uint16_t> Short;
};

asm_MnemonicSlots asm_FindMnemonic(std::string_view mnemonic);
// The same by the mnemonic's key (asm_MnemonicKey of its upper-case form).
asm_MnemonicSlots asm_FindMnemonicKey(uint64_t key);

// An operand's prefix ("#", "(", "[" or empty) and suffix (",X", "),Y", ...)
// in upper case as one number, so that testing a row's operand form is one
// comparison; asm_NoOperandForm when the texts are too long to fit.
inline constexpr uint64_t asm_NoOperandForm = ~uint64_t{0};
constexpr uint64_t asm_OperandForm(std::string_view prefix, std::string_view suffix) {
  if (prefix.size() > 1 || suffix.size() > 6) return asm_NoOperandForm;
  uint64_t form = (uint64_t{suffix.size()} << 56) | (prefix.empty() ? 0 : static_cast<uint8_t>(prefix[0]));
  for (size_t i = 0; i < suffix.size(); ++i) {
    const auto c = static_cast<uint8_t>(suffix[i]);
    form |= uint64_t{c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c} << (8 * (i + 1));
  }
  return form;
}
// The operand form of a row of the opcode table, from the same index.
uint64_t asm_SlotOperandForm(int slot);

// A mnemonic of up to seven bytes as one number (its bytes, the first
// lowest, and its length in the top byte), so that looking a name up in a
// table compares numbers; 0 for a longer text.
constexpr uint64_t asm_MnemonicKey(std::string_view text) {
  if (text.size() > 7) return 0;
  uint64_t key = uint64_t{text.size()} << 56;
  for (size_t i = 0; i < text.size(); ++i) key |= uint64_t{static_cast<uint8_t>(text[i])} << (8 * i);
  return key;
}
