/*
 * Checks how a stitch move becomes a three-byte record, and what else that changes. EmitMove
 * appends to the global StitchBuffer, moves NeedlePosition and widens DesignExtents, so the
 * fixture resets these stores before a test looks at them. Moves go in with y growing downwards
 * and are stored with y growing upwards, which is why the expected y values have the opposite
 * sign. The two table tests read a constant table and need no fixture. The last tests fill the
 * buffer to its limit and expect the run to end there.
 */
#include "stitch/dst_encoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "convert/stores.h"
#include "output/colour_list.h"
#include "platform/files_posix.h"
#include "run/console.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "support/bmp_builder.h"
#include "support/scripted_terminal.h"
#include "support/stored_records.h"

namespace {

// Connects the global console and file layer to objects owned by the fixture, then resets the
// stores. TearDown runs before the members are destroyed, so the colour list is closed while
// `files` still exists.
class DstEncoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTerminal(&terminal);
    UseFiles(&files);
    ResetStores();
  }
  void TearDown() override { CloseFile(ColourListFile); }

  ScriptedTerminal terminal;
  PosixFileSystem files;
};

// The balanced-ternary digits, checked by their value and by the rule's digit range.
TEST(BalancedTernaryTable, EveryRowSumsToItsIndexWithDigitsInRange) {
  // Rows run from 0 to kMaxMove inclusive. Negative moves have no rows of their own; they are
  // covered by the byte and round-trip tests below.
  for (int i = 0; i <= kMaxMove; ++i) {
    int value = 0;
    for (int j = 0; j < 5; ++j) {
      int digit = BalancedTernaryTable[i].digit[j];
      EXPECT_TRUE(digit >= -1 && digit <= 1) << "row " << i;
      value += digit * kTernaryWeights[j];
    }
    EXPECT_EQ(value, i) << "row " << i;
  }
}

TEST(BalancedTernaryTable, ListedRows) {
  struct Row {
    int index;
    int digits[5];
  };
  // Digits are listed from the lowest weight up, with weights 1, 3, 9, 27 and 81. Row 5 is -1 - 3
  // + 9, and row 59 is -1 - 3 + 9 - 27 + 81. The pairs 13/14 and 40/41 sit where one more digit
  // becomes necessary: 40 = 1 + 3 + 9 + 27 is the largest sum of four digits, so 41 has to start
  // from 81 and subtract.
  const Row rows[] = {
      {0, {0, 0, 0, 0, 0}},   {1, {1, 0, 0, 0, 0}},      {2, {-1, 1, 0, 0, 0}},
      {5, {-1, -1, 1, 0, 0}}, {13, {1, 1, 1, 0, 0}},     {14, {-1, -1, -1, 1, 0}},
      {40, {1, 1, 1, 1, 0}},  {41, {-1, -1, -1, -1, 1}}, {59, {-1, -1, 1, -1, 1}},
  };
  for (const Row& row : rows) {
    for (int j = 0; j < 5; ++j) {
      EXPECT_EQ(BalancedTernaryTable[row.index].digit[j], row.digits[j])
          << "row " << row.index << " digit " << j;
    }
  }
}

struct ByteCase {
  int dx, dy;
  bool jump, stop;
  std::vector<uint8_t> bytes;
  int recordDx, recordDy;  // the displacement in the record frame
  // GoogleTest finds this friend by argument-dependent lookup and uses it to name a failing case;
  // without it the struct would be printed as raw bytes.
  friend void PrintTo(const ByteCase& c, std::ostream* out) {
    *out << "EmitMove(" << c.dx << ", " << c.dy << (c.jump ? ", jump" : "")
         << (c.stop ? ", stop" : "") << ")";
  }
};

class EmitMoveBytes : public DstEncoderTest, public ::testing::WithParamInterface<ByteCase> {};

// The fixture starts the needle at the origin with an empty buffer, so after one move the position
// equals the record's displacement and the fill is exactly one record.
TEST_P(EmitMoveBytes, AppendsTheRecordAndMovesTheNeedle) {
  const ByteCase& c = GetParam();
  EmitMove(c.dx, c.dy, c.jump, c.stop);
  EXPECT_EQ(StoredBytes(), c.bytes);
  EXPECT_EQ(StitchBufferFill, 3);
  EXPECT_EQ(NeedlePosition.x, c.recordDx);
  EXPECT_EQ(NeedlePosition.y, c.recordDy);
}

