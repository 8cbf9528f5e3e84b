// The string directives: STR and BST put a length byte before each string,
// CHR and BCH do not; STR and CHR set bit 7 of every character in the 65xx
// family.
#include <string>

#include "assembler/assembly_state.h"
#include "assembler/cpu_directive.h"
#include "assembler/listing.h"
#include "assembler/options.h"
#include "assembler/statement_parts.h"
#include "memory/mmu.h"

namespace {

// A length byte holds the string's length.
constexpr size_t kMaxString = 255;

struct StringForm {
  bool LengthByte;
  bool HighBit;
  std::string_view Label;
};

StringForm FormOf(std::string_view upper) {
  const bool family65 = asm_cpuFamily != asm_Family68;
  const bool marked = upper == "STR" || upper == "CHR";
  return {upper == "STR" || upper == "BST", marked && family65,
          marked && family65 ? std::string_view("CHR") : std::string_view("BCH")};
}

// The string the rest begins with, between two double quotes, and what
// follows it; no string when the rest does not begin with a quoted one.
std::string_view NextString(std::string_view& rest) {
  if (rest.empty() || rest[0] != '"') return {};
  const size_t close = rest.find('"', 1);
  if (close == std::string_view::npos) return {};
  const std::string_view string = rest.substr(1, close - 1);
  rest.remove_prefix(close + 1);
  return string;
}

// Starts a generated line: a CR between two lines (never an empty line, so
// the statement's first line is always the one that carries it), then the
// address.
size_t BeginLine(Bytes& text, int64_t address) {
  if (!text.empty() && text.back() != '\r') text.push_back('\r');
  const size_t start = text.size();
  asm_AppendListingAddress(text, address);
  return start;
}

struct Emitter {
  const asm_StatementText& S;
  const StringForm Form;
  Bytes& Text;  // whole lines
  int64_t Address;
  bool FirstLineDone = false;

  void EndLine() {
    if (FirstLineDone) return;
    asm_FinishFirstLine(Text, S);
    FirstLineDone = true;
  }

  void LengthLine(size_t length) {
    const size_t start = BeginLine(Text, Address);
    asm_AppendHex(Text, length, 2);
    asm_PadColumn(Text, start + asm_ListingAddressWidth, asm_listBannerWidth);
    asm_AppendMnemonicField(Text, "DCD.B");
    asm_AppendHex(Text, length, 2);
    EndLine();
    mmu_SetByte(Address++, static_cast<int64_t>(length), true);
    // The characters always start on a line of their own.
    Text.push_back('\r');
  }

  void CharacterLines(std::string_view string) {
    const auto perLine = static_cast<size_t>(asm_listBytesPerLine > 0 ? asm_listBytesPerLine : 16);
    for (size_t first = 0; first < string.size(); first += perLine) {
      const std::string_view part = string.substr(first, perLine);
      const size_t start = BeginLine(Text, Address);
      for (char c : part) {
        const uint8_t stored = static_cast<uint8_t>(c) | (Form.HighBit ? 0x80 : 0);
        mmu_SetByte(Address++, stored, true);
        asm_AppendHex(Text, stored, 2);
        Text.push_back(' ');
      }
      asm_PadColumn(Text, start + asm_ListingAddressWidth, asm_listBannerWidth);
      asm_AppendMnemonicField(Text, Form.Label);
      Text.push_back('"');
      asm_AppendText(Text, part);
      Text.push_back('"');
      EndLine();
    }
  }
};

}  // namespace

int64_t asm_StringDirective(const asm_StatementText& s, Bytes& whole) {
  if (s.Operand.empty()) {
    asm_errorText = "*** Error: " + std::string(s.UpperMnemonic) + " parameter missing";
    return 0;
  }
  Emitter out{s, FormOf(s.UpperMnemonic), whole, s.Address};
  std::string_view rest = asm_View(s.Operand);
  while (true) {
    const std::string_view string = NextString(rest);
    if (string.size() > kMaxString) {
      asm_errorText = "*** Error: String too long";
      break;
    }
    if (out.Form.LengthByte) out.LengthLine(string.size());
    out.CharacterLines(string);
    if (rest.empty()) break;
    if (rest[0] != ',') {
      asm_errorText = "*** Error: Comma separator expected";
      break;
    }
    rest.remove_prefix(1);
  }
  return out.Address - s.Address;
}
