// PES and PEC: the writer's header fields, records, end and icons for two small designs, the
// label made ASCII, the block limit, and the reader on other writers' records.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "design/design_builder.h"
#include "design/formats/pes_format.h"
#include "design/formats/pes_reader.h"
#include "design/formats/pes_writer.h"

namespace {

using design_test::K;

// The offset is a little-endian u32 in bytes 8 to 11. The top byte is widened before its shift
// because as an int, a value of 0x80 or more would run into the sign bit. The file must hold at
// least 12 bytes.
size_t PecAt(const std::vector<uint8_t>& f) {
  return f[8] | f[9] << 8 | f[10] << 16 | static_cast<size_t>(f[11]) << 24;
}

// Nothing is checked here: at + n must not pass the end, which is why the tests assert sizes
// before slicing.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& f, size_t at, size_t n) {
  return {f.begin() + static_cast<long>(at), f.begin() + static_cast<long>(at + n)};
}

struct PesCase {
  const char* title;
  Design design;
  std::string label;
  std::vector<uint8_t> colours;  // count - 1, then the indices
  // Everything from the PEC block's offset 512 through the closing 0xFF, so its size also tells
  // where the icons start.
  std::vector<uint8_t> stitchPart;
  uint16_t hoopFlag;
};

class PesWriter : public ::testing::TestWithParam<PesCase> {};

TEST_P(PesWriter, HeaderRecordsEndAndIcons) {
  const PesCase& c = GetParam();
  EncodedFile f = WritePes(c.design);
  ASSERT_TRUE(f.ok) << f.error;
  const std::vector<uint8_t>& b = f.bytes;
  EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "#PES0001");
  EXPECT_EQ(b[14] | b[15] << 8, c.hoopFlag);
  const size_t pec = PecAt(b);
  // Stops the test before the fixed offsets below could reach outside a short file.
  ASSERT_LT(pec + 512, b.size());
  // Twenty bytes: "LA:", the label padded to 16 with spaces, and a carriage return. For "Kvetina"
  // that is 3 + 7 + 9 + 1. A label over 16 would make the subtraction wrap round.
  EXPECT_EQ(
      std::string(b.begin() + static_cast<long>(pec), b.begin() + static_cast<long>(pec) + 20),
      "LA:" + c.label + std::string(16 - c.label.size(), ' ') + "\r");
  // The last two bytes are the icon's size, 6 bytes by 38 rows, which gives the 228 bytes used
  // below.
  EXPECT_EQ(Slice(b, pec + 32, 4), (std::vector<uint8_t>{0xFF, 0x00, 6, 38}));
  EXPECT_EQ(Slice(b, pec + 48, c.colours.size()), c.colours);
  EXPECT_EQ(b[pec + 48 + c.colours.size()], ' ');
  // The part holds its own length at offset 2, counted from its first byte through the 0xFF: 0x2A,
  // or 42, for the small design.
  EXPECT_EQ(Slice(b, pec + 512, c.stitchPart.size()), c.stitchPart);
  // Then the icons: the whole design and one per block, nothing after them.
  const size_t blocks = c.colours.size() - 1;
  const size_t icons = pec + 512 + c.stitchPart.size();
  // Two blocks give three icons, 684 bytes. ASSERT, because the loop slices each of them.
  ASSERT_EQ(b.size(), icons + (blocks + 1) * 228);
  for (size_t i = 0; i <= blocks; ++i) {
    const std::vector<uint8_t> icon = Slice(b, icons + i * 228, 228);
    // The first row is empty, the frame closed, and stitches drawn inside it.
    EXPECT_EQ(Slice(icon, 0, 6), std::vector<uint8_t>(6, 0)) << "icon " << i;
    // The lowest bit is the leftmost pixel, so 0xFC starts the line at column 2 and 0x3F ends it
    // at column 45. The count below takes columns 3 to 44 to stay between those ends.
    EXPECT_EQ(Slice(icon, 6, 6), (std::vector<uint8_t>{0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F}));
    int inside = 0;
    for (int y = 3; y < 35; ++y) {
      for (int x = 3; x < 45; ++x)
        inside += icon[static_cast<size_t>(y * 6 + x / 8)] >> (x % 8) & 1;
    }
    EXPECT_GT(inside, 0) << "icon " << i << " is blank";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Designs, PesWriter,
    ::testing::Values(PesCase{"small",
                              design_test::SmallDesign(),
                              "Kvetina",
                              {1, 5, 55},
                              {0x00, 0x00, 0x28, 0x00, 0x00, 0x31,
                               0xFF, 0xF0, 0x31, 0x01, 0x46, 0x00,  // 30.5 x 7.0 mm
                               0xE0, 0x01, 0xB0, 0x01,
                               0x80, 0x0A, 0x80, 0x00,  // the first stitch, long form at 528
                               0x00, 0x6C,              // a short stitch (y down)
                               0xA0, 0x00, 0xA0, 0x00,  // the trim
                               0x91, 0x22, 0x90, 0x00,         // the 29 mm jump in one long move
                               0x05, 0x7B, 0xFE, 0xB0, 0x02,   // a stitch, the colour change
                               0x80, 0x00, 0x80, 0x46, 0xFF},  // a long-form stitch of 7 mm, the
                                                               // end
                              0},
                      PesCase{
                          "hazard",
                          design_test::HazardDesign(),
                          "KOLO",
                          {1, 29, 40},
                          {0x00, 0x00, 0x1E, 0x00, 0x00, 0x31, 0xFF, 0xF0, 0x04, 0x00,
                           0x50, 0x00, 0xE0, 0x01, 0xB0, 0x01,
                           // at 528, the first move: a jump of (-2, -80) whose bytes hold FE B0
                           0x9F, 0xFE, 0x9F, 0xB0,
                           0x7E, 0x00, 0xFE, 0xB0, 0x02, 0x80, 0x00, 0x80, 0x50, 0xFF},
                          0}),
    [](const auto& param) { return std::string(param.param.title); });

