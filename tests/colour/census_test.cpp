/*
 * Runs the colour count and its sort on small, full-size and random pictures and checks the
 * resulting table, totals and console text. Each picture goes into the Raster first; the count
 * then leaves its result in the globals ColourCensus, colourCount, pointCount and
 * TransparentColour, which the tests read back before the next run overwrites them. Small cases
 * compare with rows worked out by hand. Random ones compare with a plain reference implementation
 * run on the same input, where the order of equal counts matters as much as the counts.
 */
#include "colour/census.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "run/console.h"
#include "support/literal_reference.h"
#include "support/prep_fixture.h"
#include "support/scripted_terminal.h"

namespace {

const std::string kCountMessage =
    "Zjišťuji počet různých barev... (průhledná barva je na pozici 0,0)\n";
// Follows the counting line only when the picture is accepted; a refused picture ends before it.
const std::string kSortMessage = "Třídím tabulku barev...\n";

// Summary(2, 5) gives "Počet různých odstínů: 2 (5 bodů)" and a line end.
std::string Summary(int colours, int points) {
  return "Počet různých odstínů: " + std::to_string(colours) + " (" + std::to_string(points) +
         " bodů)\n";
}

struct Counted {
  bool ok = false;
  std::string error;  // the message that ends the run, when not ok
  std::string transcript;
  std::vector<ScriptedTerminal::Shown> shown;
};

// Expects the picture to be in the Raster already. Each call uses a fresh terminal, so the
// transcript holds this run alone, and the results are copied out because that terminal is local.
Counted Count() {
  ScriptedTerminal terminal;
  UseTerminal(&terminal);
  Counted result;
  const CensusResult census = CountColours();
  result.ok = census.ok;
  result.error = census.error.c_str();
  result.transcript = terminal.transcript();
  result.shown = terminal.shown();
  return result;
}

// Copies just the first colourCount entries, so rows left further on by an earlier, larger census
// don't disturb a comparison.
std::vector<CensusEntry> Rows() {
  return std::vector<CensusEntry>(ColourCensus, ColourCensus + colourCount);
}

// Compares position by position, so the same rows in another order are unequal. The size check
// comes first because the loop indexes both vectors by the length of a.
bool SameRows(const std::vector<CensusEntry>& a, const std::vector<CensusEntry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].red != b[i].red || a[i].green != b[i].green || a[i].blue != b[i].blue ||
        a[i].count != b[i].count) {
      return false;
    }
  }
  return true;
}

std::string Describe(const std::vector<CensusEntry>& rows) {
  std::ostringstream text;
  for (const CensusEntry& r : rows) {
    // The channels are bytes, which a stream would print as characters; int{} makes them numbers,
    // as in (254,0,0)x2.
    text << "(" << int{r.red} << "," << int{r.green} << "," << int{r.blue} << ")x" << r.count
         << " ";
  }
  return text.str();
}

// Stands at the top left of every picture drawn with these letters, which makes it the background
// that the census leaves out.
const Pixel kT = Rgb(255, 255, 255);
const Pixel kA = Rgb(255, 0, 0);
const Pixel kB = Rgb(254, 0, 0);  // one channel apart from A
const Pixel kC = Rgb(0, 0, 255);
const Pixel kD = Rgb(0, 128, 0);
const Pixel kE = Rgb(1, 2, 3);

struct CensusCase {
  // Becomes part of the test's name, so it has to be unique in its list and use only letters,
  // digits and underscores.
  const char* name;
  std::vector<std::string> rows;
  // The expected table in ascending order of count, without the background.
  std::vector<CensusEntry> sorted;
  // The sum of the counts in sorted, for example 2 + 3 = 5 for three_by_two.
  int points;
};

class CensusCases : public testing::TestWithParam<CensusCase> {};

