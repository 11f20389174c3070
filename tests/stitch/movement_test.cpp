/*
 * Checks the layer that turns cell steps, locks and travels into encoder records. The tests set
 * the global JobOptions, call one movement function and read the result back from the stitch
 * buffer with StoredMoves. Those moves are in the picture frame, with y downwards, whereas
 * NeedlePosition has y upwards, so its expected y is negated. Small steps and locks are checked
 * first, because TravelTo strings the same pieces together: an optional lock and then one step per
 * cell. ResetStitchEncoder separates cases that share a test, as the buffer and the needle
 * position otherwise carry over.
 */
#include "stitch/movement.h"

#include <gtest/gtest.h>

#include <vector>

#include "convert/stores.h"
#include "run/console.h"
#include "run/job_options.h"
#include "stitch/dst_encoder.h"
#include "support/scripted_terminal.h"
#include "support/stored_records.h"

namespace {

class MovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTerminal(&terminal);
    ResetStores();
    // A cell is crossSize * 10 units wide, so tests that leave this setting alone work with steps
    // of 20.
    JobOptions.crossSize = 2;
  }
  ScriptedTerminal terminal;
};

using Moves = std::vector<PictureMove>;

// Two diagonal stitches out and the same two back. The sum is zero, so the needle ends where the
// lock began.
const Moves kStartLock = {StitchMove(4, -4), StitchMove(4, -4), StitchMove(-4, 4),
                          StitchMove(-4, 4)};
// Both end locks sum to zero as well: 3 - 6 + 3 for the short one, and 3 - 6 + 6 - 6 + 6 - 3 in x
// with -1 + 1 in y for the full one. The closing zero-length record that carries the flags is not
// part of these lists; the cases add it.
const Moves kShortEndLock = {StitchMove(3, 0), StitchMove(-6, 0), StitchMove(3, 0)};
const Moves kFullEndLock = {StitchMove(3, 0),  StitchMove(-6, -1), StitchMove(6, 0),
                            StitchMove(-6, 1), StitchMove(6, 0),   StitchMove(-3, 0)};

