// Writing a design as a Janome JEF file.
#pragma once

#include <string>

#include "design/design.h"
#include "design/formats/format_moves.h"

inline constexpr MoveRange kJefRange{127, 127};

// `date`: 14 digits YYYYMMDDhhmmss (JefDateNow() for the local time now). Colours: the nearest
// Janome palette index (never the index of the block before). Trims: three jumps of (0, 0).
// Not ok when no hoop of the code table holds the design around its origin.
EncodedFile WriteJef(const Design& design, const std::string& date);

std::string JefDateNow();

// The JEF hoop code for a design, from its extents around the origin: the smallest hoop of
// the code table that holds it (a design exactly as large as the hoop fits), or -1 when none.
int JefHoopCode(const DesignExtents& extents);
// The largest hoop of the code table (mm), for the message of a design it cannot hold.
int JefLargestHoopWidthMm();
int JefLargestHoopHeightMm();
