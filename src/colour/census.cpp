#include "colour/census.h"

#include <bit>
#include <cstring>

#include "image/raster.h"
#include "run/console.h"

CensusEntry ColourCensus[kCensusCapacity];
int32_t colourCount;
int32_t pointCount;

namespace {

// The pixel count of each colour met so far, found by hashing in place of a linear search
// over the rows. A slot holds the colour's key in its upper half and the count in its lower
// half, 0 when free; eight times as many slots as rows keep nearly every lookup at its first
// slot. The census rows keep the order of first appearance and find their counts through
// rowSlot.
constexpr int kIndexBits = 15;
constexpr uint32_t kIndexSlots = 1u << kIndexBits;
// One slot more at the end: where the held run goes while none is held.
uint64_t censusSlots[kIndexSlots + 1];
uint32_t rowSlot[kCensusCapacity];
// The merge buffer of the sort.
CensusEntry sortBuffer[kCensusCapacity];

// The colour's 24 bits with bit 24 set, so that no key is 0.
inline uint32_t KeyOf(Pixel p) { return (1u << 24) | PixelKey(p); }

// KeyOf from one 4-byte load that takes the next pixel's first byte along, masked off.
inline uint32_t LoadedKey(const Pixel* p) {
  if constexpr (std::endian::native == std::endian::little) {
    uint32_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return (bytes & 0xFFFFFFu) | (1u << 24);
  } else {
    return KeyOf(*p);
  }
}

// A colour met for the first time: a new row at the end, when there is room. Kept out of
// line, away from the scan loop.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
bool AddRow(uint32_t slot, uint32_t key) {
  if (colourCount == kCensusCapacity) return false;
  censusSlots[slot] = static_cast<uint64_t>(key) << 32;
  rowSlot[colourCount] = slot;
  ColourCensus[colourCount] =
      CensusEntry{static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8),
                  static_cast<uint8_t>(key), 0};
  colourCount++;
  return true;
}

}  // namespace

CensusResult CountColours() {
  // With a fixed background the transparent pixels are the background, not position 0,0.
  WriteColoured(kColourStage, FixedBackground.fixed
                                  ? "Zjišťuji počet různých barev... (průhledné body jsou pozadí)"
                                  : "Zjišťuji počet různých barev... (průhledná barva je na "
                                    "pozici 0,0)");
  LineEnd();
  TransparentColour = BackgroundColour();
  colourCount = 0;
  std::memset(censusSlots, 0, sizeof censusSlots);
  bool tooManyColours = false;
  int32_t points = 0;
  const uint32_t transparentKey = KeyOf(TransparentColour);
  const int32_t width = BmpHeader.biWidth;
  // The slot of the colour just counted is held here while the same colour repeats (pictures
  // are mostly runs of one colour) and written back when another colour comes, instead of an
  // increment in memory for every pixel. The key alone goes into the loop; a new row takes its
  // colour back from it.
  uint32_t runKey = 0;  // no key is 0: nothing held
  uint32_t runSlot = kIndexSlots;
  uint64_t runHeld = 0;
  auto count = [&](uint32_t key) {
    if (key == transparentKey) return;
    points++;
    if (key == runKey) {
      runHeld++;
      return;
    }
    censusSlots[runSlot] = runHeld;
    uint32_t slot = (key * 0x9E3779B1u) >> (32 - kIndexBits);
    uint64_t held;
    while ((held = censusSlots[slot]) != 0 && (held >> 32) != key)
      slot = (slot + 1) & (kIndexSlots - 1);
    if (held == 0) {
      if (!AddRow(slot, key)) {
        tooManyColours = true;
        runKey = 0;
        runSlot = kIndexSlots;
        return;
      }
      held = static_cast<uint64_t>(key) << 32;
    }
    runKey = key;
    runSlot = slot;
    runHeld = held + 1;
  };
  for (int32_t y = 0; y < BmpHeader.biHeight; ++y) {
    const Pixel* row = Raster[y];
    // The last pixel of the Raster has no byte after it to load with it.
    const int32_t loaded = y == kRasterSize - 1 && width == kRasterSize ? width - 1 : width;
    for (int32_t x = 0; x < loaded; ++x) count(LoadedKey(row + x));
    for (int32_t x = loaded; x < width; ++x) count(KeyOf(row[x]));
  }
  censusSlots[runSlot] = runHeld;
  pointCount = points;
  for (int32_t i = 0; i < colourCount; ++i) {
    ColourCensus[i].count = static_cast<int32_t>(censusSlots[rowSlot[i]] & 0xFFFFFFFFu);
  }
  if (colourCount == 0) {
    return {false, FixedBackground.fixed ? "V obrázku není žádný neprůhledný bod!"
                                         : "V obrázku je pouze 1 barva a ta je tedy průhledná!"};
  }
  if (tooManyColours) {
    return {false, "V obrázku je více než " + IntToText(kCensusCapacity) + " barev!"};
  }
  WriteColoured(kColourStage, "Třídím tabulku barev...");
  LineEnd();
  SortCensus();
  WriteColoured(kColourResult, "Počet různých odstínů: " + IntToText(colourCount) + " (" +
                                   IntToText(pointCount) + " bodů)");
  LineEnd();
  return {true, Text()};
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
