#include "image/isolated_pixels.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "run/console.h"
#include "support/literal_reference.h"
#include "support/prep_fixture.h"
#include "support/scripted_terminal.h"

namespace {

const std::vector<std::pair<char, Pixel>> kColours = {{'.', Rgb(255, 255, 255)},
                                                      {'P', Rgb(200, 0, 0)},
                                                      {'Q', Rgb(0, 200, 0)},
                                                      {'R', Rgb(0, 0, 200)},
                                                      {'S', Rgb(200, 0, 1)}};

std::vector<std::string> RowsInRaster() {
  std::vector<std::string> rows;
  for (int y = 0; y < BmpHeader.biHeight; ++y) {
    std::string row;
    for (int x = 0; x < BmpHeader.biWidth; ++x) {
      char c = '?';
      for (const auto& [name, colour] : kColours) {
        if (Raster[y][x] == colour) c = name;
      }
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

struct CleanupCase {
  const char* name;
  char mode;
  std::vector<std::string> before;
  std::vector<std::string> after;
};

class Cleanup : public testing::TestWithParam<CleanupCase> {};

TEST_P(Cleanup, InPlaceInScanOrder) {
  const CleanupCase& c = GetParam();
  PutPicture(PictureFromRows(c.before, kColours));
  ScriptedTerminal terminal;
  UseTerminal(&terminal);
  CleanIsolatedPixels(static_cast<IsolatedPixelMode>(c.mode));
  EXPECT_EQ(RowsInRaster(), c.after);
  // The message without its line end: the driver ends the line after the work.
  EXPECT_EQ(terminal.transcript(), "Odstraňuji/nahrazuji 1 pixelové segmenty...");
  ASSERT_EQ(terminal.shown().size(), 1u);
  EXPECT_EQ(terminal.shown()[0].colour, kColourStage);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cleanup,
    testing::Values(
        // P takes Q from the right; Q then has a twin and stays.
        CleanupCase{"row_replace", 'B', {".PQ"}, {".QQ"}},
        // P goes first, then Q is alone on background and goes too.
        CleanupCase{"row_remove", 'O', {".PQ"}, {"..."}},
        CleanupCase{"inside_area_replace", 'B', {".QQQ", "QQPQ", "QQQQ"}, {".QQQ", "QQQQ", "QQQQ"}},
        CleanupCase{"inside_area_remove", 'O', {".QQQ", "QQPQ", "QQQQ"}, {".QQQ", "QQ.Q", "QQQQ"}},
        CleanupCase{
            "on_background_replace", 'B', {"....", ".P..", "...."}, {"....", "....", "...."}},
        CleanupCase{
            "on_background_remove", 'O', {"....", ".P..", "...."}, {"....", "....", "...."}},
        // Touching at a corner only is not isolated.
        CleanupCase{
            "corner_twins_replace", 'B', {"....", ".P..", "..P."}, {"....", ".P..", "..P."}},
        CleanupCase{"corner_twins_remove", 'O', {"....", ".P..", "..P."}, {"....", ".P..", "..P."}},
        // Upper-left is background, up is R: R wins over the Q all around.
        CleanupCase{"first_non_background_neighbour",
                    'B',
                    {"..RR", ".QPQ", ".QQQ"},
                    {"..RR", ".QRQ", ".QQQ"}},
        // One channel apart is another colour.
        CleanupCase{"one_channel_apart", 'B', {".PP", ".PS", ".PP"}, {".PP", ".PP", ".PP"}},
        // Corner pixel: three neighbours; the bottom-right S has only Q around it.
        CleanupCase{"corner_pixel", 'B', {".QQ", "QQQ", "QQS"}, {".QQ", "QQQ", "QQQ"}},
        // Edge pixel: a P on the top edge with five neighbours, none of them P.
        CleanupCase{"edge_pixel", 'O', {".QPQ", "QQQQ"}, {".Q.Q", "QQQQ"}},
        // P is the background here. Q takes R; R then has a twin on its left and stays; the
        // last Q takes R too.
        CleanupCase{"changed_pixel_counts_with_new_colour", 'B', {"PQRQ"}, {"PRRR"}},
        CleanupCase{"background_never_changes", 'O', {"P.", ".P"}, {"P.", ".P"}},
        CleanupCase{"single_pixel_picture", 'B', {"P"}, {"P"}},
        CleanupCase{"one_column", 'B', {".", "P", "Q", "."}, {".", "Q", "Q", "."}}),
    [](const testing::TestParamInfo<CleanupCase>& testInfo) {
      return std::string(testInfo.param.name);
    });

TEST(Cleanup, NeighboursOutsideThePictureAreNeverRead) {
  // A P pixel on the right and bottom edges, with P beyond the picture in the Raster.
  PutPicture(PictureFromRows({".QQ", "QQP"}, kColours));
  Raster[1][3] = kColours[1].second;
  Raster[2][2] = kColours[1].second;
  Raster[2][1] = kColours[1].second;
  ScriptedTerminal terminal;
  UseTerminal(&terminal);
  CleanIsolatedPixels(IsolatedPixelMode::Remove);
  EXPECT_EQ(RowsInRaster(), (std::vector<std::string>{".QQ", "QQ."}));
  EXPECT_EQ(Raster[1][3], kColours[1].second);
}

TEST(Cleanup, SamePixelsAsTheBoundsCheckedScan) {
  std::mt19937 random(21);
  struct Shape {
    int width, height, colours;
    double runChance;
  };
  const Shape shapes[] = {{1, 1, 2, 0.0},    {1, 40, 3, 0.3},   {40, 1, 3, 0.3},
                          {2, 2, 2, 0.0},    {37, 23, 2, 0.5},  {64, 64, 4, 0.6},
                          {50, 70, 30, 0.2}, {100, 100, 8, 0.9}};
  for (const Shape& shape : shapes) {
    for (char mode : {'B', 'O'}) {
      for (int round = 0; round < 4; ++round) {
        std::vector<Pixel> colours = DistinctColours(shape.colours, Rgb(1, 1, 1), random);
        TestPicture picture =
            RandomPicture(shape.width, shape.height, colours, shape.runChance, random);
        PutPicture(picture);
        ScriptedTerminal terminal;
        UseTerminal(&terminal);
        CleanIsolatedPixels(static_cast<IsolatedPixelMode>(mode));
        TestPicture fast = PictureInRaster();
        Pixel fastTrace = TraceColour;
        PutPicture(picture);
        LiteralCleanIsolatedPixels(mode);
        ASSERT_TRUE(fast.pixels == PictureInRaster().pixels)
            << shape.width << "x" << shape.height << " mode " << mode << " round " << round;
        ASSERT_EQ(fastTrace, TraceColour);
      }
    }
  }
}

}  // namespace
