/*
 * Checks the text list of needle colours and the summary shown after stitching. Colours are turned
 * into fixed-width lines and written to a real file in a temporary directory, through a file
 * system that can be told to fail; a scripted terminal records what the user would see. The code
 * under test works on globals such as ColourListFile and DesignExtents, so the fixtures set these
 * before each test. A list is created, then written line by line, then closed, and a disk failure
 * surfaces as a RunEnd exception, which the fixture turns into an exit code.
 */
#include "output/colour_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "colour/census.h"
#include "run/console.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "stitch/dst_encoder.h"
#include "stitch/movement.h"
#include "support/bmp_builder.h"
#include "support/fault_files.h"
#include "support/scripted_terminal.h"

namespace {

// Takes the bytes by their stored size and so does not rely on a terminating zero.
std::string AsString(const Text& text) { return std::string(text.bytes, text.size); }

TEST(HexByte, TwoUpperCaseDigits) {
  // The values sit at the edges: below 16 the leading zero must stay, 15 and 16 are the step to a
  // second digit, and 10 and 171 need upper-case letters.
  const std::pair<int, const char*> cases[] = {{0, "00"},   {10, "0A"},  {15, "0F"},  {16, "10"},
                                               {128, "80"}, {171, "AB"}, {254, "FE"}, {255, "FF"}};
  for (auto [value, digits] : cases) {
    EXPECT_EQ(AsString(HexByte(static_cast<uint8_t>(value))), digits) << value;
  }
}

TEST(ColourListLine, DecimalChannelsThenHexInRedGreenBlueOrder) {
  struct Case {
    Pixel colour;
    const char* line;
  };
  const Case cases[] = {
      {Rgb(255, 128, 0), "R=255 G=128 B=000  FF8000"},
      {Rgb(0, 0, 0), "R=000 G=000 B=000  000000"},
      {Rgb(10, 0, 171), "R=010 G=000 B=171  0A00AB"},
      {Rgb(1, 99, 255), "R=001 G=099 B=255  0163FF"},
  };
  for (const Case& c : cases) {
    Text line = ColourListLine(c.colour);
    EXPECT_EQ(AsString(line), c.line);
    // Three channels of 5 characters, two single spaces, a double space and 6 hex digits make 25.
    // The line end is not part of the text; CR and LF make it 27 bytes in the file.
    EXPECT_EQ(line.chars, 25);
  }
}

class ColourListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTerminal(&terminal);
    UseFiles(&files);
    // Gives the list its name with -1 in place of a handle, as CreateColourList is the one that
    // opens it.
    ColourListFile = FileObject{Text(ListPath().c_str()), -1};
  }
  // Runs also after tests that have closed the list themselves, and closes it for those whose run
  // ended early.
  void TearDown() override { CloseFile(ColourListFile); }

  std::string ListPath() const { return dir.File("OBR.TXT"); }
  std::string ListText() const {
    std::vector<uint8_t> bytes = ReadFileBytes(ListPath());
    return std::string(bytes.begin(), bytes.end());
  }
  void Line(Pixel colour) { WriteColourListLine(colour); }
  // Runs `step`; the exit code when it ends the run, -1 otherwise.
  template <typename Step>
  int Ends(Step step) {
    // Ending the run is an exception here, not a process exit, so a test can go on to look at the
    // terminal and the disk.
    try {
      step();
    } catch (const RunEnd& end) {
      return end.exitCode;
    }
    return -1;
  }
  // Compares the whole transcript, so the message has to be the sole output, shown once and
  // followed by a single pause.
  void ExpectDiskFailure() {
    EXPECT_EQ(terminal.transcript(), "Chyba při zápisu na disk!");
    EXPECT_EQ(terminal.TextsIn(12), std::vector<std::string>{"Chyba při zápisu na disk!"});
    EXPECT_EQ(terminal.pauses(), std::vector<int>{2000});
  }

  TempDir dir;
  ScriptedTerminal terminal;
  FaultFileSystem files;
};

TEST_F(ColourListTest, LinesEndWithCrLfAndReplaceAnOlderList) {
  // The older list is longer than the new one, so bytes left over from it would show at the end.
  WriteFileBytes(ListPath(), std::vector<uint8_t>(300, 'z'));
  CreateColourList();
  EXPECT_EQ(ListText(), "");
  Line(Rgb(255, 128, 0));
  // Written through at once, before the list is closed.
  EXPECT_EQ(ListText(), "R=255 G=128 B=000  FF8000\r\n");
  Line(Rgb(0, 0, 0));
  Line(Rgb(10, 0, 171));
  CloseColourList();
  EXPECT_FALSE(ColourListFile.IsOpen());
  EXPECT_EQ(ListText(),
            "R=255 G=128 B=000  FF8000\r\n"
            "R=000 G=000 B=000  000000\r\n"
            "R=010 G=000 B=171  0A00AB\r\n");
  EXPECT_EQ(terminal.transcript(), "");
}

TEST_F(ColourListTest, ListThatCannotBeCreatedEndsTheRun) {
  files.FailOpen(PathEnding("OBR.TXT"));
  EXPECT_EQ(Ends([] { CreateColourList(); }), 1);
  ExpectDiskFailure();
  EXPECT_FALSE(FileExists(ListPath()));
}

