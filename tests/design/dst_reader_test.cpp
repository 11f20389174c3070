// The DST reader on a table of small files: record kinds, positions and what it warns about.
#include "design/dst_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A 512-byte header of the given fields, closed by 0x1A and padded with spaces.
std::vector<uint8_t> Header(const std::string& fields) {
  std::vector<uint8_t> bytes(fields.begin(), fields.end());
  bytes.push_back(0x1A);
  // The padding brings the header to exactly 512 bytes, so fields and the closing byte together
  // must fit in that length; anything longer would be cut off here.
  bytes.resize(512, ' ');
  return bytes;
}

// Records start right at byte 512, so record n (from 0) sits at 512 + 3n, which is how the
// expected offsets below are derived.
std::vector<uint8_t> File(const std::string& fields, const std::vector<uint8_t>& records) {
  std::vector<uint8_t> bytes = Header(fields);
  bytes.insert(bytes.end(), records.begin(), records.end());
  return bytes;
}

TEST(DstReader, RecordKindsAndPositions) {
  // stitch (+1, +1), jump (+81, -81), colour change at (0, 0), sequin (-3, 0), end.
  DstDesign d = ReadDst(File("LA:T\r", {0x81, 0x00, 0x03, 0x00, 0x00, 0x97, 0x00, 0x00, 0xC3, 0x00,
                                        0x02, 0x43, 0x00, 0x00, 0xF3}));
  ASSERT_TRUE(d.ok);
  // Stops the test on a wrong count, since the loop below indexes five entries.
  ASSERT_EQ(d.records.size(), 5u);
  const RecordKind kinds[] = {RecordKind::Stitch, RecordKind::Jump, RecordKind::ColourChange,
                              RecordKind::Other, RecordKind::End};
  // Each position is the running sum after its record: (1, 1) plus (81, -81) gives (82, -80), the
  // colour change adds nothing, and the sequin's -3 gives 79.
  const DstPoint at[] = {{1, 1}, {82, -80}, {82, -80}, {79, -80}, {79, -80}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(d.records[i].kind, kinds[i]) << i;
    EXPECT_EQ(d.positions[i], at[i]) << i;
  }
  EXPECT_TRUE(d.hasEnd);
  EXPECT_TRUE(d.warnings.empty());
}

struct WarningCase {
  const char* name;
  std::vector<uint8_t> file;
  DstWarningKind kind;
  size_t offset;
};

// Offsets count from the start of the file. One whole record ends at 515, where the cut or the
// missing end is reported. After two records the first 0x1A is at 518 and accepted, so the second,
// at 519, is the trailing one. Header faults point at the field itself, at 5, just past the five
// bytes of "LA:T\r".
TEST(DstReader, WarnsWithTheByteOffset) {
  const std::vector<uint8_t> stitchEnd = {0x81, 0x00, 0x03, 0x00, 0x00, 0xF3};
  std::vector<uint8_t> trailing = File("LA:T\r", stitchEnd);
  trailing.insert(trailing.end(), {0x1A, 0x1A});
  const WarningCase cases[] = {
      {"cut inside a record", File("LA:T\r", {0x81, 0x00, 0x03, 0x81}), DstWarningKind::CutRecord,
       515},
      {"no end record", File("LA:T\r", {0x81, 0x00, 0x03}), DstWarningKind::NoEndRecord, 515},
      {"a second 0x1A", trailing, DstWarningKind::TrailingBytes, 519},
      {"ST disagrees", File("LA:T\rST:      9\r", stitchEnd), DstWarningKind::RecordCount, 5},
      {"+X disagrees", File("LA:T\r+X:   20\r-X:    0\r", stitchEnd), DstWarningKind::Extent, 5},
  };
  for (const WarningCase& c : cases) {
    DstDesign d = ReadDst(c.file);
    ASSERT_TRUE(d.ok) << c.name;
    // Exactly one warning, so a fault must not set off a second check as well.
    ASSERT_EQ(d.warnings.size(), 1u) << c.name;
    EXPECT_EQ(d.warnings[0].kind, c.kind) << c.name;
    EXPECT_EQ(d.warnings[0].offset, c.offset) << c.name;
  }
}

TEST(DstReader, ExtentsInEitherReadingAreConsistent) {
  // x path: -1, -2, 0 (+3 -1), +1, +4: largest 4 and smallest -2, or half the width of 6.
  std::vector<uint8_t> path = {0x02, 0x00, 0x03, 0x02, 0x00, 0x03, 0x02, 0x01, 0x03,
                               0x01, 0x00, 0x03, 0x00, 0x01, 0x03, 0x00, 0x00, 0xF3};
  for (const char* fields : {"LA:T\r+X:    4\r-X:    2\r", "LA:T\r+X:    3\r-X:    3\r"}) {
    DstDesign d = ReadDst(File(fields, path));
    ASSERT_TRUE(d.ok);
    EXPECT_TRUE(d.warnings.empty()) << fields;
  }
}

// The second file has its full 512 bytes, so its length cannot be the reason for refusal, only the
// missing LA field at the start.
TEST(DstReader, NotADstFile) {
  std::vector<uint8_t> shortFile(511, ' ');
  std::vector<uint8_t> noLabel = Header("ST:      1\r");
  for (const std::vector<uint8_t>& bytes : {shortFile, noLabel}) {
    DstDesign d = ReadDst(bytes);
    EXPECT_FALSE(d.ok);
    EXPECT_FALSE(d.error.empty());
  }
}

}  // namespace
