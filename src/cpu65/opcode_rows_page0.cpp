// The rows of page 0 with their handlers, built at compile time from the
// descriptions of cpu65/page0_slots.h: the operand texts come from the mode
// table and the handler from the body bound to the mode.
#include <utility>

#include "cpu65/instructions.h"
#include "cpu65/opcode_table.h"
#include "cpu65/page0_slots.h"

namespace {

template <size_t Slot>
constexpr cpu65_Handler handlerOf() {
  constexpr cpu65_Page0Slot d = cpu65_Page0Slots[Slot];
  // NOP is the handler of disabled slots as well; its own slot shares it.
  if constexpr (d.Body.Kind == cpu65_BodyKind::Own && d.Body.Own == cpu65_Own::NOP) return cpu65_NOP;
  else return cpu65_BindBody<d.Mode, d.Body>();
}

template <size_t Slot>
constexpr cpu65_OpcodeRow rowOf() {
  constexpr cpu65_Page0Slot d = cpu65_Page0Slots[Slot];
  return cpu65_MakeRow(d.Mnemonic, d.MnemonicSized, d.Level, d.Mode, handlerOf<Slot>());
}

template <size_t... Slot>
constexpr std::array<cpu65_OpcodeRow, 256> buildRows(std::index_sequence<Slot...>) {
  return {rowOf<Slot>()...};
}

}  // namespace

constinit const std::array<cpu65_OpcodeRow, 256> cpu65_Page0Rows = buildRows(std::make_index_sequence<256>{});
