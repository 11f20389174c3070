// The square stitch cells: cross, satin, mini, chair and V.
#pragma once

#include <cstdint>

// |n| cells of the current stitch type towards the right (toRight) or the left.
void StitchCells(bool toRight, int32_t n);

void CrossCell(bool toRight);
void SatinCell(bool toRight);
void MiniCell(bool toRight);
void ChairCell(bool toRight);
void VCell(bool toRight);
