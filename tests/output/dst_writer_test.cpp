/*
 * Checks how the stitch records in memory become a DST file: a 512-byte header, the records and a
 * closing 0x1A. The tests emit moves, append the end record and then write the file, in that
 * order, because the header counts the end record too. The writer puts the data into a temporary
 * file beside the target and renames it, or writes in place when no temporary can be made. A file
 * system that fails on request and a scripted terminal show what remains on disk and what the user
 * is told. The stores, the header and the target's name are globals that the fixture sets up again
 * for each test.
 */
#include "output/dst_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "colour/census.h"
#include "convert/stores.h"
#include "run/console.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "stitch/dst_encoder.h"
#include "support/bmp_builder.h"
#include "support/fault_files.h"
#include "support/scripted_terminal.h"
#include "support/stored_records.h"

namespace {

std::string Spaces(size_t n) { return std::string(n, ' '); }

// One header field as the DST layout has it: key, colon, value area, CR.
std::string Field(const std::string& key, const std::string& value, size_t width) {
  // The value must not be longer than the width: the subtraction is unsigned and would wrap to a
  // huge count of spaces.
  return key + ":" + value + Spaces(width - value.size()) + "\r";
}

std::string HeaderOf(const std::vector<uint8_t>& bytes) {
  // A file shorter than a header gives what there is instead of reading past its end.
  return std::string(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 512));
}

std::vector<uint8_t> Joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The DST's temporary, whatever its unique part.
PathMatch Temporary() { return PathContaining("/.nitovka-"); }

// The header is a plain block of bytes, so its length is given and not looked for.
std::string HeaderText() { return std::string(DstHeader, DstHeader + kDstHeaderBytes); }

// Comparing the directory's whole content finds a temporary file left behind as well as a missing
// DST.
std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

class DstWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTerminal(&terminal);
    UseFiles(&files);
    ResetStores();
    JobOptions.needleCount = 3;
    colourCount = 3;
    DstFile = FileObject{Text(DstPath().c_str()), -1};
  }
  void TearDown() override { CloseFile(DstFile); }

  std::string DstPath() const { return dir.File("OBR.DST"); }

  // A small design: a few stitches, a jump and a colour change.
  void EmitDesign() {
    // Five records, which the end record brings to six and 18 bytes; the sizes and limits in the
    // tests below are built on this. The last two arguments mark a jump and a stop, and y is
    // turned over in the file, so -20 here is read back as 20.
    EmitMove(20, -20, false, false);
    EmitMove(-35, 10, false, false);
    EmitMove(0, 0, true, true);
    EmitMove(59, 59, true, false);
    EmitMove(-7, 3, false, false);
  }

  // Runs WriteDstFile; returns the exit code, or -1 when it returned normally.
  int Write() {
    // A RunEnd is caught and reduced to its exit code, so the tests can inspect the disk after a
    // failed write.
    try {
      WriteDstFile();
    } catch (const RunEnd& end) {
      return end.exitCode;
    }
    return -1;
  }

  TempDir dir;
  ScriptedTerminal terminal;
  FaultFileSystem files;
};

TEST_F(DstWriterTest, AppendEndRecordAddsThreeBytesAndKeepsPositionAndExtents) {
  EmitMove(-3, 5, false, false);
  AppendEndRecord();
  // The first three bytes are the move: y is +1 - 9 + 3 = -5 from the bits of the first two bytes,
  // and x is -3. The other three are the end record, which moves nothing, so position and extents
  // stay as the move left them.
  EXPECT_EQ(StoredBytes(), (std::vector<uint8_t>{0x90, 0x82, 0x03, 0x00, 0x00, 0xF3}));
  EXPECT_EQ(NeedlePosition.x, -3);
  EXPECT_EQ(NeedlePosition.y, -5);
  EXPECT_EQ(DesignExtents.minX, -3);
  EXPECT_EQ(DesignExtents.minY, -5);
  EXPECT_EQ(DesignExtents.maxX, 0);
  EXPECT_EQ(DesignExtents.maxY, 0);
}

