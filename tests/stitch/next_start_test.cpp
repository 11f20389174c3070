/*
 * Checks the search for the next cell of the current colour and the travel made to it. With both
 * fullTracing and optimalRoute set, FindNextStart first looks in growing square rings around the
 * current cell; otherwise, or when the rings find nothing, it scans rows in alternating directions
 * from the colour's first cell. A hit is left in Tracer.cellX and Tracer.cellY and its travel in
 * the stitch buffer. A picture has to be loaded and PrepareStartSearch called before a search, and
 * the fixture ends the search in TearDown. The last test compares the results with a plain
 * reference search on generated pictures.
 */
#include "stitch/next_start.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "convert/stores.h"
#include "image/raster.h"
#include "reference_tracer.h"
#include "run/console.h"
#include "run/job_options.h"
#include "stitch/dst_encoder.h"
#include "stitch/movement.h"
#include "stitch/run_scanner.h"
#include "stitch/tracer_state.h"
#include "support/scripted_terminal.h"
#include "support/stitch_stage.h"
#include "support/stored_records.h"
#include "trace_pictures.h"

namespace {

using Rows = std::vector<std::string>;

// A picture of `width` x `height` background cells with colour a at `cells`.
Rows Sparse(int width, int height, std::vector<std::pair<int, int>> cells) {
  // Rows are indexed by y and then x, while the cells are given as (x, y). Cells must lie inside
  // the picture, as nothing checks them here; a cell listed twice does no harm.
  Rows rows(height, std::string(width, '.'));
  for (auto [x, y] : cells) rows[y][x] = 'a';
  return rows;
}

class NextStartTest : public ::testing::Test {
 protected:
  // These settings keep the travels simple: one record per cell step, a lock reduced to a single
  // zero-length record, and stitching for distances of up to 9 cells. A longer travel jumps and
  // counts a trim.
  void SetUp() override {
    UseTerminal(&terminal);
    ResetStores();
    JobOptions.crossSize = 2;
    JobOptions.lockMode = LockMode::None;
    JobOptions.stitchType = StitchType::Satin;
    JobOptions.trimAfter = 9;
  }
  void TearDown() override { EndStartSearch(); }

  // Loads the picture, prepares the search and sets the tracer's position.
  void Place(const Rows& rows, int cellX, int cellY, int scanX, int scanY) {
    // The position is set last, so a case starts with its own tracer state and an empty encoder
    // whatever the loading did before. A test may call Place repeatedly; TearDown ends the search
    // once after the last one.
    LoadRows(rows);
    PrepareStartSearch();
    SetPosition(cellX, cellY, scanX, scanY);
  }
  // The current cell and the colour's first cell, with an empty encoder.
  static void SetPosition(int cellX, int cellY, int scanX, int scanY) {
    // Assigning a fresh state clears fields left over from an earlier case; only the four
    // coordinates are then filled in.
    Tracer = TracerState{};
    Tracer.cellX = cellX;
    Tracer.cellY = cellY;
    Tracer.scanX = scanX;
    Tracer.scanY = scanY;
    ResetStitchEncoder();
    TrimCount = 0;
  }
  void Options(bool fullTracing, bool optimalRoute) {
    JobOptions.fullTracing = fullTracing;
    JobOptions.optimalRoute = optimalRoute;
  }
  // The bytes of TravelTo(dx, dy, true, false) from a reset encoder; TrimCount grows.
  static std::vector<uint8_t> TravelBytes(int dx, int dy) {
    // This wipes the records already in the buffer. A caller that wants to compare them with a
    // search's result must copy the search's bytes first.
    ResetStitchEncoder();
    TravelTo(dx, dy, true, false);
    return StoredBytes();
  }

