// The page's conversion in memory, natively: the dialogue's files for a scenario's BMP, the
// command line's design for decoded pixels, and the refusals with the converter's messages.
#include "web/page_conversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/bmp_builder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kScenarios = fs::path(NITOVKA_SOURCE_DIR) / "tests" / "scenarios";

// The answers as the page sends them: cell, stitch, economical, shrink, full tracing, shades,
// isolated, needles, compensation, lock, full end lock, route, trim after.
struct ScenarioCase {
  const char* scenario;
  const char* picture;
  // Values left out at the end of a case become 0 without a compile error, so a new answer has to
  // be added to every case by hand.
  int32_t numbers[kPageAnswerCount];
};

class PageLikeDialogue : public testing::TestWithParam<ScenarioCase> {};

TEST_P(PageLikeDialogue, WritesTheScenariosFiles) {
  const ScenarioCase& c = GetParam();
  const fs::path dir = kScenarios / c.scenario;
  const std::vector<uint8_t> bmp = ReadFileBytes((dir / "input" / c.picture).string());
  FixedAnswers answers = AnswersFromNumbers(c.numbers);
  const PageOutcome out = ConvertBmp({c.picture, ""}, bmp.data(), bmp.size(), answers);
  ASSERT_EQ(0, out.exitCode) << out.message;
  const std::string stem = std::string(c.picture).substr(0, std::string(c.picture).find('.'));
  EXPECT_EQ(stem + ".DST", out.dstName);
  EXPECT_EQ(stem + ".TXT", out.colourListName);
  EXPECT_EQ(ReadFileBytes((dir / "expected" / out.dstName).string()), out.dst);
  EXPECT_EQ(ReadFileBytes((dir / "expected" / out.colourListName).string()), out.colourList);
  EXPECT_NE(std::string::npos, out.summary.find("Velikost: "));
}

// Each scenario names a folder with input and expected files, which must match byte for byte. In
// shrink-by-4 the fourth number, 4, is the shrink; the seventh is a letter, passed as its
// character code.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, PageLikeDialogue,
    testing::Values(
        ScenarioCase{"example-profi", "KVET.BMP", {2, 0, 1, 1, 1, 0, 'N', 5, 3, 0, 1, 1, 1}},
        ScenarioCase{"satin-thin-thread", "MOTIV.BMP", {1, 1, 1, 1, 1, 0, 'N', 16, 9, 2, 0, 1, 5}},
        ScenarioCase{"shrink-by-4", "KVET.BMP", {2, 4, 1, 4, 0, 0, 'N', 6, 0, 3, 1, 1, 2}}),
    [](const testing::TestParamInfo<ScenarioCase>& param) {
      std::string name = param.param.scenario;
      // Test names may not hold hyphens, so shrink-by-4 runs as shrink_by_4.
      for (char& ch : name) ch = ch == '-' ? '_' : ch;
      return name;
    });

// Decoded pixels give the design that the picture reader gives for the same pixels as a BMP,
// where the top-left colour is the background as well.
TEST(PagePixels, ConvertAsTheSamePixelsInABmp) {
  TestPicture picture(21, 13, Rgb(255, 255, 255));
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 13; ++y) {
    for (int x = 0; x < 21; ++x) {
      // The first three rows and columns stay white, which makes the top-left pixel the white
      // background. Inside, (3, 3) has sum 6, divisible by 3, and turns blue; (4, 3) has sum 7 and
      // turns red.
      if (x > 2 && y > 2) picture.at(x, y) = (x + y) % 3 ? Rgb(200, 30, 40) : Rgb(20, 60, 200);
      const Pixel p = picture.at(x, y);
      // Pixels go in row by row from the top, four bytes each, with alpha 255 for fully opaque.
      rgba.insert(rgba.end(), {p.red, p.green, p.blue, 255});
    }
  }
  const std::vector<uint8_t> bmp = EncodeBmp(picture);
  FixedAnswers fromPixels;
  const PageOutcome pixels = ConvertPixels({"obrazek.png", ""}, {rgba.data(), 21, 13}, fromPixels);
  FixedAnswers fromBmp;
  const PageOutcome file = ConvertBmp({"obrazek.bmp", ""}, bmp.data(), bmp.size(), fromBmp);
  // Both must succeed first, since two refusals would leave empty files that compare equal.
  ASSERT_EQ(0, pixels.exitCode) << pixels.message;
  ASSERT_EQ(0, file.exitCode) << file.message;
  EXPECT_EQ(file.dst, pixels.dst);
  EXPECT_EQ(file.colourList, pixels.colourList);
  // The lower-case name is put in capitals and its extension replaced.
  EXPECT_EQ("OBRAZEK.DST", pixels.dstName);
  EXPECT_EQ(21, pixels.pictureWidth);
  EXPECT_EQ(13, pixels.pictureHeight);
}

