// Binds each slot of pages 1 to 3 to its handler: the executor instantiated
// for the slot's row, or a handler of its own for WAI and STP.
#include "cpu65ext/ext_handlers.h"

#include <utility>

#include "cpu65ext/ext_executor.h"
#include "cpu65ext/prefix_dispatch.h"

namespace {

template <cpu65_ExtSlot S>
void onGlobals() {
  cpu65_GlobalCore k;
  cpu65_ExtExecute<S>(k);
}

template <int Index>
constexpr cpu65_Handler handlerOf() {
  constexpr cpu65_ExtSlot s = cpu65_ExtSlots[Index];
  if constexpr (s.Op == cpu65_ExtOp::None) return nullptr;
  else if constexpr (s.Op == cpu65_ExtOp::Wait) return cpu65_65QV24_100;
  else if constexpr (s.Op == cpu65_ExtOp::Stop) return cpu65_65QV24_140;
  else return onGlobals<s>;
}

template <std::size_t... I>
constexpr std::array<cpu65_Handler, cpu65_ExtSlotCount> bindAll(std::index_sequence<I...>) {
  return {handlerOf<I>()...};
}

constexpr std::array<cpu65_Handler, cpu65_ExtSlotCount> kHandlers =
    bindAll(std::make_index_sequence<cpu65_ExtSlotCount>{});

}  // namespace

cpu65_Handler cpu65_ExtHandler(int slot) {
  const int index = slot - cpu65_ExtFirstSlot;
  if (index < 0 || index >= cpu65_ExtSlotCount) return nullptr;
  return kHandlers[static_cast<std::size_t>(index)];
}
