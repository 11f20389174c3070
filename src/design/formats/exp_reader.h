// Reading a Melco/Bernina EXP file into the design model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "design/design.h"

// Never reads outside [data, data + size); always ok (any bytes are EXP records). A file cut
// inside a record and unknown commands are warnings. The colours are the fixed palette's
// (unknown); the end of the file is the design's end.
DesignRead ReadExp(const uint8_t* data, size_t size, const ReadLimits& limits = {});

// EXP has no header, so any bytes read as EXP records. Why `data` is nevertheless no EXP design,
// in Czech, or "" when it may be one. Conservative, for bytes that no other format claims:
// - empty: nothing to sew;
// - text: the first 64 bytes (or all, if fewer) are printable text (ASCII or UTF-8, with TAB,
//   LF, CR, FF and 0x1A), which as EXP would be stitches that all move at least 0.9 mm right
//   and up, and a design has small and backward moves (bytes below 9 or above 127);
// - commands no writer makes: more 0x80 commands with an unknown code than commands as writers
//   make them (a jump, a colour change 0x80 0x01 0x00 0x00, a trim 0x80 0x80 0x07 0x00), or any
//   unknown one in a file that ends inside a record.
std::string NotExpReason(const uint8_t* data, size_t size);
