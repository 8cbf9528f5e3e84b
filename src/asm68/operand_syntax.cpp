/*
 * Parses the operand text that the monitor's line assembler and the file assembler share: register
 * names, size suffixes, top-level commas, register lists and condition names. Small helpers in the
 * anonymous namespace do the hex digits and the case-blind matching on collapsed or upper-cased
 * copies. Register and list parsers give -3 for text they refuse, and the searches give npos. The
 * twins at the end bind a front end to a parser where it needs one, and turn 0-based positions
 * into 1-based ones with 0 for none.
 */
#include "asm68/operand_syntax.h"

#include <array>

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
bool IsDecimal(char c) { return c >= '0' && c <= '9'; }

// Gives the value 0-15 of a hex digit in either case, or -1 for any other character;
// cpu68_IsHexDigit and the register parsers test for that -1.
int HexValue(char c) {
  c = Upper(c);
  if (IsDecimal(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string UpperCopy(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = Upper(c);
  return upper;
}

// Every occurrence of from replaced by to.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes just past the inserted text, so a replacement is never scanned again:
  // "SPSP" with SP replaced by E becomes "EE" in two steps.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The inside of "<...>" (blanks tidied, commas removed, upper case), or false.
bool ListInside(std::string_view text, std::string& inside) {
  const std::string t = cpu68_CollapseBlanks(text);
  if (t.size() < 2 || t.front() != '<' || t.back() != '>') return false;
  inside = UpperCopy(std::string_view(t).substr(1, t.size() - 2));
  // Commas only separate, so "<R1,2,5>" and "<R125>" give the same inside text "R125".
  std::erase(inside, ',');
  return true;
}

// One bit per hex digit of the text, or -3 for another character.
int64_t DigitMask(std::string_view digits) {
  // A repeated digit sets the same bit again, and an empty list gives mask 0; "0125E" sets bits 0,
  // 1, 2, 5 and 14, which is mask 0x4027.
  int64_t mask = 0;
  for (char c : digits) {
    const int v = HexValue(c);
    if (v < 0) return -3;
    mask |= int64_t{1} << v;
  }
  return mask;
}

// The index of a name plus 2 is its condition code, so CC is 2, EQ 4 and LE 15; codes 0 and 1 are
// T and F, which cpu68_ParseCondition reads separately.
constexpr std::array<std::string_view, 14> kConditionNames = {
    "CC", "CS", "EQ", "NE", "LS", "HI", "PL", "MI", "VC", "VS", "GE", "LT", "GT", "LE"};

}  // namespace

std::string cpu68_CollapseBlanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    // A blank is dropped at the start and after another blank; only the space character counts, so
    // tabs are kept.
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  // At most one trailing blank can survive the loop, so a single pop_back leaves no blank at the
  // end.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string cpu68_Tidy(std::string_view text, cpu68_FrontEnd frontEnd) {
  return frontEnd == cpu68_FrontEnd::Monitor ? cpu68_CollapseBlanks(text) : std::string(text);
}

bool cpu68_IsHexDigit(char c) { return HexValue(c) >= 0; }

bool cpu68_IsHexText(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!cpu68_IsHexDigit(c)) return false;
  return true;
}

bool cpu68_IsWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (Upper(text[i]) != word[i]) return false;
  return true;
}

int cpu68_ParseRegister(std::string_view text) {
  const std::string t = cpu68_CollapseBlanks(text);
  if (cpu68_IsWord(t, "SP")) return 14;
  if (cpu68_IsWord(t, "PC")) return 15;
  if (t.empty() || Upper(t[0]) != 'R') return -3;
  // One character after R must be a hex digit (RA is 10); two characters must both be decimal and
  // below 16, so R07 is 7 and R16 is -3.
  if (t.size() == 2) return HexValue(t[1]) >= 0 ? HexValue(t[1]) : -3;
  if (t.size() == 3 && IsDecimal(t[1]) && IsDecimal(t[2])) {
    const int n = (t[1] - '0') * 10 + (t[2] - '0');
    return n < 16 ? n : -3;
  }
  return -3;
}

int cpu68_ParseFPRegister(std::string_view text, cpu68_FrontEnd frontEnd) {
  const std::string t = cpu68_CollapseBlanks(text);
  if (t.size() < 3 || !cpu68_IsWord(t.substr(0, 2), "FP")) return -3;
  if (t.size() == 3) return HexValue(t[2]) >= 0 ? HexValue(t[2]) : -3;
  // Two-digit names are read only for the file assembler: FP12 is 12 there, while the monitor
  // refuses it.
  if (frontEnd == cpu68_FrontEnd::File && t.size() == 4 && IsDecimal(t[2]) && IsDecimal(t[3])) {
    const int n = (t[2] - '0') * 10 + (t[3] - '0');
    return n < 16 ? n : -3;
  }
  return -3;
}

cpu68_Suffixed cpu68_ParseSizeSuffix(std::string_view text, int defaultSize, cpu68_FrontEnd frontEnd) {
  const std::string t = cpu68_Tidy(text, frontEnd);
  // Without a leading dot, the whole tidied text comes back with the caller's default size.
  if (t.empty() || t[0] != '.') return {t, defaultSize};
  // A lone dot has no letter, so it gives size -1 and an empty rest.
  if (t.size() < 2) return {"", -1};
  int size = -1;
  // The size code sits in bits 6-7 (B 0x00, W 0x40, L 0x80, X 0xC0), so Size >> 6 is a group index
  // 0-3; an unknown letter keeps -1 but still skips two characters.
  switch (Upper(t[1])) {
    case 'B': size = 0x00; break;
    case 'W': size = 0x40; break;
    case 'L': size = 0x80; break;
    case 'X': size = 0xC0; break;
    default: break;
  }
  return {cpu68_Tidy(std::string_view(t).substr(2), frontEnd), size};
}