struct LabelCase {
  std::string name;
  std::string label;
};

class PecLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(PecLabels, AsciiAtMostSixteen) { EXPECT_EQ(PecLabel(GetParam().name), GetParam().label); }

// Accents are dropped, and any other character outside ASCII becomes one underscore, however many
// bytes it has: "日本" is six bytes but gives two. Bytes that are not valid UTF-8 give one each, and
// a tab is replaced as well. The limit of 16 applies to the converted text.
INSTANTIATE_TEST_SUITE_P(
    Names, PecLabels,
    ::testing::Values(LabelCase{"Květina", "Kvetina"}, LabelCase{"ŽLUŤOUČKÝ kůň", "ZLUTOUCKY kun"},
                      LabelCase{"Příliš žluťoučký kůň úpěl", "Prilis zlutoucky"},
                      LabelCase{"tab\there", "tab_here"}, LabelCase{"€ 5", "_ 5"},
                      LabelCase{"bad\xFF\xFE", "bad__"}, LabelCase{"", ""},
                      LabelCase{"日本", "__"}));

// The count byte holds blocks - 1: 255 blocks give 0xFE; 256 would give 0xFF, which readers
// take as no colours.
TEST(PesWriter, AtMost255Blocks) {
  Design d;
  for (int i = 0; i < 254; ++i) d.records.push_back({K::ColourChange, 0, 0});
  FitThreads(d);
  const EncodedFile ok = WritePes(d);
  ASSERT_TRUE(ok.ok);
  EXPECT_EQ(ok.bytes[PecAt(ok.bytes) + 48], 0xFE);
  d.records.push_back({K::ColourChange, 0, 0});
  FitThreads(d);
  EncodedFile f = WritePes(d);
  EXPECT_FALSE(f.ok);
  EXPECT_EQ(f.error, "PES pojme nejvýš 255 barevných bloků, vzor jich má 256");
}

TEST(PesWriter, ConsecutiveBlocksNeverShareAnIndex) {
  Design d;
  for (int i = 0; i < 40; ++i) d.records.push_back({K::ColourChange, 0, 0});
  // One thread for each of the 41 blocks, all alike, so the nearest match alone would repeat a
  // single index.
  d.threads.assign(41, DesignThread{{0xFF, 0xC8, 0xC8}, "", "", "", true});  // the appliqué pink
  EncodedFile f = WritePes(d);
  ASSERT_TRUE(f.ok);
  const size_t pec = PecAt(f.bytes);
  for (size_t i = 0; i < 41; ++i) {
    // Offset 48 holds the count, so block i is at 49 + i and the block before it at 48 + i. Index
    // 64 would be read as an appliqué stop, and 0 is no thread.
    const uint8_t index = f.bytes[pec + 49 + i];
    EXPECT_NE(index, 0);
    EXPECT_NE(index, 64);
    if (i > 0) {
      EXPECT_NE(index, f.bytes[pec + 48 + i]) << "block " << i;
    }
  }
}

