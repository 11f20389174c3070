// The design model: positions kept in range, one thread per block.
#include "design/design.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using K = DesignRecordKind;

TEST(AppendMove, StopsWithAWarningWherePositionsLeaveTheRange) {
  Design d;
  ASSERT_TRUE(AppendMove(d, K::Jump, kPositionLimit - 10, 0, 0));
  // Lands exactly on the limit on both axes, which is still in range; the next two moves each go
  // one step past it, so they add a warning and no record.
  EXPECT_TRUE(AppendMove(d, K::Stitch, 10, -kPositionLimit, 4));
  EXPECT_FALSE(AppendMove(d, K::Stitch, 1, 0, 8));
  EXPECT_FALSE(AppendMove(d, K::Stitch, 0, -1, 12));
  ASSERT_EQ(d.records.size(), 2u);
  EXPECT_EQ(d.records.back(), (DesignRecord{K::Stitch, kPositionLimit, -kPositionLimit}));
  ASSERT_EQ(d.warnings.size(), 2u);
  EXPECT_EQ(d.warnings[0].kind, DesignWarningKind::PositionRange);
  EXPECT_EQ(d.warnings[0].offset, 8u);
  // The widest design's size still fits int32.
  EXPECT_EQ(ExtentsOf(d.records).Width(), kPositionLimit);
}

// The readers' end keeps no thread past the blocks and adds none.
TEST(TrimThreads, DropsThreadsPastTheBlocksAndAddsNone) {
  Design d;
  d.records = {{K::ColourChange, 0, 0}, {K::ColourChange, 0, 0}};
  d.threads.resize(5);
  TrimThreads(d);
  EXPECT_EQ(d.threads.size(), 3u);
  d.records.push_back({K::ColourChange, 0, 0});
  TrimThreads(d);
  EXPECT_EQ(d.threads.size(), 3u);
  EXPECT_FALSE(ThreadOf(d, 3).known);
  EXPECT_EQ(ThreadOf(d, 3).rgb, PaletteColour(3));
}

TEST(FitThreads, OneThreadPerBlock) {
  Design d;
  d.records = {{K::ColourChange, 0, 0}, {K::ColourChange, 0, 0}};
  d.threads.resize(5);
  FitThreads(d);
  // Two changes mean three blocks, so two of the five threads are dropped; a third change adds a
  // thread that is not known.
  EXPECT_EQ(d.threads.size(), 3u);
  d.records.push_back({K::ColourChange, 0, 0});
  FitThreads(d);
  ASSERT_EQ(d.threads.size(), 4u);
  EXPECT_FALSE(d.threads[3].known);
}

}  // namespace
