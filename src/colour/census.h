// The distinct colours of the picture besides the background, ordered by pixel count.
#pragma once

#include <cstdint>

#include "base/text.h"

constexpr int kCensusCapacity = 4096;

struct CensusEntry {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  int32_t count;
};

extern CensusEntry ColourCensus[kCensusCapacity];
extern int32_t colourCount;
extern int32_t pointCount;

// The census's outcome: ok, or the Czech message that ends the run.
struct CensusResult {
  bool ok;
  Text error;
};

// Counts and sorts the colours and shows the summary. Not ok, with nothing shown after the
// counting line, when there is nothing to stitch or more colours than the table holds.
CensusResult CountColours();
// Ascending by count; rows of equal count keep their order.
void SortCensus();
