// A hand cross-stitch chart of a prepared picture: each needle's nearest floss, its symbol, its
// stitches and skeins, and the chart's pages. The chart PDF (draw/chart_pdf.h) and the OXS file
// (design/formats/oxs_format.h) both take it, so that they show the same floss and symbols.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "design/threads/thread_chart.h"
#include "design/prepared_picture.h"
#include "design/thread_colours.h"

enum class ChartPaper { A4, Letter };

// How a chart page shows a cell: its symbol in black on a light tint of its colour, the symbol
// alone on white, or the colour alone.
enum class ChartStyle { Tinted, Symbols, Colour };

struct CrossStitchOptions {
  std::string title;     // the picture's name
  int fabricCount = 14;  // Aida count: cells per inch
  int strands = 2;       // strands of the 6-strand floss in the needle
  ChartPaper paper = ChartPaper::A4;
  ChartStyle style = ChartStyle::Tinted;
};

// The symbols, simplest first: at least 40 single characters of DejaVu Sans, no two alike in
// black and white at a chart's cell size (none another's rotation or another with a small mark).
std::span<const std::string_view> ChartSymbols();

// One needle of the picture as the chart shows it.
struct ChartColour {
  int needle = 0;             // the needle's index in the prepared picture
  ThreadColour needleColour;  // the picture's colour
  Thread floss;               // its nearest floss by CIEDE2000
  double deltaE = 0;          // the distance of the floss from the needle's colour
  std::string symbol;         // UTF-8, one of ChartSymbols
  int64_t stitches = 0;       // the needle's cells
  int64_t skeins = 0;         // 8 m skeins of 6 strands, at least 1
  int sameFlossAs = -1;       // an earlier key entry (position in the key) with the same floss
};

struct CrossStitchKey {
  std::string brand;                 // "DMC", "Anchor", or a user chart's name
  std::vector<ChartColour> colours;  // the stitched needles, most stitches first
  std::vector<int> entryOfNeedle;    // needle -> position in `colours`, -1 for an unused needle
  int64_t stitches = 0;              // all stitched cells
};

// The key of `picture` with the floss of `floss` (named `brand` in the chart): each needle that
// has a cell gets its nearest floss and a symbol, the most used the simplest. Two needles on
// one floss keep two symbols (sameFlossAs says so). Needles past the symbols' count cannot be:
// the converter has at most 16.
CrossStitchKey MakeCrossStitchKey(const PreparedPicture& picture, const ThreadChart& floss,
                                  std::string_view brand, const CrossStitchOptions& options);

// The floss a full cross takes, in mm of one strand: two diagonals on the front and two sides on
// the back of a cell of 25.4 / count mm.
double CrossThreadMm(int fabricCount);
// ceil(stitches x strands x CrossThreadMm x 1.1 / (8000 mm x 6 strands)), at least 1 for any
// stitch: the 10 % is for starting and ending threads.
int64_t SkeinsNeeded(int64_t stitches, int fabricCount, int strands);

// "DMC 310", or the brand alone, or the code alone.
std::string FlossLabel(std::string_view brand, const Thread& floss);

// One page's part of the chart: columns [x0, x1) and rows [y0, y1), from 0.
struct ChartPart {
  int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  friend bool operator==(const ChartPart&, const ChartPart&) = default;
};

// Rows and columns that two neighbouring parts share.
constexpr int32_t kChartOverlap = 3;

// The parts of a `width` x `height` chart for pages of at most `columns` x `rows` cells, row of
// pages after row of pages, neighbours sharing kChartOverlap rows or columns, the cells spread
// evenly over the pages across and down. One empty part for an empty chart.
std::vector<ChartPart> SplitChart(int32_t width, int32_t height, int32_t columns, int32_t rows);

// "řádky 1-60, sloupce 41-100": the part as a page names it, counted from 1.
std::string ChartPartName(const ChartPart& part);

// A light tint of `colour` for a cell under a black symbol.
ThreadColour LightTint(ThreadColour colour);