TEST_F(ColourListTest, ListNameTakenByADirectoryEndsTheRun) {
  std::filesystem::create_directory(ListPath());
  EXPECT_EQ(Ends([] { CreateColourList(); }), 1);
  ExpectDiskFailure();
}

// With a stem of 254 or 255 characters the cut names of the picture and the list are the same:
// the picture must survive.
TEST_F(ColourListTest, ListNamedLikeThePictureEndsTheRunAndKeepsThePicture) {
  const std::string picture = dir.File("OBR.");
  WriteFileBytes(picture, std::vector<uint8_t>(60, 'p'));
  // Both globals name the same existing file. The run must end before the list is created, since
  // creating it would empty the picture.
  ColourListFile = FileObject{Text(picture.c_str()), -1};
  PictureFile = FileObject{Text(picture.c_str()), -1};
  EXPECT_EQ(Ends([] { CreateColourList(); }), 1);
  ExpectDiskFailure();
  EXPECT_EQ(ReadFileBytes(picture), std::vector<uint8_t>(60, 'p'));
  // Clears the global so that later tests do not find this picture's name in it.
  PictureFile = FileObject{};
}

// A full disk at some byte: the run ends at the line that fails, and the file keeps the whole
// lines before it.
TEST_F(ColourListTest, FailingLineEndsTheRunAndKeepsTheLinesBefore) {
  // A line takes 27 bytes. A limit of 26 is one short of the first line; 27 fits it exactly; 40
  // breaks off the second after 13 bytes, which must be cut away again; 80 is one short of the
  // three lines' 81.
  const std::pair<int, const char*> cases[] = {
      {0, ""},
      {26, ""},
      {27, "R=001 G=002 B=003  010203\r\n"},
      {40, "R=001 G=002 B=003  010203\r\n"},
      {80, "R=001 G=002 B=003  010203\r\nR=004 G=005 B=006  040506\r\n"},
  };
  for (auto [limit, kept] : cases) {
    SCOPED_TRACE(limit);
    ScriptedTerminal fresh;
    UseTerminal(&fresh);
    FaultFileSystem limited;
    limited.LimitWrites(PathEnding("OBR.TXT"), limit);
    UseFiles(&limited);
    CreateColourList();
    int ended = Ends([&] {
      Line(Rgb(1, 2, 3));
      Line(Rgb(4, 5, 6));
      Line(Rgb(7, 8, 9));
    });
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(fresh.transcript(), "Chyba při zápisu na disk!");
    EXPECT_EQ(fresh.pauses(), std::vector<int>{2000});
    // Closed before the file is read, and it must work although a write has just failed.
    CloseColourList();
    EXPECT_EQ(ListText(), kept);
  }
}

TEST_F(ColourListTest, CloseFailureIsNotReported) {
  files.FailClose(PathEnding("OBR.TXT"));
  CreateColourList();
  Line(Rgb(1, 2, 3));
  // -1 means that no RunEnd was thrown. The line was already written through, so a failing close
  // loses nothing.
  EXPECT_EQ(Ends([] { CloseColourList(); }), -1);
  EXPECT_EQ(terminal.transcript(), "");
  EXPECT_EQ(ListText(), "R=001 G=002 B=003  010203\r\n");
}

class ProductionSummaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTerminal(&terminal);
    JobOptions = {};
    ResetStitchEncoder();
  }
  ScriptedTerminal terminal;
};

TEST_F(ProductionSummaryTest, SummaryLineAndCentreNote) {
  struct Case {
    Extents extents;
    int records, needles, trims;
    const char* line;
  };
  // Extents are least x, least y, greatest x, greatest y in tenths of a millimetre. In the first
  // case 234 + 1000 = 1234 gives 123 mm and 67 + 500 = 567 gives 56 mm: fractions are dropped, not
  // rounded. The second case has 9 and 10 on either side of the first whole millimetre.
  const Case cases[] = {
      {{-1000, -500, 234, 67},
       4567,
       5,
       12,
       "Velikost: 123x56 mm; Počet stehů: 4567 st.; Použ.jehel: 5; Odstřihů: 12"},
      {{0, 0, 9, 10}, 1, 1, 0, "Velikost: 0x1 mm; Počet stehů: 1 st.; Použ.jehel: 1; Odstřihů: 0"},
      {{-19, -5, 0, 14},
       300001,
       16,
       299999,
       "Velikost: 1x1 mm; Počet stehů: 300001 st.; Použ.jehel: 16; Odstřihů: 299999"},
      {{0, 0, 0, 0}, 7, 2, 1, "Velikost: 0x0 mm; Počet stehů: 7 st.; Použ.jehel: 2; Odstřihů: 1"},
  };
  for (const Case& c : cases) {
    ScriptedTerminal fresh;
    UseTerminal(&fresh);
    DesignExtents = c.extents;
    // A record takes three bytes, and the stitch count is worked out from how full the buffer is.
    StitchBufferFill = c.records * 3;
    JobOptions.needleCount = c.needles;
    colourCount = c.needles;
    TrimCount = c.trims;
    ShowProductionSummary();
    EXPECT_EQ(fresh.transcript(), std::string(c.line) + "\nStřed výšivky nemusí být uprostřed!\n");
    EXPECT_EQ(fresh.TextsIn(15),
              (std::vector<std::string>{c.line, "Střed výšivky nemusí být uprostřed!"}));
    EXPECT_EQ(fresh.shown().size(), 2u);
  }
}

}  // namespace
