// The figures of a design: size, counts, colour blocks, thread and sewing time.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "design/dst_reader.h"

// Stitches: records of kind Stitch or Other. Jumps: kind Jump. Colour changes: kind
// ColourChange. Trims: maximal runs of consecutive records with the jump bit set, a colour
// change included (the end record excluded). Block n runs from the record after colour change
// n-1 (or record 0) up to and with colour change n (or the last record).
struct ColourBlockSummary {
  size_t firstRecord = 0;  // index of the block's first record
  size_t endRecord = 0;    // one past its last record
  long stitches = 0;
  double threadM = 0;      // top thread in metres: stitch lengths summed, plus the allowance
};

struct DesignSummary {
  std::string name;         // the LA field, trailing spaces removed
  DstBounds bounds;         // holds the origin and every needle position
  double widthMm = 0;       // (maxX - minX) / 10
  double heightMm = 0;
  long records = 0;         // every record, the end record included
  long stitches = 0;
  long jumps = 0;
  long colourChanges = 0;
  long trims = 0;
  double timeMin = 0;       // estimated sewing time at the given speed
  std::vector<ColourBlockSummary> blocks;
};

constexpr int kDefaultSpeed = 800;  // stitches per minute

DesignSummary SummariseDesign(const DstDesign& design, int stitchesPerMinute);

// Does the design fit a hoop of width x height mm centred on its origin?
bool FitsHoop(const DstBounds& bounds, double widthMm, double heightMm);
