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
  // The short column ("LDA"): page 0 first, so a page-1 to page-3 row never
  // wins over the page-0 row a 65xx programmer means (JSR $0012 stays JSR
  // absolute)...
  std::span<const uint16_t> ShortPage0;
  // ...then pages 1 to 3, rows whose sized name has this stem first: of two
  // rows that share a short name (PHZ is PHZ.W and PHX.L) the one the name
  // spells wins.
  std::span<const uint16_t> ShortPrefixed;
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