  ScriptedTerminal terminal;
};

// One search: `cells` holds the places of the colour, cellX and cellY the current cell, scanX and
// scanY the colour's first cell. The name only appears in failure messages, so it may contain
// spaces.
struct SearchCase {
  const char* name;
  int width, height;
  std::vector<std::pair<int, int>> cells;
  int cellX, cellY, scanX, scanY;
  bool fullTracing, optimalRoute;
  int foundX, foundY;
};

TEST_F(NextStartTest, FindsTheCellOfTheRingOrTheSerpentineOrder) {
  // A ring is searched in two passes: the side columns with their corners, row by row and left
  // before right, then the top and bottom rows, column by column and top before bottom. Rings end
  // at the first one that would leave the picture. From (2, 7) ring 3 would need column -1, so (9,
  // 7) at distance 7 is left to the serpentine, which meets (19, 0) first. From (9, 10) ring 9
  // still fits, spanning columns 0 to 18 and rows 1 to 19, and finds (0, 19).
  const SearchCase cases[] = {
      {"side columns before the top and bottom rows",
       20,
       20,
       {{4, 6}, {5, 4}},
       5,
       5,
       0,
       0,
       true,
       true,
       4,
       6},
      {"left column before the right one", 20, 20, {{4, 4}, {6, 4}}, 5, 5, 0, 0, true, true, 4, 4},
      {"right column in an earlier row", 20, 20, {{4, 6}, {6, 4}}, 5, 5, 0, 0, true, true, 6, 4},
      {"top row before the bottom row in one column",
       20,
       20,
       {{5, 6}, {5, 4}},
       5,
       5,
       0,
       0,
       true,
       true,
       5,
       4},
      {"top and bottom rows left to right", 20, 20, {{6, 3}, {4, 7}}, 5, 5, 0, 0, true, true, 4, 7},
      {"nearer ring first", 20, 20, {{2, 2}, {5, 7}}, 5, 5, 0, 0, true, true, 5, 7},
      {"a ring beyond an edge stops the search",
       20,
       20,
       {{9, 7}, {19, 0}},
       2,
       7,
       0,
       0,
       true,
       true,
       19,
       0},
      {"ring limit: serpentine finds the cell", 20, 20, {{9, 7}}, 2, 7, 0, 0, true, true, 9, 7},
      {"the last ring inside the picture",
       20,
       20,
       {{0, 19}, {19, 0}},
       9,
       10,
       0,
       0,
       true,
       true,
       0,
       19},
      {"no ring without full tracing", 20, 20, {{4, 6}, {15, 1}}, 5, 5, 0, 0, false, true, 15, 1},
      {"no ring without optimal route", 20, 20, {{4, 6}, {15, 1}}, 5, 5, 0, 0, true, false, 15, 1},
      {"column 0: serpentine alone", 20, 20, {{1, 5}, {15, 3}}, 0, 5, 0, 0, true, true, 15, 3},
      {"row 0: serpentine alone", 20, 20, {{5, 1}, {15, 0}}, 5, 0, 0, 0, true, true, 15, 0},
      {"last row: serpentine alone", 20, 20, {{5, 18}, {15, 9}}, 5, 19, 0, 0, true, true, 15, 9},
      {"past the last column: serpentine alone",
       20,
       20,
       {{19, 6}, {15, 3}},
       20,
       5,
       0,
       0,
       true,
       true,
       15,
       3},
      {"the ring does not test the current cell",
       20,
       20,
       {{5, 5}, {15, 2}},
       5,
       5,
       0,
       0,
       true,
       true,
       15,
       2},
      {"serpentine from the colour's first cell",
       5,
       4,
       {{2, 0}, {3, 0}},
       0,
       3,
       3,
       0,
       false,
       false,
       3,
       0},
      {"serpentine: the next row from its last column",
       5,
       4,
       {{0, 1}, {4, 1}},
       0,
       3,
       3,
       0,
       false,
       false,
       4,
       1},
      {"serpentine: column 0 of a leftward row",
       5,
       4,
       {{0, 1}, {4, 2}},
       0,
       3,
       3,
       0,
       false,
       false,
       0,
       1},
      {"serpentine: the row after rightwards",
       5,
       4,
       {{4, 2}, {0, 2}, {4, 3}},
       0,
       3,
       3,
       0,
       false,
       false,
       0,
       2},
      {"serpentine: the last column of a rightward row",
       5,
       4,
       {{4, 2}},
       0,
       0,
       3,
       0,
       false,
       false,
       4,
       2},
      {"serpentine: the bottom row", 5, 4, {{1, 3}, {3, 3}}, 0, 0, 3, 0, false, false, 3, 3},
  };
  for (const SearchCase& c : cases) {
    Options(c.fullTracing, c.optimalRoute);
    Place(Sparse(c.width, c.height, c.cells), c.cellX, c.cellY, c.scanX, c.scanY);
    ASSERT_TRUE(FindNextStart()) << c.name;
    EXPECT_EQ(Tracer.cellX, c.foundX) << c.name;
    EXPECT_EQ(Tracer.cellY, c.foundY) << c.name;
    // Bytes and trims are saved before TravelBytes runs, because it resets the encoder and adds to
    // TrimCount.
    const std::vector<uint8_t> bytes = StoredBytes();
    const int32_t trims = TrimCount;
    TrimCount = 0;
    // The search must emit the same records as a direct TravelTo over the same distance, with the
    // lock and without a colour change. For (5, 5) to (15, 1) the distance is 10 cells, more than
    // trimAfter 9, so one trim is expected too.
    EXPECT_EQ(bytes, TravelBytes(c.foundX - c.cellX, c.foundY - c.cellY)) << c.name;
    EXPECT_EQ(trims, TrimCount) << c.name;
  }
}

// The serpentine order of a colour begun at (3, 0) in a picture 5 wide: a cell at each place
// of the order is found before a cell at any later place.
TEST_F(NextStartTest, SerpentineVisitsTheRowsAlternately) {
  // The first row runs rightwards from (3, 0), the next one leftwards, and so on. The cells (0, 0)
  // to (2, 0) are missing from the list because they lie before the colour's first cell.
  const std::vector<std::pair<int, int>> order = {{3, 0}, {4, 0}, {4, 1}, {3, 1}, {2, 1}, {1, 1},
                                                  {0, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2},
                                                  {4, 3}, {3, 3}, {2, 3}, {1, 3}, {0, 3}};
  Options(false, false);
  for (size_t i = 0; i < order.size(); ++i) {
    // Testing pairs is enough to prove the whole order: the 17 places give 17 * 16 / 2 = 136
    // pictures with two cells, and the earlier one must win in each.
    for (size_t j = i + 1; j < order.size(); ++j) {
      Place(Sparse(5, 4, {order[j], order[i]}), 2, 0, 3, 0);
      ASSERT_TRUE(FindNextStart());
      EXPECT_EQ(std::make_pair(Tracer.cellX, Tracer.cellY), order[i]) << i << " before " << j;
    }
  }
}

TEST_F(NextStartTest, CellsBeforeTheColoursFirstCellAreNotSeen) {
  Options(false, false);
  // The scan starts at (2, 1). The cell (1, 1) is to its left in the same row and (4, 0) is in the
  // row above, so both are skipped and (3, 2) is found. The search thus depends on scanX and scanY
  // really being the first cell of the colour that still matters.
  Place(Sparse(5, 3, {{1, 1}, {4, 0}, {3, 2}}), 0, 2, 2, 1);
  ASSERT_TRUE(FindNextStart());
  EXPECT_EQ(std::make_pair(Tracer.cellX, Tracer.cellY), std::make_pair(3, 2));
}

TEST_F(NextStartTest, NothingLeftEmitsNothingAndKeepsTheCell) {
  // Pairs of fullTracing and optimalRoute in all four combinations, so that a failed ring search
  // followed by a failed scan is covered as well.
  const bool modes[][2] = {{false, false}, {true, false}, {true, true}, {false, true}};
  for (const auto& mode : modes) {
    Options(mode[0], mode[1]);
    Rows rows = Sparse(7, 5, {});
    // The only coloured cell is the current one and has another colour, so it must not count as a
    // hit.
    rows[2][3] = 'b';
    Place(rows, 3, 2, 0, 0);
    EXPECT_FALSE(FindNextStart());
    // A failed search writes no lock record and no travel, so the caller still has the needle at
    // the old cell and can decide what comes next.
    EXPECT_EQ(StitchBufferFill, 0);
    EXPECT_EQ(TrimCount, 0);
    EXPECT_EQ(Tracer.cellX, 3);
    EXPECT_EQ(Tracer.cellY, 2);
  }
}

// A neighbour is reached by a stitched travel when trimAfter allows it, by a trim otherwise.
TEST_F(NextStartTest, ANeighbourIsReachedByTheTravelOfTrimAfter) {
  Options(true, true);
  for (int trimAfter = 0; trimAfter <= 2; ++trimAfter) {
    JobOptions.trimAfter = trimAfter;
    // From (4, 4) to (5, 5) is a distance of one cell, found in the first ring. That is beyond
    // trimAfter 0 but within 1 and 2.
    Place(Sparse(9, 9, {{5, 5}}), 4, 4, 0, 0);
    ASSERT_TRUE(FindNextStart());
    const std::vector<DstRecord> records = StoredRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(TrimCount, trimAfter == 0 ? 1 : 0) << trimAfter;
    // The first record is the zero-length one that closes the lock, and it takes the same kind as
    // the travel after it.
    EXPECT_EQ(records.front().jump, trimAfter == 0) << trimAfter;  // 00 00 83 or 00 00 03
    EXPECT_EQ(records.back().jump, trimAfter == 0) << trimAfter;   // the jump or the stitch
  }
}

// The searches against the literal cell-by-cell ones, on generated pictures that MarkStitched
// paints step by step, from many current cells and colour starts.
TEST_F(NextStartTest, SameCellAsTheLiteralSearches) {
  // The fixed seed makes a failure repeatable with the same build, and the messages give the kind,
  // round and step to find it again.
  std::mt19937 random(4);
  auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (PictureKind kind : kAllPictureKinds) {
    for (int round = 0; round < 12; ++round) {
      const int width = uniform(1, 90), height = uniform(1, 90);
      // One round in four uses 17 to 30 colours, the others 1 to 16, so small and larger palettes
      // are both tried.
      const int colours = round % 4 == 3 ? uniform(17, 30) : uniform(1, 16);
      const TestPicture picture = GeneratePicture(kind, width, height, colours, random);
      LoadStitchPicture(picture, kTraceBackground);
      PrepareStartSearch();
      // The search is prepared once per picture and then used for 60 steps while cells are painted
      // over. Whatever it prepared must therefore stay in line with the changes that MarkStitched
      // makes.
      for (int step = 0; step < 60; ++step) {
        // Paint a few stretches of one colour, as the tracer does, and now and then any cells.
        for (int k = uniform(0, 3); k > 0; --k) {
          const int y = uniform(0, height - 1), x = uniform(0, width - 1);
          TraceColour = Raster[y][x];
          // The length limit is drawn again for each cell, so a stretch has at most 12 cells and
          // is usually shorter. It also ends at the edge of the picture or at another colour.
          int n = 0;
          while (x + n < width && Raster[y][x + n] == TraceColour && n < uniform(1, 12)) ++n;
          // A transparent cell has no colour to stitch, so a stretch that begins on one is counted
          // but not painted.
          if (!(TraceColour == TransparentColour)) MarkStitched(x, y, n);
        }
        if (uniform(0, 9) == 0) MarkStitched(uniform(0, width - 1), uniform(0, height - 1), 0);
        // A colour still in the picture, or one that is gone.
        const int cx = uniform(0, width - 1), cy = uniform(0, height - 1);
        // One time in five the colour is drawn from a fixed range without looking at the picture,
        // so it may be absent and the search then has to fail as the reference does.
        TraceColour = uniform(0, 4) == 0 ? TraceTestColour(static_cast<char>('a' + uniform(0, 30)))
                                         : Raster[cy][cx];
        if (TraceColour == TransparentColour) continue;
        // One time in eight the current cell is placed just past the last column, where no ring
        // can be searched and only the serpentine remains.
        const int cellX = uniform(0, 7) == 0 ? width : uniform(0, width - 1);
        const int cellY = uniform(0, height - 1);
        // The start of the scan is arbitrary here and need not hold the colour; both searches must
        // skip the cells before it in the same way.
        const int scanY = uniform(0, height - 1), scanX = uniform(0, width - 1);
        for (bool ring : {false, true}) {
          JobOptions.fullTracing = true;
          JobOptions.optimalRoute = ring;
          // Set again for both modes, because a successful search moves the tracer's cell and
          // fills the encoder.
          SetPosition(cellX, cellY, scanX, scanY);
          int32_t fx = -1, fy = -1;
          // The reference gets the position as arguments and returns its hit through fx and fy, so
          // it does not depend on the tracer state that FindNextStart changes afterwards.
          const bool expected = ReferenceFindStart(cellX, cellY, scanX, scanY, ring, fx, fy);
          ASSERT_EQ(FindNextStart(), expected)
              << PictureKindName(kind) << " round " << round << " step " << step;
          if (expected) {
            ASSERT_EQ(Tracer.cellX, fx) << PictureKindName(kind) << " round " << round;
            ASSERT_EQ(Tracer.cellY, fy) << PictureKindName(kind) << " round " << round;
          } else {
            ASSERT_EQ(StitchBufferFill, 0);
            ASSERT_EQ(Tracer.cellX, cellX);
          }
        }
      }
    }
  }
}

}  // namespace
