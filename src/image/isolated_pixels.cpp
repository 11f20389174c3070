#include "image/isolated_pixels.h"

#include "image/raster.h"
#include "run/console.h"

namespace {

// Colours as 32-bit keys with bit 24 set; 0 stands for a place outside the picture, which
// matches no colour.
constexpr uint32_t kOutside = 0;

inline uint32_t KeyOf(Pixel p) { return (1u << 24) | PixelKey(p); }

inline Pixel PixelOf(uint32_t key) {
  return Pixel{static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8),
               static_cast<uint8_t>(key >> 16)};
}

// The keys of three picture rows around the one being cleaned, one place to each side for
// the outside. The row above is final, the row being cleaned is updated pixel by pixel, the
// row below is as yet untouched: exactly what the in-place scan sees in the Raster.
uint32_t keyRows[3][kRasterSize + 2];

void LoadKeys(uint32_t* keys, int32_t y, int32_t width, int32_t height) {
  keys[0] = kOutside;
  keys[width + 1] = kOutside;
  if (y < 0 || y >= height) {
    for (int32_t x = 0; x < width; ++x) keys[x + 1] = kOutside;
    return;
  }
  const Pixel* row = Raster[y];
  for (int32_t x = 0; x < width; ++x) keys[x + 1] = KeyOf(row[x]);
}

// The scan, with `kReplace` for IsolatedPixelMode::Replace.
template <bool kReplace>
void CleanRows(int32_t width, int32_t height) {
  const uint32_t transparent = KeyOf(TransparentColour);
  uint32_t* above = keyRows[0];
  uint32_t* here = keyRows[1];
  uint32_t* below = keyRows[2];
  LoadKeys(above, -1, width, height);
  LoadKeys(here, 0, width, height);
  uint32_t lastTested = kOutside;
  for (int32_t y = 0; y < height; ++y) {
    LoadKeys(below, y + 1, width, height);
    Pixel* row = Raster[y];
    // The left neighbour as the scan left it.
    uint32_t left = kOutside;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t colour = here[x + 1];
      if (colour == transparent) {
        left = colour;
        continue;
      }
      lastTested = colour;
      // Neighbours in visiting order: upper-left, up, upper-right, left, right, lower-left,
      // down, lower-right.
      const uint32_t n[8] = {above[x],    above[x + 1], above[x + 2], left,
                             here[x + 2], below[x],     below[x + 1], below[x + 2]};
      bool twin = false;
      for (int i = 0; i < 8; ++i) twin |= n[i] == colour;
      uint32_t replacement = transparent;
      if (kReplace) {
        // The first neighbour inside the picture that is not background. On most pictures
        // the first candidate already qualifies, so these tests are well predicted.
        int i = 0;
        while (i < 8 && (n[i] == transparent || n[i] == kOutside)) ++i;
        if (i < 8) replacement = n[i];
      }
      // Selected by a mask: a branch on the pixel's fate would be a guess on noisy pictures.
      const uint32_t keep = 0u - static_cast<uint32_t>(twin);
      const uint32_t result = replacement ^ ((colour ^ replacement) & keep);
      here[x + 1] = result;
      row[x] = PixelOf(result);
      left = result;
    }
    uint32_t* done = above;
    above = here;
    here = below;
    below = done;
  }
  if (lastTested != kOutside) TraceColour = PixelOf(lastTested);
}

}  // namespace

void CleanIsolatedPixels(IsolatedPixelMode mode) {
  WriteColoured(kColourStage, "Odstraňuji/nahrazuji 1 pixelové segmenty...");
  TransparentColour = BackgroundColour();
  if (mode == IsolatedPixelMode::Replace) {
    CleanRows<true>(BmpHeader.biWidth, BmpHeader.biHeight);
  } else {
    CleanRows<false>(BmpHeader.biWidth, BmpHeader.biHeight);
  }
}
