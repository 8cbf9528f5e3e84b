#include "cpu65/cop_names_65.h"

namespace {

// Never destroyed: the monitor on the program thread may still name a
// command while exit() runs.
const String& kUnnamed = *new const String("???");

std::array<String, 256> UnnamedTable() {
  std::array<String, 256> names;
  names.fill(kUnnamed);
  return names;
}

}  // namespace

std::array<String, 256>& cpu65_COPNames = *new std::array<String, 256>(UnnamedTable());

void cpu65_ResetCOPNames() { cpu65_COPNames.fill(kUnnamed); }

const String& cpu65_COPName(int64_t command) {
  if (command < 0 || command > 255) return kUnnamed;
  return cpu65_COPNames[static_cast<size_t>(command)];
}