TEST_F(DstWriterTest, EndRecordFitsBehindAFullStore) {
  // Fills the store up to its limit; the buffer must still have room for the three bytes of the
  // end record.
  for (int i = 0; i < kStitchLimit; ++i) EmitMove(1, 1, false, false);
  AppendEndRecord();
  EXPECT_EQ(StitchBufferFill, kStitchBufferBytes);
  EXPECT_EQ(StitchBuffer[kStitchBufferBytes - 1], 0xF3);
  BuildDstHeader();
  // The LA field takes 20 bytes, being two for the key, the colon, 16 for the value and the CR, so
  // ST starts at 20 and is 3 + 7 + 1 = 11 long.
  EXPECT_EQ(HeaderText().substr(20, 11), Field("ST", " 300001", 7));
}

TEST_F(DstWriterTest, AddHeaderFieldClosesTheAreaWithCrWhateverTheValueLength) {
  std::memset(DstHeader, ' ', sizeof DstHeader);
  DstHeaderFill = 0;
  AddHeaderField("LA", "ZADIZA", 16);
  // A field adds its value's width plus four: 16 + 4 = 20, then 3 + 4 = 7 for an empty value, then
  // 7 + 4 = 11 for one that fills its area. The fill thus depends on the width and not on the
  // value.
  EXPECT_EQ(DstHeaderFill, 20);
  AddHeaderField("XY", "", 3);
  EXPECT_EQ(DstHeaderFill, 27);
  AddHeaderField("ST", "1234567", 7);
  EXPECT_EQ(DstHeaderFill, 38);
  EXPECT_EQ(HeaderText().substr(0, 38),
            Field("LA", "ZADIZA", 16) + Field("XY", "", 3) + Field("ST", "1234567", 7));
}

// The header example: 4567 records, 5 needles, 1234 x 567.
TEST_F(DstWriterTest, HeaderOfTheExampleDesign) {
  StitchBufferFill = 4567 * 3;
  JobOptions.needleCount = 5;
  colourCount = 5;
  // The width is 634 + 600 = 1234 and splits into 617 and 617. The height is 267 + 300 = 567,
  // where the plus side gets the half rounded down, 283, and the minus side the remaining 284.
  DesignExtents = {-600, -300, 634, 267};
  BuildDstHeader();
  const std::string expected = std::string(
                                   "LA:ZADIZA          \r"
                                   "ST:   4567\r"
                                   "CO:  5\r"
                                   "+X:  617\r"
                                   "-X:  617\r"
                                   "+Y:  283\r"
                                   "-Y:  284\r"
                                   "AX:+    0\r"
                                   "AY:+    0\r"
                                   "MX:+    0\r"
                                   "MY:+    0\r"
                                   "PD:******\r") +
                               "\x1A" + Spaces(387);
  EXPECT_EQ(HeaderText(), expected);
  // The fields end at 124: 20 for LA, 11 for ST, 7 for CO, four of 9, four of 10 and 10 for PD.
  // The 0x1A and 387 spaces make it up to 512.
  EXPECT_EQ(DstHeaderFill, 124);
}