TEST_P(CensusCases, CountsSortsAndSums) {
  const CensusCase& c = GetParam();
  PutPicture(
      PictureFromRows(c.rows, {{'T', kT}, {'A', kA}, {'B', kB}, {'C', kC}, {'D', kD}, {'E', kE}}));
  Counted run = Count();
  EXPECT_TRUE(run.ok);
  EXPECT_TRUE(SameRows(Rows(), c.sorted)) << Describe(Rows());
  EXPECT_EQ(pointCount, c.points);
  EXPECT_EQ(run.transcript,
            kCountMessage + kSortMessage + Summary(static_cast<int>(c.sorted.size()), c.points));
  EXPECT_EQ(TransparentColour, kT);
}

CensusEntry Row(Pixel p, int32_t count) { return CensusEntry{p.red, p.green, p.blue, count}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, CensusCases,
    testing::Values(
        // Before sorting A (3) then B (2); B has fewer pixels and comes first.
        CensusCase{"three_by_two", {"TAB", "BAA"}, {Row(kB, 2), Row(kA, 3)}, 5},
        CensusCase{"one_colour", {"TTT", "TCT", "CCT"}, {Row(kC, 3)}, 3},
        // Background inside the picture is skipped.
        CensusCase{"background_inside", {"TAT", "TTA", "ATT"}, {Row(kA, 3)}, 3},
        // A and B, 7 pixels each, keep their scan order while C (2) and D (1) move past them.
        CensusCase{"equal_counts_stay",
                   {"TAAAABBB", "AAABBBBC", "CDTTTTTT"},
                   {Row(kD, 1), Row(kC, 2), Row(kA, 7), Row(kB, 7)},
                   17},
        // Equal counts met in the order E, C, D.
        CensusCase{"equal_counts_in_scan_order",
                   {"TECD", "DCEA", "AAAA"},
                   {Row(kE, 2), Row(kC, 2), Row(kD, 2), Row(kA, 5)},
                   11}),
    [](const testing::TestParamInfo<CensusCase>& testInfo) {
      return std::string(testInfo.param.name);
    });

TEST(CountColours, OnlyPixelsOfThePictureCount) {
  TestPicture picture(3, 2, kT);
  picture.at(1, 1) = kA;
  PutPicture(picture);
  // Colours outside the width x height corner.
  Raster[0][3] = kC;
  // Raster is indexed by row, then column: row 2 is the first below this two-row picture, as
  // column 3 is the first to its right. Counting either pixel would add a second census row and
  // raise pointCount to 2.
  Raster[2][0] = kD;
  Count();
  EXPECT_TRUE(SameRows(Rows(), {Row(kA, 1)})) << Describe(Rows());
  EXPECT_EQ(pointCount, 1);
}

// The last pixels of a full-size picture are the last bytes of the Raster.
TEST(CountColours, FullSizePictureCountsItsLastPixels) {
  TestPicture picture(kRasterSize, kRasterSize, kT);
  picture.at(kRasterSize - 1, kRasterSize - 1) = kA;
  picture.at(kRasterSize - 2, kRasterSize - 1) = kB;
  // Gives A two pixels against one for B, so B has to sort first although the scan meets A
  // earlier.
  picture.at(kRasterSize - 1, kRasterSize - 2) = kA;
  PutPicture(picture);
  Count();
  EXPECT_TRUE(SameRows(Rows(), {Row(kB, 1), Row(kA, 2)})) << Describe(Rows());
  EXPECT_EQ(pointCount, 3);
}

struct RefusedCase {
  const char* name;
  int colours;  // besides the background; 0 for a plain picture
  bool refused;
  std::string message;
};

class CensusLimits : public testing::TestWithParam<RefusedCase> {};

