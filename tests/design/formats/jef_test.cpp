// JEF: the writer's bytes for two small designs (header, colours, records, end), the hoop code
// from the design's size, and the reader's checks of the counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "design/design_builder.h"
#include "design/formats/jef_reader.h"
#include "design/formats/jef_writer.h"

namespace {

using design_test::K;

std::vector<uint8_t> U32(std::initializer_list<int64_t> values) {
  std::vector<uint8_t> bytes;
  for (int64_t v : values) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  return bytes;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

const std::vector<uint8_t> kDate = {'2', '0', '2', '6', '1', '2', '2', '4',
                                    '1', '5', '3', '0', '0', '0', 0,   0};

TEST(JefWriter, SmallDesignByteForByte) {
  const std::vector<uint8_t> want = Join({
      U32({0x74 + 16, 0x14}),
      kDate,
      // 2 colours; 19 points: 4 stitches, 7 commands (3 trim jumps, 3 jumps, a change), the end
      U32({2, 19, 0 /* 110x110 */, 0, 25, 305, 45}),
      U32({550, 525, 245, 505, -1, -1, -1, -1, 700, 975, 395, 955, 550, 525, 245, 505}),
      U32({33, 60, 13, 13}),  // Burnt Orange for red, Blue Ink for blue
      {0x0A, 0x00, 0x00, 0x14, 0x80, 0x02, 0x00, 0x00, 0x80, 0x02, 0x00, 0x00, 0x80,
       0x02, 0x00, 0x00, 0x80, 0x02, 0x61, 0x00, 0x80, 0x02, 0x60, 0x00, 0x80, 0x02,
       0x61, 0x00, 0x05, 0x05, 0x80, 0x01, 0x00, 0x00, 0x00, 0xBA, 0x80, 0x10},
  });
  EncodedFile f = WriteJef(design_test::SmallDesign(), "20261224153000");
  ASSERT_TRUE(f.ok) << f.error;
  EXPECT_EQ(f.bytes, want);
}

TEST(JefWriter, HazardDesignByteForByte) {
  const std::vector<uint8_t> want = Join({
      U32({0x74 + 16, 0x14}),
      kDate,
      U32({2, 7, 1 /* 50x50 */, 4, 80, 0, 0}),
      U32({546, 470, 550, 550, 246, 170, 250, 250, 696, 920, 700, 1000, 246, 170, 250, 250}),
      U32({2, 23, 13, 13}),  // white, then the next nearest (Silver Gray) for the second white
      {0x80, 0x02, 0xFE, 0x50, 0xFE, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00, 0xB0, 0x80, 0x10},
  });
  EXPECT_EQ(WriteJef(design_test::HazardDesign(), "20261224153000").bytes, want);
}

TEST(JefWriter, RefusesABadDate) {
  EXPECT_FALSE(WriteJef(design_test::SmallDesign(), "2026-12-24").ok);
}

struct HoopCase {
  DesignExtents extents;
  int code;
};

class JefHoop : public ::testing::TestWithParam<HoopCase> {};

TEST_P(JefHoop, SmallestHoopAroundTheOrigin) {
  EXPECT_EQ(JefHoopCode(GetParam().extents), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, JefHoop,
    ::testing::Values(HoopCase{{-250, -250, 250, 250}, 1}, HoopCase{{-251, 0, 0, 0}, 0},
                      HoopCase{{0, -550, 550, 0}, 0}, HoopCase{{-630, 0, 0, 550}, 3},
                      HoopCase{{-700, -1000, 700, 1000}, 2}, HoopCase{{0, 0, 701, 0}, 4},
                      HoopCase{{-1000, -1000, 1000, 1000}, 4},  // exactly fills 200 x 200
                      HoopCase{{-1000, -1000, 1000, 1001}, -1},
                      HoopCase{{-1000, -1400, 1000, 1400}, -1},  // 200 x 280: no code holds it
                      HoopCase{{0, 0, 0, 5000}, -1}));

// The hoop-edge boxes: the distances to the 110 x 110, 50 x 50 and 140 x 200 mm hoops' edges and
// to the chosen hoop's, -1 for a hoop the design does not fit.
TEST(JefWriter, HoopCodeAndEdgeBoxes) {
  const Design d = design_test::Make(
      {{K::Stitch, -600, -900}, {K::Stitch, 600, 900}, {K::End, 600, 900}}, {{0, 0, 0}});
  const EncodedFile f = WriteJef(d, "20261224153000");
  ASSERT_TRUE(f.ok) << f.error;
  std::vector<uint8_t> header(f.bytes.begin() + 32, f.bytes.begin() + 116);
  EXPECT_EQ(header, U32({2, 600, 900, 600, 900, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                         0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 100, 100, 100, 100, 100,
                         100, 100, 100}));
  // Too large for every hoop of the table: not written.
  const Design big = design_test::Make(
      {{K::Stitch, -1000, -1400}, {K::Stitch, 1000, 1400}, {K::End, 1000, 1400}}, {{0, 0, 0}});
  EXPECT_FALSE(WriteJef(big, "20261224153000").ok);
}

TEST(JefReader, TrimsAndWrongCounts) {
  EncodedFile f = WriteJef(design_test::SmallDesign(), "20261224153000");
  DesignRead r = ReadJef(f.bytes.data(), f.bytes.size());
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.design.warnings.empty());
  EXPECT_EQ(r.design.records[2], (DesignRecord{K::Trim, 10, 20}));
  EXPECT_EQ(r.design.threads[0].name, "Burnt Orange");
  EXPECT_EQ(r.design.threads[0].code, "235");

  // The point count one off, as some writers have it; the colour count one more.
  std::vector<uint8_t> bad = f.bytes;
  bad[28] = 18;
  r = ReadJef(bad.data(), bad.size());
  ASSERT_EQ(r.design.warnings.size(), 1u);
  EXPECT_EQ(r.design.warnings[0].kind, DesignWarningKind::BadCount);
  EXPECT_EQ(DescribeWarning(r.design.warnings[0]),
            "počet bodů v hlavičce je 18, v datech 19 (bajt 28)");
  bad = f.bytes;
  bad[24] = 3;
  r = ReadJef(bad.data(), bad.size());
  ASSERT_TRUE(r.ok);
  EXPECT_GE(r.design.warnings.size(), 2u);  // the offset and the colour count
}

}  // namespace

namespace {

// A trim right after stitches, with no travel after it: three jumps of (0, 0), read as a trim,
// each time.
TEST(JefReader, TrimAfterStitchesWithoutTravel) {
  const Design d = design_test::Make({{K::Stitch, 10, 0},
                                      {K::Trim, 10, 0},
                                      {K::Stitch, 20, 0},
                                      {K::Trim, 20, 0},
                                      {K::Stitch, 30, 0},
                                      {K::End, 30, 0}},
                                     {{0, 0, 0}});
  const EncodedFile f = WriteJef(d, "20261224153000");
  ASSERT_TRUE(f.ok);
  const DesignRead r = ReadJef(f.bytes.data(), f.bytes.size());
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.design.warnings.empty());
  EXPECT_EQ(r.design.records, d.records);
}

}  // namespace
