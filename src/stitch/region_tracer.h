// Stitch generation: the whole picture into records, colour by colour, region by region.
//
// A colour scan runs over the picture row by row; the first cell that is not background
// starts a colour, which is then traced region after region until no cell of it is left.
// Every cell is stitched exactly once and painted with TransparentColour as it is stitched.
#pragma once

#include "stitch/colour_list_sink.h"

// The stage: TracerState (stitch/tracer_state.h) holds where it is.
void GenerateStitches(ColourListSink& colourList);

// The same stage with the colours taken in `order` (`colours` of them) instead of as the scan
// meets them; a colour the picture does not hold is skipped. Each colour starts at its first
// cell in reading order. The records already in the store stay before the design's (the needle
// must stand at the centre cell's needle point, where the design starts).
void GenerateStitchesInOrder(ColourListSink& colourList, const Pixel* order, int32_t colours);
