/*
 * Checks the coprocessor's BASIC texts: the start banner with its free-memory figure, the error
 * message table, and a string copied from the data bank into the host text buffer.
 */
#include "coprocessor/cop65_machine.h"

namespace {

using namespace cop65;

class Cop65BasicTextsTest : public Cop65Test {
 protected:
  void SetUp() override {
    Cop65Test::SetUp();
    cpu65_D = 0x0900;
  }
};

TEST_F(Cop65BasicTextsTest, BannerReportsTheFreeBasicMemory) {
  // Free bytes are the top at D+80/81 minus the start at D+103/104 minus 3, right-aligned in five
  // places: $9600 - $0801 - 3 = 36348 and $9600 - $95FE - 3 = -1.
  const std::pair<Bytes, std::string> cases[] = {
      {{0x01, 0x08}, "36348"},   // program from $0801 to the top at $9600
      {{0xFE, 0x95}, "   -1"},   // no room left
  };
  SetDirect(80, {0x00, 0x96});
  for (const auto& [start, free] : cases) {
    SetDirect(103, start);
    cpu_TextBuffer = B("old");
    Cop(0x19);
    EXPECT_EQ(Buffer(), "QV65x Basic Interpreter\r65QV24 CPU \x14" "7\x13 16384K RAM\r" + free +
                            " Basic Bytes frei\r");
  }
}

TEST_F(Cop65BasicTextsTest, ErrorMessages) {
  const std::pair<uint8_t, std::string> cases[] = {
      {0, "NEXT without FOR Error"},
      {6, "File not found Error"},
      {14, "Catalog entry not available"},
      {16, "Syntax Error"},
      {26, "File could not be saved Error"},
      {60, "Path not found"},
      {120, "Re-DIM'd array Error"},
      {176, "String too long Error"},
      {224, "Undefined function Error"},
      {5, "Unknown (5) Error"},
      {255, "Unknown (255) Error"},
  };
  for (const auto& [number, text] : cases) {
    // Numbers without a text show as Unknown (n), and every message ends in a bell.
    cpu65_X = number;
    Cop(0x42);
    EXPECT_EQ(Buffer(), text + "\x07");
  }
}

TEST_F(Cop65BasicTextsTest, StringIntoTheTextBufferFromTheDataBank) {
  cpu65_DBR = 0x040000;
  SetDirect(94, {0x10, 0x20});
  // Bit 7 is dropped from each byte, so $C1 becomes A and $80 becomes 0; only A = 4 bytes are
  // taken, which leaves z out.
  PokeText(0x042010, "Hi\xC1\x80z");
  cpu65_A = 4;
  Cop(0x44);
  EXPECT_EQ(cpu_TextBuffer, (Bytes{'H', 'i', 'A', 0}));
  cpu65_A = 0;
  Cop(0x44);
  EXPECT_TRUE(cpu_TextBuffer.empty());
}

}  // namespace
