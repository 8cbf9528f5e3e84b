#include "tools/text_buffer.h"

#include <gtest/gtest.h>

namespace {

std::string Taken(TextBuffer& buffer, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text.push_back(static_cast<char>(buffer.take().value_or('#')));
  return text;
}

TEST(TextBuffer, ReadsFromTheFrontWhileWritersAppend) {
  TextBuffer buffer;
  EXPECT_EQ(buffer.take(), std::nullopt);
  buffer = B("abc");
  EXPECT_EQ(Taken(buffer, 2), "ab");
  // What is left and what is appended after a partial read stay in order.
  buffer.push_back('d');
  buffer.append(B("ef"));
  EXPECT_EQ(buffer.size(), 4u);
  EXPECT_EQ(buffer, B("cdef"));
  EXPECT_EQ(buffer.bytes(), B("cdef"));
  EXPECT_EQ(Taken(buffer, 5), "cdef#");
  EXPECT_TRUE(buffer.empty());
  // Replacing and clearing start reading again at the new text's front.
  buffer = B("xy");
  EXPECT_EQ(Taken(buffer, 1), "x");
  buffer = B("new");
  EXPECT_EQ(buffer, B("new"));
  EXPECT_EQ(Taken(buffer, 1), "n");
  buffer.clear();
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(buffer.take(), std::nullopt);
  buffer.push_back(0);
  EXPECT_EQ(buffer.take(), 0);
}

}  // namespace
