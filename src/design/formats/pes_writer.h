// Writing a design as PES version 1 with its PEC part.
#pragma once

#include <string>

#include "design/design.h"
#include "design/formats/format_moves.h"

// The PEC label for a design's name: Czech (and other Latin) letters without their marks
// ("Květina" -> "Kvetina"), anything else that is not printable ASCII as "_", at most 16
// characters. The name is UTF-8, or code page 852 where it is not valid UTF-8 (HeaderNameText:
// an old DST's name keeps its letters).
std::string PecLabel(const std::string& name);

// Not ok: more than 255 colour blocks, or a design larger than the PES part's 16-bit
// coordinates. Colours: the nearest Brother palette index (never 0 or 64, never the index of
// the block before). Moves longer than 204.7 mm are split, the first
// one from the origin too: the design keeps its origin.
EncodedFile WritePes(const Design& design);

// The records' range in a PES file.
inline constexpr MoveRange kPesRange{2047, 2047};
