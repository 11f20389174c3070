// The design model: built from a DST file and its colour list, positions kept in range.
#include "design/design.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "design/dst_file_builder.h"

namespace {

using dst_test::kChange;
using dst_test::kJump;
using dst_test::kSequin;
using dst_test::Record;
using K = DesignRecordKind;

TEST(DesignFromDst, KindsPositionsThreadsAndName) {
  // stitch, jump, trim marker (zero jump), sequin, colour change, stitch, end
  DstDesign dst = ReadDst(dst_test::File(
      "LA:KVET    \r",
      {Record(5, 0, 0), Record(20, -3, kJump), Record(0, 0, kJump), Record(1, 1, kSequin),
       Record(0, 0, kChange), Record(-2, 4, 0), dst_test::kEnd}));
  ASSERT_TRUE(dst.ok);
  Design d = DesignFromDst(dst, {{10, 20, 30}});
  EXPECT_EQ(d.format, "DST");
  EXPECT_EQ(d.name, "KVET");
  const std::vector<DesignRecord> want = {
      {K::Stitch, 5, 0},         {K::Jump, 25, -3},  {K::Trim, 25, -3}, {K::Sequin, 26, -2},
      {K::ColourChange, 26, -2}, {K::Stitch, 24, 2}, {K::End, 24, 2}};
  EXPECT_EQ(d.records, want);
  // The listed colour is kept; the block past the list takes the palette's, kept as nothing.
  ASSERT_EQ(d.threads.size(), 1u);
  EXPECT_TRUE(ThreadOf(d, 0).known);
  EXPECT_EQ(ThreadOf(d, 0).rgb, (ThreadColour{10, 20, 30}));
  EXPECT_FALSE(ThreadOf(d, 1).known);
  EXPECT_EQ(ThreadOf(d, 1).rgb, PaletteColour(1));
  EXPECT_EQ(ExtentsOf(d.records), (DesignExtents{0, -3, 26, 2}));
  EXPECT_EQ(BlockCount(d), 2u);
}

TEST(DesignFromDst, ReaderWarningsComeAlong) {
  std::vector<uint8_t> file = dst_test::File("LA:CUT\r", {Record(1, 0, 0)});
  file.push_back(0x00);  // a record cut after one byte
  Design d = DesignFromDst(ReadDst(file), {});
  ASSERT_FALSE(d.warnings.empty());
  EXPECT_EQ(d.warnings[0].kind, DesignWarningKind::Cut);
  EXPECT_EQ(d.warnings[0].offset, 515u);
  EXPECT_EQ(DescribeWarning(d.warnings[0]), "soubor končí uprostřed záznamu (bajt 515)");
}

TEST(AppendMove, StopsWithAWarningWherePositionsLeaveTheRange) {
  Design d;
  ASSERT_TRUE(AppendMove(d, K::Jump, kPositionLimit - 10, 0, 0));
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
  EXPECT_EQ(d.threads.size(), 3u);
  d.records.push_back({K::ColourChange, 0, 0});
  FitThreads(d);
  ASSERT_EQ(d.threads.size(), 4u);
  EXPECT_FALSE(d.threads[3].known);
}

}  // namespace
