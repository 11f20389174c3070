// PES and PEC: the writer's header fields, records, end and icons for two small designs, the
// label made ASCII, the block limit, and the reader on other writers' records.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "design/design_builder.h"
#include "design/formats/pes_format.h"
#include "design/formats/pes_reader.h"
#include "design/formats/pes_writer.h"

namespace {

using design_test::K;

size_t PecAt(const std::vector<uint8_t>& f) {
  return f[8] | f[9] << 8 | f[10] << 16 | static_cast<size_t>(f[11]) << 24;
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& f, size_t at, size_t n) {
  return {f.begin() + static_cast<long>(at), f.begin() + static_cast<long>(at + n)};
}

struct PesCase {
  const char* title;
  Design design;
  std::string label;
  std::vector<uint8_t> colours;  // count - 1, then the indices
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
  ASSERT_LT(pec + 512, b.size());
  EXPECT_EQ(
      std::string(b.begin() + static_cast<long>(pec), b.begin() + static_cast<long>(pec) + 20),
      "LA:" + c.label + std::string(16 - c.label.size(), ' ') + "\r");
  EXPECT_EQ(Slice(b, pec + 32, 4), (std::vector<uint8_t>{0xFF, 0x00, 6, 38}));
  EXPECT_EQ(Slice(b, pec + 48, c.colours.size()), c.colours);
  EXPECT_EQ(b[pec + 48 + c.colours.size()], ' ');
  EXPECT_EQ(Slice(b, pec + 512, c.stitchPart.size()), c.stitchPart);
  // Then the icons: the whole design and one per block, nothing after them.
  const size_t blocks = c.colours.size() - 1;
  const size_t icons = pec + 512 + c.stitchPart.size();
  ASSERT_EQ(b.size(), icons + (blocks + 1) * 228);
  for (size_t i = 0; i <= blocks; ++i) {
    const std::vector<uint8_t> icon = Slice(b, icons + i * 228, 228);
    // The first row is empty, the frame closed, and stitches drawn inside it.
    EXPECT_EQ(Slice(icon, 0, 6), std::vector<uint8_t>(6, 0)) << "icon " << i;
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
  d.threads.assign(41, DesignThread{{0xFF, 0xC8, 0xC8}, "", "", "", true});  // the appliqué pink
  EncodedFile f = WritePes(d);
  ASSERT_TRUE(f.ok);
  const size_t pec = PecAt(f.bytes);
  for (size_t i = 0; i < 41; ++i) {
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
