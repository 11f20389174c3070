#include "image/cell_resample.h"

#include <gtest/gtest.h>

#include <vector>

#include "image/picture_reader.h"
#include "image/raster.h"

namespace {

Pixel Rgb(uint8_t r, uint8_t g, uint8_t b) { return Pixel{b, g, r}; }

// Resamples w x h RGBA pixels into the grid.
void Resample(const std::vector<uint8_t>& rgba, int w, int h, CellGrid grid) {
  ResetPicture();
  CellResampler cells(grid);
  const PictureScan scan = ScanPicturePixels(rgba.data(), w, h, cells);
  ASSERT_TRUE(scan.ok) << scan.error;
}

std::vector<uint8_t> Picture(int w, int h, uint32_t (*colour)(int x, int y)) {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t c = colour(x, y);
      for (int shift : {16, 8, 0, 24}) rgba.push_back(static_cast<uint8_t>(c >> shift));
    }
  }
  return rgba;
}

struct GridCase {
  int pictureW, pictureH, widthMm, heightMm, cellMm;
  CellGrid grid;
};

class GridForSize_ : public testing::TestWithParam<GridCase> {};

TEST_P(GridForSize_, KeepsTheProportionsInsideTheGivenSize) {
  const GridCase& c = GetParam();
  EXPECT_EQ(GridForSize(c.pictureW, c.pictureH, c.widthMm, c.heightMm, c.cellMm), c.grid);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, GridForSize_,
    testing::Values(GridCase{800, 600, 120, 0, 2, {60, 45}},    // width alone
                    GridCase{800, 600, 0, 90, 2, {60, 45}},     // height alone
                    GridCase{800, 600, 120, 30, 2, {20, 15}},   // both: the height limits
                    GridCase{600, 800, 130, 180, 2, {65, 87}},  // both: the width limits
                    GridCase{4032, 3024, 130, 180, 1, {130, 98}},
                    GridCase{1, 1000, 10, 0, 2, {5, 5000}},  // may exceed the Raster
                    GridCase{1000, 1, 3, 0, 4, {1, 1}}));    // never below one cell

TEST(CellResampler, AveragesInLinearLight) {
  // Black and white columns, two cells wide each: a cell of one of each is the light of half.
  Resample(Picture(4, 2, [](int x, int) -> uint32_t { return x % 2 ? 0xFFFFFFFF : 0xFF000000; }), 4,
           2, CellGrid{2, 1});
  EXPECT_EQ(Raster[0][0], Rgb(188, 188, 188));  // not 128: that would be too dark
  EXPECT_EQ(Raster[0][1], Rgb(188, 188, 188));
}

TEST(CellResampler, SharesColumnsAndRowsThatCrossACellBorder) {
  // Three columns into two cells: the middle one counts half in each.
  Resample(Picture(3, 3, [](int x, int) -> uint32_t { return x == 0 ? 0xFFFF0000 : 0xFF0000FF; }),
           3, 3, CellGrid{2, 2});
  EXPECT_GT(Raster[0][0].red, Raster[0][0].blue);  // two thirds red
  EXPECT_EQ(Raster[0][1], Rgb(0, 0, 255));
  EXPECT_EQ(Raster[1][0], Raster[0][0]);
}

TEST(CellResampler, ACellLessThanHalfOpaqueIsBackground) {
  // In each cell of four pixels: 1, 2 and 3 of them opaque.
  Resample(Picture(6, 2,
                   [](int x, int y) -> uint32_t {
                     const int opaque = x / 2 + 1;
                     return (x % 2) + 2 * y < opaque ? 0xFF102030 : 0x00FFFFFF;
                   }),
           6, 2, CellGrid{3, 1});
  EXPECT_EQ(CellTransparent[0][0], 1);
  EXPECT_EQ(CellTransparent[0][1], 0);
  EXPECT_EQ(CellTransparent[0][2], 0);
  EXPECT_EQ(Raster[0][1], Rgb(0x10, 0x20, 0x30));  // transparent pixels add no colour
}

TEST(CellResampler, ASmallPictureIsEnlargedByRepeatingItsPixels) {
  Resample(
      Picture(2, 2, [](int x, int y) -> uint32_t { return (x + y) % 2 ? 0xFFFF0000 : 0xFF00FF00; }),
      2, 2, CellGrid{6, 4});
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(Raster[y][x], (x / 3 + y / 2) % 2 ? Rgb(255, 0, 0) : Rgb(0, 255, 0))
          << x << "," << y;
    }
  }
}

TEST(CellResampler, OneCellOfAWholePictureIsItsMean) {
  Resample(Picture(5, 7, [](int, int) -> uint32_t { return 0xFF4080C0; }), 5, 7, CellGrid{1, 1});
  EXPECT_EQ(Raster[0][0], Rgb(0x40, 0x80, 0xC0));
}

TEST(LinearLight, EveryValueComesBackExactly) {
  for (int v = 0; v < 256; ++v)
    EXPECT_EQ(Linear16ToSrgb(SrgbToLinear16(static_cast<uint8_t>(v))), v);
}

}  // namespace
