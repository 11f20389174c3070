// Moving the needle between cells, tying in and off, and travelling to a new start.
#pragma once

#include <cstdint>

// Far travels, trims and colour changes of the run.
extern int32_t TrimCount;

// Only the signs of sx and sy count.
void DiagonalStep(int32_t sx, int32_t sy);
void JumpStep(int32_t sx, int32_t sy);
void RunStep(int32_t sx, int32_t sy);
void StepRepeat(bool toRight, int32_t n);
void StartLock();
void LockStitch(bool jump, bool stop);
// dx, dy in cells.
void TravelTo(int32_t dx, int32_t dy, bool lockFirst, bool colourChange);
