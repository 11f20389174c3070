// The square stitch cells: cross, satin, mini, chair and V.
//
// A cell of pitch S (CellPitch(), in 0.1 mm) starts at one lower corner of its square and ends
// at the other one, S further in the direction of travel; its moves add up to exactly (d*S, 0)
// with d = +1 to the right and -1 to the left. The
// compensation C (JobOptions.compensation, 0.1 mm) lets the stitches reach beyond the edges;
// the longest move is S + 2C, at most 58.
#pragma once

#include <cstdint>

// |n| cells of the current stitch type towards the right (toRight) or the left.
void StitchCells(bool toRight, int32_t n);

void CrossCell(bool toRight);
void SatinCell(bool toRight);
void MiniCell(bool toRight);
void ChairCell(bool toRight);
void VCell(bool toRight);
