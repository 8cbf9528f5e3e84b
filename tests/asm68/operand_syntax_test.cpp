// Register names, size suffixes, operand splitting, register lists and
// condition names, for both front ends.
#include "asm68/operand_syntax.h"

#include <string>

#include <gtest/gtest.h>

namespace {

constexpr auto kMonitor = cpu68_FrontEnd::Monitor;
constexpr auto kFile = cpu68_FrontEnd::File;

// Each name must give the same number in both front ends, and -3 means refused. Registers 10 to 15
// take either a hex letter (RA) or decimal digits (R10). SP and PC are 14 and 15. Blanks around
// the name are trimmed, but a blank inside it refuses.
TEST(OperandSyntax, RegisterNames) {
  const std::pair<const char*, int> cases[] = {
      {"R0", 0},   {"R9", 9},   {"RA", 10},  {"RD", 13},  {"rd", 13},  {"RE", 14}, {"RF", 15},
      {"SP", 14},  {"sp", 14},  {"PC", 15},  {"R10", 10}, {"R13", 13}, {"R15", 15}, {"R07", 7},
      {"R16", -3}, {"R99", -3}, {"RG", -3},  {"R", -3},   {"R1A", -3}, {"", -3},   {"D0", -3},
      {" R2 ", 2}, {"R 2", -3},
  };
  for (const auto& [text, want] : cases) {
    EXPECT_EQ(cpu68_AsmRegister(text), want) << text;
    EXPECT_EQ(asm_Asm68Register(text), want) << text;
  }
}

// The two front ends differ only in decimal numbers. The monitor reads one hex digit after FP, so
// FP10 gives -3 there, while the file assembler also reads 10 to 15.
TEST(OperandSyntax, FloatingPointRegisterNames) {
  struct Case {
    const char* text;
    int monitor, file;
  };
  const Case cases[] = {
      {"FP0", 0, 0}, {"FPF", 15, 15}, {"fpa", 10, 10}, {"FP10", -3, 10}, {"FP15", -3, 15},
      {"FP16", -3, -3}, {"FP", -3, -3}, {"FPG", -3, -3}, {"F0", -3, -3}, {"FP1A", -3, -3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cpu68_AsmFPRegister(c.text), c.monitor) << c.text;
    EXPECT_EQ(asm_Asm68FPRegister(c.text), c.file) << c.text;
  }
}

// Codes are .B 0x00, .W 0x40, .L 0x80 and .X 0xC0. Without a suffix the call returns the default
// it was given, and an unknown letter gives -1 while Rest still skips the suffix. The monitor
// trims blanks and shortens each run to one, so " .L  R1 ,  R2 " leaves "R1 , R2".
TEST(OperandSyntax, SizeSuffix) {
  struct Case {
    const char* text;
    int size;
    const char* rest;
  };
  const Case monitor[] = {
      {".B R1,R2", 0x00, "R1,R2"}, {".W R1", 0x40, "R1"}, {" .L  R1 ,  R2 ", 0x80, "R1 , R2"},
      {".X", 0xC0, ""},            {"R1", 0xC0, "R1"},    {".Q R1", -1, "R1"}, {".", -1, ""},
  };
  for (const Case& c : monitor) {
    const cpu68_Suffixed s = cpu68_AsmSizeSuffix(c.text, 0xC0);
    EXPECT_EQ(s.Size, c.size) << c.text;
    EXPECT_EQ(s.Rest, c.rest) << c.text;
  }
  // The file assembler keeps the letter case of what follows: a character
  // value keeps its own.
  const Case file[] = {
      {".b#\"a\",r1", 0x00, "#\"a\",r1"}, {".L#1,R0", 0x80, "#1,R0"}, {"#1,R0", 0, "#1,R0"},
      {".", -1, ""},                      {".Z#1", -1, "#1"},
  };
  for (const Case& c : file) {
    const cpu68_Suffixed s = asm_Asm68SizeSuffix(c.text, 0);
    EXPECT_EQ(s.Size, c.size) << c.text;
    EXPECT_EQ(s.Rest, c.rest) << c.text;
  }
}

// The result is the position of the first comma outside parentheses and angle brackets; for
// example "(R1,R2),R3" gives 8. Only the file assembler skips a quoted comma: in #",",R1 the
// monitor stops at 3 and the file assembler at 5.
TEST(OperandSyntax, FirstTopLevelComma) {
  struct Case {
    const char* text;
    int64_t monitor, file;  // 1-based, 0 when none
  };
  const Case cases[] = {
      {"R1,R2", 3, 3},           {"(R1,R2),R3", 8, 8},   {"<R0,R1>,(R2)", 8, 8},
      {"8(R1,R2*R3),R4", 12, 12}, {"R1", 0, 0},          {",R1", 1, 1},
      {"#\",\",R1", 3, 5},        {"(R1,R2)", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cpu68_AsmFindComma(c.text), c.monitor) << c.text;
    EXPECT_EQ(asm_Asm68FindComma(c.text), c.file) << c.text;
  }
}

// Register n sets bit n, so "<R0125,SP>" is bits 0, 1, 2 and 5 (0x27) plus SP's bit 14 (0x4000),
// giving 0x4027. After a comma, digits alone follow: "<R1,2,5>" is accepted but "<R0,R1>" is
// refused. A blank inside the brackets also refuses.
TEST(OperandSyntax, RegisterLists) {
  const std::pair<const char*, int64_t> cases[] = {
      {"<R0125,SP>", 0x4027}, {"<0125E>", 0x4027}, {"<R1,2,5>", 0x0026}, {"<>", 0},
      {"<SP,PC>", 0xC000},    {"<rd>", 0x2000},    {" <R0> ", 0x0001}, {"< R0 >", -3}, {"<R0,R1>", -3},
      {"R0", -3},             {"<R0", -3},         {"<RX>", -3},         {"<R0 1>", -3},
  };
  for (const auto& [text, want] : cases) {
    EXPECT_EQ(cpu68_AsmRegisterList(text), want) << text;
    EXPECT_EQ(asm_Asm68RegisterList(text), want) << text;
  }
}

// "<FP01EF>" sets bits 0, 1, 14 and 15, giving 0xC003. As with integer lists, the FP prefix is not
// repeated after a comma.
TEST(OperandSyntax, FloatingPointRegisterLists) {
  const std::pair<const char*, int64_t> cases[] = {
      {"<FP01EF>", 0xC003}, {"<01EF>", 0xC003}, {"<FP0,1,E,F>", 0xC003}, {"<fp8>", 0x0100},
      {"<>", 0},            {"<FP0,FP1>", -3},  {"FP0", -3},            {"<FPG>", -3},
  };
  for (const auto& [text, want] : cases) {
    EXPECT_EQ(cpu68_AsmFPRegisterList(text), want) << text;
    EXPECT_EQ(asm_Asm68FPRegisterList(text), want) << text;
  }
}

// kind picks which names are allowed: RA is code 0 under kind 1 and code 1 under kind 2, and SR
// exists only under kind 1. Letters counts the letters the name took even when it is refused, for
// example F under kind 1. It is 0 when no name matches.
TEST(OperandSyntax, ConditionNames) {
  struct Case {
    const char* text;
    int kind;
    int code, letters;
  };
  const Case cases[] = {
      {"T.B", 0, 0, 1},  {"T", 1, 0, 1},   {"F R1", 0, 1, 1}, {"F", 2, 1, 1},   {"F", 1, -3, 1},
      {"RA", 1, 0, 2},   {"RA", 2, 1, 2},  {"RA", 0, -3, 2},  {"SR", 1, 1, 2},  {"SR", 0, -3, 2},
      {"SR", 2, -3, 2},  {"CC", 0, 2, 2},  {"cs", 1, 3, 2},   {"EQ", 2, 4, 2},  {"NE", 0, 5, 2},
      {"LS", 0, 6, 2},   {"HI", 0, 7, 2},  {"PL", 0, 8, 2},   {"MI", 0, 9, 2},  {"VC", 0, 10, 2},
      {"VS", 0, 11, 2},  {"GE", 0, 12, 2}, {"LT", 0, 13, 2},  {"GT", 0, 14, 2}, {"LE.W", 1, 15, 2},
      {"XX", 0, -3, 0},  {"E", 0, -3, 0},  {"", 1, -3, 0},
  };
  for (const Case& c : cases) {
    const cpu68_ConditionName m = cpu68_AsmCondition(c.text, c.kind);
    const cpu68_ConditionName f = asm_Asm68Condition(c.text, c.kind);
    EXPECT_EQ(m.Code, c.code) << c.text << " kind " << c.kind;
    EXPECT_EQ(m.Letters, c.letters) << c.text << " kind " << c.kind;
    EXPECT_EQ(f.Code, c.code) << c.text;
    EXPECT_EQ(f.Letters, c.letters) << c.text;
  }
}

}  // namespace
