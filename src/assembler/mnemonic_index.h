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

// A mnemonic of up to seven bytes as one number (its bytes, the first
// lowest, and its length in the top byte), so that looking a name up in a
// table compares numbers; 0 for a longer text.
constexpr uint64_t asm_MnemonicKey(std::string_view text) {
  if (text.size() > 7) return 0;
  uint64_t key = uint64_t{text.size()} << 56;
  for (size_t i = 0; i < text.size(); ++i) key |= uint64_t{static_cast<uint8_t>(text[i])} << (8 * i);
  return key;
}
