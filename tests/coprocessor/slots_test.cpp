#include "coprocessor/cop65_machine.h"
#include "windows/host_pasteboard.h"
#include "windows/printer.h"

namespace {

using namespace cop65;

constexpr uint8_t kPrinterOut = 0x21, kPasteboardOut = 0x22, kStdOut = 0x23;
constexpr uint8_t kPrinterIn = 0x31, kPasteboardIn = 0x32;

class Cop65SlotsTest : public Cop65Test {
 protected:
  void SetUp() override {
    Cop65Test::SetUp();
    p_PrinterBuffer.Clear();
    host_Pasteboard().Clear();
  }
  static void Out(uint8_t command, uint8_t c) {
    cpu65_A = c;
    Cop(command);
  }
  static std::string Printer() {
    const Bytes text = p_PrinterBuffer.Copy();
    return std::string(text.begin(), text.end());
  }
  static std::string PageBreak(char rule) {
    return std::string(31, rule) + " (Seitenumbruch) " + std::string(31, rule);
  }
};

TEST_F(Cop65SlotsTest, PrinterOutput) {
  // Bit 7 is ignored; CR and every code from 32 on are kept; other control codes are dropped.
  for (const uint8_t c : Bytes{0xC1, 'b', 10, 7, 13, 127, 0x9B})
    Out(kPrinterOut, c);
  EXPECT_EQ(Printer(), "Ab\r\x7F");
}

TEST_F(Cop65SlotsTest, PrinterFormFeedsStartOnAFreshLine) {
  Out(kPrinterOut, 12);
  Out(kPrinterOut, 12);
  EXPECT_EQ(Printer(), "\r" + PageBreak('_') + "\r" + PageBreak('_'));
  p_PrinterBuffer.Assign(B("line\r"));
  Out(kPrinterOut, 0x8C);
  Out(kPrinterOut, 'x');
  EXPECT_EQ(Printer(), "line\r" + PageBreak('_') + "x");
}

TEST_F(Cop65SlotsTest, PasteboardOutputAppends) {
  Out(kPasteboardOut, 'x');
  EXPECT_EQ(host_Pasteboard().GetString(), "x");
  host_Pasteboard().SetString("ab");
  for (const uint8_t c : Bytes{0xE3, 13, 1}) Out(kPasteboardOut, c);
  EXPECT_EQ(host_Pasteboard().GetString(), "abc\r\x01");
}

TEST_F(Cop65SlotsTest, StandardOutput) {
  const std::pair<uint8_t, std::string> cases[] = {
      {'H', "H"}, {0xC9, "I"}, {13, "\n"}, {1, "^A"}, {7, "^G"}, {10, "^J"}, {12, "\n" + PageBreak('-') + "\n"},
  };
  WindowLog log;  // log lines of other threads go here, not into the captured output
  for (const auto& [c, text] : cases) {
    testing::internal::CaptureStdout();
    Out(kStdOut, c);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), text) << int(c);
  }
}

TEST_F(Cop65SlotsTest, PrinterInputPrefersAWaitingKey) {
  p_PrinterBuffer.Assign(B("A\nB"));
  Key('k');
  Cop(kPrinterIn);
  EXPECT_EQ(cpu65_A, 'k' | 0x80);
  EXPECT_EQ(Printer(), "A\nB");
  // Then the printer text from the front (LF read as CR), then $80 once it is empty.
  for (const uint8_t want : Bytes{0xC1, 0x8D, 0xC2, 0x80, 0x80}) {
    cpu65_SetP(flags::Z);
    Cop(kPrinterIn);
    EXPECT_EQ(machine65::Differences({.A = want, .P = flags::P0 | flags::N}), "");
  }
}

TEST_F(Cop65SlotsTest, PasteboardInputTakesOneCharacterAtATime) {
  host_Pasteboard().SetString("\xC3\xA9\r\nz");  // é, CR LF, z
  const Regs reads[] = {
      {.A = 0x69, .P = flags::P0},               // 233 & $7F
      {.A = 13, .P = flags::P0},                 // CR LF is one character
      {.A = 'z', .P = flags::P0},
      {.A = 0xFF, .P = flags::P0 | flags::N},    // empty
  };
  for (const Regs& want : reads) {
    cpu65_SetP(0);
    Cop(kPasteboardIn);
    EXPECT_EQ(machine65::Differences(want), "");
  }
  EXPECT_EQ(host_Pasteboard().GetString(), "");
  // A waiting key comes first and keeps bit 7 clear.
  host_Pasteboard().SetString("p");
  Key('k');
  Cop(kPasteboardIn);
  EXPECT_EQ(cpu65_A, 'k');
  EXPECT_EQ(host_Pasteboard().GetString(), "p");
  // A line feed alone reads as CR; a long text is read from its start.
  host_Pasteboard().SetString("\n" + std::string(200, 'q'));
  Cop(kPasteboardIn);
  EXPECT_EQ(cpu65_A, 13);
  EXPECT_EQ(host_Pasteboard().GetString(), std::string(200, 'q'));
}

TEST_F(Cop65SlotsTest, KeyboardSlotsKeepAWithoutAKey) {
  for (uint8_t command = 0x33; command <= 0x37; ++command) {
    SCOPED_TRACE(int(command));
    cpu65_A = 0x12;
    cpu65_SetP(flags::Z);
    Cop(command);
    EXPECT_EQ(machine65::Differences({.A = 0x92, .P = flags::P0 | flags::N}), "");
    Key(0x41);
    Cop(command);
    EXPECT_EQ(cpu65_A, 0xC1);
    EXPECT_TRUE(t_KeyQueue.Empty());
  }
}

}  // namespace
