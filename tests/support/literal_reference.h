// Straightforward versions of the picture and colour stages, step by step as the program's
// rules state them. The fast versions in src/ must give the same stores; tests compare the
// two on generated pictures and the benchmarks time them side by side. None shows messages.
#pragma once

#include <cstdint>

#include "colour/census.h"
#include "image/raster.h"

// Copies every column x of the picture rows to x div f in increasing x, then sets the new
// height and width.
void LiteralShrink(int32_t f);

// Counts with a linear search over the rows in index order. `rows` receives the colours in
// order of first appearance; `tooMany` tells whether a colour found no room.
struct LiteralCensusResult {
  CensusEntry rows[kCensusCapacity];
  int32_t colourCount;
  int32_t pointCount;
  bool tooMany;
};
void LiteralCountColours(LiteralCensusResult& result);

// Bubble sort with an exchange flag: neighbours are exchanged while the left count is greater.
void LiteralSortCensus(CensusEntry* rows, int32_t count);

// The tolerance passes: for tolerance 0 to 255, the first palette entry whose three channels
// each differ by at most the tolerance replaces the pixel. Background pixels stay.
void LiteralRemap(const Pixel* palette, int32_t count);

// The isolated-pixel cleanup with every neighbour bounds-checked.
void LiteralCleanIsolatedPixels(char mode);
