// Writing a design as a Melco/Bernina EXP file.
#pragma once

#include "design/design.h"
#include "design/formats/format_moves.h"

inline constexpr MoveRange kExpRange{127, 127};

// Stitches, jumps and colour changes; trims are left out (the jumps after them stay).
EncodedFile WriteExp(const Design& design);
