// The picture as a conversion stitched it: one needle (or background) per cell.
//
// Cell (x, y) is column x, row y, row 0 the top of the picture, as the picture reads; each cell
// is one stitch cell of the design. Needle indices follow the needle palette as the colour stage
// chose it; the design's colour blocks each take one of these needles' colours.
#pragma once

#include <cstdint>
#include <vector>

#include "design/thread_colours.h"

struct PreparedPicture {
  static constexpr int8_t kBackground = -1;

  int32_t width = 0;   // cells
  int32_t height = 0;  // cells
  std::vector<ThreadColour> needles;  // the needle palette, needle 0 first
  std::vector<int8_t> cells;          // width x height, row after row: a needle or kBackground

  int8_t At(int32_t x, int32_t y) const {
    return cells[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
  friend bool operator==(const PreparedPicture&, const PreparedPicture&) = default;
};
