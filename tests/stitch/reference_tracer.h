// The stitch generation stage as a literal, cell-by-cell reading of its rules, for tests.
//
// It calls the real primitives (patterns, steps, locks, travels, colour list) but none of the
// tracer's own routines: its run scans, end probes, painting and both next-start searches test
// the Raster one cell at a time in the stated order. Besides, it records every call it makes
// and follows the needle by cells, so that tests can check call sequences and coverage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/raster.h"
#include "stitch/colour_list_sink.h"

struct ReferenceCell {
  int32_t x;
  int32_t y;
  Pixel colour;  // TraceColour when the cell was stitched
};

struct ReferenceLog {
  // The primitive and MarkStitched calls in order, e.g. "StitchCells(true, 3)",
  // "MarkStitched(1, 1, 3)", "TravelTo(-1, 0, false, false)", "StartLock"; a colour-list
  // line is "ColourLine".
  std::vector<std::string> calls;
  std::vector<ReferenceCell> stitched;  // the cells covered by StitchCells, in order
  // False once the needle, followed by cells through the calls, was not at the current cell
  // when a decision was made.
  bool needleKept = true;
};

// The log of the last ReferenceGenerateStitches.
const ReferenceLog& LastReferenceLog();

// The next start cell of TraceColour from the current cell (cellX, cellY) of a colour begun
// at (scanX, scanY): the ring search when `ring`, then the serpentine scan. No travel.
bool ReferenceFindStart(int32_t cellX, int32_t cellY, int32_t scanX, int32_t scanY, bool ring,
                        int32_t& foundX, int32_t& foundY);

// The whole stage, with the contract of GenerateStitches.
void ReferenceGenerateStitches(ColourListSink& colourList);
