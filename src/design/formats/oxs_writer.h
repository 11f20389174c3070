// Writes a prepared picture's cross-stitch chart as an OXS file (design/formats/oxs_format.h).
#pragma once

#include <string>

#include "design/cross_stitch_chart.h"
#include "design/prepared_picture.h"

// The OXS file of `picture` charted with `key` (MakeCrossStitchKey of the same picture): palette
// item i + 1 is the key's entry i, and every stitched cell one full stitch of its needle's item,
// row after row; background cells have none.
std::string OxsFile(const PreparedPicture& picture, const CrossStitchKey& key,
                    const CrossStitchOptions& options);
