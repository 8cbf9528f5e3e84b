// The instructions of pages 1 to 3 with a shape of their own: WAI, the
// warning of JSR.B, and the direct-page vector operations.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "cpu65ext/ext_executor.h"
#include "tools/log.h"

// Waits by running itself again: the PC goes back to the $42 prefix, so the
// run loop executes WAI once more (a stop, reset or interrupt entry in
// between ends the wait).
void cpu65_65QV24_100() {
  cpu65_PC = (cpu65_PC - 2) & 0xFFFFFF;
  printlog("CPU 65QV24: WAI command.");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void cpu65_ExtCallBankWarning() {
  printlog("CPU 65QV24: JSR.B 00 command warning! Direct Page not in the JSR-64K-bank.");
}

// ---- Vector operations --------------------------------------------------------------
// Operand bytes are offsets from D, not wrapped inside the page. A range is
// given by two offsets in either order and includes both ends.

namespace {

struct Range {
  int64_t Low;
  int Count;
};

Range fetchRange() {
  const int p = cpu65_FetchByte();
  const int q = cpu65_FetchByte();
  return {cpu65_D + std::min(p, q), std::abs(p - q) + 1};
}

int64_t fetchOffset() { return cpu65_D + cpu65_FetchByte(); }

void fill(uint8_t value) {
  const Range r = fetchRange();
  for (int i = 0; i < r.Count; ++i) cpu65_WriteByte(r.Low + i, value);
}

// The range as one little-endian number shifted left, C in at the bottom.
void rotateLeft() {
  const Range r = fetchRange();
  for (int i = 0; i < r.Count; ++i) {
    const uint8_t b = cpu65_ReadByte(r.Low + i);
    cpu65_WriteByte(r.Low + i, (b << 1) | cpu65_FlagC);
    cpu65_FlagC = b >> 7;
  }
}

// Copies the source range to the destination as it was before the move:
// upwards when the destination lies at or below the source, else downwards.
void move() {
  const int64_t to = fetchOffset();
  const Range from = fetchRange();
  if (from.Low >= to) {
    for (int i = 0; i < from.Count; ++i) cpu65_WriteByte(to + i, cpu65_ReadByte(from.Low + i));
  } else {
    for (int i = from.Count - 1; i >= 0; --i) cpu65_WriteByte(to + i, cpu65_ReadByte(from.Low + i));
  }
}

// to[i] = range[i] + first[i] + C (or range[i] - first[i] - borrow), lowest
// byte first, the carry running through.
template <bool Subtract>
void addBytes() {
  const int64_t to = fetchOffset();
  const int64_t first = fetchOffset();
  const Range r = fetchRange();
  for (int i = 0; i < r.Count; ++i) {
    const uint8_t a = cpu65_ReadByte(first + i);
    const uint8_t b = cpu65_ReadByte(r.Low + i);
    const int v = b + (Subtract ? 255 - a : a) + cpu65_FlagC;
    cpu65_WriteByte(to + i, v & 0xFF);
    cpu65_FlagC = v >> 8;
  }
}

}  // namespace

template <cpu65_ExtOp Op>
void cpu65_ExtVector() {
  using enum cpu65_ExtOp;
  if constexpr (Op == VecZero) fill(0);
  else if constexpr (Op == VecFill) fill(cpu65_A);
  else if constexpr (Op == VecRotate) rotateLeft();
  else if constexpr (Op == VecMove) move();
  else if constexpr (Op == VecAdd) addBytes<false>();
  else if constexpr (Op == VecSubtract) addBytes<true>();
  else static_assert(Op != Op, "not a vector operation");
}

template void cpu65_ExtVector<cpu65_ExtOp::VecZero>();
template void cpu65_ExtVector<cpu65_ExtOp::VecFill>();
template void cpu65_ExtVector<cpu65_ExtOp::VecRotate>();
template void cpu65_ExtVector<cpu65_ExtOp::VecMove>();
template void cpu65_ExtVector<cpu65_ExtOp::VecAdd>();
template void cpu65_ExtVector<cpu65_ExtOp::VecSubtract>();
