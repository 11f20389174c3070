/*
 * Checks the stitches that StitchCells emits for each stitch type, pitch, compensation and
 * direction. Use writes the settings into the global JobOptions, StitchCells passes its moves to
 * the encoder, and the tests read them back from the store as moves, bytes or decoded records.
 * Buffer and needle position carry over from call to call, so a test that measures several
 * settings resets the encoder before each. Fixed examples pin exact move lists, while the last two
 * tests sweep the settings for rules on count, range, end point and area.
 */
#include "stitch/cell_patterns.h"

#include <gtest/gtest.h>

#include <vector>

#include "convert/stores.h"
#include "run/console.h"
#include "run/job_options.h"
#include "stitch/dst_encoder.h"
#include "support/scripted_terminal.h"
#include "support/stored_records.h"

namespace {

class CellPatternTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTerminal(&terminal);
    ResetStores();
  }
  // Takes plain integers so that a test can also pass a stitch type outside the known ones. The
  // pitch must be a multiple of 10, as the division drops the rest: 25 would run as 20.
  void Use(int stitchType, int pitch, int compensation, bool economical = false) {
    JobOptions.stitchType = static_cast<StitchType>(stitchType);
    JobOptions.crossSize = pitch / 10;  // pitch in 0.1 mm, a whole number of mm
    JobOptions.compensation = compensation;
    JobOptions.economicalCrosses = economical;
  }

  ScriptedTerminal terminal;
};

std::vector<PictureMove> Stitches(const std::vector<std::pair<int, int>>& moves) {
  std::vector<PictureMove> out;
  for (auto [dx, dy] : moves) out.push_back(StitchMove(dx, dy));
  return out;
}

struct PatternCase {
  const char* name;
  int stitchType, pitch, compensation;
  bool economical;
  bool toRight;
  std::vector<std::pair<int, int>> moves;
  // GoogleTest finds this friend by argument-dependent lookup and prints the case's name instead
  // of the raw bytes of the struct.
  friend void PrintTo(const PatternCase& c, std::ostream* out) { *out << c.name; }
};

class CellPatternExamples : public CellPatternTest,
                            public ::testing::WithParamInterface<PatternCase> {};

TEST_P(CellPatternExamples, EmitsTheListedStitches) {
  const PatternCase& c = GetParam();
  Use(c.stitchType, c.pitch, c.compensation, c.economical);
  StitchCells(c.toRight, 1);
  EXPECT_EQ(StoredMoves(), Stitches(c.moves));
}

// Satin with S = 40: t = 4, ten pairs; with S = 30: t = 5, six pairs; S = 10: t = 2, five.
std::vector<std::pair<int, int>> SatinMoves(int s, int c, int d, int t) {
  // Two moves climb to the far top corner at (S + C, -S); each pair then crosses back and returns
  // t lower, and the last two run along the row line to the cell's end. For S = 10, C = 0, t = 2
  // that is 2 + 2 * 5 + 2 = 14 moves, with dy -5 - 5 + 5 * 2 = 0. t must divide S, or the cell
  // would not come back to its row line.
  int h = s / 2, w = s + 2 * c;
  std::vector<std::pair<int, int>> m = {{d * h, -h}, {d * (h + c), -h}};
  for (int i = 0; i < s / t; ++i) {
    m.push_back({-d * w, 0});
    m.push_back({d * w, t});
  }
  m.push_back({-d * w, 0});
  m.push_back({d * (s + c), 0});
  return m;
}

