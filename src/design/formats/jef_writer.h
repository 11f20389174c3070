// Writing a design as a Janome JEF file.
#pragma once

#include <string>

#include "design/design.h"
#include "design/formats/format_moves.h"

inline constexpr MoveRange kJefRange{127, 127};

// `date`: 14 digits YYYYMMDDhhmmss (JefDateNow() for the local time now). Colours: the nearest
// Janome palette index (never the index of the block before). Trims: three jumps of (0, 0).
EncodedFile WriteJef(const Design& design, const std::string& date);

std::string JefDateNow();

// The JEF hoop code for a design, from its extents around the origin.
int JefHoopCode(const DesignExtents& extents);
