// A design larger than the hoop cut into parts, each sewn in a hooping of its own: rectangles of
// whole cells of the prepared picture, each fitting the hoop around its own centre with a margin
// kept free for the alignment marks.
//
// Cell geometry: cell (x, y) spans x..x+1, y..y+1 in cells, row 0 at the top; a part's origin is
// the needle point of its centre cell (width / 2, height / 2), that cell's lower-left corner, as
// stitch generation starts and ends there. Marks lie on grid points (corners of cells).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/machine_check.h"
#include "design/prepared_picture.h"

// The room kept free between a part's cells and the hoop's edge (0.1 mm).
constexpr int32_t kPartMargin = 50;
// Half the length of an alignment mark's arm (0.1 mm); the marks stay within the margin.
constexpr int32_t kMarkArm = 30;

struct PartRect {
  int32_t x = 0;  // cells, from the picture's left
  int32_t y = 0;  // cells, from the picture's top
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const PartRect&, const PartRect&) = default;
};

// A grid point (a corner of cells) in the whole picture's cells.
struct GridPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const GridPoint&, const GridPoint&) = default;
};

struct PartPlan {
  std::vector<PartRect> parts;  // in sewing order: row by row from the top-left
  int32_t columns = 0;          // of the grid the parts are cut by
  int32_t rows = 0;
  std::string fault;  // "" or why the picture cannot be cut for the hoop
};

// Does a part of `width` x `height` cells (pitch and compensation in 0.1 mm) fit `hoop` around
// its origin with kPartMargin free all round?
bool PartFitsHoop(int32_t width, int32_t height, int32_t pitch, int32_t compensation,
                  const HoopSize& hoop);

// The fewest parts that cover the picture, cut by one grid of as even columns and rows as the
// hoop allows (any cover by rectangles no larger needs as many: cells a full part's width or
// height apart never share one). Parts without a stitched cell are left out.
PartPlan PlanParts(const PreparedPicture& picture, int32_t pitch, int32_t compensation,
                   const HoopSize& hoop);

// The grid points where `part` meets another of `parts`: each of its corners that lies on
// another part, and the middle of each side it shares with one; row by row, left to right.
std::vector<GridPoint> PartMarks(const PartRect& part, const std::vector<PartRect>& parts);

// Does the part hold a stitched cell?
bool PartStitched(const PreparedPicture& picture, const PartRect& part);
