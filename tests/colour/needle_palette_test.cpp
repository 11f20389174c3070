#include "colour/needle_palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "colour/census.h"
#include "convert/stores.h"
#include "run/console.h"
#include "run/job_options.h"
#include "support/literal_reference.h"
#include "support/prep_fixture.h"
#include "support/scripted_terminal.h"

namespace {

std::vector<int32_t> PaletteRows(int32_t n, int32_t k) {
  std::vector<int32_t> rows;
  for (int32_t i = 0; i < k; ++i) rows.push_back(PaletteRow(i, n, k));
  return rows;
}

struct PaletteCase {
  int32_t n;
  int32_t k;
  std::vector<int32_t> rows;
};

class PaletteRows_ : public testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteRows_, PicksTheStatedCensusRows) {
  const PaletteCase& c = GetParam();
  EXPECT_EQ(PaletteRows(c.n, c.k), c.rows) << "N=" << c.n << " k=" << c.k;
}

INSTANTIATE_TEST_SUITE_P(
    StatedCases, PaletteRows_,
    testing::Values(
        PaletteCase{20, 4, {0, 2, 5, 15}}, PaletteCase{5, 4, {0, 1, 2, 4}},
        PaletteCase{3, 2, {0, 2}},                                  // v = 1.5 goes to 2
        PaletteCase{100, 10, {0, 1, 2, 4, 7, 10, 15, 23, 40, 90}},  // v = 2.5 goes to 2
        PaletteCase{17, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16}},
        PaletteCase{600, 16, {0, 3, 5, 9, 12, 17, 22, 29, 38, 48, 62, 82, 112, 162, 262, 562}},
        PaletteCase{4096,
                    16,
                    {0, 17, 37, 59, 85, 116, 154, 199, 256, 329, 427, 563, 768, 1109, 1792, 3840}},
        PaletteCase{2, 1, {0}}, PaletteCase{4096, 1, {0}}));

// Where v lies a hair above a half only in extended precision: exact fractions and doubles
// give the row below.
struct HairCase {
  int32_t n;
  int32_t row;
};

class ExtendedPrecisionPick : public testing::TestWithParam<HairCase> {};

TEST_P(ExtendedPrecisionPick, SecondPickRoundsUp) {
  EXPECT_EQ(PaletteRow(1, GetParam().n, 16), GetParam().row);
  double a = 1.0 * GetParam().n / 16;
  double v = a * (1.0 / 15);
  EXPECT_EQ(std::nearbyint(v), GetParam().row - 1) << "doubles give the row below";
}

INSTANTIATE_TEST_SUITE_P(FiveCases, ExtendedPrecisionPick,
                         testing::Values(HairCase{600, 3}, HairCase{1560, 7}, HairCase{2520, 11},
                                         HairCase{3000, 13}, HairCase{3480, 15}));

TEST(PaletteRow, PicksRiseStrictlyAndStayBelowTheColourCount) {
  for (int32_t k = 1; k <= 16; ++k) {
    for (int32_t n = k + 1; n <= kCensusCapacity; ++n) {
      int32_t previous = -1;
      for (int32_t i = 0; i < k; ++i) {
        int32_t row = PaletteRow(i, n, k);
        ASSERT_GT(row, previous) << "N=" << n << " k=" << k << " i=" << i;
        ASSERT_LT(row, n) << "N=" << n << " k=" << k << " i=" << i;
        previous = row;
      }
    }
  }
}

// Where long double is the 80-bit extended format, its three rounded operations must give
// the same pick for every colour count and needle count.
TEST(PaletteRow, AgreesWithExtendedHardwareWhereAvailable) {
  if (std::numeric_limits<long double>::digits != 64) GTEST_SKIP() << "no 80-bit long double";
  for (int32_t k = 1; k <= 16; ++k) {
    for (int32_t n = k + 1; n <= kCensusCapacity; ++n) {
      for (int32_t i = 0; i < k; ++i) {
        volatile long double product = static_cast<long double>(i * n);
        volatile long double a = product / k;
        volatile long double b = 1.0L / (k - i);
        volatile long double v = a * b;
        long row = std::lrintl(v);
        if (row < i) row = i;
        ASSERT_EQ(PaletteRow(i, n, k), row) << "N=" << n << " k=" << k << " i=" << i;
      }
    }
  }
}

// ---- ChooseNeedlePalette and ReduceColours on the stores ----

