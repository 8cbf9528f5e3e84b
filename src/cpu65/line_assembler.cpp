/*
 * Assembles one typed 65xx instruction into emulated memory. cpu65_AsmCommand drops blanks,
 * upper-cases the line and takes an optional "address:" in front, then SplitInstruction cuts the
 * text into mnemonic, prefix, argument and suffix. Over four passes it scans the opcode table's
 * slots. For each slot whose mnemonic, prefix and suffix fit, TryOperand decides whether the
 * argument suits that row's operand kind. The first accepted row is encoded by InstructionBytes
 * and stored by WriteInstruction, while a failed row ends the line with its message. The operand
 * size comes from the count of typed hex digits.
 */
#include "cpu65/line_assembler.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cpu65/modes.h"
#include "cpu65/opcode_table.h"
#include "memory/mmu.h"
#include "tools/byte_strings.h"
#include "tools/log.h"
#include "tools/number_text.h"

namespace {

// Addresses are kept to 24 bits, both the one passed in and one typed before a colon.
constexpr int64_t kAddressMask = 0xFFFFFF;
// The number of rows scanned in each opcode table column; a slot's low byte is the opcode and the
// bits above it pick the prefix byte.
constexpr int kSlots = 1024;

constexpr const char* kEmptyLine = "*** Empty line";
constexpr const char* kUnknownMnemonic = "*** Unknown mnemonic";
constexpr const char* kModeNotPossible = "*** Addressing mode not possible for this mnemonic";
constexpr const char* kTooFar = "*** Address too far away for branch";
constexpr const char* kIllegalBit = "*** Illegal bit number";
// WriteInstruction appends the hex address of the first byte that cannot be stored, and a full
// stop.
constexpr const char* kNotStored = "*** Memory cannot be written at $";

// Only upper-case letters count, which is enough because the line is upper-cased before any
// parsing.
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
int HexValue(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// The value of the hex digits at the start of the text (0 when there are
// none); wraps at 64 bits, so masking the result keeps the low digits.
uint64_t LeadingHexValue(std::string_view text) {
  uint64_t value = 0;
  for (char c : text) {
    if (!IsHexDigit(c)) break;
    value = (value << 4) | static_cast<uint64_t>(HexValue(c));
  }
  return value;
}

// Operand bytes taken from the end of typed hex text, two characters each,
// lowest byte first; missing digits give 0.
std::vector<uint8_t> OperandBytesFromText(std::string_view digits, int count) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) {
    // Takes two characters while at least two remain, else the one left or none. For example,
    // "123" with count 2 gives 0x23, then 0x01.
    const size_t take = digits.size() < 2 ? digits.size() : 2;
    const std::string_view pair = digits.substr(digits.size() - take);
    digits.remove_suffix(take);
    uint8_t value = 0;
    if (!pair.empty() && IsHexDigit(pair[0])) {
      value = static_cast<uint8_t>(HexValue(pair[0]));
      // A pair whose second character is not a hex digit keeps only the first digit's value.
      if (pair.size() == 2 && IsHexDigit(pair[1])) value = static_cast<uint8_t>(value * 16 + HexValue(pair[1]));
    }
    bytes.push_back(value);
  }
  return bytes;
}

// The bit instructions write their bit number as part of the operand.
bool IsBitInstruction(const cpu65_ModeRow& mode) {
  return mode.Kind == cpu65_OperandKind::BitDirect || mode.Kind == cpu65_OperandKind::BitBranch;
}

