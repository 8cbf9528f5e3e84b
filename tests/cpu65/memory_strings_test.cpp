/*
 * Tests the helpers that read text and BASIC token table entries out of emulated memory on a type
 * 5 machine set up by UseProcessor. Bytes are placed with mmu_SetByte or Poke and then read back
 * by cpu65_StringFromMemory, cpu65_FileNameFromMemory and cpu65_BasicTokenKind. Edge cases cover
 * address zero, zero or negative counts, the end of the 24-bit space and unmapped pages.
 */
#include "cpu65/memory_strings.h"

#include <gtest/gtest.h>

#include <string>

#include "cpu65/table_machine.h"

namespace {

void PokeText(int64_t address, const std::string& text) {
  for (char c : text) mmu_SetByte(address++, static_cast<uint8_t>(c), true);
}

// Each byte keeps its low seven bits: $C1 reads as 'A' and $FF as $7F, and a zero byte stays
// inside the string.
TEST(StringFromMemory, ReadsCountCharactersOfSevenBits) {
  UseProcessor(5);
  Poke(0x2000, {0xC1, 0x00, 0x42, 0xFF});
  EXPECT_EQ(cpu65_StringFromMemory(0x2000, 3), std::string("A\0B", 3));
  EXPECT_EQ(cpu65_StringFromMemory(0x2000, 4), std::string("A\0B\x7F", 4));
  EXPECT_EQ(cpu65_StringFromMemory(0x2000, 1), "A");
}

// Address 0 yields nothing even though text is there, while address 1 reads from the second byte.
TEST(StringFromMemory, AddressZeroOrNoCountGiveNothing) {
  UseProcessor(5);
  PokeText(0, "HELLO");
  EXPECT_EQ(cpu65_StringFromMemory(0, 5), "");
  EXPECT_EQ(cpu65_StringFromMemory(1, 0), "");
  EXPECT_EQ(cpu65_StringFromMemory(1, -3), "");
  EXPECT_EQ(cpu65_StringFromMemory(1, 4), "ELLO");
}

// Reading past $FFFFFF gives zero bytes, not a shorter string: 4 bytes from $FFFFFE give AB and
// two NULs.
TEST(StringFromMemory, UnreadableBytesAreZero) {
  UseProcessor(5);
  PokeText(0xFFFFFE, "AB");
  EXPECT_EQ(cpu65_StringFromMemory(0xFFFFFE, 4), std::string("AB\0\0", 4));
}

// Address and count can come straight from registers: no count beyond the
// 24-bit space is read, and no address sum overflows.
TEST(StringFromMemory, ExtremeArgumentsReturnAtOnce) {
  UseProcessor(5);
  EXPECT_EQ(cpu65_StringFromMemory(0x1000, int64_t{1} << 40), "");
  EXPECT_EQ(cpu65_StringFromMemory(0x1000, INT64_MAX), "");
  // Even one byte more than the 16 MiB space, $1000001, gives an empty string.
  EXPECT_EQ(cpu65_StringFromMemory(0x1000, 0x1000001), "");
  // A huge or negative address reads as unmapped, so the requested count of zero bytes still comes
  // back.
  EXPECT_EQ(cpu65_StringFromMemory(INT64_MAX, 2), std::string(2, '\0'));
  EXPECT_EQ(cpu65_StringFromMemory(-1, 2), std::string(2, '\0'));
}

// A trailing extension equal to the default in any case is replaced by the default in lower case,
// and other extensions get the default appended. An empty default leaves the name as it is. A name
// that is only the extension gives an empty result.
TEST(FileNameFromMemory, AppliesTheDefaultExtension) {
  UseProcessor(5);
  struct Case {
    const char* memory;
    int count;
    const char* extension;
    const char* name;
  };
  const Case cases[] = {
      {"PROG", 4, "fpbas", "PROG.fpbas"},
      {"PROG.FPBAS", 10, "fpbas", "PROG.fpbas"},
      {"Test.Fpbas", 10, "fpbas", "Test.fpbas"},
      {"Test.Fpbas", 10, "FPBAS", "Test.fpbas"},
      {".FPBAS", 6, "fpbas", ""},
      {"PROG", 0, "fpbas", ""},
      {"PROG.TXT", 8, "fpbas", "PROG.TXT.fpbas"},
      {"PROG.TXT", 8, "", "PROG.TXT"},
      {"BAS", 3, "fpbas", "BAS.fpbas"},
  };
  for (const auto& c : cases) {
    // The strings overlap at $3000 and the count limits each read: after PROG.TXT, BAS leaves
    // BASG.TXT in memory, and a count of 3 reads BAS.
    PokeText(0x3000, c.memory);
    EXPECT_EQ(cpu65_FileNameFromMemory(0x3000, c.count, c.extension), c.name) << c.memory << " " << c.extension;
  }
}

// Command tokens $80-$BF take their word from $D000 + 2*(token-$80), so $85 reads $D00A. Older
// functions $D2-$EA read from $D080 on, newer ones $EB-$FF from $F580 on, so $FF reads $F5A8.
// Separators and operators get address and word 0. A token below $80 acts as token+$80, so $05
// matches $85. Words are read low byte first.
TEST(BasicTokenKind, KindsAndTableEntries) {
  UseProcessor(5);
  Poke(0xD000, {0x34, 0x12});  // command $80
  Poke(0xD00A, {0x78, 0x56});  // command $85
  Poke(0xD07E, {0xBF, 0xBE});  // command $BF
  Poke(0xD080, {0xD2, 0xD3});  // older function $D2
  Poke(0xD0B0, {0xEA, 0xEB});  // older function $EA
  Poke(0xF580, {0xEB, 0x01});  // newer function $EB
  Poke(0xF5A8, {0xFF, 0x02});  // newer function $FF
  struct Case {
    uint8_t token;
    int64_t address, word;
    const char* kind;
  };
  const Case cases[] = {
      {0x80, 0xD000, 0x1234, "Befehl"},
      {0x85, 0xD00A, 0x5678, "Befehl"},
      {0x05, 0xD00A, 0x5678, "Befehl"},
      {0xBF, 0xD07E, 0xBEBF, "Befehl"},
      {0xC0, 0, 0, "Trennzeichen"},
      {0xC7, 0, 0, "Trennzeichen"},
      {0xC8, 0, 0, "Operator"},
      {0xD1, 0, 0, "Operator"},
      {0xD2, 0xD080, 0xD3D2, "Funktion (alt)"},
      {0xEA, 0xD0B0, 0xEBEA, "Funktion (alt)"},
      {0xEB, 0xF580, 0x01EB, "Funktion (neu)"},
      {0xFF, 0xF5A8, 0x02FF, "Funktion (neu)"},
      {0x7F, 0xF5A8, 0x02FF, "Funktion (neu)"},
  };
  for (const auto& c : cases) {
    const cpu65_BasicToken t = cpu65_BasicTokenKind(c.token);
    EXPECT_EQ(t.Address, c.address) << int(c.token);
    EXPECT_EQ(t.Word, c.word) << int(c.token);
    EXPECT_EQ(t.Kind, c.kind) << int(c.token);
  }
}

TEST(BasicTokenKind, UnreadableTableGivesWordZero) {
  // Unmap the page of the command table: the word reads as 0, the rest stands.
  UseProcessor(5);
  // Page $D0 holds the whole command table, $D000-$D0FF.
  mmu_StoreEntry(0xD000 >> 8, 0);
  const cpu65_BasicToken t = cpu65_BasicTokenKind(0x85);
  EXPECT_EQ(t.Address, 0xD00A);
  EXPECT_EQ(t.Word, 0);
  EXPECT_EQ(t.Kind, "Befehl");
}

}  // namespace