class NeedleStage : public testing::Test {
 protected:
  void SetUp() override {
    UseTerminal(&terminal);
    ResetStores();
  }
  // Census rows 0..n-1 with distinct colours (red = row, green = row div 256, blue 7).
  static void FillCensus(int32_t n) {
    colourCount = n;
    for (int32_t i = 0; i < n; ++i) {
      ColourCensus[i] =
          CensusEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(i / 256), 7, i + 1};
    }
  }
  ScriptedTerminal terminal;
};

TEST_F(NeedleStage, FewerColoursThanNeedlesUseOneNeedleEach) {
  FillCensus(3);
  JobOptions.needleCount = 5;
  ChooseNeedlePalette();
  EXPECT_EQ(NeedlesUsed(), 3);
  EXPECT_EQ(JobOptions.needleCount, 5);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(NeedlePalette[i], Rgb(static_cast<uint8_t>(i), 0, 7));
}

TEST_F(NeedleStage, PaletteTakesTheColoursOfThePickedRows) {
  FillCensus(600);
  JobOptions.needleCount = 16;
  ChooseNeedlePalette();
  EXPECT_EQ(NeedlesUsed(), 16);
  const int32_t rows[16] = {0, 3, 5, 9, 12, 17, 22, 29, 38, 48, 62, 82, 112, 162, 262, 562};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(NeedlePalette[i],
              Rgb(static_cast<uint8_t>(rows[i]), static_cast<uint8_t>(rows[i] / 256), 7))
        << i;
  }
}

// A picture with its census as the census stage leaves it (sorted), for ReduceColours.
void PrepareCensus(const TestPicture& picture) {
  PutPicture(picture);
  LiteralCensusResult literal;
  LiteralCountColours(literal);
  LiteralSortCensus(literal.rows, literal.colourCount);
  colourCount = literal.colourCount;
  for (int32_t i = 0; i < colourCount; ++i) ColourCensus[i] = literal.rows[i];
}

struct ReduceCase {
  const char* name;
  std::vector<std::string> rows;
  int32_t needles;
  int32_t needlesAfter;
  std::vector<std::string> rowsAfter;
  std::string transcript;
};

class ReduceColoursCases : public testing::TestWithParam<ReduceCase> {};

TEST_P(ReduceColoursCases, RepaintsAndReports) {
  const ReduceCase& c = GetParam();
  // T background; A appears once, B twice, C three times, D four times: the census order is
  // A, B, C, D.
  const std::vector<std::pair<char, Pixel>> palette = {{'T', Rgb(255, 255, 255)},
                                                       {'A', Rgb(10, 0, 0)},
                                                       {'B', Rgb(40, 0, 0)},
                                                       {'C', Rgb(100, 0, 0)},
                                                       {'D', Rgb(200, 0, 0)}};
  PrepareCensus(PictureFromRows(c.rows, palette));
  ScriptedTerminal terminal;
  UseTerminal(&terminal);
  JobOptions = {};
  JobOptions.needleCount = c.needles;
  ReduceColours();
  EXPECT_EQ(NeedlesUsed(), c.needlesAfter);
  EXPECT_EQ(JobOptions.needleCount, c.needles);
  TestPicture expected = PictureFromRows(c.rowsAfter, palette);
  TestPicture actual = PictureInRaster();
  EXPECT_TRUE(actual.pixels == expected.pixels);
  EXPECT_EQ(terminal.transcript(), c.transcript);
  EXPECT_EQ(terminal.pauses(), std::vector<int>{100});
  EXPECT_EQ(TransparentColour, Rgb(255, 255, 255));
}

const char* const kTableMessage = "Redukuji počet barev v tabulce...\n";
const char* const kPictureMessage = "Redukuji počet barev v obrázku...\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReduceColoursCases,
    testing::Values(
        // Four colours, five needles: nothing repainted, no progress line.
        ReduceCase{"more_needles",
                   {"TABD", "BCCD", "CDDT"},
                   5,
                   4,
                   {"TABD", "BCCD", "CDDT"},
                   std::string(kTableMessage) + kPictureMessage},
        ReduceCase{"as_many_needles",
                   {"TABD", "BCCD", "CDDT"},
                   4,
                   4,
                   {"TABD", "BCCD", "CDDT"},
                   std::string(kTableMessage) + kPictureMessage},
        // N = 4, k = 2: rows 0 (A) and 2 (C). B (40) is nearer A (10) than C (100); D takes C.
        ReduceCase{"two_needles",
                   {"TABD", "BCCD", "CDDT"},
                   2,
                   2,
                   {"TAAC", "ACCC", "CCCT"},
                   std::string(kTableMessage) + kPictureMessage + "\r0 %\r50 %\r100 %\n"},
        // k = 1: every colour becomes A.
        ReduceCase{"one_needle",
                   {"TABD", "BCCD", "CDDT"},
                   1,
                   1,
                   {"TAAA", "AAAA", "AAAT"},
                   std::string(kTableMessage) + kPictureMessage + "\r0 %\r50 %\r100 %\n"}),
    [](const testing::TestParamInfo<ReduceCase>& testInfo) {
      return std::string(testInfo.param.name);
    });

