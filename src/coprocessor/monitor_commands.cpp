/*
 * Keys share the monitor's state instead of passing values. cpu_MonitorParam1 holds the typed
 * value, cpu_MonitorParam2 the range start or the calculator's left side, and cpu_MonitorParam3
 * the destination or search byte; each is negative when unset. cpu_Monitor_NextAdr and
 * cpu_Monitor_SetAdr are the dump and store cursors. A key routine reads the family's address
 * mask, top and log texts, moves typed values into those slots and, store mode aside, ends by
 * calling cpu_MonitorResetValue. Calculator keys chain from left to right without precedence, and
 * dumps, searches and verifies stop where the text buffer is full, leaving cpu_Monitor_NextAdr at
 * the first address not shown.
 */
#include "coprocessor/monitor_commands.h"

#include <algorithm>
#include <string>

#include "coprocessor/monitor_dump.h"
#include "memory/mmu.h"
#include "tools/bell.h"
#include "tools/log.h"
#include "tools/number_text.h"
#include "tools/text_buffer.h"
#include "tools/unicode_text.h"

namespace {

// Logs only when the family supplies the text, so a null entry silences that message for that
// family.
void logValue(const char* text, int64_t value) {
  if (text) printlog(text + hexstring(value));
}

// Runs after each search, move and verify, so the next command needs a new range start and
// destination.
void clearRangeAndDestination() {
  cpu_MonitorParam2 = -1;
  cpu_MonitorParam3 = -1;
}

// The address after a, where the family's addresses wrap.
int64_t following(const cpu_MonitorFamily& family, int64_t a) {
  // Adds in unsigned arithmetic so the largest value cannot overflow; with a mask of $FFFFFF,
  // $FFFFFF is followed by 0.
  return static_cast<int64_t>((static_cast<uint64_t>(a) + 1) & static_cast<uint64_t>(family.AddressMask));
}

// The end of a range from start: at most the top, and at most
// cpu_MonitorMaxRange bytes on.
int64_t boundedEnd(const cpu_MonitorFamily& family, int64_t start, int64_t end) {
  // The end is first cut to the top; then a span of cpu_MonitorMaxRange bytes or more is cut to
  // exactly that many bytes from start. An end below start passes through unchanged and leaves the
  // range empty.
  end = std::min(end, family.Top);
  return end - start >= cpu_MonitorMaxRange ? start + (cpu_MonitorMaxRange - 1) : end;
}

}  // namespace

// Fails only for an operator it does not know; division, remainder and shifts are guarded, so
// every pair of inputs gives a defined value.
cpu_MonitorOperation cpu_MonitorOperator(int64_t left, int64_t op, int64_t right) {
  // Unsigned where the result wraps, so no operation can overflow.
  const uint64_t l = static_cast<uint64_t>(left), r = static_cast<uint64_t>(right);
  auto wrapped = [](uint64_t v) { return cpu_MonitorOperation{static_cast<int64_t>(v), false}; };
  switch (op) {
    case '%':
    case '\\':
      // Both '%' and '\\' are remainder. By zero, the left side is kept; by -1, the result is 0,
      // which also keeps the most negative value from overflowing.
      if (right == 0) return {left, false};
      return {right == -1 ? 0 : left % right, false};
    case '&': return wrapped(l & r);
    case '*': return wrapped(l * r);
    case '+': return wrapped(l + r);
    case '-': return wrapped(l - r);
    // Division by zero gives 0, unlike remainder, which keeps the left side.
    case '/':
      if (right == 0) return {0, false};
      // The most negative value divided by -1 stays itself.
      return right == -1 ? wrapped(0 - l) : cpu_MonitorOperation{left / right, false};
    // Only the low six bits of the count are used, so a count of 64 shifts by 0 and leaves the
    // value as it is.
    case '<': return wrapped(l << (r & 63));
    // Shifts the signed value, so the sign bit is copied: -16 > 2 gives -4.
    case '>': return {left >> (r & 63), false};
    case '^': return wrapped(l ^ r);
    case '|': return wrapped(l | r);
    // -1 means no operator is pending, so the left side comes back unchanged and not failed.
    case -1: return {left, false};
    default: return {left, true};
  }
}

int64_t cpu_MonitorPendingResult() {
  // A missing typed value counts as 0 on the right: with $100 and '+' pending and nothing typed,
  // the result is $100.
  return cpu_MonitorOperator(cpu_MonitorParam2, cpu_MonitorPendingOp, std::max<int64_t>(cpu_MonitorParam1, 0)).value;
}

// ---- Keys that set values ----

