#include "image/isolated_pixels.h"

#include "app/console.h"
#include "image/raster.h"

namespace {

// Neighbour offsets in visiting order: the row above left to right, then left, right, then
// the row below left to right.
constexpr int32_t kDx[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int32_t kDy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};

// Whether the neighbour n of (x, y) lies inside the width x height picture.
inline bool Inside(int32_t x, int32_t y, int n, int32_t width, int32_t height) {
  int32_t nx = x + kDx[n];
  int32_t ny = y + kDy[n];
  return nx >= 0 && nx < width && ny >= 0 && ny < height;
}

}  // namespace

void CleanIsolatedPixels(char mode) {
  WriteColoured(kColourStage, "Odstraňuji/nahrazuji 1 pixelové segmenty...");
  TransparentColour = Raster[0][0];
  const int32_t width = BmpHeader.biWidth;
  const int32_t height = BmpHeader.biHeight;
  for (int32_t y = 0; y < height; ++y) {
    // Rows and columns on the picture's edge have neighbours outside it, which do not count.
    const bool edgeRow = y == 0 || y == height - 1;
    for (int32_t x = 0; x < width; ++x) {
      if (PixelIsTransparent(x, y)) continue;
      TraceColour = Raster[y][x];
      const bool inner = !edgeRow && x > 0 && x < width - 1;
      bool hasTwin = false;
      if (inner) {
        const Pixel* above = &Raster[y - 1][x];
        const Pixel* here = &Raster[y][x];
        const Pixel* below = &Raster[y + 1][x];
        hasTwin = above[-1] == TraceColour || above[0] == TraceColour || above[1] == TraceColour ||
                  here[-1] == TraceColour || here[1] == TraceColour || below[-1] == TraceColour ||
                  below[0] == TraceColour || below[1] == TraceColour;
      } else {
        for (int n = 0; n < 8 && !hasTwin; ++n) {
          hasTwin = Inside(x, y, n, width, height) && PixelIsTraceColour(x + kDx[n], y + kDy[n]);
        }
      }
      if (hasTwin) continue;
      if (mode == 'B') {
        bool replaced = false;
        for (int n = 0; n < 8 && !replaced; ++n) {
          if ((inner || Inside(x, y, n, width, height)) && !PixelIsTransparent(x + kDx[n], y + kDy[n])) {
            Raster[y][x] = Raster[y + kDy[n]][x + kDx[n]];
            replaced = true;
          }
        }
        if (replaced) continue;
      }
      PaintTransparent(x, y);
    }
  }
}