size_t cpu68_FindComma(std::string_view text, cpu68_FrontEnd frontEnd) {
  // The depth counters track parentheses and angle brackets: in "(R1,R2),R3" the first comma is at
  // depth 1 and is skipped, so the answer is 7.
  int parentheses = 0, brackets = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Only the file assembler has double-quoted text; each quote flips the state and the quoted
    // characters are skipped, so a comma inside quotes is not a separator.
    if (c == '"' && frontEnd == cpu68_FrontEnd::File) quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++parentheses;
    else if (c == ')') --parentheses;
    else if (c == '<') ++brackets;
    else if (c == '>') --brackets;
    else if (c == ',' && parentheses == 0 && brackets == 0) return i;
  }
  return std::string_view::npos;
}

size_t cpu68_FindChar(std::string_view text, char ch, cpu68_FrontEnd frontEnd) {
  // The monitor has no quoted text, so a plain search is enough.
  if (frontEnd == cpu68_FrontEnd::Monitor) return text.find(ch);
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    else if (!quoted && text[i] == ch) return i;
  }
  return std::string_view::npos;
}

int64_t cpu68_ParseRegisterList(std::string_view text) {
  std::string inside;
  if (!ListInside(text, inside)) return -3;
  // SP and PC become the hex digits E and F before the R is dropped, so "<R0125,SP>" becomes
  // "0125E".
  ReplaceAll(inside, "SP", "E");
  ReplaceAll(inside, "PC", "F");
  // Only one leading R is removed; every character left must be a hex digit.
  if (!inside.empty() && inside[0] == 'R') inside.erase(0, 1);
  return DigitMask(inside);
}

int64_t cpu68_ParseFPRegisterList(std::string_view text) {
  std::string inside;
  if (!ListInside(text, inside)) return -3;
  if (inside.starts_with("FP")) inside.erase(0, 2);
  return DigitMask(inside);
}

cpu68_ConditionName cpu68_ParseCondition(std::string_view text, int kind) {
  // Only the first two characters are read, upper-cased; the Letters field tells the caller how
  // many of them formed the name.
  const std::string t = UpperCopy(text.substr(0, 2));
  // Any text starting with T is T, code 0, one letter; F is code 1 but has no branch form, so a
  // branch gets -3.
  if (t.starts_with("T")) return {0, 1};
  if (t.starts_with("F")) return {kind == cpu68_ConditionBranch ? -3 : 1, 1};
  // RA is code 0 for a branch, code 1 for a decrement and unknown for SETcc; SR is code 1 only for
  // a branch.
  if (t == "RA") return {kind == cpu68_ConditionBranch ? 0 : kind == cpu68_ConditionDecrement ? 1 : -3, 2};
  if (t == "SR") return {kind == cpu68_ConditionBranch ? 1 : -3, 2};
  for (size_t i = 0; i < kConditionNames.size(); ++i)
    if (t == kConditionNames[i]) return {static_cast<int>(i) + 2, 2};
  // When no name matches, the code is -3 and no letters are taken.
  return {-3, 0};
}

// ---- Twins --------------------------------------------------------------------------------------------------
namespace {
constexpr auto kMonitor = cpu68_FrontEnd::Monitor;
constexpr auto kFile = cpu68_FrontEnd::File;
// Turns a 0-based position into a 1-based one and npos into 0: a comma at index 3 gives 4.
int64_t OneBased(size_t position) { return position == std::string_view::npos ? 0 : static_cast<int64_t>(position) + 1; }
}  // namespace

// The register, list and condition parsers take no front end, so their twins pass straight
// through; the FP register, size suffix and comma twins fix the front end.
int cpu68_AsmRegister(std::string_view text) { return cpu68_ParseRegister(text); }
int asm_Asm68Register(std::string_view text) { return cpu68_ParseRegister(text); }
int cpu68_AsmFPRegister(std::string_view text) { return cpu68_ParseFPRegister(text, kMonitor); }
int asm_Asm68FPRegister(std::string_view text) { return cpu68_ParseFPRegister(text, kFile); }
cpu68_Suffixed cpu68_AsmSizeSuffix(std::string_view text, int defaultSize) {
  return cpu68_ParseSizeSuffix(text, defaultSize, kMonitor);
}
cpu68_Suffixed asm_Asm68SizeSuffix(std::string_view text, int defaultSize) {
  return cpu68_ParseSizeSuffix(text, defaultSize, kFile);
}
int64_t cpu68_AsmFindComma(std::string_view text) { return OneBased(cpu68_FindComma(text, kMonitor)); }
int64_t asm_Asm68FindComma(std::string_view text) { return OneBased(cpu68_FindComma(text, kFile)); }
int64_t cpu68_AsmRegisterList(std::string_view text) { return cpu68_ParseRegisterList(text); }
int64_t asm_Asm68RegisterList(std::string_view text) { return cpu68_ParseRegisterList(text); }
int64_t cpu68_AsmFPRegisterList(std::string_view text) { return cpu68_ParseFPRegisterList(text); }
int64_t asm_Asm68FPRegisterList(std::string_view text) { return cpu68_ParseFPRegisterList(text); }
cpu68_ConditionName cpu68_AsmCondition(std::string_view text, int kind) { return cpu68_ParseCondition(text, kind); }
cpu68_ConditionName asm_Asm68Condition(std::string_view text, int kind) { return cpu68_ParseCondition(text, kind); }
