// A fixed-size hash index from colours to small numbers (rows of the census, palette
// indices). Open addressing with linear probing over twice as many slots as the census has
// rows, so that a lookup touches few slots; it allocates nothing.
#pragma once

#include <cstdint>

#include "image/raster.h"

constexpr int kColourIndexSlots = 8192;
static_assert((kColourIndexSlots & (kColourIndexSlots - 1)) == 0, "slot count is a power of two");

struct ColourIndex {
  // 0 for a free slot, otherwise the colour's 24 bits with bit 24 set.
  uint32_t keys[kColourIndexSlots];
  int16_t values[kColourIndexSlots];
  int32_t used;
};

inline uint32_t ColourKey(Pixel p) {
  return (1u << 24) | (static_cast<uint32_t>(p.red) << 16) | (static_cast<uint32_t>(p.green) << 8) |
         p.blue;
}

// Empties the index.
void ClearColourIndex(ColourIndex& index);

// The slot of `key`: either the one holding it or the free one where it belongs.
inline int32_t ColourSlot(const ColourIndex& index, uint32_t key) {
  uint32_t slot = (key * 0x9E3779B1u) >> (32 - 13);
  static_assert(kColourIndexSlots == 1 << 13, "the hash gives 13 bits");
  while (index.keys[slot] != 0 && index.keys[slot] != key) slot = (slot + 1) & (kColourIndexSlots - 1);
  return static_cast<int32_t>(slot);
}

// The value stored for `colour`, or -1 when it has none.
inline int32_t FindColour(const ColourIndex& index, Pixel colour) {
  uint32_t key = ColourKey(colour);
  int32_t slot = ColourSlot(index, key);
  return index.keys[slot] == key ? index.values[slot] : -1;
}

// Stores `value` for `colour`, which the index must not hold yet. The caller keeps the number
// of colours at most half the slots.
inline void AddColour(ColourIndex& index, Pixel colour, int16_t value) {
  uint32_t key = ColourKey(colour);
  int32_t slot = ColourSlot(index, key);
  index.keys[slot] = key;
  index.values[slot] = value;
  index.used++;
}
