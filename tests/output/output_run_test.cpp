// Whole runs that reach the output files: the DST file read back by meaning, and its failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "stitch/dst_encoder.h"
#include "support/bmp_builder.h"
#include "support/fault_files.h"
#include "support/run_helper.h"
#include "support/stored_records.h"

namespace {

// Right-aligns a number as the header fields hold it: Padded(45, 5) gives three spaces and 45. The
// min keeps the unsigned subtraction from wrapping, so a number wider than the field comes back
// whole and the comparison fails plainly.
std::string Padded(long value, size_t width) {
  std::string digits = std::to_string(value);
  return std::string(width - std::min(width, digits.size()), ' ') + digits;
}

// A set, because directory_iterator promises no order; the tests can then compare whole
// directories with ==.
std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

class OutputRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Earlier tests in the same process may have left records; the run starts from none.
    ResetStitchEncoder();
    TestPicture picture =
        PictureFromRows({".....", "..a..", ".abb."},
                        {{'.', Rgb(255, 255, 255)}, {'a', Rgb(200, 0, 0)}, {'b', Rgb(0, 0, 200)}});
    WriteFileBytes(dir.File("obr.bmp"), EncodeBmp(picture));
  }
  // 2 mm cells, crosses, PROFI, 5 needles, compensation 0.3 mm.
  std::string Keys() const { return dir.File("obr.bmp") + "\n21A43"; }
  std::string DstPath() const { return dir.File("OBR.DST"); }

  TempDir dir;
};

TEST_F(OutputRun, DstHeaderAgreesWithItsRecordsAndTheSummary) {
  RunOutcome run = RunProgram(Keys());
  ASSERT_EQ(run.exitCode, 0) << run.transcript();

  DstDesign dst = ReadDst(ReadFileBytes(DstPath()));
  ASSERT_TRUE(dst.ok) << dst.error;
  EXPECT_TRUE(dst.warnings.empty());
  EXPECT_TRUE(dst.notes.empty());
  EXPECT_TRUE(dst.hasEnd);
  EXPECT_TRUE(dst.closingByte);
  EXPECT_EQ(dst.fieldsEnd, 124);
  EXPECT_TRUE(dst.headerTailIsSpaces);
  ASSERT_FALSE(dst.records.empty());
  EXPECT_TRUE(dst.records.back().end);
  // The last record is checked above, so the loop stops one short. Writing i + 1 < size() avoids
  // size() - 1, which would wrap on an empty list.
  for (size_t i = 0; i + 1 < dst.records.size(); ++i) {
    EXPECT_TRUE(dst.records[i].wellFormed) << i;
    EXPECT_FALSE(dst.records[i].end) << i;
  }

  // Extents of the needle path, the origin included.
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (const DstPoint& p : NeedlePath(dst.records)) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  // Each axis is halved, and the remainder of an odd extent falls to the minus field: a width of
  // 61 expects 30 in +X and 31 in -X. The two fields therefore add up to the full width again.
  const int width = maxX - minX, height = maxY - minY;
  EXPECT_EQ(dst.Field("LA"), "ZADIZA" + std::string(10, ' '));
  // The stitch count covers the closing end record too, since that record is part of dst.records.
  EXPECT_EQ(dst.Field("ST"), Padded(static_cast<long>(dst.records.size()), 7));
  EXPECT_EQ(dst.Field("+X"), Padded(width / 2, 5));
  EXPECT_EQ(dst.Field("-X"), Padded(width - width / 2, 5));
  EXPECT_EQ(dst.Field("+Y"), Padded(height / 2, 5));
  EXPECT_EQ(dst.Field("-Y"), Padded(height - height / 2, 5));
  for (const char* key : {"AX", "AY", "MX", "MY"}) EXPECT_EQ(dst.Field(key), "+    0");
  EXPECT_EQ(dst.Field("PD"), "******");

  // The summary tells the same numbers, then the centre note and the DST message follow.
  std::smatch m;
  // The matches in m are iterators into the searched string, so it needs a name that outlives
  // them.
  const std::string& t = run.transcript();
  ASSERT_TRUE(std::regex_search(
      t, m,
      std::regex("\nVelikost: (\\d+)x(\\d+) mm; Počet stehů: (\\d+) st\\.; Použ\\.jehel: (\\d+); "
                 "Odstřihů: (\\d+)\nStřed výšivky nemusí být uprostřed!\nUkládám vyšívací "
                 "program\\.\\.\\.\n")))
      << t;
  // DST units are tenths of a millimetre, and the integer division drops the rest: 69 units are
  // expected as 6 mm.
  EXPECT_EQ(std::stoi(m[1]), width / 10);
  EXPECT_EQ(std::stoi(m[2]), height / 10);
  EXPECT_EQ(std::stoul(m[3]), dst.records.size());
  EXPECT_EQ(dst.Field("CO"), Padded(std::stoi(m[4]), 3));
  EXPECT_NE(std::find(run.terminal.TextsIn(15).begin(), run.terminal.TextsIn(15).end(),
                      "Střed výšivky nemusí být uprostřed!"),
            run.terminal.TextsIn(15).end());

  // Only the program's files beside the picture, no temporary one.
  std::set<std::string> files = FilesIn(dir.path());
  // The colour list is taken out before comparing, so this test does not depend on whether the run
  // wrote one.
  files.erase("OBR.TXT");
  EXPECT_EQ(files, (std::set<std::string>{"obr.bmp", "OBR.DST"}));
}

