#include "assembler/listing.h"

#include "assembler/assembly_state.h"
#include "assembler/cpu_directive.h"
#include "assembler/options.h"
#include "tools/conversion.h"

namespace {

void Append(Bytes& out, const Bytes& text) { out.insert(out.end(), text.begin(), text.end()); }
void Append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
void Repeat(Bytes& out, uint8_t b, int64_t n) {
  if (n > 0) out.insert(out.end(), static_cast<size_t>(n), b);
}

const Bytes kBAS = {'B', 'A', 'S'};

}  // namespace

void asm_AppendHex(Bytes& out, uint64_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 15]);
}

Bytes asm_ListingAddress(int64_t address) {
  Bytes out;
  out.reserve(asm_ListingAddressWidth);
  asm_AppendHex(out, static_cast<uint64_t>(address), 10);
  out.insert(out.end(), {':', ' ', ' '});
  return out;
}

Bytes asm_ListingLine(const Bytes& code, const Bytes& mnemonic, const Bytes& operand) {
  if (mnemonic.empty()) return code;
  const auto codeLength = static_cast<int64_t>(code.size());
  Bytes line = code;
  if (codeLength > asm_listCodeWidth) line.resize(static_cast<size_t>(asm_listCodeWidth));
  if (mnemonic == kBAS) {
    Append(line, "// ");
    Repeat(line, '=', asm_listBannerWidth - 4);
    line.push_back(' ');
    Append(line, operand);
    line.push_back(' ');
    Repeat(line, '=',
           asm_pageWidth - 1 - codeLength - asm_listBannerWidth - static_cast<int64_t>(operand.size()));
    return line;
  }
  Repeat(line, ' ', asm_listCodeWidth - static_cast<int64_t>(line.size()));
  Append(line, "// ");
  Append(line, mnemonic);
  if (!operand.empty()) {
    if (asm_cpuFamily != asm_Family68) line.push_back(' ');
    Append(line, operand);
  }
  return line;
}

void asm_ListingBlankLine() {
  if (!asm_listingLines.empty() && !asm_listingLines.back().empty()) asm_listingLines.emplace_back();
}

Bytes asm_StripComment(const Bytes& line) {
  Bytes out;
  out.reserve(line.size());
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const uint8_t b = line[i];
    if (b == '"') quoted = !quoted;
    if (!quoted) {
      if (b == ';' || b == '\'') break;
      if (b == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
      // A tab separates like a blank: sources indented with tabs assemble.
      if (b == ' ' || b == '\t') continue;
    }
    out.push_back(b);
  }
  return out;
}

void asm_InsertErrorLine(const String& message, const Bytes& statement, int64_t index) {
  // Bytes of the statement travel as their code points, so bytesfromstring
  // gives them back as they were.
  Bytes entry = bytesfromstring(message);
  Append(entry, ": \"");
  Append(entry, statement);
  entry.push_back('"');
  auto& lines = asm_listingLines;
  // An index past the listing puts the error at its end rather than losing it.
  const size_t k = index < -1 || static_cast<uint64_t>(index + 1) > lines.size()
                       ? lines.size()
                       : static_cast<size_t>(index + 1);
  // Without a following entry the frame is completed the same way.
  if (k == lines.size() || !lines[k].empty()) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(k), Bytes{});
    ++asm_listingShift;
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(k), std::move(entry));
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(k), Bytes{});
  ++asm_errorCount;
  asm_listingShift += 2;
}
