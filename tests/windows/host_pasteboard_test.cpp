#include "windows/host_pasteboard.h"

#include <gtest/gtest.h>

// The system ends its lines with CR, Linux programs with LF: at the
// desktop's clipboard every line end becomes the other side's, a CR LF pair
// one line end.
TEST(PasteboardLineEnds, EveryLineEndBecomesTheOtherSidesOne) {
  const struct {
    String Text, Desktop, System;
  } cases[] = {
      {"", "", ""},
      {"Zeile", "Zeile", "Zeile"},
      {"Grüße\rZeile 2\r", "Grüße\nZeile 2\n", "Grüße\rZeile 2\r"},
      {"a\nb\n", "a\nb\n", "a\rb\r"},
      {"a\r\nb", "a\nb", "a\rb"},
      {"a\n\rb", "a\n\nb", "a\r\rb"},
      {"\r\r\n\n", "\n\n\n", "\r\r\r"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host_DesktopLineEnds(c.Text), c.Desktop) << c.Text;
    EXPECT_EQ(host_SystemLineEnds(c.Text), c.System) << c.Text;
  }
}
