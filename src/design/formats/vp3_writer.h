// Writing a design as a Husqvarna Viking / Pfaff VP3 file.
#pragma once

#include "design/design.h"
#include "design/formats/format_moves.h"

inline constexpr MoveRange kVp3Range{127, 32767};

// One colour block per thread with its RGB, its catalogue number and name where known (else
// the colour's hex) and its chart as the brand; the design's name in the design block. Travels
// are a cut, then long moves. Not ok: more than 255 colour blocks, or positions beyond 1 km.
EncodedFile WriteVp3(const Design& design);
