/*
 * Synthetic pictures go through the photo colour reduction, and the tests check which needles it
 * picks and how it repaints the cells. The picture lives in the global Raster and CellTransparent,
 * so a test fills them with Cells, calls QuantizePhoto or FixPhotoBackground, and reads the result
 * back from Raster. That call overwrites its own input, so a second run needs a fresh fill.
 */
#include "convert/photo_colours.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "design/threads/ciede2000.h"
#include "design/threads/thread_chart.h"
#include "image/cell_resample.h"
#include "image/raster.h"

namespace {

// Pixel lists blue first, so the arguments are turned round here.
Pixel Rgb(uint8_t r, uint8_t g, uint8_t b) { return Pixel{b, g, r}; }

// A width x height grid of cells, all opaque unless `transparent` says otherwise.
void Cells(int w, int h, Pixel (*colour)(int x, int y), bool (*transparent)(int, int) = nullptr) {
  ResetPicture();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Raster[y][x] = colour(x, y);
      CellTransparent[y][x] = transparent != nullptr && transparent(x, y);
    }
  }
}

std::set<uint32_t> StitchedColours(int w, int h) {
  std::set<uint32_t> colours;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // A cell painted in the background colour counts as unstitched, whatever it held before.
      if (!(Raster[y][x] == BackgroundColour())) colours.insert(PixelKey(Raster[y][x]));
    }
  }
  return colours;
}

// A soft blue-to-green gradient (many colours) with a small red dot of 3 x 3 cells.
Pixel GradientWithDot(int x, int y) {
  if (x >= 30 && x < 33 && y >= 10 && y < 13) return Rgb(220, 20, 30);
  // Over 64 x 48 cells red runs from 40 to 103, green from 90 to 184 and blue from 190 down to
  // 127, so no channel wraps at 8 bits.
  return Rgb(static_cast<uint8_t>(40 + x), static_cast<uint8_t>(90 + y * 2),
             static_cast<uint8_t>(190 - x));
}

Pixel TwoColours(int x, int) { return x < 20 ? Rgb(12, 34, 56) : Rgb(200, 180, 10); }

TEST(QuantizePhoto, ARareStrongColourKeepsItsNeedle) {
  for (int needles : {2, 4, 8}) {
    Cells(64, 48, GradientWithDot);
    const PhotoColours chosen =
        QuantizePhoto(64, 48, needles, BackgroundChoice{BackgroundMode::None, {}}, nullptr);
    EXPECT_LE(chosen.needles.size(), static_cast<size_t>(needles));
    const Lab red = SrgbToLab(220, 20, 30);
    double nearest = 1e9;
    for (const Pixel& p : chosen.needles)
      nearest = std::min(nearest, DeltaE2000(red, SrgbToLab(p.red, p.green, p.blue)));
    EXPECT_LT(nearest, 1.0) << needles << " needles";
    // Cell (31, 11) is the middle of the dot: 9 cells among 3072 must come through unblended, even
    // with two needles.
    EXPECT_EQ(Raster[11][31], Rgb(220, 20, 30));
  }
}

TEST(QuantizePhoto, TwoColoursStayExactAndEveryCellIsStitchedWithoutBackground) {
  Cells(40, 10, TwoColours);
  const PhotoColours chosen =
      QuantizePhoto(40, 10, 16, BackgroundChoice{BackgroundMode::None, {}}, nullptr);
  EXPECT_EQ(StitchedColours(40, 10),
            (std::set<uint32_t>{PixelKey(Rgb(12, 34, 56)), PixelKey(Rgb(200, 180, 10))}));
  EXPECT_EQ(chosen.stitchedCells, 400);
  EXPECT_TRUE(FixedBackground.fixed);
}

TEST(QuantizePhoto, TheCornerColourIsBackgroundAndTakesNoNeedle) {
  Cells(40, 10, TwoColours);
  // The default choice takes the dark left side as background, which leaves the single needle to
  // the right half, 20 x 10 = 200 cells.
  const PhotoColours chosen = QuantizePhoto(40, 10, 1, BackgroundChoice{}, nullptr);
  EXPECT_EQ(chosen.needles.size(), 1u);
  EXPECT_EQ(StitchedColours(40, 10), std::set<uint32_t>{PixelKey(Rgb(200, 180, 10))});
  EXPECT_EQ(chosen.stitchedCells, 200);
}

TEST(QuantizePhoto, TheSamePictureGivesTheSameCells) {
  std::vector<Pixel> first;
  for (int run = 0; run < 2; ++run) {
    Cells(64, 48, GradientWithDot);
    QuantizePhoto(64, 48, 6, BackgroundChoice{}, nullptr);
    std::vector<Pixel> cells;
    for (int y = 0; y < 48; ++y) cells.insert(cells.end(), Raster[y], Raster[y] + 64);
    if (run == 0)
      first = cells;
    else
      EXPECT_TRUE(first == cells);
  }
}

TEST(QuantizePhoto, FromAChartTheNeedlesAreItsThreads) {
  const ThreadChart* chart = BuiltInChart("brother");
  ASSERT_NE(chart, nullptr);
  Cells(64, 48, GradientWithDot);
  const PhotoColours chosen =
      QuantizePhoto(64, 48, 5, BackgroundChoice{BackgroundMode::None, {}}, chart);
  ASSERT_EQ(chosen.threads.size(), chosen.needles.size());
  std::set<uint32_t> threadColours;
  for (size_t i = 0; i < chosen.threads.size(); ++i) {
    const Thread& t = chart->threads[chosen.threads[i]];
    EXPECT_EQ(chosen.needles[i], Rgb(t.r, t.g, t.b));
    threadColours.insert(PixelKey(Rgb(t.r, t.g, t.b)));
  }
  // Equality works both ways: no stitched cell has a colour outside the chosen threads, and each
  // chosen thread colour is used by some cell.
  EXPECT_EQ(StitchedColours(64, 48), threadColours);
}

TEST(FixPhotoBackground, AGivenColourMakesTheNearestPictureColourBackground) {
  Cells(40, 10, TwoColours);
  // The given colour is in neither half but lies nearer to (200, 180, 10), so here the right half
  // is cleared and the dark one stays.
  FixPhotoBackground(40, 10, BackgroundChoice{BackgroundMode::Colour, Rgb(250, 200, 0)});
  EXPECT_EQ(StitchedColours(40, 10), std::set<uint32_t>{PixelKey(Rgb(12, 34, 56))});
}

}  // namespace