TEST_F(DstWriterTest, HeaderFieldsByDesign) {
  struct Case {
    int records, needles, width, height;
    std::string st, co, plusX, minusX, plusY, minusY;
  };
  // The odd sizes show where the odd unit goes: 1235 gives 617 and 618, and a width of 1 gives 0
  // and 1. The third case has the largest record count, and the needle counts have one and two
  // digits.
  const Case cases[] = {
      {1, 1, 0, 0, "      1", "  1", "    0", "    0", "    0", "    0"},
      {4567, 5, 1235, 567, "   4567", "  5", "  617", "  618", "  283", "  284"},
      {300001, 16, 81920, 81919, " 300001", " 16", "40960", "40960", "40959", "40960"},
      {12, 10, 1, 2, "     12", " 10", "    0", "    1", "    1", "    1"},
  };
  for (const Case& c : cases) {
    StitchBufferFill = c.records * 3;
    JobOptions.needleCount = c.needles;
    colourCount = c.needles;
    // The origin somewhere inside the extents: the split does not depend on where.
    DesignExtents = {-c.width / 3, -c.height, c.width - c.width / 3, 0};
    BuildDstHeader();
    // The reader wants a whole design, so a lone end record is put behind the header.
    DstDesign header = ReadDst(
        Joined(std::vector<uint8_t>(DstHeader, DstHeader + 512), std::vector<uint8_t>{0, 0, 0xF3}));
    ASSERT_TRUE(header.ok) << header.error;
    // The figures are made up without records, so only they may disagree with the records:
    // notes on figures that are there to read, no damage.
    EXPECT_TRUE(header.warnings.empty());
    for (const DstWarning& w : header.notes) {
      EXPECT_TRUE(w.kind == DstWarningKind::RecordCount || w.kind == DstWarningKind::Extent)
          << static_cast<int>(w.kind);
    }
    EXPECT_EQ(header.fieldsEnd, 124);
    EXPECT_TRUE(header.headerTailIsSpaces);
    EXPECT_EQ(header.Field("ST"), c.st);
    EXPECT_EQ(header.Field("CO"), c.co);
    EXPECT_EQ(header.Field("+X"), c.plusX);
    EXPECT_EQ(header.Field("-X"), c.minusX);
    EXPECT_EQ(header.Field("+Y"), c.plusY);
    EXPECT_EQ(header.Field("-Y"), c.minusY);
    EXPECT_EQ(header.fields.size(), 12u);
  }
}

TEST_F(DstWriterTest, WritesHeaderRecordsAndClosingByte) {
  EmitDesign();
  AppendEndRecord();
  const std::vector<uint8_t> records = StoredBytes();
  EXPECT_EQ(Write(), -1);

  std::vector<uint8_t> file = ReadFileBytes(DstPath());
  // 512 + 18 + 1 = 531 bytes.
  ASSERT_EQ(file.size(), 512 + records.size() + 1);
  EXPECT_EQ(HeaderOf(file), HeaderText());
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 512, file.end() - 1), records);
  EXPECT_EQ(std::vector<uint8_t>(file.end() - 4, file.end()),
            (std::vector<uint8_t>{0x00, 0x00, 0xF3, 0x1A}));
  EXPECT_EQ(terminal.transcript(), "Ukládám vyšívací program...\n");
  EXPECT_EQ(terminal.TextsIn(7), std::vector<std::string>{"Ukládám vyšívací program..."});
  EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{"OBR.DST"});
  EXPECT_EQ(files.OpenHandles(), 0);

  // Read back by meaning: the moves, the end record, and header fields that match them.
  DstDesign dst = ReadDst(ReadFileBytes(DstPath()));
  ASSERT_TRUE(dst.ok) << dst.error;
  EXPECT_TRUE(dst.warnings.empty());
  EXPECT_TRUE(dst.notes.empty());
  EXPECT_TRUE(dst.closingByte);
  // Five moves and the end record, which the ST field counts as well.
  ASSERT_EQ(dst.records.size(), 6u);
  EXPECT_EQ(dst.records[0].dx, 20);
  EXPECT_EQ(dst.records[0].dy, 20);
  EXPECT_TRUE(dst.records[2].stop && dst.records[2].jump);
  EXPECT_TRUE(dst.records[3].jump && !dst.records[3].stop);
  EXPECT_TRUE(dst.records[5].end);
  EXPECT_EQ(dst.Field("ST"), "      6");
  EXPECT_EQ(dst.Field("CO"), "  3");
  // Path x: 20, -15, -15, 44, 37; y: 20, 10, 10, -49, -52.
  EXPECT_EQ(dst.Field("+X"), "   29");
  EXPECT_EQ(dst.Field("-X"), "   30");
  EXPECT_EQ(dst.Field("+Y"), "   36");
  EXPECT_EQ(dst.Field("-Y"), "   36");
}

