// Palette indices for PES (Brother) and JEF (Janome) on a table of colours, and the threads
// the readers give for stored indices.
#include "design/threads/palette_match.h"

#include <gtest/gtest.h>

#include <vector>

#include "design/formats/jef_format.h"
#include "design/formats/pes_format.h"

namespace {

struct PaletteCase {
  const char* title;
  std::vector<ThreadColour> colours;  // one per block, in order
  std::vector<int> brother;
  std::vector<int> janome;
};

class PaletteIndex : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteIndex, NearestByCiede2000) {
  std::vector<DesignThread> threads;
  for (ThreadColour c : GetParam().colours) threads.push_back({c, "", "", "", true});
  EXPECT_EQ(PaletteIndices(pes::kChart, threads, pes::kNeverIndices), GetParam().brother);
  EXPECT_EQ(PaletteIndices(jef::kChart, threads, jef::kNeverIndices), GetParam().janome);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, PaletteIndex,
    ::testing::Values(
        // Brother White #f0f0f0 (29), Janome White #ffffff (2).
        PaletteCase{"PureWhite", {{255, 255, 255}}, {29}, {2}},
        PaletteCase{"Black", {{0, 0, 0}}, {20}, {1}},
        // Brother Gray #878787 (39), Janome Gray #889b9b (24).
        PaletteCase{"Grey", {{128, 128, 128}}, {39}, {24}},
        // An exact Brother thread: Blue #0a55a3; Janome's nearest is Ocean Blue #386cae (76).
        PaletteCase{"ExactBrotherBlue", {{0x0A, 0x55, 0xA3}}, {2}, {76}},
        // Two needles of one white: the second takes the next nearest (Warm Gray #d8ccc6,
        // Silver Gray #e5e5e5) so that the machine stops between them; a third goes back.
        PaletteCase{"TwoNeedlesOneThread",
                    {{255, 255, 255}, {254, 254, 254}, {255, 255, 255}},
                    {29, 40, 29},
                    {2, 23, 2}},
        // Brother's 64 is the appliqué stop, never a colour, even for its own pink.
        PaletteCase{"AppliquePinkIsNotIndex64", {{0xFF, 0xC8, 0xC8}}, {57}, {77}}),
    [](const auto& param) { return std::string(param.param.title); });

TEST(PaletteThread, KnownIndicesAndFallbacks) {
  DesignThread red = PaletteThread(pes::kChart, 5, 0);
  EXPECT_TRUE(red.known);
  EXPECT_EQ(red.name, "Red");
  EXPECT_EQ(red.code, "5");
  EXPECT_EQ(red.rgb, (ThreadColour{0xED, 0x17, 0x1F}));
  EXPECT_EQ(red.chart, "brother");
  for (int index : {0, 64, 65, 255, -1}) {
    DesignThread t = PaletteThread(pes::kChart, index, 3);
    EXPECT_FALSE(t.known) << index;
    EXPECT_EQ(t.rgb, PaletteColour(3));
  }
  EXPECT_EQ(PaletteThread(jef::kChart, 2, 0).name, "White");
}

}  // namespace