TEST(PesReader, MixedShortAndLongAxesAndBarePec) {
  // A bare PEC file: x short, y long with the jump flag; then x long with the trim flag.
  std::vector<uint8_t> f = {'#', 'P', 'E', 'C', '0', '0', '0', '1'};
  std::vector<uint8_t> pec(528, ' ');  // the moves start at 528
  const std::string la = "LA:ABC";
  std::copy(la.begin(), la.end(), pec.begin());
  pec[48] = 0;   // one colour
  pec[49] = 20;  // black
  f.insert(f.end(), pec.begin(), pec.end());
  for (uint8_t b : {0x05, 0x90, 0x10, 0xA0, 0x0A, 0x00, 0x7F, 0x01, 0xFF}) f.push_back(b);
  const size_t length = f.size() - 8 - 512;
  f[8 + 514] = static_cast<uint8_t>(length);
  f[8 + 515] = 0;
  f[8 + 516] = 0;
  f.insert(f.end(), 2 * 228, 0);
  DesignRead r = ReadPes(f.data(), f.size());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.design.name, "ABC");
  EXPECT_TRUE(r.design.warnings.empty()) << DescribeWarning(r.design.warnings[0]);
  const std::vector<DesignRecord> want = {{K::Jump, 5, -16},
                                          {K::Trim, 5, -16},
                                          {K::Jump, 15, -16},
                                          {K::Stitch, 14, -17},
                                          {K::End, 14, -17}};
  EXPECT_EQ(r.design.records, want);
  EXPECT_EQ(r.design.threads[0].name, "Black");
}

}  // namespace

namespace {

// A small PES file written by hand from the format's description (no outside writer could be
// run here): "#PES0001", the PEC part's offset, ten zero bytes for a PES part without blocks,
// then the PEC part with `moves` from byte 528 of it, where pyembroidery and pystitch (and the
// tools built on them) put their first move, and blank icons.
std::vector<uint8_t> HandMadePes(const std::vector<uint8_t>& moves, uint16_t width,
                                 uint16_t height, uint8_t blocks) {
  std::vector<uint8_t> f = {'#', 'P', 'E', 'S', '0', '0', '0', '1', 22, 0, 0, 0};
  f.insert(f.end(), 10, 0);
  std::vector<uint8_t> pec(512, ' ');
  const std::string la = "LA:square         \r";
  std::copy(la.begin(), la.end(), pec.begin());
  pec[48] = static_cast<uint8_t>(blocks - 1);
  for (uint8_t i = 0; i < blocks; ++i) pec[49 + i] = static_cast<uint8_t>(20 + i);
  for (uint8_t b : {0x00, 0x00, 0x00, 0x00, 0x00, 0x31, 0xFF, 0xF0}) pec.push_back(b);
  for (uint16_t v : {width, height, uint16_t{0x01E0}, uint16_t{0x01B0}}) {
    pec.push_back(static_cast<uint8_t>(v));
    pec.push_back(static_cast<uint8_t>(v >> 8));
  }
  pec.insert(pec.end(), moves.begin(), moves.end());
  const size_t length = pec.size() - 512;
  pec[514] = static_cast<uint8_t>(length);
  pec[515] = static_cast<uint8_t>(length >> 8);
  pec.insert(pec.end(), (blocks + 1u) * 228u, 0);
  f.insert(f.end(), pec.begin(), pec.end());
  return f;
}

struct OtherPesCase {
  const char* title;
  std::vector<uint8_t> moves;
  uint16_t width, height;
  std::vector<DesignRecord> records;
};

class OtherWritersPes : public ::testing::TestWithParam<OtherPesCase> {};

// The 4 bytes after the PEC stitch header are the first move, whatever it is: a 10 x 10 mm
// square that starts with a stitch is 10 x 10 mm, and a design that starts by travelling keeps
// that travel (and its origin).
TEST_P(OtherWritersPes, TheFirstBytesAreMoves) {
  const OtherPesCase& c = GetParam();
  const std::vector<uint8_t> f = HandMadePes(c.moves, c.width, c.height, 1);
  const DesignRead r = ReadPes(f.data(), f.size());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.design.warnings.empty()) << DescribeWarning(r.design.warnings[0]);
  EXPECT_EQ(r.design.records, c.records);
  EXPECT_EQ(r.design.extents.Width(), c.width);
  EXPECT_EQ(r.design.extents.Height(), c.height);
}

