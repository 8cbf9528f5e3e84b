// Binds every command-table entry to its handler at compile time.
#include "cpu68/command_table.h"

#include <utility>

#include "cpu68/extension.h"
#include "cpu68/short_forms.h"

namespace {

template <std::size_t... I>
constexpr cpu68_CommandTableType bindAll(std::index_sequence<I...>) {
  return {cpu68_HandlerOf<static_cast<int>(I)>()...};
}

// Built once at compile time; every core's table is a copy of this array.
constexpr cpu68_CommandTableType kCommands = bindAll(std::make_index_sequence<cpu68_CommandCount>{});

}  // namespace

void cpu68_BuildCommands(cpu68_Core& core) {
  cpu68_FillShortForms();
  // Copying replaces the whole table, so any entry changed since the last build is discarded.
  core.Commands = kCommands;
}

void cpu68_InitCommands() { cpu68_BuildCommands(cpu68_Cores[0]); }

void cpu68_CMD00_Illegal(cpu68_Core& core) { cpu68_Exception(core, -3); }
