/*
 * Copies the repainted Raster into a PreparedPicture of needle numbers, row by row. It takes its
 * size from BmpHeader and its colours from the needle palette, so all three must already describe
 * the same picture.
 */
#include "convert/prepared_capture.h"

#include "colour/needle_palette.h"
#include "image/raster.h"
#include "run/job_options.h"

PreparedPicture CapturePreparedPicture() {
  PreparedPicture picture;
  picture.width = BmpHeader.biWidth;
  picture.height = BmpHeader.biHeight;
  const int32_t needles = NeedlesUsed();
  for (int32_t i = 0; i < needles; ++i) {
    const Pixel p = NeedlePalette[i];
    picture.needles.push_back(ThreadColour{p.red, p.green, p.blue});
  }
  // Starting from background means that a pixel equal to no needle in use also ends as background.
  picture.cells.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height),
                       PreparedPicture::kBackground);
  const Pixel background = BackgroundColour();
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) {
      const Pixel p = Raster[y][x];
      if (p == background) continue;
      // Every stitched pixel holds a needle's colour; the first equal entry is its needle.
      for (int32_t i = 0; i < needles; ++i) {
        if (NeedlePalette[i] == p) {
          // Rows follow one another: with a width of 100, x 3 in row 2 is cell 203.
          picture.cells[static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                        static_cast<size_t>(x)] = static_cast<int8_t>(i);
          break;
        }
      }
    }
  }
  return picture;
}
