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
#include "design/thread_colours.h"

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

// StitchPart, then the DST file's bytes with `label` in its header into `dst`; the exit code of
// the run (0 when made). The header's size and name are the whole picture's again afterwards.
int ConvertPart(const PreparedPicture& picture, const ColourOrder& order, const PartRect& part,
                const std::vector<GridPoint>& marks, const Text& label, PartColours& colours,
                std::vector<uint8_t>& dst);

// Does the design in the stitch store, just converted, fit `hoop` upright around its origin, as
// the machine check asks? Its verdict without reading the design back.
bool StoredDesignFitsHoop(const HoopSize& hoop);

// The colours of a part's blocks: the whole design's colour of each line it sews, after the
// marks' block (where there is one) in a colour of its own: black, or white where the part's
// first colour is black, so that the machine stops between the marks and the design.
std::vector<ThreadColour> PartBlockColours(const std::vector<ThreadColour>& whole,
                                           const PartColours& colours, bool marksBlock);

// The part's name in a header: `label` cut so that "-N" (the part's number) fits after it.
Text PartLabel(const Text& label, int32_t number);
