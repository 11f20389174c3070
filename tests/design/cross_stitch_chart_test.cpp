/*
 * Checks the way from a prepared picture to a cross-stitch chart: needles are matched to floss and
 * given symbols, stitches are turned into skeins, and the grid is cut into overlapping pages. The
 * key tests build one-row pictures by hand, one of them from colours looked up in the floss table,
 * so that the expected match is exact. Skeins and page splits are table driven, with cases on both
 * sides of a rounding point.
 */
#include "design/cross_stitch_chart.h"

#include <gtest/gtest.h>

#include <set>

#include "design/chart_pictures.h"

namespace {

// The reference points into chart.threads, so the chart must outlive it. An unknown code throws,
// which fails the test with the code in the message.
const Thread& FlossOf(const ThreadChart& chart, const std::string& code) {
  for (const Thread& t : chart.threads) {
    if (t.code == code) return t;
  }
  throw std::runtime_error("no floss " + code);
}

TEST(FlossTables, DmcAndAnchorAreBuiltInWithTheirBrands) {
  ASSERT_NE(BuiltInFloss("dmc"), nullptr);
  ASSERT_NE(BuiltInFloss("anchor"), nullptr);
  EXPECT_EQ(BuiltInFloss("dmc")->threads.size(), 490u);
  EXPECT_EQ(BuiltInFloss("anchor")->threads.size(), 442u);
  EXPECT_EQ(BuiltInFlossBrand("dmc"), "DMC");
  EXPECT_EQ(BuiltInFlossBrand("anchor"), "Anchor");
  EXPECT_EQ(BuiltInFloss("brother"), nullptr);
  const Thread& black = FlossOf(*BuiltInFloss("dmc"), "310");
  EXPECT_EQ(black.name, "Black");
}

// Symbols a stitcher tells apart: enough of them, each one character, none twice.
TEST(ChartSymbols, AtLeastFortyDistinctSingleCharacters) {
  const auto symbols = ChartSymbols();
  EXPECT_GE(symbols.size(), 40u);
  std::set<std::string_view> distinct(symbols.begin(), symbols.end());
  EXPECT_EQ(distinct.size(), symbols.size());
  for (std::string_view s : symbols) {
    const unsigned char lead = static_cast<unsigned char>(s[0]);
    // The first byte of a UTF-8 character gives its length, for example 0xE2 means 3 bytes, so an
    // equal size shows that the symbol is one code point.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    EXPECT_EQ(s.size(), length) << s;
  }
}

PreparedPicture Row(std::vector<int8_t> cells, std::vector<ThreadColour> needles) {
  PreparedPicture p;
  // The width has to be read before `cells` is moved from.
  p.width = static_cast<int32_t>(cells.size());
  p.height = 1;
  p.cells = std::move(cells);
  p.needles = std::move(needles);
  return p;
}

// The most used colour gets the simplest symbol; an unused needle is not in the key; a
// floss's own colour matches it at ΔE 0.
TEST(CrossStitchKey, MostUsedFirstUnusedLeftOutExactFlossAtZero) {
  const ThreadChart& dmc = *BuiltInFloss("dmc");
  const Thread& red = FlossOf(dmc, "666");
  const Thread& blue = FlossOf(dmc, "797");
  // Needle 1 has 3 cells, needle 0 has 2, needle 3 has 1 and needle 2 none; -1 is background, so 7
  // cells give 6 stitches.
  const PreparedPicture p =
      Row({1, 0, 1, 1, -1, 0, 3},
          {{red.r, red.g, red.b}, {blue.r, blue.g, blue.b}, {0, 200, 0}, {250, 250, 0}});
  const CrossStitchKey key = MakeCrossStitchKey(p, dmc, "DMC", {});
  ASSERT_EQ(key.colours.size(), 3u);
  EXPECT_EQ(key.colours[0].needle, 1);
  EXPECT_EQ(key.colours[0].symbol, ChartSymbols()[0]);
  EXPECT_EQ(key.colours[0].floss.code, "797");
  EXPECT_EQ(key.colours[0].deltaE, 0);
  EXPECT_EQ(key.colours[0].stitches, 3);
  EXPECT_EQ(key.colours[1].needle, 0);
  EXPECT_EQ(key.colours[1].symbol, ChartSymbols()[1]);
  EXPECT_EQ(key.colours[2].needle, 3);
  // The way back from needle to key entry: needle 0 is entry 1, and the unused needle 2 gets -1.
  EXPECT_EQ(key.entryOfNeedle, (std::vector<int>{1, 0, -1, 2}));
  EXPECT_EQ(key.stitches, 6);
  EXPECT_EQ(FlossLabel(key.brand, key.colours[0].floss), "DMC 797");
}

// Two needles on one floss keep their own symbols, the later one noting the earlier.
TEST(CrossStitchKey, TwoNeedlesOnOneFlossStayTwoSymbols) {
  const PreparedPicture p = Row({0, 0, 1}, {{0, 0, 0}, {2, 2, 2}});
  const CrossStitchKey key = MakeCrossStitchKey(p, *BuiltInFloss("dmc"), "DMC", {});
  ASSERT_EQ(key.colours.size(), 2u);
  EXPECT_EQ(key.colours[0].floss.code, key.colours[1].floss.code);
  EXPECT_NE(key.colours[0].symbol, key.colours[1].symbol);
  EXPECT_EQ(key.colours[0].sameFlossAs, -1);
  EXPECT_EQ(key.colours[1].sameFlossAs, 0);
}

struct SkeinCase {
  int64_t stitches;
  int count, strands;
  int64_t skeins;
};
class Skeins : public ::testing::TestWithParam<SkeinCase> {};

// (2 sqrt 2 + 2) x 25.4 / count mm a strand per cross, x strands x stitches x 1.1, in 48 m of
// strand a skein, rounded up.
TEST_P(Skeins, ThreadOfTheCrossesPlusTenPercentInWholeSkeins) {
  const SkeinCase c = GetParam();
  EXPECT_EQ(SkeinsNeeded(c.stitches, c.count, c.strands), c.skeins);
}
// At count 14 with 2 strands a cross takes about 8.76 x 2 x 1.1 = 19.27 mm, and 48000 / 19.27 is
// about 2490.6, so stitch 2491 opens a second skein. No stitches need no skein.
INSTANTIATE_TEST_SUITE_P(Table, Skeins,
                         ::testing::Values(SkeinCase{0, 14, 2, 0}, SkeinCase{1, 14, 2, 1},
                                           SkeinCase{2490, 14, 2, 1}, SkeinCase{2491, 14, 2, 2},
                                           SkeinCase{1000, 18, 6, 1}, SkeinCase{10000, 11, 3, 8}));

struct SplitCase {
  int32_t width, height, columns, rows;
  size_t across, down;
};
class Split : public ::testing::TestWithParam<SplitCase> {};

// The parts cover the chart, each fits a page, neighbours share exactly the overlap, row of
// pages after row of pages.
TEST_P(Split, PartsCoverTheChartWithTheOverlapBetweenNeighbours) {
  const SplitCase c = GetParam();
  const std::vector<ChartPart> parts = SplitChart(c.width, c.height, c.columns, c.rows);
  ASSERT_EQ(parts.size(), c.across * c.down);
  for (size_t i = 0; i < parts.size(); ++i) {
    const ChartPart& p = parts[i];
    const size_t col = i % c.across, row = i / c.across;
    EXPECT_LE(p.x1 - p.x0, c.columns);
    EXPECT_LE(p.y1 - p.y0, c.rows);
    // Comparing the two conditions checks both directions: the first column starts at 0 and no
    // other one does.
    EXPECT_EQ(p.x0 == 0, col == 0);
    EXPECT_EQ(p.y0 == 0, row == 0);
    EXPECT_EQ(p.x1 == c.width, col + 1 == c.across);
    EXPECT_EQ(p.y1 == c.height, row + 1 == c.down);
    if (col > 0) {
      EXPECT_EQ(parts[i - 1].x1 - p.x0, kChartOverlap);
      EXPECT_EQ(parts[i - 1].y0, p.y0);
    }
    if (row > 0) {
      EXPECT_EQ(parts[i - c.across].y1 - p.y0, kChartOverlap);
    }
  }
}
// The page counts follow from an overlap of 3 cells: two pages of 71 columns cover 2 x 71 - 3 =
// 139, so a width of 140 needs a third.
INSTANTIATE_TEST_SUITE_P(
    Table, Split,
    ::testing::Values(SplitCase{1, 1, 71, 100, 1, 1}, SplitCase{71, 100, 71, 100, 1, 1},
                      SplitCase{72, 101, 71, 100, 2, 2}, SplitCase{300, 200, 71, 100, 5, 3},
                      SplitCase{300, 300, 71, 100, 5, 4}, SplitCase{139, 10, 71, 100, 2, 1},
                      SplitCase{140, 10, 71, 100, 3, 1}));

TEST(ChartPart, NamedAsAPageNamesIt) {
  // The part holds x0, x1, y0, y1 counted from 0 with the ends left out; the name counts from 1
  // with both ends included, so columns 40 to 100 read 41-100.
  EXPECT_EQ(ChartPartName({40, 100, 0, 60}), "řádky 1-60, sloupce 41-100");
  // An empty chart still gives one part, with no cells in it.
  EXPECT_EQ(SplitChart(0, 0, 71, 101), (std::vector<ChartPart>{{0, 0, 0, 0}}));
}

TEST(LightTint, LightEnoughForABlackSymbol) {
  EXPECT_EQ(LightTint({255, 255, 255}), (ThreadColour{255, 255, 255}));
  const ThreadColour black = LightTint({0, 0, 0});
  // Even black must be lifted to 160 or more, while staying grey; a tinted red must still have
  // more red than green.
  EXPECT_GE(black.r, 160);
  EXPECT_EQ(black.r, black.g);
  const ThreadColour red = LightTint({200, 0, 0});
  EXPECT_GT(red.r, red.g);
}

}  // namespace
