#include "coprocessor/cop65_machine.h"
#include "coprocessor/monitor_dump.h"
#include "cpu65/disassembler.h"

namespace {

using namespace cop65;

constexpr uint8_t kDisAsm = 0x13, kUpperCase = 0x14, kHexDump = 0x16, kAssemble = 0x17;
constexpr int64_t kLine = 0x020200;  // $200 of the data bank

class Cop65LinesTest : public Cop65Test {
 protected:
  void SetUp() override {
    Cop65Test::SetUp();
    cpu65_DBR = 0x020000;
    cpu65_D = 0x0A00;
  }
  static void SetCBA(int64_t address) {
    cpu65_C = 0xAB00 | address >> 16;  // the high byte of C is dropped on return
    cpu65_B = static_cast<uint8_t>(address >> 8);
    cpu65_A = static_cast<uint8_t>(address);
  }
  static int64_t CBA() { return cpu65_C << 16 | cpu65_B << 8 | cpu65_A; }
  static std::string Listing(int64_t address) {
    const Bytes text = cpu65_DisassembleLine(address).Text;
    return std::string(text.begin(), text.end());
  }
  static std::string Dump(int64_t start, int64_t end) {
    const Bytes text = cpu_DumpText(start, end, 5);
    return std::string(text.begin(), text.end());
  }
};

TEST_F(Cop65LinesTest, DisAsmListsOneInstructionAndMovesOn) {
  struct Case {
    int64_t address;
    Bytes code;
    int64_t next;  // C:B:A afterwards
    uint8_t length;
  };
  const Case cases[] = {
      {0x003000, {0xEA}, 0x003001, 1},
      {0x00FFFF, {0xAD, 0x34, 0x12}, 0x010002, 3},  // across the bank boundary
      {0xFFFFFE, {0xA9, 0x12}, 0x000000, 2},        // the top of memory: C gets bits 16-23 of $1000000
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    Poke(c.address, c.code);
    SetCBA(c.address);
    cpu_TextBuffer = B("old");
    Cop(kDisAsm);
    EXPECT_EQ(Buffer(), Listing(c.address));
    EXPECT_EQ(CBA(), c.next);
    EXPECT_EQ(cpu65_X, c.length);
    EXPECT_EQ(cpu65_FlagZ, 0);
    EXPECT_EQ(cpu65_FlagN, 0);
  }
}

TEST_F(Cop65LinesTest, UpperCaseRewritesTheInputLine) {
  struct Case {
    std::string typed;  // X = its length - 1
    std::string line;   // what the line holds afterwards, before bit 7 is set
  };
  const Case cases[] = {
      {"10 rem   hello\r", "10 REMhello\r"},  // the blanks after REM go, its text keeps its case
      {"print \"Hi\" a\r", "PRINT \"Hi\" A\r"},
      {"10 rEm\"x y\"  z\r", "10 REM\"x y\"  z\r"},  // a quote right after REM ends the dropping
      {"rrem a\r", "RREM A\r"},  // R, E, M in a row only
      {"q", "Q"},                // X = 0: exactly one byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    PokeText(kLine, c.typed + "tail");
    cpu65_X = static_cast<uint8_t>(c.typed.size() - 1);
    Cop(kUpperCase);
    std::string high;
    for (char ch : c.line) high.push_back(static_cast<char>(ch | 0x80));
    EXPECT_EQ(PeekText(kLine, static_cast<int64_t>(high.size())), high);
    EXPECT_EQ(cpu65_X, c.line.size() - 1);
  }
  // Bytes past the rewritten line stay.
  PokeText(kLine, "a  rem  b\rxyz");
  cpu65_X = 9;
  Cop(kUpperCase);
  EXPECT_EQ(cpu65_X, 7);
  EXPECT_EQ(PeekText(kLine + 6, 5), "\xE2\x8D" "b\rx");
}

TEST_F(Cop65LinesTest, HexDumpGoesFromYAToTheEndInTheDirectPage) {
  for (int64_t a = 0x0800; a < 0x0820; ++a) Poke(a, {static_cast<uint8_t>(a)});
  struct Case {
    uint16_t start, end;
    std::string text;
    uint16_t next;  // Y:A afterwards
  };
  const Case cases[] = {
      {0x0805, 0x0812, Dump(0x0805, 0x080F) + "\r" + Dump(0x0810, 0x0812), 0x0813},
      {0x0812, 0x0805, "", 0x0806},
      {0xFFF8, 0xFFFF, Dump(0xFFF8, 0xFFFF), 0x0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    cpu65_Y = c.start >> 8;
    cpu65_A = c.start & 0xFF;
    SetDirect(62, {uint8_t(c.end), uint8_t(c.end >> 8)});
    cpu_TextBuffer = B("old");
    Cop(kHexDump);
    EXPECT_EQ(Buffer(), c.text);
    EXPECT_EQ(cpu65_Y << 8 | cpu65_A, c.next);
  }
}

TEST_F(Cop65LinesTest, AssembleWritesTheInstructionAndAnswersWithItsListing) {
  PokeText(kLine, " lda # 12\r");
  SetCBA(0x3000);
  Cop(kAssemble);
  EXPECT_EQ(PeekText(0x3000, 2), "\xA9\x12");
  EXPECT_EQ(Buffer(), "\x1E" + Listing(0x3000));
  EXPECT_EQ(CBA(), 0x3002);
  EXPECT_EQ(cpu65_X, 2);
  EXPECT_EQ(cpu65_FlagV, 0);

  // An address typed in front decides where the instruction goes.
  PokeText(kLine, "4000:RTS\r");
  Cop(kAssemble);
  EXPECT_EQ(Peek(0x4000), 0x60);
  EXPECT_EQ(CBA(), 0x4001);
}

TEST_F(Cop65LinesTest, AssembleReportsErrorsAndEmptyLines) {
  struct Case {
    std::string typed;
    std::string text;
    uint8_t v;
  };
  const Case cases[] = {
      {"\r", "\a\r", 1},
      {"    \r", "\a\r", 1},
      {"XYZ 12\r", "*** Unknown mnemonic\a\r", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    PokeText(kLine, c.typed);
    SetCBA(0x123456);
    cpu65_X = 0x55;
    Cop(kAssemble);
    EXPECT_EQ(Buffer(), c.text);
    // A and B stay, C keeps its low byte.
    EXPECT_EQ(CBA(), 0x123456);
    EXPECT_EQ(cpu65_X, 0);
    EXPECT_EQ(cpu65_FlagZ, 1);
    EXPECT_EQ(cpu65_FlagN, 0);
    EXPECT_EQ(cpu65_FlagV, c.v);
  }
  EXPECT_EQ(Peek(0x123456), 0);
}

}  // namespace
