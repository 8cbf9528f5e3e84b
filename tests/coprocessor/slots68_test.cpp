#include "coprocessor/cop68_machine.h"
#include "windows/host_pasteboard.h"
#include "windows/printer.h"

namespace {

using namespace cop68;

constexpr uint8_t kPrinterOut = 0x21, kPasteboardOut = 0x22, kStdOut = 0x23;
constexpr uint8_t kPrinterIn = 0x31, kPasteboardIn = 0x32;

class Cop68SlotsTest : public Cop68Test {
 protected:
  void SetUp() override {
    Cop68Test::SetUp();
    p_PrinterBuffer.Clear();
    host_Pasteboard().Clear();
  }
  static void Out(uint8_t command, int64_t r0) {
    Reg(0) = r0;
    Cop(command);
  }
  // R0 and N, Z after an input slot.
  static std::pair<int64_t, int64_t> In(uint8_t command) {
    Reg(cpu68_SR) = cpu68_FlagS | N | Z | V;
    Cop(command);
    EXPECT_EQ(Flags() & V, V);
    return {Reg(0), Flags() & (N | Z)};
  }
  static std::string Printer() {
    const Bytes text = p_PrinterBuffer.Copy();
    return std::string(text.begin(), text.end());
  }
};

TEST_F(Cop68SlotsTest, PrinterOutputTakesAllEightBits) {
  // Only the low byte of R0 counts; 128-255 are characters, other control codes are dropped.
  for (const int64_t r0 : {int64_t{0x7741}, int64_t{0xE4}, int64_t{7}, int64_t{13}, int64_t{'B'}, int64_t{12}})
    Out(kPrinterOut, r0);
  EXPECT_EQ(Printer(), "A\xE4\rB\r" + std::string(31, '_') + " (Seitenumbruch) " + std::string(31, '_'));
  EXPECT_TRUE(p_PrinterDirty);
}

TEST_F(Cop68SlotsTest, PasteboardAndStandardOutput) {
  host_Pasteboard().SetString("ab");
  Out(kPasteboardOut, 1);
  EXPECT_EQ(host_Pasteboard().GetString(), "ab\x01");

  const std::pair<int64_t, std::string> cases[] = {{'H', "H"}, {0x1C9, "\xC9"}, {13, "\n"}, {7, "^G"}};
  WindowLog log;  // log lines of other threads go here, not into the captured output
  for (const auto& [c, text] : cases) {
    testing::internal::CaptureStdout();
    Out(kStdOut, c);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), text) << c;
  }
}

TEST_F(Cop68SlotsTest, PrinterInputPrefersAWaitingKeyThenReadsTheTextOnce) {
  p_PrinterBuffer.Assign(B("A\n\xE4"));
  Key('k');
  EXPECT_EQ(In(kPrinterIn), std::make_pair(int64_t{'k'}, int64_t{0}));
  EXPECT_EQ(Printer(), "A\n\xE4");
  // The text from the front (LF read as CR), then 255 once it is empty.
  const std::pair<int64_t, int64_t> reads[] = {{'A', 0}, {13, 0}, {0xE4, N}, {255, N}, {255, N}};
  for (const auto& want : reads) EXPECT_EQ(In(kPrinterIn), want);
  EXPECT_EQ(Printer(), "");
}

TEST_F(Cop68SlotsTest, PasteboardInputTakesOneCharacterAtATime) {
  host_Pasteboard().SetString("\xC3\xA9\r\nz");  // é, CR LF, z
  const std::pair<int64_t, int64_t> reads[] = {{0xE9, N}, {13, 0}, {'z', 0}, {255, N}};
  for (const auto& want : reads) EXPECT_EQ(In(kPasteboardIn), want);
  EXPECT_EQ(host_Pasteboard().GetString(), "");
  host_Pasteboard().SetString("p");
  Key(0);
  EXPECT_EQ(In(kPasteboardIn), std::make_pair(int64_t{0}, int64_t{Z}));
  EXPECT_EQ(host_Pasteboard().GetString(), "p");
}

}  // namespace