INSTANTIATE_TEST_SUITE_P(
    HandMade, OtherWritersPes,
    ::testing::Values(
        // A design whose first command is a stitch, as pyembroidery writes it: moves from 528.
        OtherPesCase{"StartsWithAStitch",
                     {0x00, 0x00, 0x80, 0x64, 0x80, 0x00, 0x80, 0x00, 0x80, 0x64, 0x8F, 0x9C,
                      0x80, 0x00, 0x80, 0x00, 0x8F, 0x9C, 0xFF},
                     100,
                     100,
                     {{K::Stitch, 0, 0},
                      {K::Stitch, 100, 0},
                      {K::Stitch, 100, -100},
                      {K::Stitch, 0, -100},
                      {K::Stitch, 0, 0},
                      {K::End, 0, 0}}},
        // One that travels first: a long jump of (30, 20) (y down) at 528.
        OtherPesCase{"StartsWithAJump",
                     {0x90, 0x1E, 0x90, 0x14, 0x0A, 0x00, 0x00, 0x0A, 0xFF},
                     40,
                     30,
                     {{K::Jump, 30, -20}, {K::Stitch, 40, -20}, {K::Stitch, 40, -30},
                      {K::End, 40, -30}}}),
    [](const auto& param) { return std::string(param.param.title); });

// Read back, a PES keeps the design's origin, as the DST has it: the first move is the travel
// from the origin, split where it is longer than 12 bits hold.
TEST(PesWriter, KeepsTheOriginAndSplitsAFarStart) {
  const Design d = design_test::Make(
      {{K::Jump, 3000, -2500}, {K::Stitch, 3010, -2500}, {K::End, 3010, -2500}}, {{0, 0, 0}});
  const EncodedFile f = WritePes(d);
  ASSERT_TRUE(f.ok) << f.error;
  const size_t pec = PecAt(f.bytes);
  // 300 mm in two jumps of 150 mm (0x5DC), 250 mm down as 125 mm each; never wrapped in 12 bits.
  EXPECT_EQ(Slice(f.bytes, pec + 528, 8),
            (std::vector<uint8_t>{0x95, 0xDC, 0x94, 0xE2, 0x95, 0xDC, 0x94, 0xE2}));
  const DesignRead r = ReadPes(f.bytes.data(), f.bytes.size());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(SewnPoints(r.design, kPositionLimit), (std::vector<SewnPoint>{{0, 3010, -2500}}));
  EXPECT_EQ(r.design.extents, d.extents);
}

// The PES part (CSewSeg), which no reader here uses: each segment's flag (0 stitches, 1 a
// travel), colour, points in the design's frame from its left edge and, y down, from its
// bottom edge, then each colour's first segment.
TEST(PesWriter, SewSegmentsByteForByte) {
  const EncodedFile f = WritePes(design_test::SmallDesign());
  ASSERT_TRUE(f.ok);
  const std::string text(f.bytes.begin(), f.bytes.end());
  const size_t at = text.find("CSewSeg");
  ASSERT_NE(at, std::string::npos);
  std::vector<int> values;
  for (size_t i = at + 7; i + 1 < PecAt(f.bytes); i += 2)
    values.push_back(static_cast<int16_t>(f.bytes[i] | f.bytes[i + 1] << 8));
  const std::vector<int> want = {
      0, 5,  3, 0,   -45, 10,  -45, 10,  -65,                        // stitches in block 1
      static_cast<int16_t>(0x8003), 1, 5, 2, 10, -65, 300, -65,      // the travel
      static_cast<int16_t>(0x8003), 0, 5, 2, 300, -65, 305, -70,     // a stitch
      static_cast<int16_t>(0x8003), 0, 55, 2, 305, -70, 305, 0,      // block 2
      2, 0, 5, 3, 55,                                                // colours from segments
      0, 0};
  EXPECT_EQ(values, want);
}

// The hoop flag: 0 (100 x 100 mm) up to exactly 100 mm each way, else 1 (130 x 180 mm).
TEST(PesWriter, HoopFlagAtExactly100Mm) {
  for (const auto& [width, height, flag] :
       std::vector<std::array<int32_t, 3>>{{1000, 1000, 0}, {1001, 1000, 1}, {1000, 1001, 1}}) {
    const Design d = design_test::Make(
        {{K::Stitch, 0, 0}, {K::Stitch, width, height}, {K::End, width, height}}, {{0, 0, 0}});
    const EncodedFile f = WritePes(d);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.bytes[14] | f.bytes[15] << 8, flag) << width << " x " << height;
  }
}

