#include "stitch/run_scanner.h"

#include "image/raster.h"
#include "stitch/next_start.h"

namespace {

int32_t Width() { return BmpHeader.biWidth; }
int32_t Height() { return BmpHeader.biHeight; }

}  // namespace

int32_t ScanRun(int32_t col, int32_t row, bool toRight, RunContacts& contacts) {
  contacts = RunContacts{0, false, 0, false};
  const int32_t step = toRight ? 1 : -1;
  const bool hasAbove = row > 0;
  const bool hasBelow = row < Height() - 1;
  int32_t d = 0;
  for (;;) {
    const int32_t x = col + d;
    if (hasAbove && !contacts.aboveFound && PixelIsTraceColour(x, row - 1)) {
      contacts.aboveOffset = d;
      contacts.aboveFound = true;
    }
    if (hasBelow && PixelIsTraceColour(x, row + 1)) {
      contacts.belowOffset = d;
      contacts.belowFound = true;
    }
    const int32_t next = x + step;
    if (next < 0 || next > Width() - 1 || !PixelIsTraceColour(next, row)) return d;
    d += step;
  }
}

RunEnds ProbeRunEnds(int32_t col, int32_t row, int32_t runLeft, int32_t runRight) {
  RunEnds ends{false, false, false, false};
  const int32_t left = col - (runLeft < 0 ? -runLeft : runLeft) - 1;
  const int32_t right = col + runRight + 1;
  const bool hasAbove = row > 0;
  const bool hasBelow = row < Height() - 1;
  if (left >= 0) {
    ends.beyondLeftAbove = hasAbove && PixelIsTraceColour(left, row - 1);
    ends.beyondLeftBelow = hasBelow && PixelIsTraceColour(left, row + 1);
  }
  if (right <= Width() - 1) {
    ends.beyondRightAbove = hasAbove && PixelIsTraceColour(right, row - 1);
    ends.beyondRightBelow = hasBelow && PixelIsTraceColour(right, row + 1);
  }
  return ends;
}

void MarkStitched(int32_t col, int32_t row, int32_t n) {
  if (n == 0) n = 1;
  const int32_t step = n > 0 ? 1 : -1;
  const int32_t count = n > 0 ? n : -n;
  for (int32_t i = 0, x = col; i < count; ++i, x += step) {
    NoteStitched(x, row);
    PaintTransparent(x, row);
  }
}
