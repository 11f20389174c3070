#include "draw/fitted_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A width of one a character, whatever its bytes: what a cut at a byte would get wrong.
double Characters(const std::string& text) {
  double n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "Květ" measures 4 though
  // it has five bytes.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

struct FitCase {
  const char* name;
  std::string text;
  double width;
  std::string fitted;
};

class FittedTextTest : public testing::TestWithParam<FitCase> {};

TEST_P(FittedTextTest, CutsAtAWholeCharacterWithAnEllipsis) {
  const FitCase& c = GetParam();
  EXPECT_EQ(FittedText(c.text, c.width, Characters), c.fitted);
}

// The ellipsis uses one unit itself, so width 3 leaves "Kv"; at 0.5 it is still returned, though
// wider. The split literal keeps "bc" out of the hex escape.
INSTANTIATE_TEST_SUITE_P(Cases, FittedTextTest,
                         testing::Values(FitCase{"FitsAsItIs", "Květ", 4, "Květ"},
                                         FitCase{"EmptyFits", "", 0, ""},
                                         FitCase{"CutBeforeATwoByteLetter", "Květina", 3, "Kv…"},
                                         FitCase{"CutAfterATwoByteLetter", "Řeřicha", 4, "Řeř…"},
                                         FitCase{"FourByteCharacterKeptWhole",
                                                 "a\xF0\x9D\x84\x9E"
                                                 "bc",
                                                 3, "a\xF0\x9D\x84\x9E…"},
                                         FitCase{"OnlyTheEllipsisFits", "Květ", 1, "…"},
                                         FitCase{"NothingFits", "Květ", 0.5, "…"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
