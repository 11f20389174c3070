// Stitch generation: the whole picture into records, colour by colour, region by region.
#pragma once

#include <cstdint>

// Tracer state shared with the next-start search.
struct TracerState {
  int32_t scanX, scanY;
  bool started;
  int32_t cellX, cellY;
};
extern TracerState Tracer;

void GenerateStitches();
