// Runs of the trace colour: their extent, their contacts above and below, and painting them.
//
// A run is a maximal stretch of horizontally adjacent cells of TraceColour in one row. Offsets
// along a row are counted from the column the routine is given: negative to the left.
#pragma once

#include <cstdint>

// The outputs of ScanRun besides its result.
struct RunContacts {
  int32_t aboveOffset;  // the first run cell met with the colour directly above it
  bool aboveFound;
  int32_t belowOffset;  // the last run cell met with the colour directly below it
  bool belowFound;
};

// Whether the cells diagonally beyond a run's two ends, in the rows above and below, are of
// TraceColour.
struct RunEnds {
  bool beyondLeftAbove;
  bool beyondLeftBelow;
  bool beyondRightAbove;
  bool beyondRightBelow;
};

// Offset from col of the last run cell towards toRight (0 or positive to the right, 0 or
// negative to the left); (col, row) is a cell of TraceColour and is not tested itself.
int32_t ScanRun(int32_t col, int32_t row, bool toRight, RunContacts& contacts);

// The four cells beyond the ends of the run col + runLeft .. col + runRight of `row`.
RunEnds ProbeRunEnds(int32_t col, int32_t row, int32_t runLeft, int32_t runRight);

// Paints |n| cells of `row` with TransparentColour from col, rightwards for n > 0 and
// leftwards for n < 0; n = 0 paints the one cell (col, row).
void MarkStitched(int32_t col, int32_t row, int32_t n);
