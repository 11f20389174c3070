#include "stitch/next_start.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "image/raster.h"
#include "run/job_options.h"
#include "stitch/movement.h"
#include "stitch/tracer_state.h"

namespace {

// The index keeps the first 16 colours met (a design has at most 16) each on its own; every
// further colour shares the last slot, whose cells are then confirmed one by one.
constexpr int kOwnSlots = 16;
constexpr int kSharedSlot = kOwnSlots;
constexpr int kSlots = kOwnSlots + 1;
constexpr int kWords = kRasterSize / 64;

// Bit x of word x / 64 of RowBits[slot][y] stands for cell (x, y): set while the cell is of the
// slot's colour and not stitched. Only the ring search reads columns, and only for the colour
// being traced, which is finished before the next one starts: ColumnBits holds bit y of word
// y / 64 of column x for the one slot columnsSlot, made from its rows when first needed.
uint64_t RowBits[kSlots][kRasterSize][kWords];
uint64_t ColumnBits[kRasterSize][kWords];
int columnsSlot = -1;
int32_t RowCount[kSlots][kRasterSize];  // set bits of each row
int32_t Remaining[kSlots];              // set bits of the slot
int32_t RowTotal[kRasterSize];          // set bits of each row over all slots
int32_t FirstRow[kSlots];               // no row above it has a set bit

// Colour keys (blue | green << 8 | red << 16) to slots: open addressing, 0 = empty.
constexpr int kHashSize = 4096;  // large enough for 16 keys to sit at their first place
uint32_t HashKey[kHashSize];
uint8_t HashSlot[kHashSize];  // slot + 1
int ownSlotsUsed;
bool sharedSlotUsed;
bool indexReady;
constexpr uint32_t kNoKey = 0xFFFFFFFFu;  // keys have 24 bits
uint32_t lastKey = kNoKey;
int lastSlot;

inline uint32_t HashOf(uint32_t key) { return (key * 0x9E3779B1u) >> 20; }

// The slot of `key`: its own slot, or the shared one for a colour without one.
int SlotOf(uint32_t key) {
  if (key == lastKey) return lastSlot;
  int slot = kSharedSlot;
  for (uint32_t h = HashOf(key); HashSlot[h] != 0; h = (h + 1) % kHashSize) {
    if (HashKey[h] == key) {
      slot = HashSlot[h] - 1;
      break;
    }
  }
  lastKey = key;
  lastSlot = slot;
  return slot;
}

// A slot given to a colour first met in word `word` of row `row`: the rows above and the words
// before it in its row hold none of its cells. The rest is written as the build goes on.
void StartSlot(int slot, int32_t row, int32_t word) {
  const size_t rowWords = static_cast<size_t>(BmpHeader.biWidth + 63) / 64;
  for (int32_t y = 0; y < row; ++y) std::memset(RowBits[slot][y], 0, rowWords * 8);
  std::memset(RowBits[slot][row], 0, static_cast<size_t>(word) * 8);
  std::memset(RowCount[slot], 0, sizeof RowCount[slot]);
  Remaining[slot] = 0;
  FirstRow[slot] = 0;
}

// The slot of `key` while the index is built: a new colour gets the next own slot.
int SlotForBuild(uint32_t key, int32_t row, int32_t word) {
  int slot = SlotOf(key);
  if (slot != kSharedSlot) return slot;
  if (ownSlotsUsed < kOwnSlots) {
    slot = ownSlotsUsed++;
    uint32_t h = HashOf(key);
    while (HashSlot[h] != 0) h = (h + 1) % kHashSize;
    HashKey[h] = key;
    HashSlot[h] = static_cast<uint8_t>(slot + 1);
    StartSlot(slot, row, word);
  } else if (!sharedSlotUsed) {
    sharedSlotUsed = true;
    StartSlot(kSharedSlot, row, word);
  }
  lastKey = key;
  lastSlot = slot;
  return slot;
}

// Makes the column bits of `slot` from its row bits.
void MakeColumns(int slot) {
  columnsSlot = slot;
  const int32_t width = BmpHeader.biWidth;
  const int32_t height = BmpHeader.biHeight;
  const size_t columnWords = static_cast<size_t>(height + 63) / 64;
  const int32_t rowWords = (width + 63) / 64;
  for (int32_t x = 0; x < width; ++x) std::memset(ColumnBits[x], 0, columnWords * 8);
  for (int32_t y = 0; y < height; ++y) {
    if (RowCount[slot][y] == 0) continue;
    const uint64_t yBit = 1ull << (y & 63);
    for (int32_t w = 0; w < rowWords; ++w) {
      for (uint64_t bits = RowBits[slot][y][w]; bits != 0; bits &= bits - 1)
        ColumnBits[(w << 6) + std::countr_zero(bits)][y >> 6] |= yBit;
    }
  }
}

// The first (Ascending) or last position p of from..to (from <= to) whose bit is set in
// `words` and for which confirm(p) holds; -1 if none.
template <bool Ascending, typename Confirm>
int32_t FindInLine(const uint64_t* words, int32_t from, int32_t to, Confirm confirm) {
  if (from > to) return -1;
  const int32_t firstWord = from >> 6;
  const int32_t lastWord = to >> 6;
  const uint64_t lowMask = ~0ull << (from & 63);
  const uint64_t highMask = ~0ull >> (63 - (to & 63));
  if constexpr (Ascending) {
    for (int32_t w = firstWord; w <= lastWord; ++w) {
      uint64_t bits = words[w];
      if (w == firstWord) bits &= lowMask;
      if (w == lastWord) bits &= highMask;
      while (bits != 0) {
        const int32_t p = (w << 6) + std::countr_zero(bits);
        if (confirm(p)) return p;
        bits &= bits - 1;
      }
    }
  } else {
    for (int32_t w = lastWord; w >= firstWord; --w) {
      uint64_t bits = words[w];
      if (w == firstWord) bits &= lowMask;
      if (w == lastWord) bits &= highMask;
      while (bits != 0) {
        const int32_t bit = 63 - std::countl_zero(bits);
        const int32_t p = (w << 6) + bit;
        if (confirm(p)) return p;
        bits &= ~(1ull << bit);
      }
    }
  }
  return -1;
}

// Column of the first (or last) cell of TraceColour in columns from..to of row y.
template <bool Ascending>
int32_t FindInRow(int slot, int32_t y, int32_t from, int32_t to) {
  return FindInLine<Ascending>(RowBits[slot][y], from, to,
                               [y](int32_t x) { return PixelIsTraceColour(x, y); });
}

// Row of the first cell of TraceColour in rows from..to of column x.
int32_t FindInColumn(int32_t x, int32_t from, int32_t to) {
  return FindInLine<true>(ColumnBits[x], from, to,
                          [x](int32_t y) { return PixelIsTraceColour(x, y); });
}

// The squares around the current cell, nearest first, as long as a whole square lies inside
// the picture; within a square the side columns row by row (left before right), then the top
// and bottom rows column by column (top before bottom).
bool RingSearch(int slot, int32_t& foundX, int32_t& foundY) {
  const int32_t cx = Tracer.cellX;
  const int32_t cy = Tracer.cellY;
  const int32_t limit = std::min({BmpHeader.biHeight - 1 - cy, BmpHeader.biWidth - 1 - cx, cy, cx});
  for (int32_t radius = 1; radius <= limit; ++radius) {
    const int32_t top = cy - radius;
    const int32_t bottom = cy + radius;
    const int32_t left = cx - radius;
    const int32_t right = cx + radius;
    const int32_t leftRow = FindInColumn(left, top, bottom);
    // The right column wins only above the left column's cell.
    const int32_t rightRow = FindInColumn(right, top, leftRow >= 0 ? leftRow - 1 : bottom);
    if (rightRow >= 0) {
      foundX = right;
      foundY = rightRow;
      return true;
    }
    if (leftRow >= 0) {
      foundX = left;
      foundY = leftRow;
      return true;
    }
    const int32_t topColumn = FindInRow<true>(slot, top, left + 1, right - 1);
    const int32_t bottomColumn =
        FindInRow<true>(slot, bottom, left + 1, topColumn >= 0 ? topColumn - 1 : right - 1);
    if (bottomColumn >= 0) {
      foundX = bottomColumn;
      foundY = bottom;
      return true;
    }
    if (topColumn >= 0) {
      foundX = topColumn;
      foundY = top;
      return true;
    }
  }
  return false;
}

// From the colour's first cell to the end of its row, then row after row, the rows
// alternately from the last column leftwards and from column 0 rightwards.
bool SerpentineScan(int slot, int32_t& foundX, int32_t& foundY) {
  const int32_t width = BmpHeader.biWidth;
  const int32_t height = BmpHeader.biHeight;
  const int32_t scanY = Tracer.scanY;
  if (scanY < 0 || scanY >= height) return false;
  if (RowCount[slot][scanY] > 0) {
    const int32_t x = FindInRow<true>(slot, scanY, std::max(Tracer.scanX, 0), width - 1);
    if (x >= 0) {
      foundX = x;
      foundY = scanY;
      return true;
    }
  }
  int32_t& first = FirstRow[slot];
  while (first < height && RowCount[slot][first] == 0) ++first;
  for (int32_t y = std::max(scanY + 1, first); y < height; ++y) {
    if (RowCount[slot][y] == 0) continue;
    const bool rightwards = (y - scanY) % 2 == 0;
    const int32_t x = rightwards ? FindInRow<true>(slot, y, 0, width - 1)
                                 : FindInRow<false>(slot, y, 0, width - 1);
    if (x >= 0) {
      foundX = x;
      foundY = y;
      return true;
    }
  }
  return false;
}

}  // namespace

