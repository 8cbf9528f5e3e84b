#include "assembler/listing.h"

#include <gtest/gtest.h>

#include <string>

#include "assembler_fixture.h"

namespace {

using asmtest::ListingTexts;
using asmtest::Reset;
using asmtest::Text;
using Texts = std::vector<std::string>;

Texts TextsOf(const asm_Listing& listing) {
  Texts out;
  for (const std::string_view entry : listing) out.emplace_back(entry);
  return out;
}

TEST(ListingAddress, TenHexDigitsOfTheLow40Bits) {
  EXPECT_EQ(Text(asm_ListingAddress(0x12)), "0000000012:  ");
  EXPECT_EQ(Text(asm_ListingAddress(0xAB12345678)), "AB12345678:  ");
  EXPECT_EQ(Text(asm_ListingAddress(0x7FAB12345678)), "AB12345678:  ");
  EXPECT_EQ(asm_ListingAddress(0).size(), asm_ListingAddressWidth);
}

TEST(ListingLine, TheStatementStartsAtColumn103) {
  Reset();
  const Bytes code = asm_ListingAddress(0x1000);
  const std::string expected = Text(code) + std::string(87, ' ') + "// LDA #1";
  EXPECT_EQ(Text(asm_ListingLine(code, B("LDA"), B("#1"))), expected);
  EXPECT_EQ(expected.find("LDA"), 103u);
  // Without an operand the line ends at the mnemonic.
  EXPECT_EQ(Text(asm_ListingLine(code, B("NOP"), {})), Text(code) + std::string(87, ' ') + "// NOP");
  // The 68QV64 statement joins mnemonic and operand.
  asm_cpuFamily = asm_Family68;
  EXPECT_EQ(Text(asm_ListingLine(code, B("MOV.L"), B("#1,R0"))),
            Text(code) + std::string(87, ' ') + "// MOV.L#1,R0");
}

TEST(ListingLine, LongCodeIsCutAndAnEmptyMnemonicLeavesItAlone) {
  Reset();
  const Bytes code(120, 'x');
  EXPECT_EQ(Text(asm_ListingLine(code, B("DCB"), B("1"))), std::string(100, 'x') + "// DCB 1");
  EXPECT_EQ(asm_ListingLine(code, {}, B("1")), code);
}

TEST(ListingLine, BannerFillsThePageWidth) {
  Reset();
  const Bytes code = asm_ListingAddress(0x800);
  const std::string line = Text(asm_ListingLine(code, B("BAS"), B("Titel")));
  EXPECT_EQ(line.size(), 139u);
  EXPECT_EQ(line, Text(code) + "// " + std::string(47, '=') + " Titel " + std::string(69, '='));
  // A banner text too long for the page gets no closing rule.
  const std::string longText(100, 'T');
  EXPECT_EQ(Text(asm_ListingLine(code, B("BAS"), B(longText))),
            Text(code) + "// " + std::string(47, '=') + " " + longText + " ");
}

TEST(ListingBlankLine, NeverTwoInARowNorAtTheStart) {
  Reset();
  asm_ListingBlankLine();
  EXPECT_TRUE(asm_listingLines.empty());
  asm_listingLines.Append("x");
  asm_ListingBlankLine();
  asm_ListingBlankLine();
  EXPECT_EQ(ListingTexts(), (Texts{"x", ""}));
}

TEST(StripComment, CommentsAndBlanksGoOutsideQuotes) {
  const struct {
    const char* line;
    const char* stripped;
  } cases[] = {
      {"LDA #$41 ; load", "LDA#$41"},
      {"  DCB \"a;b\" ; x", "DCB\"a;b\""},
      {"DCB \"a b\",1", "DCB\"a b\",1"},
      {"JMP LABEL//x", "JMPLABEL"},
      {"LDA #'A'", "LDA#"},
      {"LDA 10/2", "LDA10/2"},
      {"\tLDA\t#1", "LDA#1"},  // a tab separates like a blank
      {"DCB \"it's\" 'q", "DCB\"it's\""},
      {"STR \"open ; still", "STR\"open ; still"},
      {"; only a comment", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(asm_StripComment(B(c.line))), c.stripped) << c.line;
}

TEST(InsertErrorLine, FramesTheErrorUnderTheStatement) {
  Reset();
  asm_listingLines = {"stmt1", "", "stmt2", "stmt3"};
  asm_InsertErrorLine("*** Linker Error: Symbol could not be resolved", B("LATER"), 0);
  EXPECT_EQ(ListingTexts(), (Texts{"stmt1", "", "*** Linker Error: Symbol could not be resolved: \"LATER\"", "",
                                   "stmt2", "stmt3"}));
  EXPECT_EQ(asm_listingShift, 2);
  EXPECT_EQ(asm_errorCount, 1);
  // Followed by a statement, the frame needs a third entry.
  asm_InsertErrorLine("*** Linker Error: x", B("S2"), 4);
  EXPECT_EQ(ListingTexts(), (Texts{"stmt1", "", "*** Linker Error: Symbol could not be resolved: \"LATER\"", "",
                                   "stmt2", "", "*** Linker Error: x: \"S2\"", "", "stmt3"}));
  EXPECT_EQ(asm_listingShift, 5);
  EXPECT_EQ(asm_errorCount, 2);
  // Under the last entry the frame is completed the same way.
  asm_InsertErrorLine("*** Linker Error: y", B("S3"), 8);
  EXPECT_EQ(asm_listingLines.size(), 12u);
  EXPECT_EQ(asm_listingLines[10], "*** Linker Error: y: \"S3\"");
  EXPECT_TRUE(asm_listingLines[11].empty());
}

TEST(InsertErrorLine, BytesOfTheProgramsCharacterSetStayOneByte) {
  Reset();
  asm_listingLines = {"s"};
  asm_InsertErrorLine("*** Linker Error: Symbol '\xC3\xA4' size", B("LDA \xE4"), 0);
  EXPECT_EQ(asm_listingLines[2], "*** Linker Error: Symbol '\xE4' size: \"LDA \xE4\"");
}

TEST(Listing, EntriesAreAppendedReplacedAndCut) {
  asm_Listing listing;
  listing.Append("first");
  listing.AppendBlank();
  listing.Append(B("third\rwith a second line"));
  EXPECT_EQ(TextsOf(listing), (Texts{"first", "", "third\rwith a second line"}));
  // Shorter in its own room, longer elsewhere; the neighbours stay.
  listing.Replace(0, "1st");
  listing.Replace(1, "now longer than before");
  EXPECT_EQ(TextsOf(listing), (Texts{"1st", "now longer than before", "third\rwith a second line"}));
  listing.Replace(2, listing[2].substr(6));  // a part of itself
  listing.Cut(1, 3);
  EXPECT_EQ(TextsOf(listing), (Texts{"1st", "now", "with a second line"}));
  listing.Cut(0, 99);
  EXPECT_EQ(listing[0], "1st");
}

TEST(Listing, InsertionsLandBeforeTheirEntriesInTheirOrder) {
  asm_Listing listing = {"a", "b", "c"};
  const asm_Listing::Insertion entries[] = {
      {0, "top"}, {2, "x1"}, {2, ""}, {2, "x2"}, {3, "end"}, {99, "past the end"},
  };
  listing.Insert(entries);
  EXPECT_EQ(TextsOf(listing), (Texts{"top", "a", "b", "x1", "", "x2", "c", "end", "past the end"}));
  listing.Insert({});
  EXPECT_EQ(listing.size(), 9u);
}

TEST(Listing, ClearedListingStartsEmptyAndFillsAgain) {
  asm_Listing listing = {"one", "two"};
  listing.Clear();
  EXPECT_TRUE(listing.empty());
  EXPECT_EQ(listing.begin(), listing.end());
  listing.Append("three");
  EXPECT_EQ(TextsOf(listing), (Texts{"three"}));
}

// Appending, replacing and inserting with a view of one of the listing's own
// entries, while the listing grows past its first 2 MiB several times (each
// growth may move the buffer the view points into).
TEST(Listing, ItsOwnEntriesMayBeAddedAgainWhileItGrows) {
  struct Row {
    const char* name;
    // Adds entry k of the listing again, to the listing and to the model.
    void (*add)(asm_Listing& listing, Texts& model, size_t k);
  };
  const Row table[] = {
      {"Append",
       [](asm_Listing& listing, Texts& model, size_t k) {
         model.push_back(std::string(model[k]));
         listing.Append(listing[k]);
       }},
      {"Replace of a blank",
       [](asm_Listing& listing, Texts& model, size_t k) {
         listing.AppendBlank();
         model.push_back(std::string(model[k]));
         listing.Replace(listing.size() - 1, listing[k]);
       }},
      {"Insert",
       [](asm_Listing& listing, Texts& model, size_t k) {
         model.insert(model.end() - 1, std::string(model[k]));
         const asm_Listing::Insertion entry[] = {{listing.size() - 1, listing[k]}};
         listing.Insert(entry);
       }},
  };
  constexpr size_t kEntry = 1000;
  constexpr size_t kBytes = size_t{20} << 20;  // past 2, 4, 8 and 16 MiB
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    asm_Listing listing;
    Texts model;
    for (size_t k = 0; k < 64; ++k) {
      model.push_back(std::to_string(k) + std::string(kEntry, static_cast<char>('a' + k % 26)));
      listing.Append(model.back());
    }
    for (size_t k = 0, bytes = 0; bytes < kBytes; bytes += model[k % 64].size(), ++k) row.add(listing, model, k % 64);
    ASSERT_EQ(listing.size(), model.size());
    for (size_t k = 0; k < model.size(); ++k) ASSERT_EQ(listing[k], model[k]) << k;
  }
}

// Assemblies one after the other in one listing: one whose listing outgrows
// the first 2 MiB, a small one in the room it left, a large one that fails
// midway, and a small one again; each listing holds its own entries only.
TEST(Listing, LargeAndFailedAssembliesLeaveTheNextListingAsItsOwn) {
  const std::string nops = [] {
    std::string text;
    for (int k = 0; k < 15'000; ++k) text += "NOP\n";
    return text;
  }();
  const std::string nop = asmtest::WithStatement(asmtest::Listed(0x1000, "EA", "NOP"), "NOP");
  const Texts small = {
      asmtest::Entry(0, asmtest::Executed("CPU", "6502"), "CPU 6502"),
      asmtest::Entry(0, asmtest::Executed("ORG", "2000"), "ORG $2000"),
      asmtest::WithStatement(asmtest::Listed(0x2000, "A9 01", "LDA.B    #01"), "LDA #1"),
  };
  const char* const kSmall = "CPU 6502\nORG $2000\nLDA #1";
  const struct {
    std::string source;
    int errors;
    size_t entries;   // after the heading
    size_t failedAt;  // the entry of the failed statement, 0 for none
  } sequence[] = {
      {"CPU 6502\nORG $1000\n" + nops + nops, 0, 2 + 30'000, 0},
      {kSmall, 0, 3, 0},
      {"CPU 6502\nORG $1000\n" + nops + "LDA #%\n" + nops, 1, 2 + 30'000 + 4, 2 + 15'000},
      {kSmall, 0, 3, 0},
  };
  for (const auto& a : sequence) {
    SCOPED_TRACE(a.source.substr(0, 40));
    Reset();
    asmtest::Assemble(a.source);
    EXPECT_EQ(asm_errorCount, a.errors);
    const Texts e = asmtest::Entries();
    ASSERT_EQ(e.size(), a.entries);
    if (a.entries == small.size()) {
      EXPECT_EQ(e, small);
      continue;
    }
    size_t bytes = 0;
    for (const std::string_view entry : asm_listingLines) bytes += entry.size();
    EXPECT_GT(bytes, size_t{2} << 20);
    // NOP entries up to the end, whatever their address.
    const auto isNop = [&nop](const std::string& entry) { return entry.substr(10) == nop.substr(10); };
    EXPECT_EQ(e[2], nop);
    EXPECT_TRUE(isNop(e.back())) << e.back();
    if (a.failedAt == 0) continue;
    EXPECT_TRUE(isNop(e[a.failedAt - 1])) << e[a.failedAt - 1];
    EXPECT_EQ(e[a.failedAt + 2], "*** Error: Illegal prefix-symbol #37 ('%') found: LDA#%");
    EXPECT_TRUE(isNop(e[a.failedAt + 4])) << e[a.failedAt + 4];
  }
}

}  // namespace
