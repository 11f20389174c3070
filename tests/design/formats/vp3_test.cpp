// VP3: the writer's blocks for two small designs (colours with their names, the records), and
// the design's name and threads read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "design/design_builder.h"
#include "design/formats/vp3_reader.h"
#include "design/formats/vp3_writer.h"

namespace {

using design_test::K;

// Where `part` first occurs in `bytes`, or npos.
size_t Find(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& part) {
  for (size_t i = 0; i + part.size() <= bytes.size(); ++i) {
    if (std::equal(part.begin(), part.end(), bytes.begin() + static_cast<long>(i))) return i;
  }
  return std::string::npos;
}

uint32_t U32Be(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

TEST(Vp3Writer, SmallDesignBlocks) {
  EncodedFile f = WriteVp3(design_test::SmallDesign());
  ASSERT_TRUE(f.ok) << f.error;
  const std::vector<uint8_t>& b = f.bytes;
  EXPECT_EQ(std::string(b.begin(), b.begin() + 6), std::string("%vsm%\0", 6));
  // The file block's length reaches the file's end.
  const size_t fileBlock = Find(b, {0x00, 0x02, 0x00});
  ASSERT_NE(fileBlock, std::string::npos);
  EXPECT_EQ(U32Be(b, fileBlock + 3), b.size() - fileBlock - 7);
  // The name in UTF-16BE, with its ě.
  EXPECT_NE(Find(b, {0x00, 0x0E, 0x00, 'K', 0x00, 'v', 0x01, 0x1B, 0x00, 't'}), std::string::npos);
  // Block 1: red with its hex for a name; stitches, the cut, and the jump with the stitch after
  // it as one long move that lands on that stitch.
  EXPECT_NE(Find(b, {0x01, 0x00, 0xC8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x28, 0x00,
                     0x00, 0x00, 0x07, '#',  'c',  '8',  '0',  '0',  '0',  '0'}),
            std::string::npos);
  EXPECT_NE(
      Find(b, {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x11, 0x0A, 0xF6, 0x00, 0x0A, 0x00, 0x00, 0xEC,
               0x80, 0x03, 0x80, 0x01, 0x01, 0x27, 0xFF, 0xFB, 0x80, 0x02, 0x00}),
      std::string::npos);
  // Block 2 starts where block 1 ends, (305, 25): 153 and 35 mm... in 0.001 mm from the centre.
  EXPECT_NE(Find(b, {0x00, 0x05, 0x00}), std::string::npos);
  EXPECT_NE(Find(b, {0x00, 0x00, 0x3B, 0xC4, 0x00, 0x00, 0x0D, 0xAC, 0x01, 0x00, 0x00, 0x00, 0xC8}),
            std::string::npos);
  EXPECT_NE(Find(b, {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0A, 0xF6, 0x00, 0x00, 0x46}),
            std::string::npos);
}

TEST(Vp3Writer, ThreadNamesAndCodesWhereKnown) {
  Design d = design_test::HazardDesign();
  d.threads[1].name = "Snow White";
  d.threads[1].code = "1001";
  d.threads[1].chart = "husqvarna";
  EncodedFile f = WriteVp3(d);
  ASSERT_TRUE(f.ok);
  EXPECT_NE(Find(f.bytes, {0x00, 0x04, '1', '0', '0', '1', 0x00, 0x0A, 'S', 'n', 'o', 'w'}),
            std::string::npos);
  DesignRead r = ReadVp3(f.bytes.data(), f.bytes.size());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.design.warnings.empty());
  EXPECT_EQ(r.design.name, "KOLO");
  ASSERT_EQ(r.design.threads.size(), 2u);
  EXPECT_EQ(r.design.threads[0].name, "#ffffff");
  EXPECT_EQ(r.design.threads[1].name, "Snow White");
  EXPECT_EQ(r.design.threads[1].code, "1001");
  EXPECT_EQ(r.design.threads[1].chart, "husqvarna");
  EXPECT_EQ(r.design.threads[1].rgb, (ThreadColour{255, 255, 255}));
  // The first block's travel is its start position: read back as a jump, with no cut.
  EXPECT_EQ(r.design.records[0], (DesignRecord{K::Jump, -2, 80}));
  EXPECT_EQ(r.design.records[1], (DesignRecord{K::Stitch, -4, 80}));
}

// A run of jumps (as a DST travels in short jumps) is one cut and one long move that lands on
// the stitch after it: every move's end is a needle's penetration, so the file has the design's
// penetrations, no more. Read back, the stitches stand where they stood.
TEST(Vp3Writer, RunOfJumpsTravelsAsOneMove) {
  const Design d = design_test::Make({{K::Stitch, 0, 0},
                                      {K::Stitch, 10, 0},
                                      {K::Jump, 30, 0},
                                      {K::Jump, 50, 10},
                                      {K::Jump, 70, 20},
                                      {K::Stitch, 70, 25},
                                      {K::End, 70, 25}},
                                     {{0, 0, 0}});
  EncodedFile f = WriteVp3(d);
  ASSERT_TRUE(f.ok) << f.error;
  EXPECT_NE(Find(f.bytes, {0x0A, 0x00, 0x80, 0x03, 0x80, 0x01, 0x00, 0x3C, 0xFF, 0xE7, 0x80, 0x02,
                           0x00}),
            std::string::npos);
  DesignRead r = ReadVp3(f.bytes.data(), f.bytes.size());
  ASSERT_TRUE(r.ok) << r.error;
  std::vector<DesignRecord> stitches;
  for (const DesignRecord& rec : r.design.records)
    if (rec.kind == K::Stitch) stitches.push_back(rec);
  ASSERT_EQ(stitches.size(), 3u);
  EXPECT_EQ(stitches[1].x - stitches[0].x, 10);
  EXPECT_EQ(stitches[2].x - stitches[0].x, 70);
  EXPECT_EQ(stitches[2].y - stitches[0].y, 25);
}

TEST(Vp3Writer, AtMost255Blocks) {
  Design d;
  for (int i = 0; i < 255; ++i) d.records.push_back({K::ColourChange, 0, 0});
  FitThreads(d);
  EXPECT_FALSE(WriteVp3(d).ok);
}

}  // namespace