TEST_F(DstWriterTest, ReplacesAnOlderDstAndLeavesOtherFilesAlone) {
  // Longer than the new file's 531 bytes, so a leftover of the old content would show in the size.
  WriteFileBytes(DstPath(), std::vector<uint8_t>(5000, 'x'));
  WriteFileBytes(dir.File("OBR.DST~1"), {'k', 'e', 'e', 'p'});  // a name already taken
  EmitDesign();
  AppendEndRecord();
  EXPECT_EQ(Write(), -1);
  EXPECT_EQ(ReadFileBytes(DstPath()).size(), 512u + 18 + 1);
  EXPECT_EQ(ReadFileBytes(dir.File("OBR.DST~1")), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
  EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{"OBR.DST", "OBR.DST~1"}));
}

TEST_F(DstWriterTest, ClosingByteFailureStillKeepsTheCompleteDesign) {
  EmitDesign();
  AppendEndRecord();
  // Lets the header and the records through and stops the very last byte. The end record is
  // already in the file by then, so the write counts as done and nothing is reported.
  files.LimitWrites(Temporary(), 512 + StitchBufferFill);
  EXPECT_EQ(Write(), -1);
  std::vector<uint8_t> file = ReadFileBytes(DstPath());
  ASSERT_EQ(file.size(), 512u + StitchBufferFill);
  EXPECT_EQ(std::vector<uint8_t>(file.end() - 3, file.end()),
            (std::vector<uint8_t>{0x00, 0x00, 0xF3}));
  EXPECT_EQ(terminal.TextsIn(12).size(), 0u);
}

// Every way the write can fail: the message, the end of the run, an older DST untouched and
// no temporary file left behind.
struct FailureCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything and get the file
  // system and the path as arguments.
  void (*arrange)(FaultFileSystem& files, const std::string& dstPath);
  const char* message;
  // Makes googletest print the case's name in its messages instead of the raw bytes of the struct.
  friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class DstWriteFailures : public DstWriterTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DstWriteFailures, EndTheRunAndLeaveTheOlderDst) {
  const FailureCase& c = GetParam();
  const std::vector<uint8_t> older = {'o', 'l', 'd', '\r', '\n'};
  // In the directory case the name has to be free, because arrange creates a directory under it.
  if (std::string(c.name) != "DstIsADirectory") WriteFileBytes(DstPath(), older);
  c.arrange(files, DstPath());
  EmitDesign();
  AppendEndRecord();

  EXPECT_EQ(Write(), 1);
  EXPECT_EQ(terminal.transcript(), std::string("Ukládám vyšívací program...\n") + c.message);
  EXPECT_EQ(terminal.TextsIn(12), std::vector<std::string>{c.message});
  EXPECT_EQ(terminal.pauses(), std::vector<int>{2000});
  if (std::string(c.name) == "DstIsADirectory") {
    EXPECT_TRUE(std::filesystem::is_directory(DstPath()));
  } else {
    EXPECT_EQ(ReadFileBytes(DstPath()), older);
  }
  // The DST's name must be the sole entry, so a temporary that was begun has to be removed on each
  // of these ways out.
  EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{"OBR.DST"});
  EXPECT_EQ(files.OpenHandles(), 0);
}

