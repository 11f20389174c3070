// Reading a Melco/Bernina EXP file into the design model.
#pragma once

#include <cstddef>
#include <cstdint>

#include "design/design.h"

// Never reads outside [data, data + size); always ok (any bytes are EXP records). A file cut
// inside a record and unknown commands are warnings. The colours are the fixed palette's
// (unknown); the end of the file is the design's end.
DesignRead ReadExp(const uint8_t* data, size_t size);
