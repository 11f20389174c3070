// Writing the design model as a Tajima DST file: the header, the records and the closing 0x1A.
#pragma once

#include "design/design.h"
#include "design/formats/format_moves.h"

inline constexpr MoveRange kDstRange{121, 121};

// Stitches (sequins as stitches), jumps, trims as a jump that does not move (as DST writers
// mark a trim), colour changes and the end. Moves longer than one record holds are split. The
// header: LA the name made ASCII (as the PEC label), ST every record with the end, CO the colour
// changes, +X/-X/+Y/-Y the extents each way, AX/AY the end position. Not ok: a position farther
// from the origin than a DST reader accepts.
EncodedFile WriteDstDesign(const Design& design);

// The 3 bytes of one record moving (dx, dy), each within ±121, with byte 2's flags (jump and
// stop bits) besides the two bits every record has.
void EncodeDstRecord(int dx, int dy, uint8_t flags, uint8_t bytes[3]);
