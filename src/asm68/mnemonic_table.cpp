#include "asm68/mnemonic_table.h"

#include <algorithm>
#include <iterator>

namespace {

using K = cpu68_MnemonicKind;

// Other names of a row's mnemonic, and the letters of a name that are the
// size suffix the operand form reads.
struct Synonym {
  std::string_view Text;
  std::string_view Of;
  int SuffixLetters = 0;
};
constexpr Synonym kSynonyms[] = {
    {"DIV", "DIVU"}, {"MUL", "MULU"}, {"LSL", "ASL"}, {"ROL", "ROLC"},
    {"ROR", "RORC"}, {"BSWAP.W", "SWAP", 2},
};

// Names the language knows only with their size written: EXTB.W is a
// mnemonic, EXTB alone is none.
constexpr std::string_view kOnlyWithSize[] = {"EXTB", "EXTW", "EXTL"};

bool OnlyWithSize(std::string_view stem) {
  return std::find(std::begin(kOnlyWithSize), std::end(kOnlyWithSize), stem) != std::end(kOnlyWithSize);
}

// The opcode of a page-0 row written without a suffix is its one size group's.
int EntryOf(const cpu68_Instruction& row) {
  if (row.Entry >= 0x100 || row.Suffixed) return row.Entry;
  int group = 0;
  while (group < 3 && !((row.Groups >> group) & 1)) ++group;
  return row.Entry + 0x40 * group;
}

K KindOf(const cpu68_Instruction& row) {
  switch (row.Op) {
    case cpu68_Op::Bcc: case cpu68_Op::DBcc: case cpu68_Op::SetCC: return K::Condition;
    case cpu68_Op::Trap: case cpu68_Op::Cop: case cpu68_Op::Rtd: return K::Constant;
    case cpu68_Op::Link: case cpu68_Op::Unlink: return K::Link;
    default: return row.Operands[0].Field == cpu68_Field::None ? K::Bytes : K::Operands;
  }
}

bool Has(const std::vector<cpu68_Mnemonic>& list, std::string_view text) {
  return std::any_of(list.begin(), list.end(), [&](const cpu68_Mnemonic& m) { return m.Text == text; });
}

// A name with its size written in (LEA.X, TAS.B) may also be written without it.
void AddWithStem(std::vector<cpu68_Mnemonic>& list, const cpu68_Mnemonic& m, bool unsizedRow) {
  if (Has(list, m.Text)) return;  // MOVEM and FPMOVEM: one name, two rows
  list.push_back(m);
  const size_t dot = m.Text.find('.');
  if (unsizedRow && dot != std::string::npos && !Has(list, m.Text.substr(0, dot)) &&
      !OnlyWithSize(std::string_view(m.Text).substr(0, dot))) {
    cpu68_Mnemonic stem = m;
    stem.Text = m.Text.substr(0, dot);
    list.push_back(std::move(stem));
  }
}

std::vector<cpu68_Mnemonic> Build() {
  std::vector<cpu68_Mnemonic> list;
  for (const cpu68_Instruction& row : cpu68_Instructions) {
    if (row.Op == cpu68_Op::Prefix) continue;
    const K kind = KindOf(row);
    cpu68_Mnemonic m{std::string(row.Mnemonic), kind == K::Bytes, kind, EntryOf(row), &row};
    // The dot of the size suffix is part of the name; the suffix goes on to the operand form.
    if (row.Suffixed && OnlyWithSize(row.Mnemonic)) {
      m.Text += '.';
      m.SuffixLetters = 1;
    }
    AddWithStem(list, m, !row.Suffixed);
  }
  for (const cpu68_Alias& alias : cpu68_Aliases) {
    if (alias.Mnemonic.empty()) continue;
    AddWithStem(list, {std::string(alias.Mnemonic), alias.Kept == 0, K::Alias, alias.First, cpu68_InstructionOf(alias.First), &alias},
                true);
  }
  for (const Synonym& s : kSynonyms) {
    const auto of = std::find_if(list.begin(), list.end(), [&](const cpu68_Mnemonic& m) { return m.Text == s.Of; });
    if (of == list.end()) continue;
    cpu68_Mnemonic m = *of;
    m.Text = s.Text;
    m.SuffixLetters = s.SuffixLetters;
    list.push_back(std::move(m));
  }
  list.push_back({"WAIT", true, K::Wait, 0x06, cpu68_InstructionOf(0x06)});
  // Longer names first: a name is never shadowed by one it begins with.
  std::stable_sort(list.begin(), list.end(),
                   [](const cpu68_Mnemonic& a, const cpu68_Mnemonic& b) { return a.Text.size() > b.Text.size(); });
  return list;
}

}  // namespace

const std::vector<cpu68_Mnemonic>& cpu68_Mnemonics() {
  // Never destroyed: the program thread may still assemble while exit() runs.
  static const std::vector<cpu68_Mnemonic>& list = *new const std::vector<cpu68_Mnemonic>(Build());
  return list;
}

const cpu68_Mnemonic* cpu68_FindMnemonic(std::string_view upper) {
  for (const cpu68_Mnemonic& m : cpu68_Mnemonics()) {
    if (m.Whole ? upper == m.Text : upper.starts_with(m.Text)) return &m;
  }
  return nullptr;
}

bool cpu68_IsFloatingPointStatement(std::string_view upper) {
  return upper.starts_with("FP") || upper.starts_with("INTTOFP");
}
