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
