// The kinds of answer a run takes: the stitch, the locks and the isolated pixels' treatment.
#pragma once

#include <cstdint>

// The stitch of each cell, by the answer's digit minus one.
enum class StitchType : uint8_t { Cross = 0, Satin = 1, Mini = 2, Chair = 3, V = 4 };

// Where a stitched piece is tied: at its start (tie-in), at its end (tie-off), both or neither;
// the values are the answer's digit.
enum class LockMode : int32_t { StartAndEnd = 0, StartOnly = 1, EndOnly = 2, None = 3 };

// What the cleanup does with a pixel that no neighbour shares its colour with; the values are
// the answer's key.
enum class IsolatedPixelMode : char { Replace = 'B', Remove = 'O', Leave = 'N' };
