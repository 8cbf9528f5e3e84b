#include "assembler/listing.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "assembler/assembly_state.h"
#include "assembler/cpu_directive.h"
#include "assembler/options.h"
#include "tools/conversion.h"
#include "tools/number_text.h"

namespace {

void Append(Bytes& out, const Bytes& text) { appendbytes(out, text); }
void Append(Bytes& out, std::string_view text) { appendbytes(out, text); }
void Repeat(Bytes& out, uint8_t b, int64_t n) {
  if (n > 0) appendrepeated(out, b, static_cast<size_t>(n));
}

}  // namespace

// Never destroyed: the program thread may still assemble while exit() runs.
const Bytes& asm_BannerMnemonic = *new const Bytes{'B', 'A', 'S'};

void asm_AppendHex(Bytes& out, uint64_t value, int digits) {
  if (digits <= 0) return;
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(digits));
  uint8_t* p = out.data() + out.size();
  for (; digits >= 2; digits -= 2, value >>= 8) {
    p -= 2;
    p[0] = hexdigitpairs[value & 0xFF][0];
    p[1] = hexdigitpairs[value & 0xFF][1];
  }
  if (digits == 1) p[-1] = hexdigitpairs[value & 15][1];
}

Bytes asm_ListingAddress(int64_t address) {
  Bytes out;
  out.reserve(asm_ListingAddressWidth);
  asm_AppendListingAddress(out, address);
  return out;
}

void asm_AppendListingAddress(Bytes& out, int64_t address) {
  asm_AppendHex(out, static_cast<uint64_t>(address), 10);
  const size_t at = out.size();
  out.resize(at + 3);
  std::copy_n(":  ", 3, out.data() + at);
}

Bytes asm_ListingLine(const Bytes& code, const Bytes& mnemonic, const Bytes& operand) {
  Bytes line;
  // Room for the whole line, so it is built in one piece.
  line.reserve(code.size() + static_cast<size_t>(asm_listCodeWidth > 0 ? asm_listCodeWidth : 0) +
               static_cast<size_t>(asm_pageWidth > 0 ? asm_pageWidth : 0) + mnemonic.size() + operand.size());
  line = code;
  asm_CompleteListingLine(line, mnemonic, operand);
  return line;
}

void asm_CompleteListingLine(Bytes& line, const Bytes& mnemonic, const Bytes& operand) {
  if (mnemonic.empty()) return;
  const auto codeLength = static_cast<int64_t>(line.size());
  if (codeLength > asm_listCodeWidth) line.resize(static_cast<size_t>(asm_listCodeWidth));
  if (mnemonic == asm_BannerMnemonic) {
    Append(line, "// ");
    Repeat(line, '=', asm_listBannerWidth - 4);
    line.push_back(' ');
    Append(line, operand);
    line.push_back(' ');
    Repeat(line, '=',
           asm_pageWidth - 1 - codeLength - asm_listBannerWidth - static_cast<int64_t>(operand.size()));
    return;
  }
  // Every listing line takes this way: its size is known, so it is written
  // in place rather than grown piece by piece.
  const size_t code = line.size();
  const size_t column = std::max(code, static_cast<size_t>(std::max<int64_t>(asm_listCodeWidth, 0)));
  const bool blank = !operand.empty() && asm_cpuFamily != asm_Family68;
  line.resize(column + 3 + mnemonic.size() + (blank ? 1 : 0) + operand.size());
  uint8_t* at = line.data() + code;
  std::memset(at, ' ', column - code);
  at += column - code;
  std::memcpy(at, "// ", 3);
  at += 3;
  if (!mnemonic.empty()) std::memcpy(at, mnemonic.data(), mnemonic.size());
  at += mnemonic.size();
  if (blank) *at++ = ' ';
  if (!operand.empty()) std::memcpy(at, operand.data(), operand.size());
}

void asm_ListingBlankLine() {
  if (!asm_listingLines.empty() && !asm_listingLines.back().empty()) asm_listingLines.AppendBlank();
}

Bytes asm_StripComment(const Bytes& line) { return asm_StripComment(asm_View(line)); }

Bytes asm_StripComment(std::string_view line) {
  Bytes out;
  asm_StripComment(line, out);
  return out;
}

namespace {

// What a byte means to the comment and blank removal outside double quotes.
enum class Strip : uint8_t { Kept, Blank, Quote, Comment, Slash };
constexpr std::array<Strip, 256> kStrip = [] {
  std::array<Strip, 256> classes{};
  // A tab separates like a blank: sources indented with tabs assemble.
  classes[' '] = classes['\t'] = Strip::Blank;
  classes['"'] = Strip::Quote;
  classes[';'] = classes['\''] = Strip::Comment;
  classes['/'] = Strip::Slash;
  return classes;
}();

}  // namespace

void asm_StripComment(std::string_view line, Bytes& out) {
  // Written through a pointer into room for the whole line, then cut.
  out.resize(line.size());
  uint8_t* const begin = out.data();
  uint8_t* at = begin;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const auto b = static_cast<uint8_t>(line[i]);
    const Strip kind = kStrip[b];
    if (kind == Strip::Kept) [[likely]] {
      *at++ = b;
      continue;
    }
    if (kind == Strip::Quote) quoted = !quoted;
    if (!quoted) {
      if (kind == Strip::Comment) break;
      if (kind == Strip::Slash && i + 1 < line.size() && line[i + 1] == '/') break;
      if (kind == Strip::Blank) continue;
    }
    *at++ = b;
  }
  out.resize(static_cast<size_t>(at - begin));
}

Bytes asm_ErrorEntry(const String& message, const Bytes& statement) {
  // Bytes of the statement travel as their code points, so bytesfromstring
  // gives them back as they were.
  Bytes entry = bytesfromstring(message);
  Append(entry, ": \"");
  Append(entry, statement);
  entry.push_back('"');
  return entry;
}

void asm_InsertErrorLine(const String& message, const Bytes& statement, int64_t index) {
  std::vector<asm_ListingError> errors;
  errors.push_back({index, asm_ErrorEntry(message, statement)});
  asm_InsertErrorLines(std::move(errors));
}

void asm_InsertErrorLines(std::vector<asm_ListingError> errors) {
  if (errors.empty()) return;
  asm_Listing& lines = asm_listingLines;
  const auto count = static_cast<int64_t>(lines.size());
  // An index past the listing puts the error at its end rather than losing it.
  for (asm_ListingError& e : errors)
    if (e.Index < -1 || e.Index >= count) e.Index = count - 1;
  std::stable_sort(errors.begin(), errors.end(),
                   [](const asm_ListingError& a, const asm_ListingError& b) { return a.Index < b.Index; });
  // Under the entry: an empty entry and the error, for each error; then an
  // empty entry unless one follows anyway (also at the end of the listing).
  std::vector<asm_Listing::Insertion> inserted;
  inserted.reserve(3 * errors.size());
  for (size_t next = 0; next < errors.size();) {
    const int64_t index = errors[next].Index;
    const auto at = static_cast<size_t>(index + 1);
    for (; next < errors.size() && errors[next].Index == index; ++next) {
      inserted.push_back({at, {}});
      inserted.push_back({at, asm_View(errors[next].Entry)});
    }
    if (index + 1 == count || !lines[at].empty()) inserted.push_back({at, {}});
  }
  lines.Insert(inserted);
  asm_errorCount += static_cast<int64_t>(errors.size());
  asm_listingShift += static_cast<int64_t>(inserted.size());
}