// A negative dy goes up, and each list ends one pitch further on the row line: MiniS20C3 has dx 23
// - 26 + 26 - 26 + 23 = 20 and dy -23 + 23 = 0. The case names become part of the test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Examples, CellPatternExamples,
    ::testing::Values(
        PatternCase{"CrossS10",
                    0,
                    10,
                    0,
                    false,
                    true,
                    {{5, -5},
                     {-5, 5},
                     {5, -5},
                     {5, -5},
                     {-5, 5},
                     {-5, -5},
                     {5, 5},
                     {5, 5},
                     {-5, -5},
                     {5, 5}}},
        PatternCase{"CrossS20C2Left",
                    0,
                    20,
                    2,
                    false,
                    false,
                    {{-10, -10},
                     {12, 12},
                     {-12, -12},
                     {-12, -12},
                     {12, 12},
                     {12, -12},
                     {-12, 12},
                     {-12, 12},
                     {12, -12},
                     {-10, 10}}},
        PatternCase{"EconomicalCrossS40C9",
                    0,
                    40,
                    9,
                    true,
                    true,
                    {{20, -20},
                     {-29, 29},
                     {58, -58},
                     {-29, 29},
                     {-29, -29},
                     {58, 58},
                     {-29, -29},
                     {20, 20}}},
        PatternCase{"SatinS20C3Left",
                    1,
                    20,
                    3,
                    false,
                    false,
                    {{-10, -10},
                     {-13, -10},
                     {26, 0},
                     {-26, 4},
                     {26, 0},
                     {-26, 4},
                     {26, 0},
                     {-26, 4},
                     {26, 0},
                     {-26, 4},
                     {26, 0},
                     {-26, 4},
                     {26, 0},
                     {-23, 0}}},
        PatternCase{"SatinS10", 1, 10, 0, false, true, SatinMoves(10, 0, 1, 2)},
        PatternCase{"SatinS30C1", 1, 30, 1, false, true, SatinMoves(30, 1, 1, 5)},
        PatternCase{"SatinS40C9", 1, 40, 9, false, true, SatinMoves(40, 9, 1, 4)},
        PatternCase{
            "MiniS20C3", 2, 20, 3, false, true, {{23, 0}, {-26, -23}, {26, 0}, {-26, 23}, {23, 0}}},
        PatternCase{"MiniS30Left",
                    2,
                    30,
                    0,
                    false,
                    false,
                    {{-30, 0}, {30, -30}, {-30, 0}, {30, 30}, {-30, 0}}},
        PatternCase{"ChairS20C3", 3, 20, 3, false, true, {{23, -23}, {-26, 0}, {23, 23}}},
        PatternCase{"ChairS10C1Left", 3, 10, 1, false, false, {{-11, -11}, {12, 0}, {-11, 11}}},
        PatternCase{"VS40C9", 4, 40, 9, false, true, {{20, -49}, {20, 49}}},
        PatternCase{"VS10Left", 4, 10, 0, false, false, {{-5, -10}, {-5, 10}}}),
    [](const ::testing::TestParamInfo<PatternCase>& testInfo) { return testInfo.param.name; });

// Two moves lead in, two close, and each row between takes two: S = 30 has rows 5 apart, so 2 * 6
// + 4 = 16. A record takes three bytes, hence the division.
TEST_F(CellPatternTest, SatinRecordCountsByPitch) {
  const int counts[][2] = {{10, 14}, {20, 14}, {30, 16}, {40, 24}};
  for (const auto& c : counts) {
    ResetStitchEncoder();
    Use(1, c[0], 5);
    StitchCells(true, 1);
    EXPECT_EQ(StitchBufferFill / 3, c[1]) << "S = " << c[0];
  }
}

TEST_F(CellPatternTest, EconomicalCrossesChangeOnlyTheCross) {
  for (int type = 1; type <= 4; ++type) {
    ResetStitchEncoder();
    Use(type, 30, 4, false);
    StitchCells(true, 2);
    std::vector<uint8_t> plain = StoredBytes();
    ResetStitchEncoder();
    Use(type, 30, 4, true);
    StitchCells(true, 2);
    EXPECT_EQ(StoredBytes(), plain) << "type " << type;
  }
}

TEST_F(CellPatternTest, CountZeroEmitsNothingAndTheSignIsIgnored) {
  Use(0, 20, 2);
  StitchCells(true, 0);
  StitchCells(false, 0);
  EXPECT_EQ(StitchBufferFill, 0);
  StitchCells(false, 3);
  std::vector<uint8_t> positive = StoredBytes();
  ResetStitchEncoder();
  StitchCells(false, -3);
  EXPECT_EQ(StoredBytes(), positive);
  // Three cells of ten moves, three bytes each: 90.
  EXPECT_EQ(StitchBufferFill, 3 * 10 * 3);
}

// Both calls share one buffer without a reset, so the single check at the end covers them.
TEST_F(CellPatternTest, UnknownStitchTypeEmitsNothing) {
  Use(5, 20, 0);
  StitchCells(true, 4);
  Use(255, 20, 0);
  StitchCells(false, 4);
  EXPECT_EQ(StitchBufferFill, 0);
}

