// The DST reader on a table of small files: record kinds, positions and what it warns about.
#include "design/formats/dst_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "design/design.h"

namespace {

// A 512-byte header of the given fields, closed by 0x1A and padded with spaces.
std::vector<uint8_t> Header(const std::string& fields) {
  std::vector<uint8_t> bytes(fields.begin(), fields.end());
  bytes.push_back(0x1A);
  bytes.resize(512, ' ');
  return bytes;
}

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
  ASSERT_EQ(d.records.size(), 5u);
  const RecordKind kinds[] = {RecordKind::Stitch, RecordKind::Jump, RecordKind::ColourChange,
                              RecordKind::Other, RecordKind::End};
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
  bool note;  // a note on the header, not damage
};

// Each fault gives exactly one warning or one note, with its byte offset.
TEST(DstReader, OneFaultOneWarningWithTheByteOffset) {
  const std::vector<uint8_t> stitchEnd = {0x81, 0x00, 0x03, 0x00, 0x00, 0xF3};
  std::vector<uint8_t> trailing = File("LA:T\r", stitchEnd);
  trailing.insert(trailing.end(), {0x1A, 0x1A});
  // A header whose figures do not fit the cut design: the cut is the one fault.
  const std::string header = "LA:T\rST:    900\r+X:   20\r-X:   20\r+Y:   20\r-Y:   20\r";
  const WarningCase cases[] = {
      {"cut inside a record", File(header, {0x81, 0x00, 0x03, 0x81}), DstWarningKind::CutRecord,
       515, false},
      {"no end record", File(header, {0x81, 0x00, 0x03}), DstWarningKind::NoEndRecord, 515, false},
      {"a second 0x1A", trailing, DstWarningKind::TrailingBytes, 519, false},
      {"byte 2 is 0x80", File("LA:T\r", {0x81, 0x00, 0x03, 0x00, 0x00, 0x80, 0x00, 0x00, 0xF3}),
       DstWarningKind::BadRecord, 515, false},
      {"byte 2 is 0xC0", File("LA:T\r", {0x00, 0x00, 0xC0, 0x00, 0x00, 0xC0, 0x00, 0x00, 0xF3}),
       DstWarningKind::BadRecord, 512, false},
      {"x+1 and x-1 both", File("LA:T\r", {0x03, 0x00, 0x03, 0x00, 0x00, 0xF3}),
       DstWarningKind::BadRecord, 512, false},
      {"ST disagrees", File("LA:T\rST:      9\r", stitchEnd), DstWarningKind::RecordCount, 5, true},
      {"+X disagrees", File("LA:T\r+X:   20\r-X:    0\r", stitchEnd), DstWarningKind::Extent, 5,
       true},
      {"+X is no figure", File("LA:T\r+X:  abc\r-X:    0\r", stitchEnd), DstWarningKind::BadFigure,
       5, true},
  };
  for (const WarningCase& c : cases) {
    DstDesign d = ReadDst(c.file);
    ASSERT_TRUE(d.ok) << c.name;
    const std::vector<DstWarning>& found = c.note ? d.notes : d.warnings;
    EXPECT_EQ(d.warnings.size() + d.notes.size(), 1u) << c.name;
    ASSERT_EQ(found.size(), 1u) << c.name;
    EXPECT_EQ(found[0].kind, c.kind) << c.name;
    EXPECT_EQ(found[0].offset, c.offset) << c.name;
  }
}

TEST(DstReader, BadRecordsGiveOneWarningThatCountsThem) {
  const DstDesign d = ReadDst(File("LA:T\r", {0x00, 0x00, 0x80, 0x01, 0x00, 0x03, 0x00, 0x00, 0xC0,
                                              0x00, 0x00, 0xC0, 0x00, 0x00, 0xF3}));
  ASSERT_EQ(d.warnings.size(), 1u);
  EXPECT_EQ(d.warnings[0].offset, 512u);
  EXPECT_EQ(d.warnings[0].records, 3);
}

// The ST check: either count of the records is consistent; a wrong one is one note with both.
TEST(DstReader, StMayCountTheEndRecordOrNot) {
  const std::vector<uint8_t> records = {0x81, 0x00, 0x03, 0x81, 0x00, 0x03, 0x00, 0x00, 0xF3};
  for (const char* st : {"      2", "      3"}) {
    const DstDesign d = ReadDst(File(std::string("LA:T\rST:") + st + "\r", records));
    EXPECT_TRUE(d.notes.empty()) << st;
    EXPECT_TRUE(d.warnings.empty()) << st;
  }
  for (const char* st : {"      1", "      4"}) {
    const DstDesign d = ReadDst(File(std::string("LA:T\rST:") + st + "\r", records));
    ASSERT_EQ(d.notes.size(), 1u) << st;
    EXPECT_EQ(d.notes[0].kind, DstWarningKind::RecordCount);
    EXPECT_EQ(d.notes[0].header, st[6] - '0');
    EXPECT_EQ(d.notes[0].records, 3);
    EXPECT_EQ(d.notes[0].withoutEnd, 2);
    EXPECT_TRUE(d.warnings.empty()) << st;
  }
}

// A long run one way stops where the needle would leave any machine's reach, with a warning,
// instead of running the positions past the integers' range.
TEST(DstReader, PositionsStayWithinReach) {
  std::vector<uint8_t> records;
  const int steps = kMaxReach / 81 + 2;
  for (int i = 0; i < steps; ++i) records.insert(records.end(), {0x00, 0x00, 0x07});  // x+81
  records.insert(records.end(), {0x00, 0x00, 0xF3});
  const DstDesign d = ReadDst(File("LA:T\r", records));
  ASSERT_EQ(d.warnings.size(), 1u);
  EXPECT_EQ(d.warnings[0].kind, DstWarningKind::OutOfRange);
  const size_t kept = kMaxReach / 81;
  EXPECT_EQ(d.records.size(), kept);
  EXPECT_EQ(d.warnings[0].offset, 512 + 3 * kept);
  EXPECT_EQ(ExtentsOf(d.positions).maxX, static_cast<int>(kept) * 81);
  EXPECT_TRUE(d.notes.empty());
}

TEST(DstReader, ExtentsInEitherReadingAreConsistent) {
  // x path: -1, -2, 0 (+3 -1), +1, +4: largest 4 and smallest -2, or half the width of 6.
  std::vector<uint8_t> path = {0x02, 0x00, 0x03, 0x02, 0x00, 0x03, 0x02, 0x01, 0x03,
                               0x01, 0x00, 0x03, 0x00, 0x01, 0x03, 0x00, 0x00, 0xF3};
  for (const char* fields : {"LA:T\r+X:    4\r-X:    2\r", "LA:T\r+X:    3\r-X:    3\r"}) {
    DstDesign d = ReadDst(File(fields, path));
    ASSERT_TRUE(d.ok);
    EXPECT_TRUE(d.warnings.empty()) << fields;
    EXPECT_TRUE(d.notes.empty()) << fields;
  }
}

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
