// The design model of a DST file and its colour list.
#include "design/formats/dst_design.h"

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

}  // namespace
