// Reading a Husqvarna Viking / Pfaff VP3 file into the design model.
#pragma once

#include <cstddef>
#include <cstdint>

#include "design/design.h"

// Never reads outside [data, data + size). Not ok: no "%vsm%" magic or a header cut before the
// colour blocks. Blocks or strings that run past the file's end are warnings and end the
// reading. Each colour block's thread comes with its RGB, catalogue number, description and
// brand; the name is the design block's note.
DesignRead ReadVp3(const uint8_t* data, size_t size, const ReadLimits& limits = {});
