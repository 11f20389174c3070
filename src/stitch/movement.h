// Moving the needle between cells, tying in and off, and travelling to a new start.
//
// The steps and TravelTo move the needle by whole cells (pitch S = CellPitch(), in 0.1 mm),
// from needle point to needle point; StartLock and LockStitch bring it back to where it was. Everything is emitted through EmitMove.
#pragma once

#include <cstdint>

// Far travels, trims and colour changes of the run.
extern int32_t TrimCount;

// Only the signs of sx and sy count: negative is one cell left (up), positive one cell right
// (down), zero no move on that axis.
// A stitched step: two half-cell stitches along the diagonals for crosses, one for the others.
void DiagonalStep(int32_t sx, int32_t sy);
// One jump of a cell per axis.
void JumpStep(int32_t sx, int32_t sy);
// One straight stitch of a cell per axis, whatever the stitch type.
void RunStep(int32_t sx, int32_t sy);
// |n| DiagonalSteps along the row; the sign of n is ignored.
void StepRepeat(bool toRight, int32_t n);
// The tie-in at a new start point, by JobOptions.lockMode.
void StartLock();
// The tie-off by lockMode and fullEndLock, then one zero-length record with the flags
// (a stop is always a jump).
void LockStitch(bool jump, bool stop);
// The way to a start (dx, dy) cells away: stitched when near, tie-off with trim marker or
// colour change and then jumps when far. Far travels raise TrimCount. dx, dy in cells.
void TravelTo(int32_t dx, int32_t dy, bool lockFirst, bool colourChange);
