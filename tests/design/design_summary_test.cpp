// The design's figures on tiny files: counts, trims, colour blocks, thread, time and hoops.
#include "design/design_summary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "design/dst_file_builder.h"
#include "design/formats/dst_design.h"

namespace {

using dst_test::kChange;
using dst_test::kJump;
using dst_test::kSequin;
using dst_test::Record;

std::vector<uint8_t> Design(std::vector<std::vector<uint8_t>> records) {
  records.push_back(dst_test::kEnd);
  return dst_test::File("LA:TINY   \r", records);
}

TEST(DesignSummary, CountsTrimsAndBlocks) {
  // jump jump | stitch stitch | change | jump | sequin stitch | jump change jump | stitch | end
  DstDesign d = ReadDst(
      Design({Record(9, 0, kJump), Record(1, 0, kJump), Record(3, 0, 0), Record(0, 9, 0),
              Record(0, 0, kChange), Record(-9, 0, kJump), Record(4, 0, kSequin), Record(0, -1, 0),
              Record(1, 1, kJump), Record(0, 0, kChange), Record(-1, 0, kJump), Record(3, 0, 0)}));
  ASSERT_TRUE(d.ok);
  DesignSummary s = SummariseDesign(DesignFromDst(d, {}), kDefaultSpeed);
  EXPECT_EQ(s.name, "TINY");
  EXPECT_EQ(s.records, 13);
  EXPECT_EQ(s.stitches, 4);
  EXPECT_EQ(s.sequins, 1);
  EXPECT_EQ(s.jumps, 5);
  EXPECT_EQ(s.colourChanges, 2);
  // Runs: the first two jumps; the change and the jump after it; jump, change, jump.
  EXPECT_EQ(s.trims, 3);
  ASSERT_EQ(s.blocks.size(), 3u);
  const size_t first[] = {0, 5, 10};
  const size_t end[] = {5, 10, 13};
  const long stitches[] = {2, 1, 1};
  const long sequins[] = {0, 1, 0};
  const double length[] = {12, 5, 3};  // 0.1 mm
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(s.blocks[i].firstRecord, first[i]) << i;
    EXPECT_EQ(s.blocks[i].endRecord, end[i]) << i;
    EXPECT_EQ(s.blocks[i].stitches, stitches[i]) << i;
    EXPECT_EQ(s.blocks[i].sequins, sequins[i]) << i;
    EXPECT_DOUBLE_EQ(s.blocks[i].threadM, length[i] / 10000 * 1.1 + 0.1) << i;
  }
  // x reaches 13 at most and 0 at least (the origin); y from 0 to 9.
  EXPECT_DOUBLE_EQ(s.widthMm, 1.3);
  EXPECT_DOUBLE_EQ(s.heightMm, 0.9);
}

// Blocks of the same figures share one row: a design of many colour changes keeps a few rows,
// and each block still gives its own records and figures.
TEST(DesignSummary, BlocksOfTheSameFiguresShareARow) {
  std::vector<std::vector<uint8_t>> records;
  for (int i = 0; i < 3000; ++i) {
    records.push_back(Record(i % 3 == 0 ? 5 : -5, 0, 0));  // a stitch of 0.5 mm, or none
    if (i % 3 == 2) records.push_back(Record(0, 7, 0));    // and one of 0.7 mm
    records.push_back(Record(0, 0, kChange));
  }
  const ::Design design = DesignFromDst(ReadDst(Design(records)), {});
  const DesignSummary s = SummariseDesign(design, kDefaultSpeed);
  ASSERT_EQ(s.blocks.size(), 3001u);
  // One stitch of 5, two of 5 + 7, and the empty last block: three rows.
  EXPECT_EQ(s.blocks.rowCount(), 3u);
  size_t next = 0;
  for (size_t b = 0; b < 3000; ++b) {
    const ColourBlockSummary block = s.blocks[b];
    EXPECT_EQ(block.firstRecord, next) << b;
    EXPECT_EQ(block.stitches, b % 3 == 2 ? 2 : 1) << b;
    EXPECT_DOUBLE_EQ(block.stitchLength, b % 3 == 2 ? 12 : 5) << b;
    next = block.endRecord;
  }
  EXPECT_EQ(s.blocks.back().stitches, 0);
  EXPECT_EQ(s.blocks.back().threadM, 0);
  EXPECT_EQ(s.blocks.back().endRecord, design.records.size());
}

TEST(DesignSummary, TravelAtTheEndCountsAndTheEndRecordDoesNot) {
  struct Case {
    std::vector<std::vector<uint8_t>> records;
    long trims;
  };
  const Case cases[] = {
      {{}, 0},
      {{Record(1, 0, 0)}, 0},
      {{Record(1, 0, 0), Record(1, 0, kJump)}, 1},
      {{Record(1, 0, kJump), Record(1, 0, 0), Record(1, 0, kJump)}, 2},
      {{Record(1, 0, 0), Record(0, 0, kChange)}, 1},
  };
  for (const Case& c : cases) {
    DesignSummary s = SummariseDesign(DesignFromDst(ReadDst(Design(c.records)), {}), kDefaultSpeed);
    EXPECT_EQ(s.trims, c.trims) << c.records.size();
  }
}

TEST(DesignSummary, SewingTimeAndThreadRule) {
  // 800 stitches and jumps take a minute; a trim 6 s, a colour change 15 s.
  EXPECT_DOUBLE_EQ(SewingMinutes(700, 100, 0, 0, 800), 1.0);
  EXPECT_DOUBLE_EQ(SewingMinutes(0, 0, 10, 0, 800), 1.0);
  EXPECT_DOUBLE_EQ(SewingMinutes(0, 0, 0, 4, 800), 1.0);
  EXPECT_DOUBLE_EQ(SewingMinutes(400, 0, 5, 2, 400), 1.0 + 0.5 + 0.5);

  // One stitch of 0.3 by 0.4 mm: 0.5 mm of thread, and a block without stitches takes none.
  DstDesign d = ReadDst(Design({Record(3, 4, 0), Record(0, 0, kChange)}));
  DesignSummary s = SummariseDesign(DesignFromDst(d, {}), 800);
  ASSERT_EQ(s.blocks.size(), 2u);
  EXPECT_DOUBLE_EQ(s.blocks[0].threadM, 0.0005 * 1.1 + 0.1);
  EXPECT_DOUBLE_EQ(s.blocks[1].threadM, 0);
  EXPECT_DOUBLE_EQ(s.timeMin, SewingMinutes(1, 0, 1, 1, 800));
}

TEST(DesignSummary, HoopsCentredOnTheOrigin) {
  ASSERT_EQ(CommonHoops().size(), 6u);
  EXPECT_EQ(CommonHoops()[5].label, "360x200");
  struct Case {
    DesignExtents box;
    double w, h;
    bool fits;
  };
  const Case cases[] = {
      {{-500, -500, 500, 500}, 100, 100, true},
      {{-500, -500, 501, 500}, 100, 100, false},
      {{0, 0, 900, 100}, 130, 180, false},  // 90 mm wide but all right of the origin
      {{-1800, -1000, 1800, 1000}, 360, 200, true},
      {{-1000, -1800, 1000, 1800}, 360, 200, false},  // not turned
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitsHoop(c.box, c.w, c.h), c.fits) << c.box.maxX << " " << c.w;
  }
}

}  // namespace
