// Runs of the trace colour: their extent, their contacts above and below, and painting them.
#pragma once

#include <cstdint>

struct RunContacts {
  int32_t aboveOffset;
  bool aboveFound;
  int32_t belowOffset;
  bool belowFound;
};

struct RunEnds {
  bool beyondLeftAbove;
  bool beyondLeftBelow;
  bool beyondRightAbove;
  bool beyondRightBelow;
};

// Offset from col of the last run cell towards toRight; fills `contacts`.
int32_t ScanRun(int32_t col, int32_t row, bool toRight, RunContacts& contacts);
RunEnds ProbeRunEnds(int32_t col, int32_t row, int32_t runLeft, int32_t runRight);
// Paints |n| cells from col (rightwards for n > 0, leftwards for n < 0; n = 0 one cell).
void MarkStitched(int32_t col, int32_t row, int32_t n);
