// A fixed-size hash index from colours to one number each (a pixel count, a palette entry).
// Open addressing with linear probing over eight times as many slots as the census has rows,
// so that nearly every lookup ends at its first slot; it allocates nothing.
#pragma once

#include <cstdint>

#include "image/raster.h"

constexpr int kColourIndexBits = 15;
constexpr int32_t kColourIndexSlots = 1 << kColourIndexBits;

struct ColourIndex {
  // 0 for a free slot, otherwise the colour's key.
  uint32_t keys[kColourIndexSlots];
  int32_t values[kColourIndexSlots];
};

// The colour's 24 bits with bit 24 set, so that no key is 0.
inline uint32_t ColourKey(Pixel p) {
  return (1u << 24) | (static_cast<uint32_t>(p.red) << 16) | (static_cast<uint32_t>(p.green) << 8) |
         p.blue;
}

// Empties the index.
void ClearColourIndex(ColourIndex& index);

// The slot of `key`: the one holding it, or else the free one where it belongs. The caller
// keeps a free slot: at most kColourIndexSlots - 1 colours.
inline int32_t ColourSlot(const ColourIndex& index, uint32_t key) {
  uint32_t slot = (key * 0x9E3779B1u) >> (32 - kColourIndexBits);
  for (;;) {
    const uint32_t held = index.keys[slot];
    if (held == key || held == 0) return static_cast<int32_t>(slot);
    slot = (slot + 1) & (kColourIndexSlots - 1);
  }
}
