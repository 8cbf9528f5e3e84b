/*
 * Checks small coprocessor helpers used by BASIC: the length and text of the current folder
 * prefix, hex digit output, the top of program memory, token lookups and a random source. Results
 * are read from registers, flags and the direct page. String results go to the address in
 * D+158/159 within the data bank, $013000 here.
 */
#include <set>

#include "coprocessor/cop65_machine.h"
#include "filesystem/root_folder.h"
#include "windows/terminal_memory.h"
#include "windows/text_window_support.h"

namespace {

using namespace cop65;

constexpr uint8_t kPrefixLen = 0x52, kPrefixText = 0x53, kHexByte = 0x54, kPrintHex = 0x58;

class Cop65BasicHelpersTest : public Cop65Test {
 protected:
  void SetUp() override {
    Cop65Test::SetUp();
    cpu65_D = 0x0700;
    cpu65_DBR = 0x010000;
    SetDirect(158, {0x00, 0x30});  // string results at $013000
  }
};

TEST_F(Cop65BasicHelpersTest, PrefixLengthAndText) {
  struct Case {
    String prefix;
    Regs length;   // after PrefixLen
    std::string text;  // what PREFIX$ writes
  };
  const std::string longPrefix = "/" + std::string(298, 'p') + "/";
  // Length is counted after conversion to single bytes, so the 7-byte UTF-8 /été/ reports 5 and is
  // written as Latin-1. N is set in the 128, 256 and 300 cases. The 256-character prefix reports
  // A=0, B=1 with C set, so nothing is written.
  const Case cases[] = {
      {"/", {.A = 1, .B = 0, .P = flags::P0}, "/"},
      {"", {.A = 0, .B = 0, .P = flags::P0 | flags::Z}, ""},
      {"/\xC3\xA9t\xC3\xA9/", {.A = 5, .B = 0, .P = flags::P0}, "/\xE9t\xE9/"},
      {String(128, 'x'), {.A = 128, .B = 0, .P = flags::P0 | flags::N}, std::string(128, 'x')},
      // 300 characters overflow a string: C says so, and the text is cut to the
      // 44 characters that A reports, never more than the program made room for.
      {longPrefix, {.A = 0x2C, .B = 0x01, .P = flags::P0 | flags::N | flags::C}, longPrefix.substr(0, 0x2C)},
      {"/" + std::string(254, 'q') + "/", {.A = 0, .B = 0x01, .P = flags::P0 | flags::N | flags::C}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    FSPrefix = c.prefix;
    // P is cleared first so that the expected flags come from PrefixLen alone.
    cpu65_SetP(0);
    Cop(kPrefixLen);
    EXPECT_EQ(machine65::Differences(c.length), "");
    // A 512-byte guard fill shows that the text ends exactly at its length, with no terminator.
    std::memset(t_memory + 0x013000, 0xEE, 0x200);
    Cop(kPrefixText);
    EXPECT_EQ(PeekText(0x013000, static_cast<int64_t>(c.text.size())), c.text);
    EXPECT_EQ(Peek(0x013000 + static_cast<int64_t>(c.text.size())), 0xEE);
  }
}

TEST_F(Cop65BasicHelpersTest, HexDigitsWrittenAndPrinted) {
  cpu65_A = 0x0A;
  Cop(kHexByte);
  EXPECT_EQ(PeekText(0x013000, 2), "0A");
  // D+36 starts at 4 from this block and is expected at 6 after the two digits are printed; A is
  // left unchanged.
  SetDirect(32, {0, 80, 0, 25, 4, 2});
  SetDirect(48, {0xF0});
  cpu65_A = 0x7F;
  Cop(kPrintHex);
  EXPECT_EQ(CellCode(0, 5, 3), '7');
  EXPECT_EQ(CellCode(0, 6, 3), 'F');
  EXPECT_EQ(cpu65_A, 0x7F);
  EXPECT_EQ(Direct(36), 6);
}

TEST_F(Cop65BasicHelpersTest, TopOfProgramMemory) {
  Cop(0x55);
  const int64_t top = t_param_topMemory.load();
  EXPECT_LT(top, 0xFFFFFF);  // the console's blocks lie above it
  EXPECT_EQ(machine65::Differences({.A = top & 0xFF, .B = (top >> 8) & 0xFF, .C = top >> 16}), "");
}

TEST_F(Cop65BasicHelpersTest, FunctionWordOfABasicToken) {
  Poke(0xD002, {0xEF, 0xBE});  // word of command token $81
  // Y = 2 selects token $81; the word found goes to D+145/146.
  cpu65_Y = 0x02;
  Cop(0x4D);
  EXPECT_EQ(Direct(145) | Direct(146) << 8, 0xBEEF);
  cpu65_Y = 0x80;  // token $C0, a separator: no word
  Cop(0x4D);
  EXPECT_EQ(Direct(145) | Direct(146) << 8, 0);
}

TEST_F(Cop65BasicHelpersTest, ComparisonOperatorTest) {
  // $D0, $D2 and $D4 set Z, while $CF, $D5 and zero clear it.
  const std::pair<uint8_t, uint8_t> cases[] = {{0xCF, 0}, {0xD0, 1}, {0xD2, 1}, {0xD4, 1}, {0xD5, 0}, {0x00, 0}};
  for (const auto& [x, z] : cases) {
    cpu65_X = x;
    Cop(0x4E);
    EXPECT_EQ(cpu65_FlagZ, z) << int(x);
  }
}

TEST_F(Cop65BasicHelpersTest, RandomBytesVary) {
  std::set<int> a, b, c;
  // Sixty-four calls must give more than eight distinct values in each of A, B and C, with C kept
  // within 16 bits.
  for (int i = 0; i < 64; ++i) {
    Cop(0x56);
    a.insert(cpu65_A);
    b.insert(cpu65_B);
    c.insert(static_cast<int>(cpu65_C));
    EXPECT_LE(cpu65_C, 0xFFFF);
  }
  EXPECT_GT(a.size(), 8u);
  EXPECT_GT(b.size(), 8u);
  EXPECT_GT(c.size(), 8u);
}

}  // namespace