// Reads the bytes in place, so the view lives only as long as the Bytes it was made from.
std::string_view View(const Bytes& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

struct Line {
  std::string mnemonic, prefix, argument, suffix;
};

// Splits "LDA.B#12,X" into mnemonic, prefix, argument and suffix.
Line SplitInstruction(std::string_view text) {
  Line line;
  size_t operandStart = 3;
  // The mnemonic is three characters, or five when ".B", ".L", ".V" or ".W" follows them.
  if (text.size() >= 5 && text[3] == '.' && std::string_view("BLVW").find(text[4]) != std::string_view::npos)
    operandStart = 5;
  line.mnemonic = std::string(text.substr(0, operandStart));
  std::string_view operand = text.size() > operandStart ? text.substr(operandStart) : std::string_view();
  if (!operand.empty() && (operand[0] == '#' || operand[0] == '(' || operand[0] == '[')) {
    line.prefix = std::string(1, operand[0]);
    operand.remove_prefix(1);
  }
  // The argument ends at the first ')', ',' or ']'. For example, "(12),Y" gives prefix "(",
  // argument "12" and suffix "),Y".
  const size_t split = operand.find_first_of("),]");
  line.argument = std::string(operand.substr(0, split));
  if (split != std::string_view::npos) line.suffix = std::string(operand.substr(split));
  return line;
}

// The outcome of trying one row.
struct RowResult {
  // Rejected lets the slot search go on, Failed ends the line with its message, and Accepted is
  // encoded and written.
  enum Kind { Rejected, Accepted, Failed } kind = Rejected;
  std::vector<uint8_t> operand;
  int bitNumber = -1;  // bit instructions: replaces bits 4-6 of the opcode
  String failure;
};

RowResult Accept(std::vector<uint8_t> operand, int bitNumber = -1) {
  return {RowResult::Accepted, std::move(operand), bitNumber, {}};
}
RowResult Fail(const String& message) { return {RowResult::Failed, {}, -1, message}; }

// Signed distance between two typed values, computed without overflow.
int64_t Distance(uint64_t target, int64_t from) { return static_cast<int64_t>(target - static_cast<uint64_t>(from)); }

// "12:34", "11:22>33", "11:22>33>44": the parts in the order written land
// from the last operand byte down to the first.
std::optional<std::vector<uint8_t>> VectorOperand(std::string_view argument, int count) {
  std::vector<std::string_view> parts;
  const size_t colon = argument.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  parts.push_back(argument.substr(0, colon));
  std::string_view rest = argument.substr(colon + 1);
  // Collects parts until there are count - 1 of them, then takes the rest as the last one. A
  // missing '>' rejects the text as a byte list.
  while (static_cast<int>(parts.size()) < count - 1) {
    const size_t mark = rest.find('>');
    if (mark == std::string_view::npos) return std::nullopt;
    parts.push_back(rest.substr(0, mark));
    rest = rest.substr(mark + 1);
  }
  parts.push_back(rest);
  std::vector<uint8_t> bytes;
  // Reversal puts the last written part first. For example, "11:22>33" with count 3 gives 0x33,
  // 0x22, 0x11.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) bytes.push_back(static_cast<uint8_t>(LeadingHexValue(*it)));
  return bytes;
}

RowResult TryBitOperand(const cpu65_ModeRow& mode, std::string_view argument, int64_t address) {
  if (mode.Kind == cpu65_OperandKind::BitDirect) {
    const size_t comma = argument.find(',');
    // Without a comma the bit row is rejected, so the search moves on to other rows.
    if (comma == std::string_view::npos) return {};
    const uint64_t bit = LeadingHexValue(argument.substr(0, comma));
    const uint64_t dp = LeadingHexValue(argument.substr(comma + 1));
    if (bit > 7) return Fail(kIllegalBit);
    return Accept({static_cast<uint8_t>(dp)}, static_cast<int>(bit));
  }
  printlog("cpu65_BranchBit");
  const size_t first = argument.find(',');
  const size_t second = first == std::string_view::npos ? first : argument.find(',', first + 1);
  if (second == std::string_view::npos) return {};
  printlog("cpu65_BranchBit Komma");
  const uint64_t bit = LeadingHexValue(argument.substr(0, first));
  const uint64_t dp = LeadingHexValue(argument.substr(first + 1, second - first - 1));
  const uint64_t target = LeadingHexValue(argument.substr(second + 1));
  // The displacement counts from the end of the three-byte instruction. For example, at 0x1000
  // with target 0x1010 it is 0x0D.
  const int64_t displacement = Distance(target, address + 3);
  // Range is checked before the bit number, so a far target with a bad bit reports the distance.
  if (displacement < -128 || displacement > 127) return Fail(kTooFar);
  if (bit > 7) return Fail(kIllegalBit);
  printlog("cpu65_BranchBit finish");
  return Accept({static_cast<uint8_t>(dp), static_cast<uint8_t>(displacement)}, static_cast<int>(bit));
}

// Decides whether a row of the mode takes the typed argument.
RowResult TryOperand(const cpu65_ModeRow& mode, std::string_view argument, int argBytes, int pass,
                     int64_t address) {
  // Branch arguments of more than three bytes fall through and are rejected, because Branch is
  // neither Value nor None.
  if (mode.Kind == cpu65_OperandKind::Branch && argBytes <= 3) {
    const uint64_t target = LeadingHexValue(argument);
    if (mode.Bytes == 1) {
      const int64_t distance = Distance(target, address);
      // The distance counts from the opcode, and the stored byte is distance - 2. So -126..129
      // maps to -128..127. For example, at 0x1000 with target 0x1010 the byte is 0x0E.
      if (distance < -126 || distance > 129) return Fail(kTooFar);
      return Accept({static_cast<uint8_t>(distance - 2)});
    }
    // A two-byte displacement from address + 3, stored low byte first. It is not range-checked and
    // wraps to 16 bits.
    const uint64_t displacement = target - static_cast<uint64_t>(address + 3);
    return Accept({static_cast<uint8_t>(displacement), static_cast<uint8_t>(displacement >> 8)});
  }
  if (mode.Kind == cpu65_OperandKind::ByteList) {
    // When the text is not in colon form, this row is rejected by the size test below, since
    // ByteList is neither Value nor None.
    if (auto bytes = VectorOperand(argument, mode.Bytes)) return Accept(std::move(*bytes));
  }
  if (IsBitInstruction(mode)) {
    RowResult bit = TryBitOperand(mode, argument, address);
    if (bit.kind != RowResult::Rejected) return bit;
  }
  // Plain operands: the size must match exactly, or in the later passes a
  // short value may widen into a larger form. The other kinds never match by
  // size.
  if (mode.Kind != cpu65_OperandKind::Value && mode.Kind != cpu65_OperandKind::None) return {};
  const int bytes = mode.Bytes;
  const bool exact = bytes == argBytes;
  // Widening needs 1 to 3 typed bytes and a larger row. For example, "12" in pass 2 fits a
  // two-byte row as 0x12, 0x00.
  const bool widened = pass >= 2 && bytes >= 1 && bytes > argBytes && argBytes >= 1 && argBytes <= 3;
  if (exact || widened) return Accept(OperandBytesFromText(argument, bytes));
  return {};
}

bool PrefixFits(int slot, std::string_view prefix) {
  const std::string_view rowPrefix = View(cpu65_OpPrefix[slot]);
  if (rowPrefix == prefix) return true;
  // The bit instructions list their bit number with "#", but the plain
  // "RMB 3,12" is accepted as well.
  return IsBitInstruction(cpu65_OperandOf(cpu65_OpOperandCode[slot])) && rowPrefix == "#" && prefix.empty();
}

// The bytes of the accepted row: prefix byte, opcode, operand.
std::vector<uint8_t> InstructionBytes(int slot, const RowResult& row) {
  static constexpr uint8_t kPrefixByte[] = {0, 0x42, 0xCB, 0xDB};
  int opcode = slot & 0xFF;
  // The bit number replaces bits 4-6. For example, opcode 0x07 with bit 5 becomes 0x57.
  if (row.bitNumber >= 0) opcode = (opcode & ~0x70) | (row.bitNumber << 4);
  std::vector<uint8_t> bytes;
  // The slot's bits above the low byte index kPrefixByte, and slots below 0x100 get no prefix
  // byte.
  if (slot >= 0x100) bytes.push_back(kPrefixByte[slot >> 8]);
  bytes.push_back(static_cast<uint8_t>(opcode));
  bytes.insert(bytes.end(), row.operand.begin(), row.operand.end());
  return bytes;
}

// Writes the instruction only when every byte of it can be stored, so a
// line near the end of memory never leaves half an instruction behind.
cpu65_AsmResult WriteInstruction(int64_t address, const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int64_t at = address + static_cast<int64_t>(i);
    // The failing address is the first unstorable byte, not the start of the instruction.
    if (!mmu_CanSetByte(at, true)) return {address, false, kNotStored + hexstring(at) + "."};
  }
  for (size_t i = 0; i < bytes.size(); ++i) mmu_SetByte(address + static_cast<int64_t>(i), bytes[i], true);
  return {address, true, {}};
}