void cpu_MonitorRangeStartKey(const cpu_MonitorFamily& family) {
  // A pending calculation is finished first, and its result becomes the typed value that the range
  // start takes below.
  if (cpu_MonitorCalcPending) {
    if (cpu_MonitorParam1 < 0 && family.Logs->CalcWithoutValue) printlog(family.Logs->CalcWithoutValue);
    logValue(family.Logs->CalcAtRangeStart, cpu_MonitorParam2);
    cpu_MonitorParam1 = cpu_MonitorPendingResult();
  }
  // A typed value sets the start. Without one, an existing start stays, and only when there is
  // none does the start default to cpu_Monitor_NextAdr.
  if (cpu_MonitorParam1 >= 0)
    cpu_MonitorParam2 = cpu_MonitorParam1 & family.AddressMask;
  else if (cpu_MonitorParam2 < 0)
    cpu_MonitorParam2 = cpu_Monitor_NextAdr;
  logValue(family.Logs->RangeStart, cpu_MonitorParam2);
  cpu_MonitorResetValue();
}

void cpu_MonitorStoreAddressKey(const cpu_MonitorFamily& family) {
  // Masked with the top rather than the address mask. Without a typed value, the previous store
  // address is kept.
  if (cpu_MonitorParam1 >= 0) cpu_Monitor_SetAdr = cpu_MonitorParam1 & family.Top;
  cpu_MonitorResetValue();
  cpu_MonitorStoreMode = true;
  logValue(family.Logs->StoreAddress, cpu_Monitor_SetAdr);
  logValue(family.Logs->TopAddress, family.Top);
}

void cpu_MonitorDestinationKey(const cpu_MonitorFamily& family) {
  // Kept unmasked here: search later takes its low byte, and move and verify mask it with the
  // address mask.
  if (cpu_MonitorParam1 >= 0) cpu_MonitorParam3 = cpu_MonitorParam1;
  logValue(family.Logs->Destination, cpu_MonitorParam3);
  cpu_MonitorResetValue();
}

void cpu_MonitorOperatorKey(const cpu_MonitorFamily& family) {
  // With no typed value, the calculation starts from cpu_Monitor_NextAdr.
  if (cpu_MonitorParam1 < 0) {
    cpu_MonitorParam2 = cpu_Monitor_NextAdr;
  } else if (cpu_MonitorCalcPending || cpu_MonitorParam2 >= 0) {
    // A pending result is the left side even when its top bit is set.
    if (family.Logs->CalcStep)
      printlog(family.Logs->CalcStep + std::string(1, static_cast<char>(cpu_MonitorPendingOp)) + " $" +
               hexstring(cpu_MonitorParam2) + " = " + std::to_string(cpu_MonitorParam1));
    // Example: for 1+2*, the '+' key stores 1 as the left side; the '*' key then makes
    // cpu_MonitorParam2 3 before '*' becomes the pending operator.
    cpu_MonitorParam2 = cpu_MonitorPendingResult();
  } else {
    cpu_MonitorParam2 = cpu_MonitorParam1;
  }
  if (family.Logs->Operator)
    printlog(family.Logs->Operator + std::to_string(cpu_MonitorOpChar) + " = $" + hexstring(cpu_MonitorParam2));
  cpu_MonitorPendingOp = cpu_MonitorOpChar;
  cpu_MonitorResetValue();
  // Set last, so the next blank, CR or operator key finishes this step.
  cpu_MonitorCalcPending = true;
}

void cpu_MonitorStoreValue(const cpu_MonitorFamily& family) {
  if (cpu_MonitorParam1 >= 0) {
    if (family.Logs->Store)
      printlog(family.Logs->Store + hexstring(cpu_Monitor_SetAdr) + ", param = $" + hexstring(cpu_MonitorParam1 & 0xFF));
    Bytes digits = hexbytes(cpu_MonitorParam1);
    // A value with an odd number of hex digits first gets a leading zero, so the digits pair into
    // whole bytes.
    if (digits.size() % 2) digits.insert(digits.begin(), '0');
    // Typed leading zeros stay bytes of their own.
    const size_t typed = static_cast<size_t>(cpu_MonitorDigits);
    // cpu_MonitorDigits counts the digits typed, so zeros the number dropped come back: 0012 has
    // four typed digits against the two of 12, giving 0012 and the bytes 00 12.
    if (typed > digits.size()) digits.insert(digits.begin(), typed - digits.size(), '0');
    for (size_t i = 0; i < digits.size(); i += 2) {
      // The last piece can be a single digit: 012 splits into 01 and 2, which are stored as 01 and
      // 02.
      const int64_t value = hexvaluebytes(Bytes(digits.begin() + i, digits.begin() + std::min(i + 2, digits.size())));
      // A refused write loses that byte, but the address still advances; the family that reads
      // failed bytes as zero gets no beep.
      if (mmu_SetByte(cpu_Monitor_SetAdr, value, true) < 0 && !family.FailedReadIsZero) sysbeep();
      // Steps under the same top mask that the store address key uses.
      cpu_Monitor_SetAdr = (cpu_Monitor_SetAdr + 1) & family.Top;
    }
  }
  // Store mode goes on with the next value of the line.
  cpu_MonitorParam1 = -1;
  cpu_MonitorDigits = 0;
}

