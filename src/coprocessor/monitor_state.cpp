/*
 * Defines the monitors' shared line state and the helpers that keep it. cpu_MonitorStartLine
 * clears everything a line holds before the line is read, cpu_MonitorResetValue clears the typed
 * value once it is used, and cpu_MonitorDigit builds that value digit by digit. The 68QV64 family
 * record pairs its logs with the current virtual top. Output goes into cpu_TextBuffer through the
 * Append overloads.
 */
#include "coprocessor/monitor_state.h"

#include "memory/mmu.h"
#include "tools/number_text.h"
#include "tools/text_buffer.h"

int64_t cpu_MonitorParam1 = -1;
int64_t cpu_MonitorParam2 = -1;
int64_t cpu_MonitorParam3 = -1;
int64_t cpu_Monitor_NextAdr = 0;
int64_t cpu_MonitorDigits = 0;
int64_t cpu_MonitorPendingOp = 0;
int64_t cpu_MonitorOpChar = 0;
bool cpu_MonitorCalcPending = false;
bool cpu_MonitorStoreMode = false;
int64_t cpu_MonitorLineLength = 0;

namespace {

// Store is null, so the 68QV64 monitor logs no stored values.
constexpr cpu_MonitorLogs kLogs68 = {
    .CalcWithoutValue = "cpu_Monitor_46: Calc cpu_MonitorParam1 < 0",
    .CalcAtRangeStart = "cpu_Monitor_46: Calc = $",
    .RangeStart = "cpu_Monitor_46: Set cpu_MonitorParam2 = $",
    .StoreAddress = "cpu_Monitor_3A: Set cpu_Monitor_SetAdr = $",
    .TopAddress = "mmu_topVM: ",
    .Destination = "cpu_Monitor_3C: Set cpu_MonitorParam3 = $",
    .CalcStep = "cpu_MonitorCalc: ",
    .Operator = "cpu_MonitorCalc: Operator ",
    .Store = nullptr,
    .DumpEnd = "cpu_Monitor_20: Dump endadr = $",
};

}  // namespace

cpu_MonitorFamily cpu_Monitor68Family() {
  return {.Cpu = 6,
          .AddressMask = -1,
          .Top = mmu_topV.load(std::memory_order_relaxed),
          .LineDigits = 8,
          .FailedReadIsZero = false,
          .Logs = &kLogs68};
}

void cpu_MonitorStartLine(int64_t lineLength) {
  // cpu_Monitor_NextAdr and cpu_MonitorOpChar are left untouched, so the next address carries over
  // into the new line.
  cpu_MonitorResetValue();
  cpu_MonitorParam2 = -1;
  cpu_MonitorParam3 = -1;
  cpu_MonitorPendingOp = 0;
  cpu_MonitorLineLength = lineLength;
}

void cpu_MonitorResetValue() {
  cpu_MonitorParam1 = -1;
  cpu_MonitorDigits = 0;
  cpu_MonitorCalcPending = false;
  cpu_MonitorStoreMode = false;
}

bool cpu_MonitorDigit(uint8_t c) {
  int64_t digit;
  // c | 0x20 folds upper-case letters to lower case, so 'A' (0x41) and 'a' both give 10.
  if (c >= '0' && c <= '9')
    digit = c - '0';
  else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
    digit = (c | 0x20) - 'a' + 10;
  else
    return false;
  // Shifting in unsigned arithmetic avoids signed overflow: typing 1 and then F gives 1 * 16 + 15
  // = 31.
  cpu_MonitorParam1 = cpu_MonitorParam1 < 0
                          ? digit
                          : static_cast<int64_t>(static_cast<uint64_t>(cpu_MonitorParam1) * 16 + digit);
  ++cpu_MonitorDigits;
  return true;
}

int64_t cpu_MonitorGetByte(const cpu_MonitorFamily& family, int64_t address) {
  // Above the top the accessor would only log that the address is out of range.
  const int64_t value = address >= 0 && address <= family.Top ? mmu_GetByte(address, true) : -1;
  return value < 0 && family.FailedReadIsZero ? 0 : value;
}

bool cpu_MonitorTextFull() { return cpu_TextBuffer.size() >= cpu_MonitorTextLimit; }

void cpu_MonitorStoppedAtLimit() {
  cpu_MonitorAppend("\r*** Output limit reached\a");
}

std::string cpu_MonitorHex(int64_t value, int digits) {
  const Bytes bytes = digits == 6 ? hex6bytes(value) : hex8bytes(value);
  return std::string(bytes.begin(), bytes.end());
}

void cpu_MonitorAppend(std::string_view text) {
  for (const char c : text) cpu_TextBuffer.push_back(static_cast<uint8_t>(c));
}
void cpu_MonitorAppend(const Bytes& bytes) { cpu_TextBuffer.append(bytes); }
void cpu_MonitorAppend(uint8_t byte) { cpu_TextBuffer.push_back(byte); }