namespace {

// The file block: a note, the extents right, top, left, bottom (i32 big-endian, 0.001 mm), the
// records, then 0 and the colour count.
TEST(Vp3Writer, FileBlockExtentsAndColourCount) {
  const EncodedFile f = WriteVp3(design_test::SmallDesign());
  ASSERT_TRUE(f.ok);
  const std::vector<uint8_t>& b = f.bytes;
  const size_t fileBlock = Find(b, {0x00, 0x02, 0x00});
  ASSERT_NE(fileBlock, std::string::npos);
  const size_t at = fileBlock + 7 + 2;  // past the tag, the length and the empty note
  EXPECT_EQ(static_cast<int32_t>(U32Be(b, at)), 30500);       // right: 30.5 mm
  EXPECT_EQ(static_cast<int32_t>(U32Be(b, at + 4)), 2500);    // top
  EXPECT_EQ(static_cast<int32_t>(U32Be(b, at + 8)), 0);       // left: the origin
  EXPECT_EQ(static_cast<int32_t>(U32Be(b, at + 12)), -4500);  // bottom
  EXPECT_EQ(b[at + 20], 0);
  EXPECT_EQ(b[at + 21], 2);  // colours
}

// Every needle penetration of the design and no more: travels land on the stitch after them,
// at a block's start too, and a travel after the last stitch is left out.
TEST(Vp3Writer, ExactlyTheDesignsPenetrations) {
  const Design d = design_test::Make({{K::Jump, 100, 0},
                                      {K::Jump, 200, 0},
                                      {K::Stitch, 205, 0},
                                      {K::Trim, 205, 0},
                                      {K::Jump, 300, 100},
                                      {K::Jump, 400, 200},
                                      {K::Stitch, 404, 203},
                                      {K::Jump, 600, 200},
                                      {K::ColourChange, 600, 200},
                                      {K::Jump, 700, 200},
                                      {K::Stitch, 702, 202},
                                      {K::Jump, 900, 900},
                                      {K::End, 900, 900}},
                                     {{0, 0, 0}, {255, 0, 0}});
  const EncodedFile f = WriteVp3(d);
  ASSERT_TRUE(f.ok);
  const DesignRead r = ReadVp3(f.bytes.data(), f.bytes.size());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(SewnPoints(r.design, kPositionLimit),
            (std::vector<SewnPoint>{{0, 205, 0}, {0, 404, 203}, {1, 702, 202}}));
  EXPECT_EQ(CompareSewn(d, r.design, 127), "");
}

// An old DST's name in code page 852 is written as its letters.
TEST(Vp3Writer, Cp852NameAsLetters) {
  Design d = design_test::SmallDesign();
  d.name = "R\x85\xA7" "e";  // "Růže" in code page 852
  const EncodedFile f = WriteVp3(d);
  ASSERT_TRUE(f.ok);
  const DesignRead r = ReadVp3(f.bytes.data(), f.bytes.size());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.design.name, "Růže");
}

}  // namespace

namespace {

// Every travel is one long move onto the next stitch: a design that spans one long move's reach
// (3276.7 mm) is written with the same penetrations; one that spans more is refused, since its
// longest travel would need a penetration on the way.
TEST(Vp3Writer, TravelsWithinOneLongMoveOrRefused) {
  for (const int32_t span : {32767, 32768}) {
    SCOPED_TRACE(span);
    const Design d = design_test::Make({{K::Stitch, 0, 0},
                                        {K::Stitch, 10, 0},
                                        {K::Jump, span, -span},
                                        {K::Stitch, span, -span},
                                        {K::End, span, -span}},
                                       {{0, 0, 0}});
    const EncodedFile f = WriteVp3(d);
    if (span > 32767) {
      EXPECT_FALSE(f.ok);
      EXPECT_EQ(f.error, "vzor je pro VP3 příliš velký (nejvýš 3276,7 mm)");
      continue;
    }
    ASSERT_TRUE(f.ok) << f.error;
    const DesignRead r = ReadVp3(f.bytes.data(), f.bytes.size());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(CompareSewn(d, r.design, 127), "");
  }
}

}  // namespace