TEST_P(CensusLimits, RefusesNothingToStitchAndTooManyColours) {
  const RefusedCase& c = GetParam();
  // A fixed seed gives the same pictures on every run.
  std::mt19937 random(11);
  std::vector<Pixel> colours = DistinctColours(c.colours, kT, random);
  // 5000 pixels: one for the background and 4999 for the largest case.
  TestPicture picture(100, 50, kT);
  // Starts at index 1 to keep the background in the corner pixel. Each colour is used once, so the
  // number of points equals the number of colours.
  for (int i = 0; i < c.colours; ++i) picture.pixels[1 + i] = colours[i];
  PutPicture(picture);
  Counted run = Count();
  if (c.refused) {
    // The message is the run's to show: the census shows nothing after its counting line.
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.error, c.message);
    EXPECT_EQ(run.transcript, kCountMessage);
  } else {
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(colourCount, c.colours);
    EXPECT_EQ(run.transcript, kCountMessage + kSortMessage + Summary(c.colours, c.colours));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CensusLimits,
    testing::Values(RefusedCase{"plain", 0, true,
                                "V obrázku je pouze 1 barva a ta je tedy průhledná!"},
                    RefusedCase{"one", 1, false, ""}, RefusedCase{"full_table", 4096, false, ""},
                    RefusedCase{"one_too_many", 4097, true, "V obrázku je více než 4096 barev!"},
                    RefusedCase{"many_too_many", 4999, true, "V obrázku je více než 4096 barev!"}),
    [](const testing::TestParamInfo<RefusedCase>& testInfo) {
      return std::string(testInfo.param.name);
    });

TEST(CountColours, SameRowsAsTheLinearSearch) {
  std::mt19937 random(3);
  struct Shape {
    int width, height, colours;
    double runChance;
  };
  // Few and many colours, noise and runs, close colours (hash neighbours) and the full table.
  const Shape shapes[] = {{40, 30, 2, 0.0},      {64, 64, 50, 0.7},    {200, 100, 4096, 0.0},
                          {128, 128, 4095, 0.3}, {300, 50, 1000, 0.9}, {1, 200, 30, 0.0},
                          {200, 1, 30, 0.0}};
  for (const Shape& shape : shapes) {
    for (int round = 0; round < 3; ++round) {
      std::vector<Pixel> colours = DistinctColours(shape.colours, Rgb(0, 0, 0), random);
      // In this round i = 300 becomes (7, 1, 44). Green and blue together hold all of i, so even
      // 4096 colours stay distinct.
      if (round == 1) {
        // Colours that differ in the low bits only.
        for (int i = 0; i < shape.colours; ++i)
          colours[i] = Rgb(7, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i));
      }
      TestPicture picture =
          RandomPicture(shape.width, shape.height, colours, shape.runChance, random);
      PutPicture(picture);
      LiteralCensusResult literal;
      LiteralCountColours(literal);
      LiteralSortCensus(literal.rows, literal.colourCount);
      Counted run = Count();
      // A reference colour count of 0 stands for a refused picture. Count must refuse it too, and
      // there are then no rows to compare.
      ASSERT_EQ(run.ok, literal.colourCount != 0);
      if (!run.ok) continue;
      std::vector<CensusEntry> expected(literal.rows, literal.rows + literal.colourCount);
      ASSERT_TRUE(SameRows(Rows(), expected))
          << shape.width << "x" << shape.height << " round " << round;
      ASSERT_EQ(pointCount, literal.pointCount);
    }
  }
}

TEST(SortCensus, SameOrderAsTheBubbleSort) {
  std::mt19937 random(8);
  const int sizes[] = {2, 3, 7, 64, 1000, 4096};
  // A maximum of 1 makes all counts equal, so the sort must leave the rows as they were; 3 gives
  // many ties, and 5000000 few.
  const int maxCounts[] = {1, 3, 50, 5000000};
  for (int size : sizes) {
    for (int maxCount : maxCounts) {
      std::uniform_int_distribution<int32_t> count(1, maxCount);
      std::vector<CensusEntry> rows(size);
      for (int i = 0; i < size; ++i) {
        // Red and green hold the row's index, e.g. 1000 as (232, 3, 0), so rows with equal counts
        // remain distinguishable and a swap between them shows.
        rows[i] =
            CensusEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0, count(random)};
      }
      std::vector<CensusEntry> expected = rows;
      LiteralSortCensus(expected.data(), size);
      // SortCensus takes no arguments, so the rows reach it through the globals; Rows() needs
      // colourCount as well.
      colourCount = size;
      for (int i = 0; i < size; ++i) ColourCensus[i] = rows[i];
      SortCensus();
      ASSERT_TRUE(SameRows(Rows(), expected)) << size << " rows, counts up to " << maxCount;
    }
  }
}

}  // namespace