// A refusal: exit code 1, the converter's message, no files.
struct RefusalCase {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* label;
  const char* message;
};

class PageRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(PageRefusal, GivesTheConvertersMessage) {
  const RefusalCase& c = GetParam();
  FixedAnswers answers;
  const PageOutcome out =
      ConvertBmp({"vzor.bmp", c.label}, c.bytes.data(), c.bytes.size(), answers);
  EXPECT_EQ(1, out.exitCode);
  EXPECT_EQ(c.message, out.message);
  EXPECT_TRUE(out.dst.empty());
  EXPECT_TRUE(out.colourList.empty());
}

// One dark pixel on white gives a second colour, so the label cases are not refused for having
// only the background.
std::vector<uint8_t> SmallPicture() {
  TestPicture picture(8, 8, Rgb(255, 255, 255));
  picture.at(3, 3) = Rgb(10, 20, 30);
  return EncodeBmp(picture);
}

// Each case has one fault. ShortHeader ends after 5 bytes, inside the 14-byte BMP file header.
// OnlyBackground has a single colour, which is also its top-left one. SEVENTEEN-LETTERS is 17
// characters, one over the limit, while Květina is short enough and fails on its ě alone.
INSTANTIATE_TEST_SUITE_P(
    Faults, PageRefusal,
    testing::Values(RefusalCase{"ShortHeader",
                                {'B', 'M', 0, 1, 2},
                                "",
                                "Chyba při čtení z disku. Soubor VZOR.BMP je poškozen?"},
                    RefusalCase{"OnlyBackground", EncodeBmp(TestPicture(4, 4, Rgb(1, 2, 3))), "",
                                "V obrázku je pouze 1 barva a ta je tedy průhledná!"},
                    RefusalCase{"LabelTooLong", SmallPicture(), "SEVENTEEN-LETTERS",
                                "Jméno vzoru musí mít 1 až 16 tisknutelných znaků ASCII"},
                    RefusalCase{"LabelNotAscii", SmallPicture(), "Květina",
                                "Jméno vzoru musí mít 1 až 16 tisknutelných znaků ASCII"}),
    [](const testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

}  // namespace

namespace {

TEST(PagePhoto, ChosenColoursConvertWhatThePlainWayRefusesAndItsAdviceConverts) {
  const std::vector<uint8_t> rgba = GradientRgba(200, 150);
  const PagePixels pixels{rgba.data(), 200, 150};
  FixedAnswers answers;
  answers.crossSize = 1;
  const PageOutcome plain = ConvertPixels({"foto.png", ""}, pixels, answers);
  EXPECT_NE(plain.exitCode, 0);
  // Sized without chosen colours: too many colours, and the advice names --quantize.
  const int32_t sized[kPagePhotoCount] = {160, 0, 0, 0, -1, 1, 0, 0};
  const PagePicture picture{nullptr, 0, rgba.data(), 200, 150};
  const PageOutcome refused = ConvertPhoto({"foto.png", ""}, picture, answers, sized);
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_NE(refused.advice.find("--quantize --width "), std::string::npos) << refused.advice;
  const int32_t chosen[kPagePhotoCount] = {160, 0, 0, 0, 0, 1, 0, 0};
  const PageOutcome out = ConvertPhoto({"foto.png", ""}, picture, answers, chosen);
  ASSERT_EQ(out.exitCode, 0) << out.message;
  EXPECT_EQ(out.widthMm, 160);
  EXPECT_EQ(out.needles, 16);
  // The same pixels the same way again: the same bytes.
  EXPECT_EQ(ConvertPhoto({"foto.png", ""}, picture, answers, chosen).dst, out.dst);
}

// A hoop for parts: a design that fits is the same as without it, with no parts; one that no
// part of a cell fits has the plan's fault and no parts, the design itself still converted.
TEST(PageSplit, ADesignThatFitsHasNoPartsAndAHoopTooSmallSaysWhy) {
  const std::vector<uint8_t> bmp =
      ReadFileBytes((kScenarios / "example-profi" / "input" / "KVET.BMP").string());
  FixedAnswers plain;
  const PageOutcome whole = ConvertBmp({"KVET.BMP", ""}, bmp.data(), bmp.size(), plain);
  for (const HoopSize hoop : {HoopSize{100, 100}, HoopSize{4, 4}}) {
    FixedAnswers answers;
    const PageOutcome out =
        ConvertBmp({"KVET.BMP", ""}, bmp.data(), bmp.size(), answers, PageSplit{hoop, true});
    ASSERT_EQ(0, out.exitCode) << out.message;
    EXPECT_EQ(out.dst, whole.dst);
    EXPECT_EQ(out.colourList, whole.colourList);
    EXPECT_TRUE(out.parts.empty());
    EXPECT_EQ(out.partsFault.empty(), hoop.widthMm == 100);
  }
}

}  // namespace