// ---- Dumps ----

void cpu_MonitorDump(const cpu_MonitorFamily& family, int64_t start, int64_t end) {
  // Negative starts are clamped to 0.
  start = std::max<int64_t>(start, 0);
  end = boundedEnd(family, start, end);
  cpu_MonitorAppend(uint8_t{13});
  // The room left under cpu_MonitorTextLimit after the CR; it is 0, not an unsigned wrap, when the
  // buffer already exceeds the limit.
  const size_t room = cpu_MonitorTextLimit - std::min(cpu_MonitorTextLimit, cpu_TextBuffer.size());
  Bytes text;
  // Returns the first address it did not show: earlier than end when the text reached room, or end
  // + 1 when it finished.
  const int64_t next = cpu_AppendDump(text, start, end, family.Cpu, room);
  cpu_TextBuffer.append(text);
  // The dump stopped early only if the range was not empty and the returned address is still
  // inside it; otherwise the next dump starts after end, wrapped by the family's mask.
  if (start <= end && next <= end) {
    cpu_MonitorStoppedAtLimit();
    cpu_Monitor_NextAdr = next;
  } else {
    cpu_Monitor_NextAdr = following(family, end);
  }
}

void cpu_MonitorDumpRow(const cpu_MonitorFamily& family) {
  // Example: from $1234 this dumps $1234 to $123F, so a bare CR walks memory one row at a time.
  cpu_MonitorDump(family, cpu_Monitor_NextAdr, cpu_Monitor_NextAdr | 15);
}

// ---- Range commands ----

cpu_MonitorRange cpu_MonitorDefaultRange(const cpu_MonitorFamily& family) {
  // A range start also becomes cpu_Monitor_NextAdr, so later dumps continue from it.
  if (cpu_MonitorParam2 >= 0) cpu_Monitor_NextAdr = cpu_MonitorParam2 & family.AddressMask;
  const int64_t start = std::max<int64_t>(cpu_Monitor_NextAdr, 0);
  const int64_t end = cpu_MonitorParam1 >= 0 ? cpu_MonitorParam1 & family.AddressMask : start;
  cpu_MonitorParam2 = end;
  return {start, boundedEnd(family, start, end)};
}

void cpu_MonitorSearch(const cpu_MonitorFamily& family, cpu_MonitorRange range) {
  // Only the low byte of the value given with '<' is searched for.
  const int64_t wanted = cpu_MonitorParam3 & 0xFF;
  for (int64_t a = range.Start; a <= range.End; ++a) {
    if (cpu_MonitorGetByte(family, a) != wanted) continue;
    // The full-buffer check runs only on a hit, so a full buffer stops at the first match it
    // cannot print, and cpu_Monitor_NextAdr points at that match.
    if (cpu_MonitorTextFull()) {
      cpu_MonitorStoppedAtLimit();
      cpu_Monitor_NextAdr = a;
      break;
    }
    cpu_MonitorAppend("\r" + cpu_MonitorHex(a, family.LineDigits) + ":");
  }
  clearRangeAndDestination();
}

void cpu_MonitorMove(const cpu_MonitorFamily& family, cpu_MonitorRange range) {
  // The destination steps with the family's wrap, independently of the source address.
  int64_t destination = cpu_MonitorParam3 & family.AddressMask;
  bool failed = false;
  for (int64_t a = range.Start; a <= range.End; ++a) {
    // Nothing is written above the top: those bytes fail like refused ones.
    const int64_t value = cpu_MonitorGetByte(family, a);
    // A failed read, a destination above the top and a refused write all count as failures; the
    // move goes on with the next byte, and the beep sounds at most once per move.
    if (value < 0 || destination > family.Top || mmu_SetByte(destination, value, true) < 0) {
      if (!failed && !family.FailedReadIsZero) sysbeep();
      failed = true;
    }
    destination = following(family, destination);
  }
  clearRangeAndDestination();
}

