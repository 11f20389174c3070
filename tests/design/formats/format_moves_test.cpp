// The writers' shared steps: moves split within a format's range, commands that move, and the
// read-back comparison.
#include "design/formats/format_moves.h"

#include <gtest/gtest.h>

#include <vector>

#include "design/design_builder.h"

namespace {

using design_test::K;
using design_test::Make;

TEST(StepsFor, SplitsLongMovesIntoEqualPartsOnTheirLine) {
  const Design d = Make({{K::Stitch, 10, 0},
                         {K::Jump, 300, 1},       // 290 x 1: three jumps
                         {K::Sequin, 300, -253},  // 254 down: two stitches of 127
                         {K::ColourChange, 310, -253},
                         {K::Trim, 310, -253}});
  // 290 / 127 rounds up to three parts. The split points 96.67, 193.33 and 290 are rounded to 97,
  // 193 and 290, so the steps are 97, 96, 97 and their sum stays exact; y goes 0, 1, 1 in the same
  // way. A command that moves becomes a jump followed by the command at zero distance.
  const std::vector<Step> want = {{K::Stitch, 10, 0}, {K::Jump, 97, 0},        {K::Jump, 96, 1},
                                  {K::Jump, 97, 0},   {K::Stitch, 0, -127},    {K::Stitch, 0, -127},
                                  {K::Jump, 10, 0},   {K::ColourChange, 0, 0}, {K::Trim, 0, 0},
                                  {K::End, 0, 0}};
  EXPECT_EQ(StepsFor(d, {127, 127}), want);
}

TEST(StepsFor, NothingAfterTheEndAndZeroJumpsLeftOut) {
  // The zero jump would move nothing, and the stitch after the end must not be sewn, so only the
  // end is left.
  const Design d = Make({{K::Jump, 0, 0}, {K::End, 0, 0}, {K::Stitch, 5, 5}});
  const std::vector<Step> want = {{K::End, 0, 0}};
  EXPECT_EQ(StepsFor(d, {127, 127}), want);
}

TEST(StepsFor, NegativeMovesRoundLikePositiveOnes) {
  const Design d = Make({{K::Jump, -290, 0}});
  // The mirror image of 97, 96, 97: rounding must not lean to one side for negative moves.
  const std::vector<Step> want = {
      {K::Jump, -97, 0}, {K::Jump, -96, 0}, {K::Jump, -97, 0}, {K::End, 0, 0}};
  EXPECT_EQ(StepsFor(d, {127, 127}), want);
}

TEST(CompareSewn, NamesTheFirstDifference) {
  const Design d = Make({{K::Stitch, 10, 0}, {K::ColourChange, 10, 0}, {K::Stitch, 10, 5}});
  EXPECT_EQ(CompareSewn(d, d, 127), "");
  // Jumps and trims between the same stitches do not matter.
  EXPECT_EQ(CompareSewn(d,
                        Make({{K::Trim, 0, 0},
                              {K::Jump, 4, 0},
                              {K::Stitch, 10, 0},
                              {K::ColourChange, 10, 0},
                              {K::Stitch, 10, 5}}),
                        127),
            "");
  // Messages count stitches and blocks from 1, unlike SewnPoint's blocks from 0, and give the
  // second design's value before the first's.
  EXPECT_EQ(
      CompareSewn(d, Make({{K::Stitch, 10, 0}, {K::ColourChange, 10, 0}, {K::Stitch, 10, 4}}), 127),
      "steh 2: (10, 4) v bloku 2 místo (10, 5) v bloku 2");
  // The second stitch is now in the wrong block too, but the block count is reported first.
  EXPECT_EQ(CompareSewn(d, Make({{K::Stitch, 10, 0}, {K::Stitch, 10, 5}}), 127),
            "barevných bloků je 1 místo 2");
  // Both designs have two blocks here, so the comparison gets as far as the number of stitches.
  EXPECT_EQ(CompareSewn(d, Make({{K::Stitch, 10, 0}, {K::ColourChange, 10, 0}}), 127),
            "stehů je 1 místo 2");
  // A stitch split by the format is the same as the long one.
  EXPECT_EQ(CompareSewn(Make({{K::Stitch, 0, 200}}),
                        Make({{K::Stitch, 0, 100}, {K::Stitch, 0, 200}}), 127),
            "");
}

}  // namespace
