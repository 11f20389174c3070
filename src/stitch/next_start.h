// Where a colour goes on after a region: the ring search near the needle, then the
// serpentine scan from the colour's first cell.
//
// Both searches give the cell that testing cell after cell in their fixed order would meet
// first, but they look only where cells of TraceColour can still be: an index of the cells
// still to be stitched, one bit per cell by rows and by columns for each colour, lets them
// skip empty rows and empty stretches of rows and columns a machine word at a time.
#pragma once

#include <cstdint>

// True when a start cell of TraceColour was found and reached with a tie-off (TravelTo);
// Tracer.cellX and Tracer.cellY are then the found cell. False when the colour is finished:
// nothing emitted, the current cell unchanged.
bool FindNextStart();

// Builds the index from the Raster, the picture size and TransparentColour. Stitch generation
// does this at its set-up; the index then follows the Raster as long as only MarkStitched
// paints it. FindNextStart builds it when it is not there.
void PrepareStartSearch();
// Drops the index; MarkStitched then only paints.
void EndStartSearch();
// Takes cell (x, y) out of the index; MarkStitched calls it before painting the cell.
void NoteStitched(int32_t x, int32_t y);
// The cells of row y that are not background and not stitched; without an index, the width.
int32_t UnstitchedInRow(int32_t y);
// The cells of TraceColour in row y, bit x of word x / 64 for column x, when the index holds
// TraceColour on its own; nullptr otherwise.
const uint64_t* TraceColourRow(int32_t y);
