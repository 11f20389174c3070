// Reading a PES file (any version: machines and this reader take the PEC part) or a bare PEC
// file into the design model.
#pragma once

#include <cstddef>
#include <cstdint>

#include "design/design.h"

// Never reads outside [data, data + size). Not ok: no "#PES"/"#PEC0001" magic, or a PEC part
// that is not in the file. Cut stitches, a missing end, counts or a length that disagree with
// the stitches are warnings. Colours: the Brother palette's threads for the stored indices.
DesignRead ReadPes(const uint8_t* data, size_t size, const ReadLimits& limits = {});
