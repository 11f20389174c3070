/*
 * Checks how a run of one colour is measured, how the cells past its ends are probed and how cells
 * are painted. The table tests load a small character picture, call one function and compare the
 * answer with values worked out by hand. The last test instead compares ScanRun with itself, with
 * and without the cell index, on generated pictures. The Raster, TraceColour and the index are
 * shared global state, so a picture has to be loaded and the trace colour set before a call means
 * anything.
 */
#include "stitch/run_scanner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "image/raster.h"
#include "stitch/next_start.h"
#include "support/stitch_stage.h"
#include "trace_pictures.h"

namespace {

using Rows = std::vector<std::string>;

class RunScannerTest : public ::testing::Test {
 protected:
  // The index test finishes with the index prepared, so it is ended here before each test,
  // whatever order the tests run in.
  void SetUp() override { EndStartSearch(); }
};

TEST_F(RunScannerTest, ScanRunMeasuresTheRunAndItsContacts) {
  struct Case {
    const char* name;
    Rows rows;
    int col, row;
    bool toRight;
    // Signed distance from the start column to the last cell of the run: from column 3 leftwards
    // to column 0 it is -3, and 0 when the run is the start cell alone.
    int result;
    // Offsets count from the start column too. The found flags are needed because offset 0 is also
    // a real contact, directly above or below the start cell.
    RunContacts contacts;
  };
  // The two sides follow different rules: above, the contact nearest the start counts, below, the
  // farthest. Under a run from column 0, "a.a..." has cells at 0 and 2 and gives 2; above such a
  // run, "..a.a" has cells at 2 and 4 and also gives 2.
  const Case cases[] = {
      {"to the last column", {"..aaaa"}, 3, 0, true, 2, {0, false, 0, false}},
      {"leftwards from column 0", {"aaa..."}, 0, 0, false, 0, {0, false, 0, false}},
      {"leftwards to column 0", {"aaaa.."}, 3, 0, false, -3, {0, false, 0, false}},
      {"single cell", {".a."}, 1, 0, true, 0, {0, false, 0, false}},
      {"other colour ends the run", {"aabaa"}, 0, 0, true, 1, {0, false, 0, false}},
      {"painted cell ends the run", {"aa.aa"}, 4, 0, false, -1, {0, false, 0, false}},
      {"farthest cell below wins rightwards",
       {"......", "aaaaaa", "a.a..."},
       0,
       1,
       true,
       5,
       {0, false, 2, true}},
      {"below offsets -1 and -3", {".aaaa", ".a.a."}, 4, 0, false, -3, {0, false, -3, true}},
      {"first cell above rightwards", {"..a.a", "aaaaa"}, 0, 1, true, 4, {2, true, 0, false}},
      {"above offsets -1 and -3",
       {"a.a..", "aaaaa", "....."},
       3,
       1,
       false,
       -3,
       {-1, true, 0, false}},
      {"start column seen rightwards",
       {"..a..", "..aaa", "..a.."},
       2,
       1,
       true,
       2,
       {0, true, 0, true}},
      {"start column seen leftwards",
       {"..a..", "aaa..", "..a.."},
       2,
       1,
       false,
       -2,
       {0, true, 0, true}},
      {"other colour above and below is no contact",
       {"bbbb", "aaaa", "bbbb"},
       0,
       1,
       true,
       3,
       {0, false, 0, false}},
      {"row 0: no cell above", {"aaa", "..."}, 0, 0, true, 2, {0, false, 0, false}},
      {"last row: no cell below", {"aaa", "aaa"}, 0, 1, true, 2, {0, true, 0, false}},
      {"contacts beyond the run's end are not the run's",
       {"a...a", ".aaa.", "a...a"},
       1,
       1,
       true,
       2,
       {0, false, 0, false}},
  };
  for (const Case& c : cases) {
    LoadRows(c.rows);
    // Filled with wrong values beforehand, so a ScanRun that wrote the contacts just on a hit
    // would fail the cases without one.
    RunContacts contacts{99, true, 99, true};
    EXPECT_EQ(ScanRun(c.col, c.row, c.toRight, contacts), c.result) << c.name;
    EXPECT_EQ(contacts.aboveFound, c.contacts.aboveFound) << c.name;
    EXPECT_EQ(contacts.aboveOffset, c.contacts.aboveOffset) << c.name;
    EXPECT_EQ(contacts.belowFound, c.contacts.belowFound) << c.name;
    EXPECT_EQ(contacts.belowOffset, c.contacts.belowOffset) << c.name;
  }
}

// Reading past the picture would read the Raster beyond the picture's width and height; a
// trace-coloured guard there must not be taken for part of the run.
TEST_F(RunScannerTest, ScanRunReadsNothingOutsideThePicture) {
  LoadRows({"aaa", "aaa"});
  const Pixel a = TraceColour;
  // The picture is 3 by 2, so column 3 and row 2 lie just outside it. Reading column 3 would make
  // the result 3 instead of 2, and reading row 2 would report a contact below.
  Raster[0][3] = a;
  Raster[1][3] = a;
  Raster[2][0] = Raster[2][1] = Raster[2][2] = a;
  RunContacts contacts;
  EXPECT_EQ(ScanRun(0, 1, true, contacts), 2);
  EXPECT_FALSE(contacts.belowFound);
  // Row 0 has its own guard cell in column 3. Its contact below is not checked, since row 1 is
  // part of the picture.
  EXPECT_EQ(ScanRun(0, 0, true, contacts), 2);
  // The Raster outlives this test, so the guard cells go back to background.
  Raster[2][0] = Raster[2][1] = Raster[2][2] = kTraceBackground;
  Raster[0][3] = Raster[1][3] = kTraceBackground;
}

TEST_F(RunScannerTest, ProbeRunEndsLooksAtTheFourCellsBeyondTheEnds) {
  struct Case {
    const char* name;
    Rows rows;
    // runLeft and runRight are offsets from col. With col 2, -1 and 1 the run covers columns 1 to
    // 3, and the cells looked at are columns 0 and 4 in the rows above and below.
    int col, row, runLeft, runRight;
    // In the order left above, left below, right above, right below.
    RunEnds ends;
  };
  // A neighbour outside the picture counts as false. For a run from column 0 the coloured cells
  // above and below column 0 itself must not be reported, as they are not beyond the end. The sign
  // of runLeft makes no difference: 1 and -1 give the same answer.
  const Case cases[] = {
      {"all four", {"a...a", ".aaa.", "a...a"}, 2, 1, -1, 1, {true, true, true, true}},
      {"left above only", {"a....", ".aaa.", "....."}, 2, 1, -1, 1, {true, false, false, false}},
      {"right below only", {".....", ".aaa.", "....a"}, 1, 1, 0, 2, {false, false, false, true}},
      {"magnitude of runLeft",
       {"a....", ".aaa.", "....."},
       2,
       1,
       1,
       1,
       {true, false, false, false}},
      {"run from column 0", {"a...", "aa..", "a..."}, 1, 1, -1, 0, {false, false, false, false}},
      {"run to the last column",
       {"...a", "..aa", "...a"},
       2,
       1,
       0,
       1,
       {false, false, false, false}},
      {"row 0", {".aa.", "a..a"}, 1, 0, 0, 1, {false, true, false, true}},
      {"last row", {"a..a", ".aa."}, 1, 1, 0, 1, {true, false, true, false}},
      {"other colour is not the colour",
       {"b...b", ".aaa.", "b...b"},
       2,
       1,
       -1,
       1,
       {false, false, false, false}},
  };
  for (const Case& c : cases) {
    LoadRows(c.rows);
    const RunEnds ends = ProbeRunEnds(c.col, c.row, c.runLeft, c.runRight);
    EXPECT_EQ(ends.beyondLeftAbove, c.ends.beyondLeftAbove) << c.name;
    EXPECT_EQ(ends.beyondLeftBelow, c.ends.beyondLeftBelow) << c.name;
    EXPECT_EQ(ends.beyondRightAbove, c.ends.beyondRightAbove) << c.name;
    EXPECT_EQ(ends.beyondRightBelow, c.ends.beyondRightBelow) << c.name;
  }
}

TEST_F(RunScannerTest, MarkStitchedPaintsTheGivenCells) {
  struct Case {
    // n is a signed count that includes the start cell: 3 from column 2 paints 2 to 4, and -3 from
    // column 5 paints 5 down to 3. Both 0 and 1 paint the start cell alone.
    int col, row, n;
    const char* after;
  };
  const Case cases[] = {
      {4, 0, 0, "aaaa.aaa"}, {5, 0, -3, "aaa...aa"}, {2, 0, 3, "aa...aaa"},
      {0, 0, 8, "........"}, {7, 0, -8, "........"}, {7, 0, 1, "aaaaaaa."},
  };
  for (const Case& c : cases) {
    // Painting changes the Raster, so each case starts from a full picture. The second row is
    // there to show that painting stays in its own row.
    LoadRows({"aaaaaaaa", "aaaaaaaa"});
    MarkStitched(c.col, c.row, c.n);
    std::string row0, row1;
    for (int x = 0; x < 8; ++x) {
      row0 += PixelIsTransparent(x, 0) ? '.' : 'a';
      row1 += PixelIsTransparent(x, 1) ? '.' : 'a';
    }
    EXPECT_EQ(row0, c.after) << c.col << ", " << c.n;
    EXPECT_EQ(row1, "aaaaaaaa") << c.col << ", " << c.n;
  }
}

// With the cell index of stitch generation ScanRun reads the rows a word at a time; the table
// cases above hold without it. Both ways against each other on generated pictures that are
// painted step by step.
TEST_F(RunScannerTest, ScanRunGivesTheSameWithTheCellIndex) {
  // The fixed seed repeats the same pictures and steps on each run with the same standard library,
  // so a failure can be reproduced.
  std::mt19937 random(46);
  auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (PictureKind kind : kAllPictureKinds) {
    for (int round = 0; round < 20; ++round) {
      const int width = uniform(1, 200), height = uniform(1, 40);
      // Rounds 4, 9, 14 and 19 use more than 16 colours, the others 1 to 16.
      const int colours = round % 5 == 4 ? uniform(17, 20) : uniform(1, 16);
      const TestPicture picture = GeneratePicture(kind, width, height, colours, random);
      LoadStitchPicture(picture, kTraceBackground);
      // Prepared after loading, because the index has to describe the picture now in the Raster.
      PrepareStartSearch();
      for (int step = 0; step < 200; ++step) {
        const int x = uniform(0, width - 1), y = uniform(0, height - 1);
        if (PixelIsTransparent(x, y)) continue;
        // The scan follows TraceColour, so it takes the colour of the cell the scan starts from.
        TraceColour = Raster[y][x];
        if (uniform(0, 3) == 0) {
          // Painting happens while the index is in use, so later steps also check that the two
          // still agree. Near the left and right edges the factor is 0 and just the start cell is
          // painted; elsewhere at most 3 cells are, which stays inside the row.
          MarkStitched(x, y, uniform(-3, 3) * (x > 3 && x < width - 3));
          continue;
        }
        for (bool toRight : {false, true}) {
          RunContacts indexed, byCells;
          const int32_t fast = ScanRun(x, y, toRight, indexed);
          // Ending the index makes the second call read cell by cell. The order matters: without
          // this line both calls would take the same path and the comparison would prove nothing.
          EndStartSearch();
          const int32_t literal = ScanRun(x, y, toRight, byCells);
          const std::string what = std::string(PictureKindName(kind)) + " round " +
                                   std::to_string(round) + " at " + std::to_string(x) + ", " +
                                   std::to_string(y) + (toRight ? " right" : " left");
          // A mismatch ends the test at once, and the text names the picture kind, round, cell and
          // direction to look at.
          ASSERT_EQ(fast, literal) << what;
          ASSERT_EQ(indexed.aboveFound, byCells.aboveFound) << what;
          ASSERT_EQ(indexed.aboveOffset, byCells.aboveOffset) << what;
          ASSERT_EQ(indexed.belowFound, byCells.belowFound) << what;
          ASSERT_EQ(indexed.belowOffset, byCells.belowOffset) << what;
          // Back to the index as it was: the picture has not changed.
          PrepareStartSearch();
        }
      }
    }
  }
}

}  // namespace
