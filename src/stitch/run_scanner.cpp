#include "stitch/run_scanner.h"

#include <algorithm>
#include <bit>

#include "image/raster.h"
#include "stitch/next_start.h"

namespace {

int32_t Width() { return BmpHeader.biWidth; }
int32_t Height() { return BmpHeader.biHeight; }

// ScanRun cell by cell.
int32_t ScanRunByCells(int32_t col, int32_t row, bool toRight, RunContacts& contacts) {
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

// The last column of the stretch of set bits that begins at `from` and goes right, at most
// to `last`; from - 1 when bit `from` is clear.
int32_t OnesUp(const uint64_t* words, int32_t from, int32_t last) {
  int32_t p = from;
  while (p <= last) {
    const uint64_t clear = ~words[p >> 6] >> (p & 63);
    if (clear != 0) {
      p += std::countr_zero(clear);
      break;
    }
    p += 64 - (p & 63);
  }
  return std::min(p, last + 1) - 1;
}

// The first column of the stretch of set bits that ends at `from` and goes left, at least to
// `first`; from + 1 when bit `from` is clear.
int32_t OnesDown(const uint64_t* words, int32_t from, int32_t first) {
  int32_t p = from;
  while (p >= first) {
    const uint64_t clear = ~words[p >> 6] << (63 - (p & 63));
    if (clear != 0) {
      p -= std::countl_zero(clear);
      break;
    }
    p -= (p & 63) + 1;
  }
  return std::max(p, first - 1) + 1;
}

// The lowest (or highest) set bit of columns low..high; -1 when none.
int32_t LowestSet(const uint64_t* words, int32_t low, int32_t high) {
  for (int32_t w = low >> 6; w <= high >> 6; ++w) {
    uint64_t bits = words[w];
    if (w == low >> 6) bits &= ~0ull << (low & 63);
    if (w == high >> 6) bits &= ~0ull >> (63 - (high & 63));
    if (bits != 0) return (w << 6) + std::countr_zero(bits);
  }
  return -1;
}
int32_t HighestSet(const uint64_t* words, int32_t low, int32_t high) {
  for (int32_t w = high >> 6; w >= low >> 6; --w) {
    uint64_t bits = words[w];
    if (w == low >> 6) bits &= ~0ull << (low & 63);
    if (w == high >> 6) bits &= ~0ull >> (63 - (high & 63));
    if (bits != 0) return (w << 6) + 63 - std::countl_zero(bits);
  }
  return -1;
}

}  // namespace

// With the index at hand the run and its contacts are read from the cell bits of the three
// rows, 64 cells at a time, with the same results as the scan cell by cell.
int32_t ScanRun(int32_t col, int32_t row, bool toRight, RunContacts& contacts) {
  const uint64_t* cells = TraceColourRow(row);
  if (cells == nullptr) return ScanRunByCells(col, row, toRight, contacts);
  contacts = RunContacts{0, false, 0, false};
  int32_t low = col;
  int32_t high = col;
  if (toRight) {
    if (col < Width() - 1) high = OnesUp(cells, col + 1, Width() - 1);
  } else {
    if (col > 0) low = OnesDown(cells, col - 1, 0);
  }
  // Going right the first cell met is the lowest column, going left the highest.
  if (row > 0) {
    const uint64_t* above = TraceColourRow(row - 1);
    const int32_t x = toRight ? LowestSet(above, low, high) : HighestSet(above, low, high);
    if (x >= 0) {
      contacts.aboveOffset = x - col;
      contacts.aboveFound = true;
    }
  }
  if (row < Height() - 1) {
    const uint64_t* below = TraceColourRow(row + 1);
    const int32_t x = toRight ? HighestSet(below, low, high) : LowestSet(below, low, high);
    if (x >= 0) {
      contacts.belowOffset = x - col;
      contacts.belowFound = true;
    }
  }
  return toRight ? high - col : low - col;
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
