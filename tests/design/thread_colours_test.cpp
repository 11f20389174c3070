// The block colours: listed lines first, then the fixed palette.
#include "design/thread_colours.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(ThreadColours, BlocksTakeTheListThenThePalette) {
  std::set<std::string> palette;
  for (size_t i = 0; i < 16; ++i) palette.insert(HexColour(PaletteColour(i)));
  // The set drops repeats, so 16 members mean sixteen different palette colours.
  EXPECT_EQ(palette.size(), 16u);
  // Past its sixteen entries the palette starts again: 17 gives the colour of 1.
  EXPECT_EQ(PaletteColour(17), PaletteColour(1));

  std::vector<ThreadColour> listed = {{1, 2, 3}, {4, 5, 6}};
  std::vector<ThreadColour> blocks = BlockColours(listed, 4);
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[0], listed[0]);
  EXPECT_EQ(blocks[1], listed[1]);
  // Block 2 takes palette entry 2, not 0: the block's own position picks the entry.
  EXPECT_EQ(blocks[2], PaletteColour(2));
  EXPECT_EQ(blocks[3], PaletteColour(3));
  // The list is cut when there are fewer blocks.
  EXPECT_EQ(BlockColours(listed, 1).size(), 1u);
}

TEST(ThreadColours, HexIsLowerCaseWithHash) {
  EXPECT_EQ(HexColour({0xDC, 0x1E, 0x08}), "#dc1e08");
  EXPECT_EQ(HexColour({0, 0, 0}), "#000000");
}

}  // namespace
