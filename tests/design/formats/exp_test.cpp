// EXP: the writer's bytes for two small designs, and what the reader makes of other writers'
// commands and of a cut file.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "design/design_builder.h"
#include "design/formats/exp_reader.h"
#include "design/formats/exp_writer.h"

namespace {

using design_test::K;

TEST(ExpWriter, SmallDesignsByteForByte) {
  // stitch, stitch, (trim left out), the 29 mm jump in three, stitch, change, stitch; no end.
  const std::vector<uint8_t> small = {0x0A, 0x00, 0x00, 0x14, 0x80, 0x04, 0x61, 0x00,
                                      0x80, 0x04, 0x60, 0x00, 0x80, 0x04, 0x61, 0x00,
                                      0x05, 0x05, 0x80, 0x01, 0x00, 0x00, 0x00, 0xBA};
  EXPECT_EQ(WriteExp(design_test::SmallDesign()).bytes, small);
  const std::vector<uint8_t> hazard = {0x80, 0x04, 0xFE, 0x50, 0xFE, 0x00,
                                       0x80, 0x01, 0x00, 0x00, 0x00, 0xB0};
  EXPECT_EQ(WriteExp(design_test::HazardDesign()).bytes, hazard);
}

TEST(ExpReader, OtherWritersTrimAndUnknownCommands) {
  const std::vector<uint8_t> file = {0x05, 0x00, 0x80, 0x80, 0x07, 0x00, 0x80, 0x04,
                                     0x10, 0xF0, 0x80, 0x33, 0x00, 0x00, 0x00, 0x05};
  DesignRead r = ReadExp(file.data(), file.size());
  ASSERT_TRUE(r.ok);
  const std::vector<DesignRecord> want = {{K::Stitch, 5, 0},
                                          {K::Trim, 5, 0},
                                          {K::Jump, 21, -16},
                                          {K::Stitch, 21, -11},
                                          {K::End, 21, -11}};
  EXPECT_EQ(r.design.records, want);
  ASSERT_EQ(r.design.warnings.size(), 1u);
  EXPECT_EQ(r.design.warnings[0].kind, DesignWarningKind::Malformed);
  EXPECT_EQ(r.design.warnings[0].offset, 10u);
  EXPECT_FALSE(ThreadOf(r.design, 0).known);
}

}  // namespace

namespace {

struct ExpMoveCase {
  int32_t dx;
  std::vector<uint8_t> bytes;
};

class ExpMoveForm : public ::testing::TestWithParam<ExpMoveCase> {};

// A byte holds -127..127 (12.7 mm); 12.8 mm is two stitches along the line. Each reads back.
TEST_P(ExpMoveForm, OneByteUpTo127) {
  const int32_t dx = GetParam().dx;
  const Design d = design_test::Make({{K::Stitch, dx, 0}, {K::End, dx, 0}});
  const EncodedFile f = WriteExp(d);
  EXPECT_EQ(f.bytes, GetParam().bytes);
  const DesignRead r = ReadExp(f.bytes.data(), f.bytes.size());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.design.records.back(), (DesignRecord{K::End, dx, 0}));
}

INSTANTIATE_TEST_SUITE_P(Boundary, ExpMoveForm,
                         ::testing::Values(ExpMoveCase{127, {0x7F, 0x00}},
                                           ExpMoveCase{128, {0x40, 0x00, 0x40, 0x00}},
                                           ExpMoveCase{-127, {0x81, 0x00}},
                                           ExpMoveCase{-128, {0xC0, 0x00, 0xC0, 0x00}}));

}  // namespace