// Every type, pitch, compensation and direction: each cell's moves sum to (d*S, 0), stay
// in the encoder's range (none is dropped), and are normal stitches that decode back.
TEST_F(CellPatternTest, EveryCellEndsOneCellFurtherWithMovesInRange) {
  const int expectedRecords[5] = {10, -1, 5, 3, 2};  // satin depends on S
  for (int type = 0; type <= 4; ++type) {
    for (int pitch : {10, 20, 30, 40}) {
      for (int c = 0; c <= 9; ++c) {
        for (bool economical : {false, true}) {
          for (bool toRight : {true, false}) {
            ResetStitchEncoder();
            Use(type, pitch, c, economical);
            const int d = toRight ? 1 : -1;
            StitchCells(toRight, 3);
            std::vector<DstRecord> records = StoredRecords();
            ASSERT_EQ(records.size() % 3, 0u);
            const size_t perCell = records.size() / 3;
            // Satin takes two moves for each row and four around them, with the row spacing chosen
            // by pitch: S = 40 gives 2 * (40 / 4) + 4 = 24. Satin is handled first, so the -1 in
            // the table is never read.
            size_t expected = type == 1 ? 2 * (pitch / (pitch <= 10   ? 2
                                                        : pitch == 30 ? 5
                                                                      : 4)) +
                                              4
                              : type == 0 && economical
                                  ? 8
                                  : static_cast<size_t>(expectedRecords[type]);
            ASSERT_EQ(perCell, expected) << type << " S" << pitch << " C" << c;
            int x = 0, y = 0;
            for (size_t i = 0; i < records.size(); ++i) {
              const DstRecord& r = records[i];
              ASSERT_TRUE(r.wellFormed);
              ASSERT_FALSE(r.jump || r.stop || r.end);
              // The longest move crosses the square with C at both ends, 40 + 2 * 9 = 58 at the
              // largest settings.
              ASSERT_LE(std::abs(r.dx), pitch + 2 * c);
              ASSERT_LE(std::abs(r.dy), pitch + 2 * c);
              x += r.dx;
              y += r.dy;
              // The sums run on over all three cells, so after cell k the needle must be k pitches
              // along and back on the row line.
              if ((i + 1) % perCell == 0) {
                ASSERT_EQ(x, d * pitch * static_cast<int>((i + 1) / perCell))
                    << "type " << type << " S" << pitch << " C" << c << " d" << d;
                ASSERT_EQ(y, 0);
              }
            }
            // The encoder's own position must agree with the decoded records, for example x = -120
            // after three leftward cells at S = 40.
            ASSERT_EQ(NeedlePosition.x, 3 * d * pitch);
            ASSERT_EQ(NeedlePosition.y, 0);
          }
        }
      }
    }
  }
}

// Each cell covers the square above its row line on the side of travel, C beyond its edges
// at most: the needle never leaves [-C, S + C] x [-C, S + C] relative to the start (d = +1,
// record frame), and every pattern reaches the top edge of the square.
TEST_F(CellPatternTest, EveryCellStaysOnItsSquare) {
  for (int type = 0; type <= 4; ++type) {
    for (int pitch : {10, 20, 30, 40}) {
      for (int c = 0; c <= 9; ++c) {
        for (bool toRight : {true, false}) {
          ResetStitchEncoder();
          // Crosses take the economical form at odd compensations, which covers both forms without
          // a further loop.
          Use(type, pitch, c, type == 0 && c % 2 == 1);
          StitchCells(toRight, 1);
          const int d = toRight ? 1 : -1;
          int topReached = 0;
          for (const DstPoint& p : NeedlePath(StoredRecords())) {
            // Multiplying by d mirrors a leftward cell onto the rightward one: with S = 20 and C =
            // 3 its x runs from 3 down to -23, which becomes -3 to 23.
            ASSERT_GE(d * p.x, -c) << type << " S" << pitch << " C" << c;
            ASSERT_LE(d * p.x, pitch + c);
            // In the record frame y grows upwards, opposite to the dy of the listed moves.
            ASSERT_GE(p.y, -c);
            ASSERT_LE(p.y, pitch + c);
            topReached = std::max(topReached, p.y);
          }
          EXPECT_GE(topReached, pitch) << type << " S" << pitch;
        }
      }
    }
  }
}

}  // namespace
