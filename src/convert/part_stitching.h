// The parts of a design larger than the hoop, each stitched by the conversion's own stages:
// its rectangle of the prepared picture laid into the Raster at the origin, its alignment marks
// first in a colour block of their own, then stitch generation with the whole picture's colours
// in the whole design's order, the end record and the DST file.
#pragma once

#include <cstdint>
#include <vector>

#include "base/text.h"
#include "design/part_plan.h"
#include "design/prepared_picture.h"

// The most colours a design has: the needles.
constexpr int32_t kMostPartColours = 16;

// The whole design's colours in the order its stitch generation takes them (the lines of its
// colour list): each needle as the reading order first meets one of its cells.
struct ColourOrder {
  int8_t needles[kMostPartColours] = {};
  int32_t count = 0;
};
ColourOrder WholeColourOrder(const PreparedPicture& picture);

// The colours a part sews, as lines (from 0) of the whole design's colour list, in order.
struct PartColours {
  int32_t lines[kMostPartColours] = {};
  int32_t count = 0;
};

// Requires the stores as a conversion of `picture` left them (the answers, the needle palette
// and the background). Stitches `part` into the stitch store with the end record: the marks at
// `marks` (none: no marks block), then the part's cells. The header takes the part's size. Ends
// the run (RunEnd) where a stage does.
PartColours StitchPart(const PreparedPicture& picture, const ColourOrder& order,
                       const PartRect& part, const std::vector<GridPoint>& marks);

// StitchPart, then the DST file at `dstPath` with `label` in its header; the exit code of the run
// (0 when written). The header's size is the whole picture's again afterwards.
int ConvertPart(const PreparedPicture& picture, const ColourOrder& order, const PartRect& part,
                const std::vector<GridPoint>& marks, const Text& dstPath, const Text& label,
                PartColours& colours);

// The part's name in a header: `label` cut so that "-N" (the part's number) fits after it.
Text PartLabel(const Text& label, int32_t number);
