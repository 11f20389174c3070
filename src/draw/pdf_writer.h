// A small PDF writer of the chart's own, for where there is no Cairo (the browser page): the
// chart's canvas as PDF 1.4 pages of paths, with the cover's cells as an RGB image and real text
// in the chart's font, embedded as a subset of the glyphs used (Identity-H, with a ToUnicode map
// so that readers find the symbols and the Czech texts); every stream compressed by our own
// zlib_stream. Text advances by the font's own widths without kerning, as Cairo's PDF surface
// does, so that both files hold the same words at the same places.
#pragma once

#include <string>
#include <string_view>

#include "design/cross_stitch_chart.h"
#include "design/prepared_picture.h"

// The TrueType bytes of DejaVu Sans and DejaVu Sans Bold.
struct ChartFonts {
  std::string_view regular;
  std::string_view bold;
};

// The chart's PDF file ("" where a font cannot be read). `key` is MakeCrossStitchKey of
// `picture`.
std::string PlainCrossStitchChartPdf(const PreparedPicture& picture, const CrossStitchKey& key,
                                     const CrossStitchOptions& options, const ChartFonts& fonts);