// ---- nearest palette entry: ties and the largest channel difference ----

struct NearestCase {
  Pixel colour;
  std::vector<Pixel> palette;
  int32_t entry;
};

class NearestEntry : public testing::TestWithParam<NearestCase> {};

TEST_P(NearestEntry, SmallestLargestDifferenceLowestIndex) {
  const NearestCase& c = GetParam();
  EXPECT_EQ(NearestPaletteEntry(c.colour, c.palette.data(), static_cast<int32_t>(c.palette.size())),
            c.entry);
  // The tolerance passes agree.
  TestPicture picture(2, 1, Rgb(1, 2, 3));
  picture.at(1, 0) = c.colour;
  PutPicture(picture);
  TransparentColour = Raster[0][0];
  LiteralRemap(c.palette.data(), static_cast<int32_t>(c.palette.size()));
  EXPECT_EQ(Raster[0][1], c.palette[c.entry]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NearestEntry,
    testing::Values(
        // Both differ by 10: the lower index wins.
        NearestCase{Rgb(100, 100, 100), {Rgb(90, 100, 100), Rgb(110, 100, 100)}, 0},
        // Largest differences 200 and 120.
        NearestCase{Rgb(0, 0, 0), {Rgb(200, 10, 10), Rgb(120, 120, 120)}, 1},
        // Sum of differences would pick entry 0; the largest one picks entry 1.
        NearestCase{Rgb(0, 0, 0), {Rgb(50, 0, 0), Rgb(30, 30, 30)}, 1},
        // Its own colour at a later index.
        NearestCase{Rgb(5, 6, 7), {Rgb(5, 6, 8), Rgb(5, 6, 7)}, 1},
        // As far as can be: difference 255 for every entry, the first one.
        NearestCase{Rgb(255, 0, 255), {Rgb(0, 255, 0), Rgb(0, 0, 0), Rgb(255, 255, 255)}, 0},
        // A tie that the blue channel breaks against a later entry.
        NearestCase{
            Rgb(128, 128, 128), {Rgb(128, 128, 0), Rgb(0, 128, 128), Rgb(128, 100, 128)}, 2}));

// ---- the fast repainting against the tolerance passes on generated pictures ----

TEST(RemapPicture, SamePixelsAsTheTolerancePasses) {
  std::mt19937 random(5);
  struct Shape {
    int width, height, colours, needles;
    double runChance;
  };
  const Shape shapes[] = {{64, 48, 4096 / 4, 16, 0.0},
                          {97, 31, 300, 7, 0.5},
                          {50, 50, 17, 16, 0.8},
                          {33, 65, 2000, 1, 0.2},
                          {128, 128, 4000, 11, 0.0}};
  for (const Shape& shape : shapes) {
    for (int round = 0; round < 3; ++round) {
      std::vector<Pixel> colours = DistinctColours(shape.colours, Rgb(0, 0, 0), random);
      // Some colours close together, so that ties and near ties occur.
      for (size_t i = 0; i + 1 < colours.size(); i += 5) {
        colours[i + 1] = colours[i];
        colours[i + 1].red = static_cast<uint8_t>(colours[i].red ^ 1);
      }
      TestPicture picture =
          RandomPicture(shape.width, shape.height, colours, shape.runChance, random);
      PrepareCensus(picture);
      ScriptedTerminal terminal;
      UseTerminal(&terminal);
      JobOptions = {};
      JobOptions.needleCount = shape.needles;
      ReduceColours();
      TestPicture fast = PictureInRaster();

      PutPicture(picture);
      TransparentColour = Raster[0][0];
      LiteralRemap(NeedlePalette, NeedlesUsed());
      TestPicture literal = PictureInRaster();
      ASSERT_TRUE(fast.pixels == literal.pixels)
          << shape.width << "x" << shape.height << " round " << round;
    }
  }
}

}  // namespace
