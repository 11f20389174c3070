// Where stitch generation stands: the colour scan, the current cell and the run around it.
//
// The region tracer keeps it; the next-start search reads the current cell and the colour
// scan's position and moves the current cell to the start it found.
#pragma once

#include <cstdint>

// The tracer's state for the whole stage. Offsets are counted from cellX along the row.
struct TracerState {
  int32_t scanX, scanY;  // the colour scan: the cell at which the current colour began
  bool started;          // the first start of the generation has been made
  int32_t cellX, cellY;  // the current cell; the needle stands at its needle point
  int32_t runLeft;       // 0 or negative: the leftmost cell of the current run
  int32_t runRight;      // 0 or positive: the rightmost cell of the current run
  int32_t aboveOffset;   // the run cell chosen for climbing
  bool aboveFound;
  int32_t belowLeftOffset;  // leftmost cell of the run's left part with the colour below
  bool belowLeftFound;
  int32_t belowRightOffset;  // rightmost cell of the run's right part with the colour below
  bool belowRightFound;
  bool beyondLeftAbove, beyondLeftBelow, beyondRightAbove, beyondRightBelow;
};
extern TracerState Tracer;
