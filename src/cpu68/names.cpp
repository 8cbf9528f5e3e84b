#include "cpu68/names.h"

std::array<String, 256> cpu68_COPNames = [] {
  std::array<String, 256> names;
  names.fill("Illegal");
  return names;
}();

std::array<String, 10> cpu68_OperandNames;
