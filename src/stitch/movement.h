// Moving the needle between cells, tying in and off, and travelling to a new start.
//
// The steps and TravelTo move the needle by whole cells (pitch S = CellPitch(), in 0.1 mm),
// from needle point to needle point; StartLock and LockStitch bring it back to where it was.
// Everything is emitted through EmitMove.
#pragma once

#include <cstdint>

// Far travels, trims and colour changes of the run.
extern int32_t TrimCount;

// Only the signs of sx and sy count: negative is one cell left (up), positive one cell right
// (down), zero no move on that axis.
// A stitched step of one cell. Despite its name only crosses take it along diagonals (two
// half-cell stitches over the cells that their crosses will cover); for every other stitch
// type it is one straight stitch, horizontal, vertical or diagonal as (sx, sy) say.
void DiagonalStep(int32_t sx, int32_t sy);
// One jump of a cell per axis.
void JumpStep(int32_t sx, int32_t sy);
// One straight stitch of a cell per axis, whatever the stitch type.
void RunStep(int32_t sx, int32_t sy);
// |n| DiagonalSteps along the row; the sign of n is ignored.
void StepRepeat(bool toRight, int32_t n);
// The tie-in (lock stitches that anchor the thread where a piece starts), by
// JobOptions.lockMode; without a tie-in one zero-length stitch.
void StartLock();
// The tie-off (lock stitches that secure the thread where a piece ends), by lockMode and
// fullEndLock, then one zero-length record with the flags (a stop is always a jump).
void LockStitch(bool jump, bool stop);
// The way to a start (dx, dy) cells away: stitched when near, tie-off with trim marker or
// colour change and then jumps when far. Far travels raise TrimCount. dx, dy in cells.
void TravelTo(int32_t dx, int32_t dy, bool lockFirst, bool colourChange);