TEST_F(OutputRun, DstThatCannotBeWrittenEndsTheRunAndKeepsTheOlderOne) {
  // Recognisable old content, so that a replaced, emptied or half-written file would show up in
  // the comparison below.
  WriteFileBytes(DstPath(), {'o', 'l', 'd'});
  FaultFileSystem files;
  // The pattern matches the temporary's name and not OBR.DST, so the failure strikes while the new
  // design is still apart from the old one.
  files.LimitWrites(PathContaining("/.nitovka-"), 100);  // the DST's temporary
  RunOutcome run = RunProgram(Keys(), &files);
  EXPECT_EQ(run.exitCode, 1);
  const std::string tail = "Ukládám vyšívací program...\nChyba při zápisu hlavičky na disk!\n";
  // Guards the subtraction below: with a transcript shorter than the tail it would wrap and substr
  // would throw. Comparing the very end also proves that nothing is printed after the error.
  ASSERT_GE(run.transcript().size(), tail.size());
  EXPECT_EQ(run.transcript().substr(run.transcript().size() - tail.size()), tail);
  EXPECT_EQ(ReadFileBytes(DstPath()), (std::vector<uint8_t>{'o', 'l', 'd'}));
  std::set<std::string> names = FilesIn(dir.path());
  names.erase("OBR.TXT");
  EXPECT_EQ(names, (std::set<std::string>{"obr.bmp", "OBR.DST"}));
  // The failing path has to close what it opened as well.
  EXPECT_EQ(files.OpenHandles(), 0);
}

TEST_F(OutputRun, DstNameTakenByADirectoryEndsTheRun) {
  // A directory under the final name lets the writing itself go ahead but cannot be replaced by a
  // file. The expected message is accordingly the general disk error and not the header one of the
  // previous test.
  std::filesystem::create_directory(DstPath());
  RunOutcome run = RunProgram(Keys());
  EXPECT_EQ(run.exitCode, 1);
  const std::string tail = "Ukládám vyšívací program...\nChyba při zápisu na disk!\n";
  ASSERT_GE(run.transcript().size(), tail.size());
  EXPECT_EQ(run.transcript().substr(run.transcript().size() - tail.size()), tail);
  EXPECT_TRUE(std::filesystem::is_directory(DstPath()));
}

}  // namespace
