// One colour per needle: the palette chosen from the census and the picture repainted with it.
#pragma once

#include "image/raster.h"

constexpr int kMaxNeedles = 16;

extern Pixel NeedlePalette[kMaxNeedles];

// The whole stage: palette, lowering needleCount, remapping with its progress line.
void ReduceColours();
void ChooseNeedlePalette();
void RemapPicture();