// The zero moves isolate the flags in the third byte: 0x03 for a plain stitch, 0x83 for a jump,
// 0xC3 for a stop. A stop gives 0xC3 whether or not jump is also passed. The pairs with both axes
// at 59 check the outermost values in both directions.
INSTANTIATE_TEST_SUITE_P(
    Examples, EmitMoveBytes,
    ::testing::Values(ByteCase{5, 0, false, false, {0x06, 0x02, 0x03}, 5, 0},
                      ByteCase{0, 4, false, false, {0x40, 0x40, 0x03}, 0, -4},
                      ByteCase{59, -59, false, false, {0x66, 0x5A, 0x27}, 59, 59},
                      ByteCase{-59, 59, false, false, {0x99, 0xA5, 0x1B}, -59, -59},
                      ByteCase{40, 0, false, false, {0x05, 0x05, 0x03}, 40, 0},
                      ByteCase{-6, -1, false, false, {0x88, 0x01, 0x03}, -6, 1},
                      ByteCase{0, 0, false, false, {0x00, 0x00, 0x03}, 0, 0},
                      ByteCase{0, 0, true, false, {0x00, 0x00, 0x83}, 0, 0},
                      ByteCase{0, 0, false, true, {0x00, 0x00, 0xC3}, 0, 0},
                      ByteCase{0, 0, true, true, {0x00, 0x00, 0xC3}, 0, 0},
                      ByteCase{20, -20, true, false, {0x5A, 0xA5, 0x83}, 20, 20},
                      ByteCase{-1, 1, false, false, {0x42, 0x00, 0x03}, -1, -1}));

TEST_F(DstEncoderTest, EveryMoveInRangeRoundTripsWithItsFlags) {
  for (int dx = -kMaxMove; dx <= kMaxMove; ++dx) {
    for (int dy = -kMaxMove; dy <= kMaxMove; ++dy) {
      // The three values stand for stitch, jump and stop. Jump is also set for the stop, because
      // the stop's byte 0xC3 contains the jump bit of 0x83 and so decodes as a jump as well.
      for (int flags = 0; flags < 3; ++flags) {
        // Resetting for each move keeps the record at the start of StitchBuffer, where it is
        // decoded, and makes the needle position equal to this single move.
        ResetStitchEncoder();
        const bool jump = flags >= 1;
        const bool stop = flags == 2;
        EmitMove(dx, dy, jump, stop);
        ASSERT_EQ(StitchBufferFill, 3);
        DstRecord r = DecodeDstRecord(StitchBuffer);
        ASSERT_TRUE(r.wellFormed) << dx << "," << dy;
        // No move in range may produce bytes that a reader would take for the end of the design.
        ASSERT_FALSE(r.end) << dx << "," << dy;
        ASSERT_EQ(r.dx, dx);
        ASSERT_EQ(r.dy, -dy);
        ASSERT_EQ(r.jump, jump);
        ASSERT_EQ(r.stop, stop);
        ASSERT_EQ(NeedlePosition.x, dx);
        ASSERT_EQ(NeedlePosition.y, -dy);
      }
    }
  }
}

TEST_F(DstEncoderTest, MovesOutOfRangeAreDroppedWithoutTrace) {
  // One axis out of range is enough to drop the whole move: {1000, 3} must not leave its valid 3
  // behind in y. The values of 60 are the first ones beyond the limit.
  const int moves[][2] = {{60, 0}, {0, -60}, {-60, 0}, {0, 60}, {60, 60}, {1000, 3}, {3, -1000}};
  EmitMove(-3, 2, false, false);  // something before, so that nothing is reset by a drop
  for (const auto& m : moves) {
    EmitMove(m[0], m[1], true, true);
    EXPECT_EQ(StitchBufferFill, 3) << m[0] << "," << m[1];
    EXPECT_EQ(NeedlePosition.x, -3);
    EXPECT_EQ(NeedlePosition.y, -2);
    EXPECT_EQ(DesignExtents.minX, -3);
    EXPECT_EQ(DesignExtents.minY, -2);
    EXPECT_EQ(DesignExtents.maxX, 0);
    EXPECT_EQ(DesignExtents.maxY, 0);
  }
  // Bytes 3 to 5 belong to the next record. Byte 5 would hold the jump and stop flags, so a zero
  // there shows that the flags of a dropped move were not written either.
  EXPECT_EQ(StitchBuffer[3], 0);
  EXPECT_EQ(StitchBuffer[5], 0);
  EXPECT_TRUE(terminal.transcript().empty());
}

