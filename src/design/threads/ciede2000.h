// Colour difference as the eye sees it: sRGB to CIE Lab (D65) and the CIEDE2000 formula.
#pragma once

#include <cstdint>

struct Lab {
  double L, a, b;
};

// An sRGB colour (IEC 61966-2-1: its transfer curve and primaries) through CIE XYZ to CIE Lab,
// relative to the D65 white of the sRGB primaries, so that white is L 100, a 0, b 0.
Lab SrgbToLab(uint8_t r, uint8_t g, uint8_t b);

// The CIEDE2000 colour difference with the reference weights kL = kC = kH = 1.
double DeltaE2000(const Lab& first, const Lab& second);
