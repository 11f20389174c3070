// Prepared pictures for the chart's tests: a width x height picture of `colours` needles, every
// fifth cell of a diagonal pattern background, the needles spread over the cells.
#pragma once

#include <cstdint>

#include "design/prepared_picture.h"

inline PreparedPicture PatternPicture(int32_t width, int32_t height, int colours) {
  PreparedPicture p;
  p.width = width;
  p.height = height;
  for (int i = 0; i < colours; ++i) {
    // Colours far apart, so that most needles get floss of their own.
    p.needles.push_back({static_cast<uint8_t>((i * 97) % 256),
                         static_cast<uint8_t>((i * 53 + 40) % 256),
                         static_cast<uint8_t>((i * 151 + 90) % 256)});
  }
  p.cells.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // The first cell is always stitched, so that a 1 x 1 picture has a stitch.
      const bool background = (x + 2 * y) % 5 == 4;
      p.cells[static_cast<size_t>(y) * width + x] =
          background ? PreparedPicture::kBackground
                     : static_cast<int8_t>((x / 3 + y * 7 + x * y) % colours);
    }
  }
  return p;
}