String StripLeadingZeros(const String& digits) {
  const size_t first = digits.find_first_not_of('0');
  // Only zeros leave "0" so the value still has a digit; an empty argument stays empty.
  if (first == String::npos) return digits.empty() ? digits : "0";
  return digits.substr(first);
}

}  // namespace

cpu65_AsmResult cpu65_AsmCommand(int64_t address, const String& line) {
  // The caller's address is cut to 24 bits before use and is returned with every result.
  address &= kAddressMask;
  Bytes compact;
  for (char c : line)
    if (c != ' ') compact.push_back(static_cast<uint8_t>(c));
  // Only spaces are removed, so a line of blanks is reported as empty.
  if (compact.empty()) return {address, false, kEmptyLine};
  const Bytes upper = uppercasebytes(compact);
  std::string_view text = View(upper);

  // Any colon after a leading hex digit makes the text before it the address. For example,
  // "1000:LDA#12" sets 0x1000 and leaves "LDA#12".
  if (IsHexDigit(text[0])) {
    if (const size_t colon = text.find(':'); colon != std::string_view::npos) {
      address = static_cast<int64_t>(LeadingHexValue(text.substr(0, colon)) & kAddressMask);
      text.remove_prefix(colon + 1);
    }
  }
  Line parsed = SplitInstruction(text);
  printlog("cpu65_AsmCommand: '" + line + "'" + "Mnemonic: '" + parsed.mnemonic + "', " + "Prefix: '" +
           parsed.prefix + "', " + "Suffix: '" + "', " + "Argument: '" + parsed.argument + parsed.suffix +
           "', Adresse = " + std::to_string(address));

  String argument = parsed.argument;
  // Each two digits make a byte, rounded up: "12" gives 1, "123" gives 2, and "" gives 0.
  int argBytes = static_cast<int>((argument.size() + 1) / 2);
  String message = kUnknownMnemonic;
  for (int pass = 0; pass < 4; ++pass) {
    // From pass 2 on, leading zeros are dropped, so "0012" counts as one byte there. TryOperand
    // also allows widening in these passes.
    if (pass == 2) {
      argument = StripLeadingZeros(argument);
      argBytes = static_cast<int>((argument.size() + 1) / 2);
    }
    // Even passes compare against cpu65_OpMnemonicSized and odd passes against cpu65_OpMnemonic,
    // so both columns are tried before zeros are stripped.
    const auto& column = (pass % 2 == 0) ? cpu65_OpMnemonicSized : cpu65_OpMnemonic;
    for (int slot = 0; slot < kSlots; ++slot) {
      if (View(column[slot]) != parsed.mnemonic) continue;
      // Once any column holds the mnemonic, a failed search reports the mode rather than the
      // mnemonic.
      message = kModeNotPossible;
      if (!PrefixFits(slot, parsed.prefix)) continue;
      printlog("Prefix found");
      const uint8_t code = cpu65_OpOperandCode[slot];
      const cpu65_ModeRow& mode = cpu65_OperandOf(code);
      std::string_view rowArgument = argument;
      std::string_view suffix = parsed.suffix;
      String listArgument;
      if (IsBitInstruction(mode)) {
        // Their operand is a comma-separated list, so the "suffix" belongs to it.
        printlog("Mnemonic found, Prefix = '" + parsed.prefix + "', Suffix = '" + parsed.suffix +
                 "', Argument = '" + argument + "'");
        // Bit operands such as "3,12,1050" were cut at the first comma, so they are rejoined and
        // the row is matched with an empty suffix.
        listArgument = argument + parsed.suffix;
        rowArgument = listArgument;
        suffix = {};
      }
      if (View(cpu65_OpSuffix[slot]) != suffix) continue;
      char slotText[64];
      std::snprintf(slotText, sizeof slotText, "%X, Adr %d", slot, code);
      printlog(String("asm_AsmCommand: Command $") + slotText + " with matching prefix & suffix found (Pass " +
               std::to_string(pass) + ").");
      // Slots are tried in table order, and the first row that does not reject the argument
      // decides the result.
      const RowResult row = TryOperand(mode, rowArgument, argBytes, pass, address);
      if (row.kind == RowResult::Failed) return {address, false, row.failure};
      if (row.kind == RowResult::Accepted) return WriteInstruction(address, InstructionBytes(slot, row));
    }
  }
  // Reached only when every fitting row rejected the argument, or no mnemonic matched.
  return {address, false, message};
}
