/*
 * Shrinks, counts, sorts, recolours and cleans a picture by working directly on the global Raster,
 * with biWidth and biHeight of BmpHeader bounding the pixel loops. Counting and cleaning first
 * take the background colour from Raster[0][0] into TransparentColour. LiteralRemap only reads
 * that store, so it must be set beforehand.
 */
#include "support/literal_reference.h"

void LiteralShrink(int32_t f) {
  // No row moves, so the rows to keep must already lie at the top; f must not be 0.
  BmpHeader.biHeight /= f;
  for (int32_t y = 0; y < BmpHeader.biHeight; ++y) {
    // The last column of each group wins: with f = 3, columns 0, 1 and 2 all land in 0, and 2
    // stays. Since x / f never exceeds x, no column is overwritten before it is read.
    for (int32_t x = 0; x < BmpHeader.biWidth; ++x) Raster[y][x / f] = Raster[y][x];
  }
  // Changed only now because the loop needs the old width. A width of 7 with f = 3 becomes 2,
  // dropping the incomplete group.
  BmpHeader.biWidth /= f;
}

void LiteralCountColours(LiteralCensusResult& result) {
  TransparentColour = Raster[0][0];
  result.colourCount = 0;
  result.pointCount = 0;
  result.tooMany = false;
  for (int32_t y = 0; y < BmpHeader.biHeight; ++y) {
    for (int32_t x = 0; x < BmpHeader.biWidth; ++x) {
      const Pixel p = Raster[y][x];
      if (p.blue == TransparentColour.blue && p.green == TransparentColour.green &&
          p.red == TransparentColour.red) {
        continue;
      }
      result.pointCount++;
      bool matched = false;
      for (int32_t i = 0; i < result.colourCount; ++i) {
        CensusEntry& row = result.rows[i];
        if (row.red == p.red && row.green == p.green && row.blue == p.blue) {
          row.count++;
          matched = true;
          break;
        }
      }
      if (matched) continue;
      // Once the table is full, known colours are still counted, but a new one only sets the flag,
      // so pointCount can exceed the sum of the rows.
      if (result.colourCount < kCensusCapacity) {
        result.rows[result.colourCount++] = CensusEntry{p.red, p.green, p.blue, 1};
      } else {
        result.tooMany = true;
      }
    }
  }
}

void LiteralSortCensus(CensusEntry* rows, int32_t count) {
  if (count <= 1) return;
  bool exchanged;
  do {
    exchanged = false;
    for (int32_t i = 0; i <= count - 2; ++i) {
      // Equal counts must not be exchanged, or the loop would never end; they also keep their
      // order. Counts 3, 1, 2 become 1, 2, 3 in one pass, and a second pass without exchanges
      // stops the sort.
      if (rows[i].count > rows[i + 1].count) {
        CensusEntry keep = rows[i];
        rows[i] = rows[i + 1];
        rows[i + 1] = keep;
        exchanged = true;
      }
    }
  } while (exchanged);
}

namespace {
int32_t Within(uint8_t a, uint8_t b, int32_t tolerance) {
  int32_t d = static_cast<int32_t>(a) - static_cast<int32_t>(b);
  return d >= -tolerance && d <= tolerance;
}
}  // namespace

void LiteralRemap(const Pixel* palette, int32_t count) {
  for (int32_t y = 0; y < BmpHeader.biHeight; ++y) {
    for (int32_t x = 0; x < BmpHeader.biWidth; ++x) {
      Pixel& p = Raster[y][x];
      if (p == TransparentColour) continue;
      bool done = false;
      // The closest entry wins, measured by its worst channel, and a tie goes to the lower index.
      // For a grey of 103 and palette greys 100 and 104, tolerance 1 picks 104. At 255 everything
      // matches, so only an empty palette leaves the pixel unchanged.
      for (int32_t tolerance = 0; tolerance <= 255 && !done; ++tolerance) {
        for (int32_t e = 0; e < count; ++e) {
          if (Within(p.red, palette[e].red, tolerance) &&
              Within(p.green, palette[e].green, tolerance) &&
              Within(p.blue, palette[e].blue, tolerance)) {
            p = palette[e];
            done = true;
            break;
          }
        }
      }
    }
  }
}

void LiteralCleanIsolatedPixels(char mode) {
  TransparentColour = Raster[0][0];
  const int32_t width = BmpHeader.biWidth;
  const int32_t height = BmpHeader.biHeight;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (PixelIsTransparent(x, y)) continue;
      TraceColour = Raster[y][x];
      int32_t twins = 0;
      for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
          if (dx == 0 && dy == 0) continue;
          int32_t nx = x + dx, ny = y + dy;
          if (nx < 0 || nx >= width || ny < 0 || ny >= height) continue;
          if (PixelIsTraceColour(nx, ny)) twins++;
        }
      }
      // Changes are made in place, so neighbours above and to the left have already been cleaned
      // when this pixel is judged.
      if (twins != 0) continue;
      if (mode == 'O') {
        PaintTransparent(x, y);
        continue;
      }
      bool replaced = false;
      for (int32_t dy = -1; dy <= 1 && !replaced; ++dy) {
        for (int32_t dx = -1; dx <= 1 && !replaced; ++dx) {
          if (dx == 0 && dy == 0) continue;
          int32_t nx = x + dx, ny = y + dy;
          if (nx < 0 || nx >= width || ny < 0 || ny >= height) continue;
          if (!PixelIsTransparent(nx, ny)) {
            // Takes the first neighbour that is not background, scanning from the upper left.
            Raster[y][x] = Raster[ny][nx];
            replaced = true;
          }
        }
      }
      if (!replaced) PaintTransparent(x, y);
    }
  }
}