// The limits sit on the borders of the two parts: 511 cuts the header by one byte, 512 lets it
// through but none of the data, and 512 + 17 is one byte short of the 18 bytes of records.
INSTANTIATE_TEST_SUITE_P(
    Cases, DstWriteFailures,
    ::testing::Values(
        FailureCase{"DstCannotBeOpenedForWriting",
                    [](FaultFileSystem& f, const std::string&) {
                      // The temporary can still be created in this case, so the refusal must come
                      // from trying the DST itself.
                      f.FailOpen(PathEnding("OBR.DST"), {OpenMode::ReadWrite, OpenMode::Create});
                    },
                    "Chyba při zápisu na disk!"},
        FailureCase{"DstIsADirectory",
                    [](FaultFileSystem&, const std::string& path) {
                      std::filesystem::create_directory(path);
                    },
                    "Chyba při zápisu na disk!"},
        FailureCase{"HeaderWritesNothing",
                    [](FaultFileSystem& f, const std::string&) { f.LimitWrites(Temporary(), 0); },
                    "Chyba při zápisu hlavičky na disk!"},
        FailureCase{"HeaderShort",
                    [](FaultFileSystem& f, const std::string&) { f.LimitWrites(Temporary(), 511); },
                    "Chyba při zápisu hlavičky na disk!"},
        FailureCase{"DataWritesNothing",
                    [](FaultFileSystem& f, const std::string&) { f.LimitWrites(Temporary(), 512); },
                    "Chyba při zápisu dat na disk!"},
        FailureCase{
            "DataShortByOneByte",
            [](FaultFileSystem& f, const std::string&) { f.LimitWrites(Temporary(), 512 + 17); },
            "Chyba při zápisu dat na disk!"},
        FailureCase{
            "RenameFails",
            [](FaultFileSystem& f, const std::string&) { f.FailRename(PathEnding("OBR.DST")); },
            "Chyba při zápisu na disk!"}),
    [](const ::testing::TestParamInfo<FailureCase>& testInfo) { return testInfo.param.name; });

TEST_F(DstWriterTest, ReadOnlyOlderDstIsRefused) {
  WriteFileBytes(DstPath(), {'o', 'l', 'd'});
  // On POSIX systems a rename may replace a read-only file, since it needs write access to the
  // directory and not to the file. The writer must therefore find out about the protection by
  // itself.
  std::filesystem::permissions(DstPath(), std::filesystem::perms::owner_read |
                                              std::filesystem::perms::group_read |
                                              std::filesystem::perms::others_read);
  // Users such as root can write the file in spite of its permissions, and the refusal cannot be
  // tested then. Opening for append leaves the content as it was.
  if (std::ofstream(DstPath(), std::ios::app)) {
    GTEST_SKIP() << "this user may write read-only files";
  }
  EmitDesign();
  AppendEndRecord();
  EXPECT_EQ(Write(), 1);
  EXPECT_EQ(terminal.TextsIn(12), std::vector<std::string>{"Chyba při zápisu na disk!"});
  EXPECT_EQ(ReadFileBytes(DstPath()), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{"OBR.DST"});
}

TEST_F(DstWriterTest, TheDstIsWrittenOnlyUnderItsOwnNameAfterTheRename) {
  EmitDesign();
  AppendEndRecord();
  EXPECT_EQ(Write(), -1);
  // The DST name itself is never opened for creation: it appears by the rename only.
  EXPECT_TRUE(files.OpenedPaths(OpenMode::Create).empty());
  std::vector<std::string> temporaries = files.OpenedPaths(OpenMode::CreateNew);
  ASSERT_EQ(temporaries.size(), 1u);
  // A rename can replace the target in one step only within one file system, so the temporary has
  // to lie beside the DST.
  EXPECT_EQ(temporaries[0].rfind(dir.path() + "/", 0), 0u);  // in the same directory
  // A short name of its own, whatever the picture's name: ".nitovka-" and six letters.
  const std::string name = temporaries[0].substr(dir.path().size() + 1);
  EXPECT_EQ(name.size(), 15u) << name;
  EXPECT_EQ(name.rfind(".nitovka-", 0), 0u) << name;
  // The rename must come last, when the data are complete under the temporary name; no further
  // operation may follow it.
  const FaultFileSystem::Operation& last = files.operations().back();
  EXPECT_EQ(last.what, "rename");
  EXPECT_EQ(last.path, temporaries[0]);
  EXPECT_EQ(last.target, DstPath());
}

// Where no temporary can be created, the DST is created or replaced in place, as a plain
// create would; a write that fails there cuts it to zero length.
TEST_F(DstWriterTest, WithoutATemporaryTheDstIsWrittenInPlace) {
  WriteFileBytes(DstPath(), std::vector<uint8_t>(5000, 'x'));
  files.FailOpen(Temporary(), {OpenMode::CreateNew});
  EmitDesign();
  AppendEndRecord();
  const std::vector<uint8_t> records = StoredBytes();
  EXPECT_EQ(Write(), -1);
  // The older file was 5000 bytes long, so an exact match also shows that its tail was cut off.
  EXPECT_EQ(ReadFileBytes(DstPath()),
            Joined(Joined(std::vector<uint8_t>(DstHeader, DstHeader + 512), records), {0x1A}));
  EXPECT_EQ(files.OpenedPaths(OpenMode::Create), std::vector<std::string>{DstPath()});
  EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{"OBR.DST"});
  EXPECT_EQ(files.OpenHandles(), 0);
  EXPECT_EQ(terminal.transcript(), "Ukládám vyšívací program...\n");
}

