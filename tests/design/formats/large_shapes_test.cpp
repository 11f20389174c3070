// The costly shapes (support/large_designs.h) in every format, small: the same position limit
// for every format, and one warning for any number of bad records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "design/design.h"
#include "design/formats/design_formats.h"
#include "support/large_designs.h"

namespace {

class LargeShapeFormats : public testing::TestWithParam<const char*> {};

// Stitches one way: reading stops with a warning at the record that would leave 10 m, and no
// position is past it, whatever the format.
TEST_P(LargeShapeFormats, EveryFormatStopsAtTenMetres) {
  const std::string format = GetParam();
  const std::vector<uint8_t> file = LargeDesign(LargeShape::FarWalk, format, 20000);
  const RecognisedFormat found = RecogniseFormat(file.data(), file.size());
  if (format == "EXP") {
    // No header claims them and no command is among them: these bytes are no design.
    EXPECT_FALSE(found.ok);
    EXPECT_EQ(found.error, "samé stehy, které vedou dál než 10 m od počátku");
    return;
  }
  ASSERT_TRUE(found.ok) << found.error;
  EXPECT_EQ(FormatName(found.format), format == "PES" ? "PES" : format);
  const DesignRead read = ReadDesignAs(found.format, file.data(), file.size());
  ASSERT_TRUE(read.ok) << read.error;
  bool stopped = false;
  for (const DesignWarning& w : read.design.warnings) {
    if (w.kind != DesignWarningKind::PositionRange) continue;
    stopped = true;
    EXPECT_EQ(w.expected, 100000);
  }
  EXPECT_TRUE(stopped);
  for (const DesignRecord& r : read.design.records) {
    ASSERT_LE(std::abs(r.x), 100000);
    ASSERT_LE(std::abs(r.y), 100000);
  }
  EXPECT_GT(read.design.extents.Width(), 97000);  // within one step of the limit
}

// Thousands of records no writer makes: one warning, at the first, counting them all.
TEST_P(LargeShapeFormats, BadRecordsFoldIntoOneWarning) {
  const std::string format = GetParam();
  const std::vector<uint8_t> file = LargeDesign(LargeShape::BadRecords, format, 30000);
  const DesignRead read = ReadDesign(file.data(), file.size());
  ASSERT_TRUE(read.ok) << read.error;
  int malformed = 0;
  for (const DesignWarning& w : read.design.warnings) {
    if (w.kind != DesignWarningKind::Malformed) continue;
    ++malformed;
    // A PEC's stitches end at the first change that is none.
    if (format != "PES") {
      EXPECT_GT(w.actual, 3000) << format;
    }
  }
  EXPECT_EQ(malformed, 1) << format;
  EXPECT_LT(read.design.warnings.size(), 5u) << format;
}

// Colour changes by the thousand keep no thread for the blocks the file names none for.
TEST_P(LargeShapeFormats, BlocksWithoutThreadsKeepNone) {
  const std::string format = GetParam();
  const std::vector<uint8_t> file = LargeDesign(LargeShape::OneStitchBlocks, format, 60000);
  const DesignRead read = ReadDesign(file.data(), file.size());
  ASSERT_TRUE(read.ok) << read.error;
  const size_t blocks = BlockCount(read.design);
  EXPECT_GT(blocks, 5000u);
  EXPECT_LE(read.design.threads.size(), format == "VP3" ? blocks : 256u);
  EXPECT_EQ(ThreadOf(read.design, blocks - 1).rgb,
            read.design.threads.size() >= blocks ? read.design.threads.back().rgb
                                                 : PaletteColour(blocks - 1));
}

// Read with a record limit, a reader keeps the first `limit` records as it would without one,
// and only counts the rest: the count is the file's, the last position the same.
TEST_P(LargeShapeFormats, ARecordLimitKeepsThatManyAndCountsTheRest) {
  const std::string format = GetParam();
  for (LargeShape shape : {LargeShape::Stitches, LargeShape::OneStitchBlocks}) {
    const std::vector<uint8_t> file = LargeDesign(shape, format, 40000);
    const RecognisedFormat found = RecogniseFormat(file.data(), file.size());
    ASSERT_TRUE(found.ok) << found.error;
    const DesignRead whole = ReadDesignAs(found.format, file.data(), file.size());
    ASSERT_TRUE(whole.ok) << whole.error;
    const size_t all = whole.design.records.size();
    ASSERT_GT(all, 1000u) << format;
    EXPECT_EQ(whole.design.recordsPast, 0u);
    for (const size_t limit : {size_t{1}, size_t{1000}, all - 1, all, all + 1}) {
      const DesignRead part = ReadDesignAs(found.format, file.data(), file.size(), {limit});
      ASSERT_TRUE(part.ok) << part.error;
      const Design& d = part.design;
      EXPECT_EQ(d.records.size(), std::min(limit, all)) << format << " " << limit;
      EXPECT_EQ(RecordsRead(d), all) << format << " " << limit;
      EXPECT_EQ(d.recordsPast > 0, limit < all) << format << " " << limit;
      EXPECT_TRUE(std::equal(d.records.begin(), d.records.end(), whole.design.records.begin()))
          << format << " " << limit;
      if (limit < all) {
        EXPECT_EQ(d.pastPosition, whole.design.records.back()) << format;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, LargeShapeFormats,
                         testing::Values("DST", "PES", "JEF", "EXP", "VP3"));

}  // namespace
