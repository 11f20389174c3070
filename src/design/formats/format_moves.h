// What every writer shares: the design as relative moves within a format's range, and the check
// that a file read back sews what the design sews.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "design/design.h"

// A file made by a writer, or why it could not be made (a Czech message).
struct EncodedFile {
  bool ok = false;
  std::string error;
  std::vector<uint8_t> bytes;
};

// The largest |dx| and |dy| one record of a format holds.
struct MoveRange {
  int32_t stitch = 0;
  int32_t jump = 0;
};

// One record as a writer encodes it: a move relative to the one before.
struct Step {
  DesignRecordKind kind = DesignRecordKind::Stitch;  // never Sequin (sewn as a stitch)
  int32_t dx = 0;
  int32_t dy = 0;
  friend bool operator==(const Step&, const Step&) = default;
};

// The design's records as steps within `range`: a longer stitch becomes several equal stitches
// along the same line, a longer jump several jumps; a trim, colour change or end that moves is
// jumps to its position, then the command without a move. Sequins are stitches. The steps end
// with exactly one End (added when the design has none; records after an end are left out).
std::vector<Step> StepsFor(const Design& design, MoveRange range);

// A sewn point: a stitch's (or sequin's) position and its colour block.
struct SewnPoint {
  size_t block = 0;
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const SewnPoint&, const SewnPoint&) = default;
};

// Every sewn point of StepsFor(design, {stitchRange, stitchRange}).
std::vector<SewnPoint> SewnPoints(const Design& design, int32_t stitchRange);

// Empty when `readBack` sews the same points in the same blocks as `design` (stitches longer
// than `stitchRange` counted as the format splits them) and has as many colour blocks; else
// what differs first, e.g. "steh 12: (10, 5) místo (10, 4)".
std::string CompareSewn(const Design& design, const Design& readBack, int32_t stitchRange);
