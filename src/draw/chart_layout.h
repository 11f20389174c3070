// The cross-stitch chart for the hand stitcher, in Czech, laid out on a ChartCanvas.
//
// Page 1, the cover: the picture as stitched (each cell its floss colour), the title, the size
// in stitches and in cm on the fabric and on Aida 11, 16 and 18, the colours and stitches, and a
// map of which page holds which part. Then the chart pages: cells of kChartCellMm with a thin
// line between them and a bold one every 10 counted from the top left, numbers every 10 on all
// four sides, arrows at the centre row and column, and each cell's symbol (real text in DejaVu
// Sans) in black on a light tint of its floss. A chart larger than a page is split into parts
// sharing kChartOverlap rows and columns, shaded, each page naming its part. The key (symbol,
// swatch, floss, name, ΔE, strands, stitches, skeins) follows the first part on its page, or on
// pages of its own after it where it does not fit there.
#pragma once

#include <cstdint>
#include <vector>

#include "design/cross_stitch_chart.h"
#include "design/prepared_picture.h"
#include "draw/chart_canvas.h"

constexpr double kChartCellMm = 2.5;

// Where a chart page puts its grid, in pt from the page's top left.
struct ChartGeometry {
  double pageWidth = 0;
  double pageHeight = 0;
  double gridLeft = 0;  // the left edge of the part's first column
  double gridTop = 0;   // the top edge of its first row
  double cell = 0;      // a cell's side
  int32_t columns = 0;  // cells across and down that a page holds at most
  int32_t rows = 0;
};

ChartGeometry ChartPageGeometry(ChartPaper paper);

// The chart's parts in page order (SplitChart with the page's cells).
std::vector<ChartPart> ChartParts(const PreparedPicture& picture, ChartPaper paper);

// Draws the whole chart, page after page, on pages of ChartPageGeometry(options.paper).
// `key` is MakeCrossStitchKey of `picture`.
void DrawCrossStitchChart(ChartCanvas& canvas, const PreparedPicture& picture,
                          const CrossStitchKey& key, const CrossStitchOptions& options);