// Appends the lists in the order given, so an expected sequence can be put together from a lock
// and the moves after it.
Moves Join(std::initializer_list<Moves> parts) {
  Moves all;
  for (const Moves& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The whole sign table of DiagonalStep for crosses (S = 20, h = 10) and the other types.
TEST_F(MovementTest, DiagonalStepShapesBySignAndStitchType) {
  struct Case {
    int sx, sy;
    Moves cross;
    Moves other;
  };
  // For crosses a step is made of two diagonal halves, even when the cell lies straight ahead. The
  // axis with sign 0 swings out and back: to the right first for a vertical step, upwards first
  // for a horizontal one. So (1, 0) gives (10, -10) and (10, 10), which add up to (20, 0). Other
  // types take the whole step in one stitch, and signs (0, 0) emit nothing.
  const Case cases[] = {
      {-1, -1, {StitchMove(-10, -10), StitchMove(-10, -10)}, {StitchMove(-20, -20)}},
      {-1, 0, {StitchMove(-10, -10), StitchMove(-10, 10)}, {StitchMove(-20, 0)}},
      {-1, 1, {StitchMove(-10, 10), StitchMove(-10, 10)}, {StitchMove(-20, 20)}},
      {0, -1, {StitchMove(10, -10), StitchMove(-10, -10)}, {StitchMove(0, -20)}},
      {0, 0, {}, {}},
      {0, 1, {StitchMove(10, 10), StitchMove(-10, 10)}, {StitchMove(0, 20)}},
      {1, -1, {StitchMove(10, -10), StitchMove(10, -10)}, {StitchMove(20, -20)}},
      {1, 0, {StitchMove(10, -10), StitchMove(10, 10)}, {StitchMove(20, 0)}},
      {1, 1, {StitchMove(10, 10), StitchMove(10, 10)}, {StitchMove(20, 20)}},
      // Only the sign counts.
      {5, -128, {StitchMove(10, -10), StitchMove(10, -10)}, {StitchMove(20, -20)}},
      {-7, 99, {StitchMove(-10, 10), StitchMove(-10, 10)}, {StitchMove(-20, 20)}},
  };
  for (const Case& c : cases) {
    // The loop goes through the numeric stitch types; only type 0 uses the cross column of the
    // table.
    for (int type = 0; type <= 4; ++type) {
      ResetStitchEncoder();
      JobOptions.stitchType = static_cast<StitchType>(type);
      DiagonalStep(c.sx, c.sy);
      EXPECT_EQ(StoredMoves(), type == 0 ? c.cross : c.other)
          << "(" << c.sx << ", " << c.sy << ") type " << type;
    }
  }
}

TEST_F(MovementTest, JumpAndRunStepsAreOneRecordWhateverTheType) {
  // The first two numbers are the arguments and the last two the expected move. In {3, -9, 20,
  // -20} only the signs count, as with DiagonalStep.
  const int signs[][4] = {{-1, -1, -20, -20}, {-1, 0, -20, 0},  {0, 1, 0, 20},
                          {1, 1, 20, 20},     {3, -9, 20, -20}, {0, 0, 0, 0}};
  for (int type = 0; type <= 4; ++type) {
    JobOptions.stitchType = static_cast<StitchType>(type);
    for (const auto& s : signs) {
      const Moves none;
      ResetStitchEncoder();
      JumpStep(s[0], s[1]);
      // With both signs zero nothing is stored, not even a zero-length record, so the expected
      // list is empty. This differs from the locks, which do store records without length.
      EXPECT_EQ(StoredMoves(), s[0] || s[1] ? Moves{JumpMove(s[2], s[3])} : none);
      ResetStitchEncoder();
      RunStep(s[0], s[1]);
      EXPECT_EQ(StoredMoves(), s[0] || s[1] ? Moves{StitchMove(s[2], s[3])} : none);
    }
  }
}

TEST_F(MovementTest, StepRepeatExamples) {
  JobOptions.stitchType = StitchType::Mini;
  JobOptions.crossSize = 3;
  // The sign of the count gives the direction and its size the number of steps: -2 with a pitch of
  // 30 means two stitches of -30.
  StepRepeat(false, -2);
  EXPECT_EQ(StoredMoves(), (Moves{StitchMove(-30, 0), StitchMove(-30, 0)}));
  ResetStitchEncoder();
  StepRepeat(true, 0);
  // A count of zero emits nothing for either value of the flag, so the buffer is still empty for
  // the next part and needs no reset.
  StepRepeat(false, 0);
  EXPECT_EQ(StitchBufferFill, 0);
  JobOptions.stitchType = StitchType::Cross;
  StepRepeat(true, 3);
  // Three cross steps of two halves each make six records. Their vertical swings cancel, leaving x
  // at 3 * 30 = 90 and y at 0.
  EXPECT_EQ(StoredMoves().size(), 6u);
  EXPECT_EQ(NeedlePosition.x, 90);
  EXPECT_EQ(NeedlePosition.y, 0);
}

TEST_F(MovementTest, LocksByLockMode) {
  struct Case {
    int lockMode;
    bool fullEndLock;
    bool jump, stop;
    Moves start;
    Moves lock;
  };
  // Modes 0 and 1 stitch the start lock and modes 0 and 2 the end lock; without its lock a call
  // still emits one zero-length record. LockStitch closes with a record that carries the flags,
  // and stop wins when jump is set too. The fullEndLock option only matters where the end lock is
  // stitched, so in modes 1 and 3 it changes nothing.
  const Case cases[] = {
      {0, false, false, false, kStartLock, Join({kShortEndLock, {StitchMove(0, 0)}})},
      {0, true, false, false, kStartLock, Join({kFullEndLock, {StitchMove(0, 0)}})},
      {0, true, true, false, kStartLock, Join({kFullEndLock, {JumpMove(0, 0)}})},
      {0, false, false, true, kStartLock, Join({kShortEndLock, {StopMove()}})},
      {0, true, true, true, kStartLock, Join({kFullEndLock, {StopMove()}})},
      {1, true, false, false, kStartLock, {StitchMove(0, 0)}},
      {1, false, true, false, kStartLock, {JumpMove(0, 0)}},
      {2, false, false, false, {StitchMove(0, 0)}, Join({kShortEndLock, {StitchMove(0, 0)}})},
      {2, true, false, true, {StitchMove(0, 0)}, Join({kFullEndLock, {StopMove()}})},
      {3, true, false, false, {StitchMove(0, 0)}, {StitchMove(0, 0)}},
      {3, false, true, false, {StitchMove(0, 0)}, {JumpMove(0, 0)}},
      {3, false, false, true, {StitchMove(0, 0)}, {StopMove()}},
  };
  for (const Case& c : cases) {
    JobOptions.lockMode = static_cast<LockMode>(c.lockMode);
    JobOptions.fullEndLock = c.fullEndLock;
    // Crosses and one other type are run through the same expectations, as the locks must not
    // depend on the stitch type.
    for (int type : {0, 3}) {
      JobOptions.stitchType = static_cast<StitchType>(type);
      ResetStitchEncoder();
      // Starting away from the origin shows that StartLock returns to the place it was called from
      // and not just to zero. The picture move (7, -7) puts the needle at (7, 7).
      EmitMove(7, -7, false, false);
      StartLock();
      EXPECT_EQ(NeedlePosition.x, 7);
      EXPECT_EQ(NeedlePosition.y, 7);
      Moves start = StoredMoves();
      // Drops the move made above, so that only the lock's own records are compared.
      start.erase(start.begin());
      EXPECT_EQ(start, c.start) << "lockMode " << c.lockMode;

      // The end lock is tested from an empty buffer, so its closing position must be the origin
      // again.
      ResetStitchEncoder();
      LockStitch(c.jump, c.stop);
      EXPECT_EQ(StoredMoves(), c.lock) << "lockMode " << c.lockMode << " full " << c.fullEndLock
                                       << " jump " << c.jump << " stop " << c.stop;
      EXPECT_EQ(NeedlePosition.x, 0);
      EXPECT_EQ(NeedlePosition.y, 0);
    }
  }
}

TEST_F(MovementTest, ZeroLengthLockRecordsAreTheListedBytes) {
  JobOptions.lockMode = LockMode::None;
  StartLock();
  LockStitch(false, false);
  LockStitch(true, false);
  LockStitch(false, true);
  // One record for each of the four calls. The bytes are written out here because the move lists
  // above would not show a wrong third byte directly.
  EXPECT_EQ(StoredBytes(), (std::vector<uint8_t>{0, 0, 0x03, 0, 0, 0x03, 0, 0, 0x83, 0, 0, 0xC3}));
}

// One travel with its settings. The pitch is in needle units and must be a multiple of 10, because
// crossSize is derived from it; dx and dy count cells, with y downwards. The name also becomes
// part of the test's name, so it may hold only letters and digits and must be unique. `trims` is
// the expected increase of TrimCount, not its final value.
struct TravelCase {
  const char* name;
  int stitchType, pitch, lockMode, trimAfter;
  bool fullEndLock;
  int dx, dy;
  bool lockFirst, colourChange;
  Moves moves;
  int trims;
  friend void PrintTo(const TravelCase& c, std::ostream* out) { *out << c.name; }
};

class TravelToCases : public MovementTest, public ::testing::WithParamInterface<TravelCase> {};

TEST_P(TravelToCases, EmitsTheWayAndCountsTrims) {
  const TravelCase& c = GetParam();
  JobOptions.stitchType = static_cast<StitchType>(c.stitchType);
  JobOptions.crossSize = c.pitch / 10;
  JobOptions.lockMode = static_cast<LockMode>(c.lockMode);
  JobOptions.trimAfter = c.trimAfter;
  JobOptions.fullEndLock = c.fullEndLock;
  // A count other than zero shows that TravelTo adds to the trims and does not overwrite them.
  TrimCount = 4;
  TravelTo(c.dx, c.dy, c.lockFirst, c.colourChange);
  EXPECT_EQ(StoredMoves(), c.moves);
  EXPECT_EQ(TrimCount, 4 + c.trims);
  // Whole cells from needle point to needle point.
  EXPECT_EQ(NeedlePosition.x, c.dx * c.pitch);
  EXPECT_EQ(NeedlePosition.y, -c.dy * c.pitch);
}

// A travel is near when the longer axis is at most trimAfter and there is no colour change; it is
// then stitched, otherwise it jumps and counts one trim. Diagonal cells come first, then the rest
// straight. For crosses (1, 2) is one diagonal step (10, 10), (10, 10) and one downward step (10,
// 10), (-10, 10). With trimAfter 1 the single cell is one whole stitch even for crosses. The
// lock's closing record is a stitch, a jump or, for a colour change, a stop. With lockFirst false
// no lock record is written at all.
INSTANTIATE_TEST_SUITE_P(
    Examples, TravelToCases,
    ::testing::Values(
        TravelCase{"NearStitched",
                   1,
                   20,
                   3,
                   5,
                   false,
                   3,
                   -1,
                   true,
                   false,
                   {StitchMove(0, 0), StitchMove(20, -20), StitchMove(20, 0), StitchMove(20, 0)},
                   0},
        TravelCase{"FarTrims",
                   1,
                   20,
                   3,
                   2,
                   false,
                   3,
                   -1,
                   true,
                   false,
                   {JumpMove(0, 0), JumpMove(20, -20), JumpMove(20, 0), JumpMove(20, 0)},
                   1},
        TravelCase{"NearAtTheLimitOnBothAxes",
                   3,
                   10,
                   3,
                   2,
                   false,
                   -2,
                   2,
                   true,
                   false,
                   {StitchMove(0, 0), StitchMove(-10, 10), StitchMove(-10, 10)},
                   0},
        TravelCase{"NearCrossStepsAlongTheDiagonals", 0, 20, 2, 3, false, 1, 2, true, false,
                   Join({kShortEndLock,
                         {StitchMove(0, 0), StitchMove(10, 10), StitchMove(10, 10),
                          StitchMove(10, 10), StitchMove(-10, 10)}}),
                   0},
        TravelCase{"TrimAfterOneIsOneStraightStitch", 0, 20, 0, 1, true, 1, 1, true, false,
                   Join({kFullEndLock, {StitchMove(0, 0), StitchMove(20, 20)}}), 0},
        TravelCase{"TrimAfterOneUpLeft",
                   2,
                   30,
                   1,
                   1,
                   false,
                   -1,
                   0,
                   true,
                   false,
                   {StitchMove(0, 0), StitchMove(-30, 0)},
                   0},
        TravelCase{"TrimAfterOneTwoCellsIsFar", 0, 20, 0, 1, false, 2, 0, true, false,
                   Join({kShortEndLock, {JumpMove(0, 0), JumpMove(20, 0), JumpMove(20, 0)}}), 1},
        TravelCase{"TrimAfterZeroEveryOtherCellIsFar",
                   4,
                   20,
                   3,
                   0,
                   false,
                   0,
                   1,
                   true,
                   false,
                   {JumpMove(0, 0), JumpMove(0, 20)},
                   1},
        TravelCase{"TrimAfterZeroSameCellIsNear", 0, 20, 0, 0, true, 0, 0, true, false,
                   Join({kFullEndLock, {StitchMove(0, 0)}}), 0},
        TravelCase{"ColourChangeAtDistanceZero", 0, 20, 0, 9, true, 0, 0, true, true,
                   Join({kFullEndLock, {StopMove()}}), 1},
        TravelCase{"ColourChangeNearbyIsFar", 1, 40, 2, 9, false, -1, -2, true, true,
                   Join({kShortEndLock, {StopMove(), JumpMove(-40, -40), JumpMove(0, -40)}}), 1},
        TravelCase{"FirstTravelFarWithoutLock",
                   0,
                   20,
                   0,
                   2,
                   true,
                   4,
                   0,
                   false,
                   false,
                   {JumpMove(20, 0), JumpMove(20, 0), JumpMove(20, 0), JumpMove(20, 0)},
                   1},
        TravelCase{"FirstTravelNearWithoutLock",
                   3,
                   20,
                   0,
                   2,
                   true,
                   -1,
                   1,
                   false,
                   false,
                   {StitchMove(-20, 20)},
                   0},
        TravelCase{"FarDiagonalThenStraight",
                   2,
                   10,
                   3,
                   0,
                   false,
                   -3,
                   5,
                   true,
                   false,
                   {JumpMove(0, 0), JumpMove(-10, 10), JumpMove(-10, 10), JumpMove(-10, 10),
                    JumpMove(0, 10), JumpMove(0, 10)},
                   1}),
    [](const ::testing::TestParamInfo<TravelCase>& testInfo) { return testInfo.param.name; });

TEST_F(MovementTest, FarTravelTakesOneJumpPerCellOfTheLongerAxis) {
  JobOptions.trimAfter = 0;
  JobOptions.lockMode = LockMode::None;
  JobOptions.crossSize = 4;
  // The shorter axis is used up after 1000 diagonal jumps, and 1047 straight ones follow. No lock
  // is asked for, so the record count is exactly the 2047 cells of the longer axis. At 40 units a
  // jump stays within the range of one record.
  TravelTo(-2047, 1000, false, false);
  std::vector<DstRecord> records = StoredRecords();
  EXPECT_EQ(records.size(), 2047u);
  for (const DstRecord& r : records) {
    ASSERT_TRUE(r.jump);
    ASSERT_FALSE(r.stop);
  }
  EXPECT_EQ(NeedlePosition.x, -2047 * 40);
  EXPECT_EQ(NeedlePosition.y, -1000 * 40);
  // The trim is counted once for the travel, however many jumps it takes.
  EXPECT_EQ(TrimCount, 1);
}

}  // namespace
