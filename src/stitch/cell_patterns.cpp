#include "stitch/cell_patterns.h"

void StitchCells(bool, int32_t) {}
void CrossCell(bool) {}
void SatinCell(bool) {}
void MiniCell(bool) {}
void ChairCell(bool) {}
void VCell(bool) {}