void PrepareStartSearch() {
  const int32_t width = BmpHeader.biWidth;
  const int32_t height = BmpHeader.biHeight;
  const int32_t rowWords = (width + 63) / 64;
  std::memset(HashSlot, 0, sizeof HashSlot);
  ownSlotsUsed = 0;
  sharedSlotUsed = false;
  columnsSlot = -1;
  lastKey = kNoKey;
  const uint32_t background = PixelKey(TransparentColour);
  // Each row a word at a time: the bits of the 64 cells are gathered per slot first.
  uint64_t gathered[kSlots];
  int32_t counted[kSlots];
  for (int32_t y = 0; y < height; ++y) {
    const Pixel* row = Raster[y];
    for (int32_t& c : counted) c = 0;
    for (int32_t w = 0; w < rowWords; ++w) {
      for (uint64_t& g : gathered) g = 0;
      const int32_t end = std::min(width, (w + 1) * 64);
      for (int32_t x = w * 64; x < end; ++x) {
        const uint32_t key = PixelKey(row[x]);
        if (key == background) continue;
        // Known colours are found at their first place without a probe.
        const uint32_t h = HashOf(key);
        const int slot =
            HashKey[h] == key && HashSlot[h] != 0 ? HashSlot[h] - 1 : SlotForBuild(key, y, w);
        gathered[slot] |= 1ull << (x & 63);
        ++counted[slot];
      }
      for (int slot = 0; slot < ownSlotsUsed; ++slot) RowBits[slot][y][w] = gathered[slot];
      if (sharedSlotUsed) RowBits[kSharedSlot][y][w] = gathered[kSharedSlot];
    }
    int32_t total = 0;
    for (int slot = 0; slot < ownSlotsUsed; ++slot) {
      RowCount[slot][y] = counted[slot];
      total += counted[slot];
    }
    if (sharedSlotUsed) {
      RowCount[kSharedSlot][y] = counted[kSharedSlot];
      total += counted[kSharedSlot];
    }
    RowTotal[y] = total;
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    if (slot >= ownSlotsUsed && !(slot == kSharedSlot && sharedSlotUsed)) continue;
    int32_t total = 0;
    for (int32_t y = 0; y < height; ++y) total += RowCount[slot][y];
    Remaining[slot] = total;
  }
  indexReady = true;
}

