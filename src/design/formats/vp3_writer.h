// Writing a design as a Husqvarna Viking / Pfaff VP3 file.
#pragma once

#include "design/design.h"
#include "design/formats/format_moves.h"

inline constexpr MoveRange kVp3Range{127, 32767};

// One colour block per thread with its RGB, its catalogue number and name where known (else
// the colour's hex) and its chart as the brand; the design's name in the design block. Travels
// are a cut, then one long move onto the next stitch. Not ok: more than 255 colour blocks, or a
// design (with its origin) wider or taller than one long move reaches, 3276.7 mm: a longer
// travel would take a needle penetration on its way.
EncodedFile WriteVp3(const Design& design);
