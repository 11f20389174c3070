// The production sheet: an A4 PDF of two pages, in Czech. Page 1: the design's name, the
// picture fitted with a scale bar, its figures, the hoops it fits and the colour table. Page 2:
// the design at 1:1 for placing it on the fabric, or a note that it does not fit on A4.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/design_summary.h"
#include "design/threads/block_threads.h"
#include "draw/thread_drawing.h"

struct SheetOptions {
  std::string fileName;          // the design file's name as shown
  int speed = kDefaultSpeed;     // stitches per minute, for the sewing time
  std::vector<Hoop> extraHoops;  // asked for besides the common ones
  DrawOptions draw;              // thread width, fabric and jumps of both pictures
  ChartMatches threads;          // --threads: each block's nearest thread in the chart
};

// The colour table lists at most this many colour blocks, then says how many more there are.
constexpr size_t kMaxTableRows = 5000;

// The most colour blocks a sheet draws as paths: Cairo keeps each block's strokes for the page
// being drawn (about 2 KB a block), so that more would pass 2 GB. The thread of a design of more
// blocks is drawn into images of kSheetImagePpi on the pages.
constexpr size_t kMaxVectorSheetBlocks = 400000;
constexpr double kSheetImagePpi = 300;

// The PDF file's bytes. `summary` is the design's, at `options.speed`; each colour block in its
// thread's colour. The colour table names each block's thread (code, name and, for a chart's,
// its own swatch and ΔE) where the chart or the design gives one.
std::string ProductionSheetPdf(const Design& design, const DesignSummary& summary,
                               const SheetOptions& options);