void EndStartSearch() { indexReady = false; }

void NoteStitched(int32_t x, int32_t y) {
  if (!indexReady || PixelIsTransparent(x, y)) return;
  const int slot = SlotOf(PixelKey(Raster[y][x]));
  if (slot == kSharedSlot && !sharedSlotUsed) return;
  uint64_t& rowWord = RowBits[slot][y][x >> 6];
  const uint64_t bit = 1ull << (x & 63);
  if ((rowWord & bit) == 0) return;
  rowWord &= ~bit;
  if (slot == columnsSlot) ColumnBits[x][y >> 6] &= ~(1ull << (y & 63));
  --RowCount[slot][y];
  --Remaining[slot];
  --RowTotal[y];
}

int32_t UnstitchedInRow(int32_t y) { return indexReady ? RowTotal[y] : BmpHeader.biWidth; }

const uint64_t* TraceColourRow(int32_t y) {
  if (!indexReady) return nullptr;
  const int slot = SlotOf(PixelKey(TraceColour));
  return slot == kSharedSlot ? nullptr : RowBits[slot][y];
}

bool FindNextStart() {
  if (!indexReady) PrepareStartSearch();
  const int slot = SlotOf(PixelKey(TraceColour));
  if (slot == kSharedSlot && !sharedSlotUsed) return false;
  if (Remaining[slot] == 0) return false;
  int32_t foundX = 0;
  int32_t foundY = 0;
  bool found = false;
  if (JobOptions.fullTracing && JobOptions.optimalRoute) {
    if (slot != columnsSlot) MakeColumns(slot);
    found = RingSearch(slot, foundX, foundY);
  }
  if (!found) found = SerpentineScan(slot, foundX, foundY);
  if (!found) return false;
  TravelTo(foundX - Tracer.cellX, foundY - Tracer.cellY, true, false);
  Tracer.cellX = foundX;
  Tracer.cellY = foundY;
  return true;
}
