// One colour per needle: the palette chosen from the census and the picture repainted with it.
#pragma once

#include <cstdint>

#include "image/raster.h"

constexpr int kMaxNeedles = 16;

extern Pixel NeedlePalette[kMaxNeedles];

// The whole stage: palette, remapping with its progress line.
void ReduceColours();
// The needles the palette holds once the census is taken: as many as asked, or one for each
// colour where the picture has fewer. The answer itself (JobOptions.needleCount) stays as given.
int32_t NeedlesUsed();
void ChooseNeedlePalette();
void RemapPicture();

// The census row picked for needle i of k among n > k colours: i·n / k times 1 / (k − i),
// each of the three operations rounded to a 64-bit significand (ties to even), the result
// rounded to the nearest integer (ties to even), and at least i.
int32_t PaletteRow(int32_t i, int32_t n, int32_t k);

// The palette entry among the first `count` whose largest channel difference from `colour` is
// smallest; the lowest index among equals.
int32_t NearestPaletteEntry(Pixel colour, const Pixel* palette, int32_t count);
