// Texts from a file's bytes: which bytes are UTF-8, and the printable form of the rest.
#include "design/text_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Length 0 means that no valid sequence starts there: overlong forms (C0 AF, E0 80 AF), a
// surrogate (ED A0 80), a value above U+10FFFF (F4 90), lead bytes UTF-8 does not have, a cut
// sequence and a lone continuation byte.
TEST(TextBytes, SequenceLengths) {
  const struct {
    std::string bytes;
    size_t length;
  } cases[] = {
      {"a", 1},
      {"\xC4\x8D", 2},
      {"\xE2\x82\xAC", 3},
      {"\xF0\x9F\xA7\xB5", 4},
      {"\xC0\xAF", 0},
      {"\xE0\x80\xAF", 0},
      {"\xED\xA0\x80", 0},
      {"\xF4\x90\x80\x80", 0},
      {"\xF8\x88\x80", 0},
      {"\xFF\x80\x80", 0},
      {"\xC4", 0},
      {"\x80", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8SequenceLength(c.bytes, 0), c.length) << c.bytes;
}

TEST(TextBytes, PrintableKeepsUtf8AndReplacesTheRest) {
  EXPECT_EQ(PrintableText("KVĚT"), "KVĚT");
  // Tab and DEL are valid UTF-8 but control characters, so they become "?"; a byte that is not
  // UTF-8 becomes U+FFFD instead.
  EXPECT_EQ(PrintableText("a\tb\x7F"), "a?b?");
  EXPECT_EQ(PrintableText("x\xFFy\xC4"), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
}

// 4.375 and -1.25 are exact in binary, so they are true ties and go to the even digit: 4.38 and
// -1.2.
TEST(TextBytes, DecimalsWithEitherPointAndNoNegativeZero) {
  const struct {
    double value;
    int decimals;
    char point;
    const char* text;
  } cases[] = {{30.6, 1, ',', "30,6"},   {4.375, 2, '.', "4.38"}, {-0.04, 1, ',', "0,0"},
               {-0.001, 2, '.', "0.00"}, {-1.25, 1, '.', "-1.2"}, {0, 1, '.', "0.0"}};
  for (const auto& c : cases) EXPECT_EQ(DecimalText(c.value, c.decimals, c.point), c.text);
}

}  // namespace

namespace {

TEST(TextBytes, CzechPluralsOfACount) {
  struct Case {
    long count;
    const char* text;
  };
  // The whole count decides, not its last digit: 22 and 101 take the form of 5.
  const Case cases[] = {{0, "0 stehů"}, {1, "1 steh"},    {2, "2 stehy"},   {4, "4 stehy"},
                        {5, "5 stehů"}, {11, "11 stehů"}, {22, "22 stehů"}, {101, "101 stehů"}};
  for (const Case& c : cases) EXPECT_EQ(CountText(c.count, "steh", "stehy", "stehů"), c.text);
}

TEST(TextBytes, MinutesUnderAnHourAndHoursFromOne) {
  struct Case {
    double minutes;
    const char* text;
  };
  // Rounding comes before the choice of form: 59.6 rounds to 60 minutes and is shown as an hour,
  // while 59.4 keeps its decimal.
  const Case cases[] = {{0, "0,0 min"},        {12.46, "12,5 min"},   {59.4, "59,4 min"},
                        {59.6, "1 h 00 min"},  {60, "1 h 00 min"},    {65.2, "1 h 05 min"},
                        {453.4, "7 h 33 min"}, {6000, "100 h 00 min"}};
  for (const Case& c : cases) EXPECT_EQ(MinutesText(c.minutes), c.text) << c.minutes;
}

}  // namespace
