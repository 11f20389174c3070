// What to do when a picture does not fit: the options that make it fit, found by converting
// the picture in memory with them, so that the advice is true for this picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "convert/photo_source.h"

// One conversion in memory with the given options, nothing shown and nothing written.
struct TrialRun {
  bool ok = false;
  int64_t records = 0;        // the design's records (at the limit when it stopped there)
  int64_t stitchedCells = 0;  // the picture's stitched cells, once counted
  int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;  // the extents in 0.1 mm, the origin held
};

// Leaves the stores reset and no terminal or file system bound: the caller binds its own.
TrialRun ConvertInMemory(const PhotoPicture& picture, const FixedAnswers& answers,
                         const PhotoOptions& options);

// The distinct colours of the picture in the Raster now (its header's size).
int64_t CountRasterColours();

struct PhotoAdvice {
  std::string options;        // "--quantize --width 120": what to add; empty when none was found
  int64_t neededRecords = 0;  // about how many records the design as asked for needs (0: unknown)
};

// Options that convert the picture: --quantize (unless `quantize` is false), and a width in
// mm from `widthMm` down (in tens of mm) until a conversion in memory succeeds. `answers` and
// `options` are those that failed. Stores as ConvertInMemory leaves them.
PhotoAdvice AdviseFit(const PhotoPicture& picture, const FixedAnswers& answers,
                      const PhotoOptions& options, bool quantize, int32_t widthMm);

// The line that follows a failed conversion's message, for a picture with too many colours, a
// design past the record limit or a picture too large: how many (colours, or about how many
// records) and the options that make it fit, as a conversion in memory found them; "" for any
// other failure. Stores as ConvertInMemory leaves them.
std::string AdviceForFailure(const std::string& failure, const PhotoPicture& picture,
                             const FixedAnswers& answers, const PhotoOptions& options);

// The largest grid whose design, converted with `answers`, fits a hoop of hoopWidthMm x
// hoopHeightMm around its origin (not turned), as the machine check measures it: found by
// converting in memory, starting from the hoop's own size. Stores as ConvertInMemory leaves
// them. Empty when the picture cannot be read or converted at all (the real run says why).
std::optional<CellGrid> FitPhotoToHoop(const PhotoPicture& picture, const FixedAnswers& answers,
                                       const PhotoOptions& options, int32_t hoopWidthMm,
                                       int32_t hoopHeightMm);