TEST_F(DstEncoderTest, ExtentsGrowButNeverShrink) {
  struct Step {
    int dx, dy;
    Extents after;  // minX, minY, maxX, maxY
  };
  // The extents include the origin, since they start at zero. The needle's x goes -3, 0, 10, 5,
  // -35, 3 and its y goes 0, 0, 20, -30, -30, -40. The final width is 10 - (-35) = 45 and the
  // height is 20 - (-40) = 60.
  const Step steps[] = {
      {-3, 0, {-3, 0, 0, 0}},  // a first record left of the origin
      {3, 0, {-3, 0, 0, 0}},   // back to the origin: nothing shrinks
      {10, -20, {-3, 0, 10, 20}},   {-5, 50, {-3, -30, 10, 20}},
      {-40, 0, {-35, -30, 10, 20}}, {38, 10, {-35, -40, 10, 20}},
  };
  for (const Step& s : steps) {
    EmitMove(s.dx, s.dy, false, false);
    EXPECT_EQ(DesignExtents.minX, s.after.minX);
    EXPECT_EQ(DesignExtents.minY, s.after.minY);
    EXPECT_EQ(DesignExtents.maxX, s.after.maxX);
    EXPECT_EQ(DesignExtents.maxY, s.after.maxY);
  }
  EXPECT_EQ(DesignWidth(), 45);
  EXPECT_EQ(DesignHeight(), 60);
}

TEST_F(DstEncoderTest, JumpsCountForThePositionAndTheExtents) {
  // The jump alone has to move the needle and widen the extents; the stop that follows has no
  // length and must leave both as they are.
  EmitMove(50, 50, true, false);
  EmitMove(0, 0, true, true);
  EXPECT_EQ(NeedlePosition.x, 50);
  EXPECT_EQ(NeedlePosition.y, -50);
  EXPECT_EQ(DesignExtents.maxX, 50);
  EXPECT_EQ(DesignExtents.minY, -50);
}

TEST_F(DstEncoderTest, ResetClearsBufferPositionAndExtents) {
  // Ten records fill exactly the 30 bytes read back below, and their flags set bits in the third
  // bytes too.
  for (int i = 0; i < 10; ++i) EmitMove(59, -59, true, true);
  ResetStitchEncoder();
  EXPECT_EQ(StitchBufferFill, 0);
  EXPECT_EQ(NeedlePosition.x, 0);
  EXPECT_EQ(NeedlePosition.y, 0);
  EXPECT_EQ(DesignWidth(), 0);
  EXPECT_EQ(DesignHeight(), 0);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(StitchBuffer[i], 0);
  // The next record is ORed into clean bytes.
  EmitMove(5, 0, false, false);
  EXPECT_EQ(StoredBytes(), (std::vector<uint8_t>{0x06, 0x02, 0x03}));
}

// Records at the limit: the 300,000th is stored, the next one ends the run with the message.
// Files are left to the run's end (the colour list keeps its lines, see the tracer's tests).
TEST_F(DstEncoderTest, StitchLimitEndsTheRun) {
  terminal.SetColour(7);

  // Moves of one unit to the right make the needle's x equal to the number of records, so the
  // position confirms the count.
  for (int i = 0; i < kStitchLimit; ++i) EmitMove(1, 0, false, false);
  ASSERT_EQ(StitchBufferFill, 900000);
  ASSERT_EQ(NeedlePosition.x, kStitchLimit);
  ASSERT_TRUE(terminal.transcript().empty());

  WriteColoured(15, "42 %");  // a progress line is open when the limit strikes
  // A try block is used here because the exit code carried by RunEnd is checked, not just that it
  // was thrown.
  try {
    EmitMove(1, 0, false, false);
    FAIL() << "the run should have ended";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.exitCode, 1);
  }
  // The refused record leaves no bytes and no movement behind, so the stores still describe
  // exactly the records that were accepted.
  EXPECT_EQ(StitchBufferFill, 900000);
  EXPECT_EQ(NeedlePosition.x, kStitchLimit);
  // The message must first end the open progress line, hence the line break after "42 %".
  EXPECT_EQ(terminal.transcript(), "42 %\nPřekročen max. počet 300000 stehů!");
  ASSERT_EQ(terminal.shown().size(), 2u);
  EXPECT_EQ(terminal.shown()[1].colour, 12);
  EXPECT_EQ(terminal.pauses(), std::vector<int>{2000});
}

TEST_F(DstEncoderTest, StitchLimitCountsJumpsAndColourChangesToo) {
  // The flags alternate in different rhythms, so stitches, jumps and stops are mixed. A record
  // counts towards the limit even when it has no length.
  for (int i = 0; i < kStitchLimit; ++i) EmitMove(0, 0, i % 2 == 0, i % 3 == 0);
  EXPECT_THROW(EmitMove(0, 0, true, true), RunEnd);
  EXPECT_EQ(StitchBufferFill, 900000);
}

}  // namespace