TEST_F(DstWriterTest, WriteFailuresInPlaceLeaveAnEmptyDst) {
  const struct {
    int64_t bytes;  // written before the disk is full
    const char* message;
  } cases[] = {
      {0, "Chyba při zápisu hlavičky na disk!"},
      {511, "Chyba při zápisu hlavičky na disk!"},
      {512, "Chyba při zápisu dat na disk!"},
      {512 + 17, "Chyba při zápisu dat na disk!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    // Written anew in each round, because the round before has left the DST empty.
    WriteFileBytes(DstPath(), std::vector<uint8_t>(5000, 'x'));
    FaultFileSystem inPlace;
    inPlace.FailOpen(Temporary(), {OpenMode::CreateNew});
    // The limit applies to the DST itself here, as no temporary is available to take the writes.
    inPlace.LimitWrites(PathEnding("OBR.DST"), c.bytes);
    UseFiles(&inPlace);
    // Assigned in place: the global pointer still points to this member, and the transcript starts
    // empty again.
    terminal = ScriptedTerminal();
    // Drops the records of the round before; otherwise the design would grow and the limits would
    // no longer fall where the table says.
    ResetStitchEncoder();
    EmitDesign();
    AppendEndRecord();
    EXPECT_EQ(Write(), 1);
    EXPECT_EQ(terminal.transcript(), std::string("Ukládám vyšívací program...\n") + c.message);
    EXPECT_EQ(terminal.TextsIn(12), std::vector<std::string>{c.message});
    // The older content is lost in this mode, and a cut-off design must not stay behind in its
    // place.
    EXPECT_TRUE(ReadFileBytes(DstPath()).empty());
    EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{"OBR.DST"});
    EXPECT_EQ(inPlace.OpenHandles(), 0);
    // The file system of this round ends with the loop body, so the fixture's own is put back
    // before that.
    UseFiles(&files);
  }
}

// A temporary name taken by another file is passed over for the next one.
TEST_F(DstWriterTest, TakenTemporaryNamesArePassedOver) {
  struct TakenOnce : FaultFileSystem {
    int refused = 0;
    int Open(const char* path, OpenMode mode) override {
      // Puts a file under the first three names just before they are opened. The real open then
      // fails because the file exists, as it would if another program had taken the name, and the
      // fourth attempt goes through.
      if (mode == OpenMode::CreateNew && refused < 3) {
        ++refused;
        WriteFileBytes(path, {'k'});  // another run got there first
        return FaultFileSystem::Open(path, mode);
      }
      return FaultFileSystem::Open(path, mode);
    }
  } taken;
  UseFiles(&taken);
  EmitDesign();
  AppendEndRecord();
  EXPECT_EQ(Write(), -1);
  UseFiles(&files);
  const std::vector<std::string> created = taken.OpenedPaths(OpenMode::CreateNew);
  // Four names were tried but a single one is listed, so the list holds the opens that succeeded.
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(ReadFileBytes(DstPath()).size(), 512u + 18 + 1);
  // The three names taken by others stay theirs; the DST arrived by the rename.
  std::set<std::string> names = FilesIn(dir.path());
  // The three files put in the way and the DST; the temporary itself has gone with the rename.
  EXPECT_EQ(names.size(), 4u);
  EXPECT_EQ(names.count("OBR.DST"), 1u);
  // Taken names must lead to another attempt and not to writing the DST in place.
  EXPECT_TRUE(taken.OpenedPaths(OpenMode::Create).empty());
}

}  // namespace
