#include "cpu68/names.h"

// Never destroyed: the monitor and the disassembler on the program thread
// may still read them while exit() runs.
std::array<String, 256>& cpu68_COPNames = *new std::array<String, 256>([] {
  std::array<String, 256> names;
  names.fill("Illegal");
  return names;
}());

std::array<String, 10>& cpu68_OperandNames = *new std::array<String, 10>();
