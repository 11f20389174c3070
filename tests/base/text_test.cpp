/*
 * Checks number formatting, left padding and the length limit of Text. The rule behind most cases
 * is that widths and the limit of 255 count characters, not bytes, so a cut must never split a
 * UTF-8 character. Str() turns results into std::string for comparison.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Takes exactly `size` bytes, so a wrong size shows up as a wrong string.
std::string Str(const Text& text) { return std::string(text.bytes, text.size); }

std::string Repeat(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

TEST(IntToText, Values) {
  const struct {
    int32_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {5, "5"},
      {-5, "-5"},
      {10, "10"},
      {300000, "300000"},
      {-1000, "-1000"},
      {INT_MAX, "2147483647"},
      {INT_MIN, "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(Str(IntToText(c.value)), c.text) << c.value;
}

TEST(PadLeft, Widths) {
  // Padding only ever adds: a text as wide as the width or wider comes back whole, and a width of
  // zero or less changes nothing.
  const struct {
    const char* text;
    int width;
    char fill;
    const char* expected;
  } cases[] = {
      {"7", 3, '0', "007"},
      {"1234", 3, '0', "1234"},
      {"123", 3, '0', "123"},
      {"5", 4, ' ', "   5"},
      {"", 2, '0', "00"},
      {"7", 0, '0', "7"},
      {"7", -3, '0', "7"},
      {"-2147483648", 12, ' ', " -2147483648"},
      {"-2147483648", 5, '0', "-2147483648"},
      // Width counts characters, not bytes.
      {"é", 3, ' ', "  é"},
      {"žluť", 4, '0', "žluť"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Str(PadLeft(c.text, c.width, c.fill)), c.expected) << c.text << " " << c.width;
  }
}

TEST(PadLeft, OfIntToTextMinimum) {
  EXPECT_EQ(Str(PadLeft(IntToText(INT_MIN), 13, '0')), "00-2147483648");
}

// The pieces take one to four bytes each, so the same 255 characters need from 255 to 1020 bytes.
TEST(Text, CutAt255CodePoints) {
  const struct {
    std::string piece;  // one character
  } cases[] = {{"a"}, {"ž"}, {"€"}, {"😀"}};
  for (const auto& c : cases) {
    Text text(Repeat(c.piece, 300).c_str());
    EXPECT_EQ(text.chars, 255) << c.piece;
    EXPECT_EQ(Str(text), Repeat(c.piece, 255)) << c.piece;
  }
}

TEST(Text, JoinCutsAt255Characters) {
  Text left(Repeat("č", 200).c_str());
  Text right(Repeat("x", 100).c_str());
  Text joined = left + right;
  EXPECT_EQ(joined.chars, 255);
  EXPECT_EQ(Str(joined), Repeat("č", 200) + Repeat("x", 55));
  EXPECT_EQ(Str(right + left), Repeat("x", 100) + Repeat("č", 155));
  // 2 + 254 characters are one too many, so the last ř is dropped and 253 remain.
  EXPECT_EQ(Str("ab" + Text(Repeat("ř", 254).c_str())), "ab" + Repeat("ř", 253));
  // A text at the limit takes nothing more.
  Text full(Repeat("y", 255).c_str());
  EXPECT_EQ(Str(full + "ž"), Repeat("y", 255));
}

TEST(Text, ExactlyAtTheLimitIsKept) {
  Text text(Repeat("ů", 255).c_str());
  EXPECT_EQ(text.chars, 255);
  // Each ů takes two bytes.
  EXPECT_EQ(text.size, 510);
}

}  // namespace
