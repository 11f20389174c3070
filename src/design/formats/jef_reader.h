// Reading a Janome JEF file into the design model.
#pragma once

#include <cstddef>
#include <cstdint>

#include "design/design.h"

// Never reads outside [data, data + size). Not ok: shorter than the fixed header, or a stitch
// offset outside the file or inside the fixed header. A colour or point count that disagrees
// with the stitches, cut stitches and a missing end are warnings. A run of jumps of (0, 0)
// reads as one trim. Colours: the Janome palette's threads for the stored indices.
DesignRead ReadJef(const uint8_t* data, size_t size, const ReadLimits& limits = {});
