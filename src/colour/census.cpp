#include "colour/census.h"

#include "app/console.h"
#include "colour/colour_index.h"
#include "image/raster.h"

CensusEntry ColourCensus[kCensusCapacity];
int32_t colourCount;
int32_t pointCount;

namespace {

// The pixel count of each colour met so far, found by hashing in place of a linear search
// over the rows; the census rows keep the order of first appearance through rowSlot.
ColourIndex censusIndex;
int32_t rowSlot[kCensusCapacity];
// The merge buffer of the sort.
CensusEntry sortBuffer[kCensusCapacity];

}  // namespace

void CountColours() {
  WriteColoured(kColourStage, "Zjišťuji počet různých barev... (průhledná barva je na pozici 0,0)");
  LineEnd();
  TransparentColour = Raster[0][0];
  colourCount = 0;
  pointCount = 0;
  ClearColourIndex(censusIndex);
  bool tooManyColours = false;
  const uint32_t transparentKey = ColourKey(TransparentColour);
  const int32_t width = BmpHeader.biWidth;
  for (int32_t y = 0; y < BmpHeader.biHeight; ++y) {
    const Pixel* row = Raster[y];
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t key = ColourKey(row[x]);
      if (key == transparentKey) continue;
      pointCount++;
      const int32_t slot = ColourSlot(censusIndex, key);
      if (censusIndex.keys[slot] != key) {
        if (colourCount == kCensusCapacity) {
          tooManyColours = true;
          continue;
        }
        censusIndex.keys[slot] = key;
        censusIndex.values[slot] = 0;
        rowSlot[colourCount] = slot;
        ColourCensus[colourCount] = CensusEntry{row[x].red, row[x].green, row[x].blue, 0};
        colourCount++;
      }
      censusIndex.values[slot]++;
    }
  }
  for (int32_t i = 0; i < colourCount; ++i) ColourCensus[i].count = censusIndex.values[rowSlot[i]];
  if (colourCount == 0) FatalExit("V obrázku je pouze 1 barva a ta je tedy průhledná!");
  if (tooManyColours) FatalExit("V obrázku je více než " + IntToText(kCensusCapacity) + " barev!");
  WriteColoured(kColourStage, "Třídím tabulku barev...");
  LineEnd();
  SortCensus();
  WriteColoured(kColourResult, "Počet různých odstínů: " + IntToText(colourCount) + " (" +
                                   IntToText(pointCount) + " bodů)");
  LineEnd();
}

// Ascending by count, rows of equal count in their earlier order: the order that exchanging
// neighbours with a strictly greater count until none is left gives, reached by a bottom-up
// merge sort that takes from the left run on equal counts.
void SortCensus() {
  if (colourCount <= 1) return;
  CensusEntry* from = ColourCensus;
  CensusEntry* to = sortBuffer;
  for (int32_t width = 1; width < colourCount; width *= 2) {
    for (int32_t start = 0; start < colourCount; start += 2 * width) {
      int32_t middle = start + width < colourCount ? start + width : colourCount;
      int32_t end = start + 2 * width < colourCount ? start + 2 * width : colourCount;
      int32_t left = start;
      int32_t right = middle;
      for (int32_t out = start; out < end; ++out) {
        if (left < middle && (right >= end || from[left].count <= from[right].count)) {
          to[out] = from[left++];
        } else {
          to[out] = from[right++];
        }
      }
    }
    CensusEntry* swap = from;
    from = to;
    to = swap;
  }
  if (from != ColourCensus) {
    for (int32_t i = 0; i < colourCount; ++i) ColourCensus[i] = from[i];
  }
}