// The icons stand the right way up: an L's top row has the upright alone, its bottom row the
// foot; and colour changes alternate 2, 1, 2.
TEST(PesWriter, IconUprightAndChangesAlternating) {
  const Design d = design_test::Make({{K::Stitch, 0, 300},
                                      {K::Stitch, 0, 0},
                                      {K::Stitch, 200, 0},
                                      {K::ColourChange, 200, 0},
                                      {K::Stitch, 210, 0},
                                      {K::ColourChange, 210, 0},
                                      {K::Stitch, 220, 0},
                                      {K::ColourChange, 220, 0},
                                      {K::Stitch, 230, 0},
                                      {K::End, 230, 0}},
                                     {{0, 0, 0}, {255, 0, 0}, {0, 0, 0}, {255, 0, 0}});
  const EncodedFile f = WritePes(d);
  ASSERT_TRUE(f.ok);
  const size_t pec = PecAt(f.bytes);
  const size_t length = f.bytes[pec + 514] | f.bytes[pec + 515] << 8;
  const std::vector<uint8_t> stitches = Slice(f.bytes, pec + 528, length - 16);
  std::vector<int> changes;
  for (size_t i = 0; i + 2 < stitches.size(); ++i) {
    if (stitches[i] == 0xFE && stitches[i + 1] == 0xB0) changes.push_back(stitches[i + 2]);
  }
  EXPECT_EQ(changes, (std::vector<int>{2, 1, 2}));
  const std::vector<uint8_t> icon = Slice(f.bytes, pec + 512 + length, 228);
  auto row = [&](int y) {
    std::vector<int> xs;
    for (int x = 3; x < 45; ++x) {
      if (icon[static_cast<size_t>(y * 6 + x / 8)] >> (x % 8) & 1) xs.push_back(x);
    }
    return xs;
  };
  int top = 3, bottom = 34;
  while (top < 35 && row(top).empty()) ++top;
  while (bottom > 2 && row(bottom).empty()) --bottom;
  ASSERT_LT(top, bottom);
  EXPECT_LE(row(top).size(), 2u);     // the upright's end
  EXPECT_GE(row(bottom).size(), 8u);  // the foot
}

struct MoveFormCase {
  int32_t dx;
  std::vector<uint8_t> bytes;  // the second stitch's record
};

class PesMoveForm : public ::testing::TestWithParam<MoveFormCase> {};

// 7 bits hold -64..63 (6.3 mm); from 6.4 mm on a move takes the 12-bit long form. Each reads back.
TEST_P(PesMoveForm, ShortUpTo63) {
  const int32_t dx = GetParam().dx;
  const Design d = design_test::Make(
      {{K::Stitch, 0, 0}, {K::Stitch, dx, 0}, {K::End, dx, 0}}, {{0, 0, 0}});
  const EncodedFile f = WritePes(d);
  ASSERT_TRUE(f.ok);
  const size_t pec = PecAt(f.bytes);
  const std::vector<uint8_t>& want = GetParam().bytes;
  EXPECT_EQ(Slice(f.bytes, pec + 532, want.size() + 1), [&] {
    std::vector<uint8_t> w = want;
    w.push_back(0xFF);
    return w;
  }());
  const DesignRead r = ReadPes(f.bytes.data(), f.bytes.size());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(SewnPoints(r.design, kPositionLimit),
            (std::vector<SewnPoint>{{0, 0, 0}, {0, dx, 0}}));
}

INSTANTIATE_TEST_SUITE_P(Boundary, PesMoveForm,
                         ::testing::Values(MoveFormCase{63, {0x3F, 0x00}},
                                           MoveFormCase{64, {0x80, 0x40, 0x80, 0x00}},
                                           MoveFormCase{-64, {0x40, 0x00}},
                                           MoveFormCase{-65, {0x8F, 0xBF, 0x80, 0x00}}));

// An old DST's name in code page 852 reaches the label as its letters without their marks.
TEST(PesWriter, Cp852NameAsLetters) {
  EXPECT_EQ(PecLabel("Kv\xD8tina \xA6lu\x9C\x9F"), "Kvetina Zlutc");
}

}  // namespace
