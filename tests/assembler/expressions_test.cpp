/*
 * Tests term evaluation, the symbol table and the records of forward references. Each test calls
 * Reset first, because symbols, options such as asm_optDecimal and asm_unresolvedBits, and the
 * fixup list otherwise carry over from earlier cases. ExpectTerm evaluates one term and checks the
 * error text, the unresolved flag and, where it is meaningful, the value. The cases show that
 * operators have no precedence, and that undefined names yield a placeholder whose width comes
 * from asm_unresolvedBits. asm_EvaluateOrDefer and asm_AddFixup add records that asm_IsUnresolved
 * and asm_IsReferenced count, and asm_DropFixups removes them again.
 */
#include "assembler/expressions.h"

#include <gtest/gtest.h>

#include <string>

#include "assembler/symbols.h"
#include "assembler_fixture.h"

namespace {

using asmtest::BlankListing;
using asmtest::Reset;

// One expected outcome: the term, its value, whether the result is flagged unresolved, and the
// exact error text, with kNone when no error is expected.
struct TermCase {
  const char* term;
  int64_t value;
  bool unresolved;
  const char* error;
};

const char* const kNone = "";
// The text that stands in asm_errorText when an undefined name is met while allowUnresolved is
// false.
const char* const kUnresolvedError = "*** Symbol could not be resolved";

// With allowUnresolved false an undefined name becomes an error rather than a placeholder.
// Clearing asm_errorText first keeps a message left by an earlier case from being taken for this
// term's.
void ExpectTerm(const TermCase& c, bool allowUnresolved = true) {
  asm_errorText.clear();
  const asm_TermValue v = asm_EvaluateTerm(B(c.term), allowUnresolved);
  SCOPED_TRACE(std::string("term ") + c.term);
  EXPECT_EQ(asm_errorText, c.error);
  EXPECT_EQ(v.Unresolved, c.unresolved);
  // Where an error flags the result unresolved its value means nothing.
  if (!(c.unresolved && *c.error != '\0')) {
    EXPECT_EQ(v.Value, c.value);
  }
}

// Worked example: "1+2*3" is (1+2)*3 = 9. ':' and '>' join as left*256+right, so "$12:$34:$56"
// becomes $1234 and then $123456, while '<' joins as left*65536+right. Division by zero gives 0,
// and a remainder by zero gives the left value.
TEST(Terms, OperatorsApplyStrictlyLeftToRight) {
  Reset();
  const TermCase cases[] = {
      {"1+2*3", 9, false, kNone},
      {"2*3+1", 7, false, kNone},
      {"100-1-1", 98, false, kNone},
      {"10/3", 3, false, kNone},
      {"-7/2", -3, false, kNone},  // truncated toward zero
      {"10/0", 0, false, kNone},
      {"10%3", 1, false, kNone},
      {"10\\3", 1, false, kNone},
      {"-7%2", -1, false, kNone},  // the remainder takes the sign of the left value
      {"10%0", 10, false, kNone},
      {"$F0&$3C", 0x30, false, kNone},
      {"$F0|$0F", 0xFF, false, kNone},
      {"$FF^$0F", 0xF0, false, kNone},
      {"$12:$34", 0x1234, false, kNone},
      {"$12>$34", 0x1234, false, kNone},
      {"$1<$2", 0x10002, false, kNone},
      {"$12:$34:$56", 0x123456, false, kNone},
      {"+5", 5, false, kNone},
      {"-1", -1, false, kNone},  // 0 - 1: an operator, not a negative leaf
      {"-", 0, false, kNone},    // a lone sign is the number 0
      {"<-", 0, false, kNone},
      {"$FFFFFFFFFFFFFFFF+2", 1, false, kNone},  // wraps at 64 bits
  };
  for (const TermCase& c : cases) ExpectTerm(c);
  // The one quotient that does not fit wraps instead of trapping.
  asm_AddSymbol(B("MINUSONE"), -1);
  // Left to right this is 0-9223372036854775807, then minus 1, which is INT64_MIN; dividing by -1
  // would overflow, and the result stays INT64_MIN. The remainder case gives 0.
  ExpectTerm({"-9223372036854775807-1/MINUSONE", INT64_MIN, false, kNone});
  ExpectTerm({"-9223372036854775807-1%MINUSONE", 0, false, kNone});
}

TEST(Terms, EveryLiteralForm) {
  Reset();
  // Quoted characters are packed first to last, so "AB" puts $41 in the high byte and $42 in the
  // low one. Sixteen characters are accepted and seventeen are refused. "$1G" and "12A" keep the
  // digits read before the bad character.
  const TermCase cases[] = {
      {"0", 0, false, kNone},
      {"65535", 0xFFFF, false, kNone},
      {"$1234", 0x1234, false, kNone},
      {"$abcdef", 0xABCDEF, false, kNone},
      {"$", 0, false, "*** Error: Illegal character in hexadecimal value"},
      {"$1G", 1, false, "*** Error: Illegal character in hexadecimal value"},
      {"12A", 12, false, "*** Error: Illegal character in decimal value"},
      {"\"AB\"", 0x4142, false, kNone},
      {"\"a\"", 0x61, false, kNone},
      {"\"\"", 0, false, kNone},
      {"\"A,B\"", 0x412C42, false, kNone},  // operators inside quotes belong to the value
      {"\"123456789ABCDEFG\"", 0x3941424344454647, false, kNone},  // 16 characters: the last eight stay
      {"\"123456789ABCDEFGH\"", 0, true, "*** Error: Illegal length (17) for character-value"},
      {"\"AB", 0, true, "*** Error: Quotation mark missing for character-byte-value"},
      {"\"", 0, true, "*** Error: Quotation mark missing for character-byte-value"},
  };
  for (const TermCase& c : cases) ExpectTerm(c);
}

// A selector applies to the whole term: ">$1200+$100" is the high byte of $1300, which is $13.
TEST(Terms, ByteSelectorsTakeTheLowOrHighByteOfTheWholeTerm) {
  Reset();
  const TermCase cases[] = {
      {"<$1234", 0x34, false, kNone},
      {">$1234", 0x12, false, kNone},
      {"<-1", 0xFF, false, kNone},
      {"<\"AB\"", 0x42, false, kNone},
      {">\"AB\"", 0x41, false, kNone},
      {">$1200+$100", 0x13, false, kNone},
      {"<", 0, true, "*** Error: Illegal prefix-symbol #60 ('<') found"},
  };
  for (const TermCase& c : cases) ExpectTerm(c);
}

// Every case here has both an error and the unresolved flag, so ExpectTerm skips the value; the
// $FFFF entries are never compared.
TEST(Terms, MisplacedOrUnknownOperatorsAreErrors) {
  Reset();
  const TermCase cases[] = {
      {"1+", 0, true, "*** Error: Illegal suffix-symbol #43 ('+') found"},
      {"*5", 0, true, "*** Error: Illegal prefix-symbol #42 ('*') found"},
      {"1#2", 0, true, "*** Error: Illegal symbol #35 ('#') found"},
      {"1++2", 0, true, "*** Error: Empty symbol"},
      {"+", 0xFFFF, true, "*** Error: Illegal character in symbol"},
      {"", 0xFFFF, true, "*** Error: Empty symbol"},
  };
  for (const TermCase& c : cases) ExpectTerm(c);
}

TEST(Terms, DecimalNumbersCanBeSwitchedOff) {
  Reset();
  asm_optDecimal = false;
  ExpectTerm({"$10", 0x10, false, kNone});
  // With decimals switched off, only the error changes: "10" still yields 0. "-$10" is still
  // computed as 0-16 while the implied 0 is reported.
  ExpectTerm({"10", 0, false, "*** Error: Decimal values not allowed"});
  // The 0 that a leading sign implies is a decimal number too.
  ExpectTerm({"-$10", -16, false, "*** Error: Decimal values not allowed"});
}

// The 40-character name is stored through asm_SymbolName. The lower-case 40-letter term below
// finds it only because the term is upper-cased and cut the same way.
TEST(Terms, SymbolsAreFoundUpperCasedAndCutTo31Bytes) {
  Reset();
  asm_AddSymbol(B("LABEL"), 0x1234);
  const std::string longName(40, 'L');
  asm_AddSymbol(asm_SymbolName(B(longName)), 7);
  asm_AddSymbol(B("_X.Y"), 3);
  const TermCase cases[] = {
      {"LABEL", 0x1234, false, kNone},
      {"label+1", 0x1235, false, kNone},
      {"<Label", 0x34, false, kNone},
      {"_x.y*2", 6, false, kNone},
      {"llllllllllllllllllllllllllllllllllllllll", 7, false, kNone},  // 40 characters
  };
  for (const TermCase& c : cases) ExpectTerm(c);
}

TEST(Terms, UndefinedSymbolsGiveThePlaceholderOfTheAnnouncedWidth) {
  struct Width {
    int64_t bits;
    int64_t placeholder;
  };
  for (const Width w : {Width{16, 0xFFFF}, Width{24, 0xFFFFFF}, Width{32, 0xFFFFFFFF},
                        Width{64, 0xFFFFFFFFFF}}) {
    Reset();
    asm_unresolvedBits = w.bits;
    SCOPED_TRACE(w.bits);
    // An operator applied to the placeholder leaves the placeholder unchanged, so "LATER+1" is not
    // the placeholder plus one. A byte selector gives $FF.
    ExpectTerm({"LATER", w.placeholder, true, kNone});
    ExpectTerm({"LATER+1", w.placeholder, true, kNone});
    ExpectTerm({"1+LATER", w.placeholder, true, kNone});
    ExpectTerm({"<LATER", 0xFF, true, kNone});
    ExpectTerm({">LATER", 0xFF, true, kNone});
    ExpectTerm({"LATER", w.placeholder, true, kUnresolvedError}, false);
    ExpectTerm({"LATER+1", w.placeholder, true, kUnresolvedError}, false);
  }
}

// Here the unresolved error replaces the "Empty symbol" error that an empty term gets when forward
// references are allowed.
TEST(Terms, AnEmptyTermRefusedAsUnresolvedWhenForwardReferencesAreNot) {
  Reset();
  ExpectTerm({"", 0xFFFF, true, kUnresolvedError}, false);
}

// "1+\"A" starts with a digit, so the whole term is read as one decimal number: value 1, an error,
// and no unresolved flag. "+\"A" starts with '+', so it is read as a symbol and fails as such.
TEST(Terms, AQuoteLeftOpenAfterAnOperatorMakesTheWholeTermOneLeaf) {
  Reset();
  // The leaf is chosen by the first character of the whole term.
  ExpectTerm({"1+\"A", 1, false, "*** Error: Illegal character in decimal value"});
  ExpectTerm({"+\"A", 0, true, "*** Error: Illegal character in symbol"});
}

TEST(EvaluateOrDefer, RecordsAForwardReferenceButNeverAFaultyTerm) {
  Reset();
  // BlankListing(3) supplies the line number that the record keeps.
  BlankListing(3);
  asm_errorText.clear();
  EXPECT_EQ(asm_EvaluateOrDefer("Later+2", 128, 0, 0x4000), (asm_TermValue{0xFFFF, true}));
  ASSERT_EQ(asm_fixups.size(), 1u);
  const AsmFixup& f = asm_fixups[0];
  // The record keeps the term as written, which is why the upper-cased "LATER+2" below is not
  // counted as unresolved.
  EXPECT_EQ(asmtest::Text(f.Name), "Later+2");  // as written
  EXPECT_EQ(f.Key, asm_NameKey("Later+2"));
  EXPECT_EQ(f.Line, 3);
  EXPECT_EQ(f.Size, 128);
  EXPECT_EQ(f.Address, 0x4000);
  EXPECT_TRUE(asm_IsUnresolved("Later+2"));
  EXPECT_FALSE(asm_IsUnresolved("LATER+2"));

  // A resolved term and a term with an error add no record, so the count stays at one.
  EXPECT_EQ(asm_EvaluateOrDefer("$10", 0, 0, 0), (asm_TermValue{0x10, false}));
  asm_EvaluateOrDefer("\"AB", 0, 0, 0);
  EXPECT_EQ(asm_fixups.size(), 1u);
}

// Lookup compares names as given and returns the earliest of two equal ones. asm_BeginAssembly
// empties the table, so names from before it are no longer found.
TEST(SymbolTable, KeepsDefinitionOrderAndFindsTheFirstOfTwoEqualNames) {
  Reset();
  EXPECT_EQ(asm_FindSymbol(B("A")).Index, -1);
  asm_AddSymbol(B("BETA"), 2);
  asm_AddSymbol(B("ALPHA"), 1);
  asm_AddSymbol(B("BETA"), 3);
  EXPECT_EQ(asm_symbolNames, (std::vector<std::string_view>{"BETA", "ALPHA", "BETA"}));
  EXPECT_EQ(asm_symbolValues, (std::vector<int64_t>{2, 1, 3}));
  EXPECT_EQ(asm_symbolKeys[1], asm_NameKey("ALPHA"));
  EXPECT_EQ(asm_FindSymbol(B("BETA")).Index, 0);
  EXPECT_EQ(asm_FindSymbol(B("BETA")).Value, 2);
  EXPECT_EQ(asm_FindSymbol(B("beta")).Index, -1);  // compared as given
  // Keys only speed the search: names sharing eight bytes stay apart.
  asm_AddSymbol(B("ABCDEFGH1"), 10);
  asm_AddSymbol(B("ABCDEFGH2"), 20);
  EXPECT_EQ(asm_FindSymbol(B("ABCDEFGH2")).Value, 20);
  EXPECT_EQ(asm_NameKey("ABCDEFGH1"), asm_NameKey("ABCDEFGH2"));
  // Even with all eight bytes at $FF, the top bit of the key stays clear.
  EXPECT_EQ(asm_NameKey("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF") >> 63, 0);

  asm_BeginAssembly(139);
  EXPECT_TRUE(asm_symbolNames.empty());
  EXPECT_EQ(asm_FindSymbol(B("BETA")).Index, -1);
}

// Enough names to double the index several times, in assemblies one after
// the other: each finds its own names, the first of two equal ones, and none
// of an earlier assembly's.
TEST(SymbolTable, ManyNamesInAssembliesOneAfterTheOther) {
  // The extra prefix+"1" entry with value -5 duplicates entry 1, so finding index 1 with value 1
  // proves that the first of two equal names wins. The reused FIRST prefix and the earlier check
  // prove that an assembly keeps no names from the one before it.
  const struct {
    std::string prefix;
    int count;
  } assemblies[] = {{"FIRST", 5000}, {"SECOND", 3000}, {"FIRST", 10}, {"A_NAME_THAT_FILLS_31_BYTES_", 2000}};
  std::string earlier = "NONE";  // the last name of the assembly before
  for (const auto& a : assemblies) {
    SCOPED_TRACE(a.prefix);
    Reset();
    for (int k = 0; k < a.count; ++k) asm_AddSymbol(B(a.prefix + std::to_string(k)), k);
    asm_AddSymbol(B(a.prefix + "1"), -5);
    ASSERT_EQ(asm_symbolNames.size(), static_cast<size_t>(a.count) + 1);
    for (int k = 0; k < a.count; ++k) {
      const std::string name = a.prefix + std::to_string(k);
      ASSERT_EQ(asm_symbolNames[static_cast<size_t>(k)], name);
      ASSERT_EQ(asm_FindSymbol(B(name)).Index, k) << name;
      ASSERT_EQ(asm_FindSymbol(B(name)).Value, k) << name;
    }
    EXPECT_EQ(asm_FindSymbol(B(earlier)).Index, -1) << earlier;
    earlier = a.prefix + std::to_string(a.count - 1);
  }
}

// A term's count of uses, and that of each name in it, falls with the
// records dropped and rises with new ones, across many terms.
TEST(SymbolTable, DroppedFixupsLeaveTheirTermsUncounted) {
  // NAME7+1 is recorded twice, at positions 7 and 3000. Keeping 3000 drops only the second record,
  // so the term still counts. Keeping 7 drops the first, and only then does the count fall to
  // none. Each keep value leaves the first records in place, which is why NAME99 survives when 100
  // are kept.
  Reset();
  for (int k = 0; k < 3000; ++k) asm_AddFixup("NAME" + std::to_string(k) + "+1", 2, 0, 0);
  asm_AddFixup("NAME7+1", 2, 0, 0);
  const struct {
    size_t keep;  // records kept by asm_DropFixups
    const char* term;
    const char* name;
    bool unresolved;
    bool referenced;
  } steps[] = {
      {3001, "NAME2999+1", "NAME2999", true, true},
      {3001, "NAME7+1", "NAME7", true, true},
      {3000, "NAME7+1", "NAME7", true, true},  // one of its two records left
      {2999, "NAME2999+1", "NAME2999", false, false},
      {100, "NAME100+1", "NAME100", false, false},
      {100, "NAME99+1", "NAME99", true, true},
      {7, "NAME7+1", "NAME7", false, false},
      {0, "NAME0+1", "NAME0", false, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.term);
    asm_DropFixups(step.keep);
    EXPECT_EQ(asm_fixups.size(), step.keep);
    EXPECT_EQ(asm_IsUnresolved(step.term), step.unresolved);
    EXPECT_EQ(asm_IsReferenced(step.name), step.referenced);
  }
  // A record added after the drops counts again, both for the term and for its name.
  asm_AddFixup("NAME7+1", 2, 0, 0);
  EXPECT_TRUE(asm_IsUnresolved("NAME7+1"));
  EXPECT_TRUE(asm_IsReferenced("NAME7"));
}

}  // namespace
