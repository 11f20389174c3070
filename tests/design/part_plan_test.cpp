// Cutting a picture into parts for a hoop: the fewest parts, each fitting, covering every cell
// once, and marks that neighbours share.
#include "design/part_plan.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

PreparedPicture Full(int32_t width, int32_t height) {
  PreparedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.needles = {ThreadColour{200, 0, 0}};
  picture.cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  return picture;
}

struct PlanCase {
  int32_t width, height, pitch, compensation;
  HoopSize hoop;
  int32_t columns, rows;
};

class PlanCut : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanCut, FewestFittingPartsCoverEveryCellOnce) {
  const PlanCase& c = GetParam();
  const PartPlan plan = PlanParts(Full(c.width, c.height), c.pitch, c.compensation, c.hoop);
  ASSERT_EQ(plan.fault, "");
  EXPECT_EQ(plan.columns, c.columns);
  EXPECT_EQ(plan.rows, c.rows);
  ASSERT_EQ(plan.parts.size(), static_cast<size_t>(c.columns * c.rows));
  std::vector<int> covered(static_cast<size_t>(c.width * c.height), 0);
  int widest = 0, highest = 0;
  for (size_t i = 0; i < plan.parts.size(); ++i) {
    const PartRect& p = plan.parts[i];
    EXPECT_TRUE(PartFitsHoop(p.width, p.height, c.pitch, c.compensation, c.hoop));
    widest = std::max(widest, p.width);
    highest = std::max(highest, p.height);
    for (int32_t y = p.y; y < p.y + p.height; ++y)
      for (int32_t x = p.x; x < p.x + p.width; ++x) ++covered[static_cast<size_t>(y * c.width + x)];
    // Row by row from the top-left.
    if (i > 0) {
      const PartRect& q = plan.parts[i - 1];
      EXPECT_TRUE(q.y < p.y || (q.y == p.y && q.x < p.x));
    }
  }
  EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; }));
  // One cell more on a side would not fit: no grid of fewer columns or rows exists.
  if (c.columns > 1) {
    EXPECT_FALSE(PartFitsHoop((c.width + c.columns - 2) / (c.columns - 1), 1, c.pitch,
                              c.compensation, c.hoop));
  }
  if (c.rows > 1) {
    EXPECT_FALSE(PartFitsHoop(1, (c.height + c.rows - 2) / (c.rows - 1), c.pitch,
                              c.compensation, c.hoop));
  }
  // Even cuts: the parts differ by at most a cell.
  for (const PartRect& p : plan.parts) {
    EXPECT_GE(p.width, widest - 1);
    EXPECT_GE(p.height, highest - 1);
  }
}

// 100 x 100 mm, 2 mm cells: 45 mm from the origin, 22 cells each way across (44), 21 up and
// one under the origin's row down (43 high).
INSTANTIATE_TEST_SUITE_P(Hoops, PlanCut,
                         testing::Values(PlanCase{44, 43, 20, 0, {100, 100}, 1, 1},
                                         PlanCase{45, 43, 20, 0, {100, 100}, 2, 1},
                                         PlanCase{44, 44, 20, 0, {100, 100}, 1, 2},
                                         PlanCase{120, 90, 20, 0, {100, 100}, 3, 3},
                                         PlanCase{120, 90, 20, 9, {100, 100}, 3, 3},
                                         PlanCase{200, 130, 30, 0, {130, 180}, 5, 3},
                                         PlanCase{7, 300, 10, 0, {100, 100}, 1, 4}));

TEST(PartPlan, PartsWithoutStitchesAreLeftOut) {
  PreparedPicture picture = Full(90, 40);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 45; x < 90; ++x)
      picture.cells[static_cast<size_t>(y * 90 + x)] = PreparedPicture::kBackground;
  const PartPlan plan = PlanParts(picture, 20, 0, {100, 100});
  EXPECT_EQ(plan.columns, 3);
  ASSERT_EQ(plan.parts.size(), 2u);
  EXPECT_EQ(plan.parts[1], (PartRect{30, 0, 30, 40}));
}

TEST(PartPlan, AHoopSmallerThanACellAndItsMarginIsAFault) {
  EXPECT_NE(PlanParts(Full(10, 10), 40, 0, {12, 12}).fault, "");
}

TEST(PartPlan, NeighboursShareTheirMarks) {
  const PartPlan plan = PlanParts(Full(120, 90), 20, 0, {100, 100});
  ASSERT_EQ(plan.parts.size(), 9u);
  // The middle part: four corners and four sides' middles.
  const std::vector<GridPoint> middle = PartMarks(plan.parts[4], plan.parts);
  EXPECT_EQ(middle, (std::vector<GridPoint>{
                        {40, 30}, {60, 30}, {80, 30}, {40, 45}, {80, 45}, {40, 60}, {60, 60},
                        {80, 60}}));
  // The top-left part: its corners on others and the middles of its right and bottom sides.
  const std::vector<GridPoint> corner = PartMarks(plan.parts[0], plan.parts);
  EXPECT_EQ(corner, (std::vector<GridPoint>{{40, 0}, {40, 15}, {0, 30}, {20, 30}, {40, 30}}));
  for (const PartRect& a : plan.parts) {
    for (const GridPoint& m : PartMarks(a, plan.parts)) {
      int holders = 0;
      for (const PartRect& b : plan.parts) {
        const std::vector<GridPoint> marks = PartMarks(b, plan.parts);
        holders += std::count(marks.begin(), marks.end(), m) > 0;
      }
      EXPECT_GE(holders, 2) << m.x << "," << m.y;
    }
  }
  EXPECT_TRUE(PartMarks(plan.parts[0], {plan.parts[0]}).empty());
}

}  // namespace