void cpu_MonitorVerify(const cpu_MonitorFamily& family, cpu_MonitorRange range) {
  int64_t other = cpu_MonitorParam3 & family.AddressMask;
  // The second address wraps with the family's mask while a stays in the range; a full buffer ends
  // the check at the first difference it cannot print.
  for (int64_t a = range.Start; a <= range.End; ++a, other = following(family, other)) {
    const int64_t mine = cpu_MonitorGetByte(family, a);
    const int64_t theirs = cpu_MonitorGetByte(family, other);
    if (mine == theirs) continue;
    if (cpu_MonitorTextFull()) {
      cpu_MonitorStoppedAtLimit();
      cpu_Monitor_NextAdr = a;
      break;
    }
    cpu_MonitorAppend("\r" + cpu_MonitorHex(a, family.LineDigits) + ": " + hexbyte(mine) + " (" + hexbyte(theirs) + ")");
  }
  clearRangeAndDestination();
}

void cpu_MonitorRangeCommand(const cpu_MonitorFamily& family, cpu_MonitorRangeAction action) {
  // Without a destination or search byte, the command does nothing, and the range start stays set.
  if (cpu_MonitorParam3 >= 0) action(family, cpu_MonitorDefaultRange(family));
  cpu_MonitorResetValue();
}

// ---- The 68QV64 monitor's keys ----

void cpu_Monitor_20() {
  const cpu_MonitorFamily family = cpu_Monitor68Family();
  // In store mode, blank and CR only store, and the key returns before cpu_MonitorResetValue.
  if (cpu_MonitorStoreMode) {
    cpu_MonitorStoreValue(family);
    return;
  }
  if (cpu_MonitorCalcPending) {
    // With a value typed, the result is shown after '=' and becomes cpu_MonitorParam2; an operator
    // followed by nothing sets it to 0.
    if (cpu_MonitorParam1 >= 0) {
      printlog("cpu_Monitor_20: Calc = $" + hexstring(cpu_MonitorParam2));
      cpu_MonitorParam2 = cpu_MonitorPendingResult();
      cpu_MonitorAppend("=" + hexstring(cpu_MonitorParam2));
    } else {
      cpu_MonitorParam2 = 0;
    }
  } else if (cpu_MonitorLineLength < 2) {
    cpu_MonitorDumpRow(family);
    cpu_MonitorParam2 = -1;
  } else if (cpu_MonitorParam2 < 0) {
    // A single typed address dumps just that one byte.
    if (cpu_MonitorParam1 >= 0) cpu_MonitorDump(family, cpu_MonitorParam1, cpu_MonitorParam1);
  } else {
    // With a range start, the typed value is the end; without a typed value, only the start byte
    // is dumped.
    const int64_t end = cpu_MonitorParam1 >= 0 ? cpu_MonitorParam1 : cpu_MonitorParam2;
    logValue(family.Logs->DumpEnd, end);
    cpu_MonitorDump(family, cpu_MonitorParam2, end);
    cpu_MonitorParam2 = -1;
  }
  cpu_MonitorResetValue();
}

void cpu_Monitor_46() { cpu_MonitorRangeStartKey(cpu_Monitor68Family()); }
void cpu_Monitor_3C() { cpu_MonitorDestinationKey(cpu_Monitor68Family()); }
void cpu_Monitor_3A() { cpu_MonitorStoreAddressKey(cpu_Monitor68Family()); }
void cpu_MonitorCalc() { cpu_MonitorOperatorKey(cpu_Monitor68Family()); }

void cpu_Monitor_13() { cpu_MonitorRangeCommand(cpu_Monitor68Family(), cpu_MonitorSearch); }
void cpu_Monitor_4D() { cpu_MonitorRangeCommand(cpu_Monitor68Family(), cpu_MonitorMove); }
void cpu_Monitor_56() { cpu_MonitorRangeCommand(cpu_Monitor68Family(), cpu_MonitorVerify); }

void cpu_MonitorSyntaxError() {
  // Example: code 1 shows as ^A, while 65 and codes above 127 are appended as the character of
  // that code.
  const int64_t c = cpu_MonitorOpChar & 0xFF;
  std::string shown;
  if (c > 31) {
    appendscalar(shown, static_cast<char32_t>(c));
  } else {
    shown = {'^', static_cast<char>(c + 64)};
  }
  cpu_MonitorAppend(uint8_t{13});
  cpu_MonitorAppend("*** Error: Illegal character '" + shown + "' (" + hexstring(c) + ") in line.\a");
  cpu_MonitorResetValue();
}
