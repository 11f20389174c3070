// The cross-stitch chart (chart_layout) as a PDF drawn with Cairo.
#pragma once

#include <string>

#include "draw/chart_layout.h"

// The PDF file's bytes ("" where Cairo fails). `key` is MakeCrossStitchKey of `picture`.
std::string CrossStitchChartPdf(const PreparedPicture& picture, const CrossStitchKey& key,
                                const CrossStitchOptions& options);
