#include "colour/needle_palette.h"

#include <cstring>

#include "colour/census.h"
#include "run/console.h"
#include "run/job_options.h"

Pixel NeedlePalette[kMaxNeedles];

namespace {

// A binary floating-point value with a 64-bit significand: significand × 2^exponent, the
// significand's top bit set (or the significand 0 for the value 0). The palette pick is
// defined in this precision; integer arithmetic gives it the same on every platform.
struct Extended {
  uint64_t significand;
  int32_t exponent;
};

// The value whose leading 64 bits are `m`, rounded up by one unit of the last place when
// `roundUp` (the dropped part is above a half, or exactly a half with `m` odd).
Extended RoundUp(uint64_t m, int32_t exponent, bool roundUp) {
  if (roundUp) {
    if (m == ~uint64_t{0}) return Extended{uint64_t{1} << 63, exponent + 1};
    return Extended{m + 1, exponent};
  }
  return Extended{m, exponent};
}

// p / q for small positive integers (q at most 2^32), rounded.
Extended Quotient(uint64_t p, uint64_t q) {
  if (p == 0) return Extended{0, 0};
  // Scale the divisor so that 1 <= p / d < 2; then p / q = (p / d) × 2^shift.
  uint64_t r = p;
  uint64_t d = q;
  int32_t shift = 0;
  while (r >= 2 * d) {
    d <<= 1;
    shift++;
  }
  while (r < d) {
    r <<= 1;
    shift--;
  }
  // Long division, one bit of the significand per step.
  uint64_t m = 0;
  for (int bit = 0; bit < 64; ++bit) {
    m <<= 1;
    if (r >= d) {
      m |= 1;
      r -= d;
    }
    r <<= 1;
  }
  // r is now twice the remainder: compare it with the divisor for the dropped half.
  return RoundUp(m, shift - 63, r > d || (r == d && (m & 1)));
}

// a × b, rounded.
Extended Product(Extended a, Extended b) {
  if (a.significand == 0 || b.significand == 0) return Extended{0, 0};
  // The exact 128-bit product from 32-bit halves.
  const uint64_t aLow = a.significand & 0xFFFFFFFFu, aHigh = a.significand >> 32;
  const uint64_t bLow = b.significand & 0xFFFFFFFFu, bHigh = b.significand >> 32;
  const uint64_t lowLow = aLow * bLow;
  const uint64_t lowHigh = aLow * bHigh;
  const uint64_t highLow = aHigh * bLow;
  const uint64_t highHigh = aHigh * bHigh;
  const uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
  uint64_t high = highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
  uint64_t low = (middle << 32) | (lowLow & 0xFFFFFFFFu);
  int32_t exponent = a.exponent + b.exponent + 64;
  // Both factors are at least 2^63, so the product has 127 or 128 bits: bring it to 128.
  if ((high >> 63) == 0) {
    high = (high << 1) | (low >> 63);
    low <<= 1;
    exponent--;
  }
  const uint64_t halfBit = uint64_t{1} << 63;
  return RoundUp(high, exponent, low > halfBit || (low == halfBit && (high & 1)));
}

// The nearest integer to a non-negative value below 2^31, halves to the even neighbour.
int32_t NearestInteger(Extended v) {
  if (v.significand == 0) return 0;
  const int32_t fractionBits = -v.exponent;
  if (fractionBits > 64) return 0;  // below a half
  if (fractionBits == 64) {         // from a half up to 1
    const uint64_t half = uint64_t{1} << 63;
    return v.significand > half ? 1 : 0;
  }
  const uint64_t whole = v.significand >> fractionBits;
  const uint64_t fraction = v.significand & ((uint64_t{1} << fractionBits) - 1);
  const uint64_t half = uint64_t{1} << (fractionBits - 1);
  const bool up = fraction > half || (fraction == half && (whole & 1));
  return static_cast<int32_t>(whole + (up ? 1 : 0));
}

inline int32_t Difference(uint8_t a, uint8_t b) { return a > b ? a - b : b - a; }

// Palette entry of each census colour, for the repainting: a hash index whose slots hold the
// colour's 24 bits and, above them, the entry + 1 (0 for a free slot), so that one load per
// probe answers; eight times as many slots as the census has rows keep the probes short.
constexpr int kRemapBits = 15;
constexpr uint32_t kRemapSlots = 1u << kRemapBits;
uint32_t remapSlots[kRemapSlots];

inline uint32_t RemapHome(uint32_t rgb) {
  return ((rgb | (1u << 24)) * 0x9E3779B1u) >> (32 - kRemapBits);
}

inline uint32_t Rgb24(Pixel p) {
  return (static_cast<uint32_t>(p.red) << 16) | (static_cast<uint32_t>(p.green) << 8) | p.blue;
}

// A colour missing from the census, measured on the spot; kept out of line, away from the
// repainting loop.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
int32_t
MissingEntry(Pixel colour) {
  return NearestPaletteEntry(colour, NeedlePalette, NeedlesUsed());
}

Pixel CensusColour(int32_t row) {
  return Pixel{ColourCensus[row].blue, ColourCensus[row].green, ColourCensus[row].red};
}

}  // namespace

int32_t PaletteRow(int32_t i, int32_t n, int32_t k) {
  const Extended a =
      Quotient(static_cast<uint64_t>(i) * static_cast<uint64_t>(n), static_cast<uint64_t>(k));
  const Extended b = Quotient(1, static_cast<uint64_t>(k - i));
  const int32_t row = NearestInteger(Product(a, b));
  return row < i ? i : row;
}

int32_t NearestPaletteEntry(Pixel colour, const Pixel* palette, int32_t count) {
  int32_t best = 0;
  int32_t bestDifference = 256;
  for (int32_t p = 0; p < count; ++p) {
    int32_t difference = Difference(colour.red, palette[p].red);
    int32_t green = Difference(colour.green, palette[p].green);
    int32_t blue = Difference(colour.blue, palette[p].blue);
    if (green > difference) difference = green;
    if (blue > difference) difference = blue;
    if (difference < bestDifference) {
      best = p;
      bestDifference = difference;
    }
  }
  return best;
}

int32_t NeedlesUsed() {
  return colourCount < JobOptions.needleCount ? colourCount : JobOptions.needleCount;
}

void ChooseNeedlePalette() {
  const int32_t n = colourCount;
  const int32_t k = JobOptions.needleCount;
  if (n <= k) {
    for (int32_t i = 0; i < n; ++i) NeedlePalette[i] = CensusColour(i);
    return;
  }
  for (int32_t i = 0; i < k; ++i) NeedlePalette[i] = CensusColour(PaletteRow(i, n, k));
}

void RemapPicture() {
  const int32_t needles = NeedlesUsed();
  // The nearest palette entry once per census colour; every non-background pixel has one of
  // them, so the pixels are repainted through this mapping.
  std::memset(remapSlots, 0, sizeof remapSlots);
  for (int32_t row = 0; row < colourCount; ++row) {
    const Pixel colour = CensusColour(row);
    const uint32_t rgb = Rgb24(colour);
    uint32_t slot = RemapHome(rgb);
    while (remapSlots[slot] != 0) slot = (slot + 1) & (kRemapSlots - 1);
    const uint32_t entry =
        static_cast<uint32_t>(NearestPaletteEntry(colour, NeedlePalette, needles));
    remapSlots[slot] = ((entry + 1) << 24) | rgb;
  }
  const Pixel transparent = TransparentColour;
  const int32_t width = BmpHeader.biWidth;
  for (int32_t y = 0; y < BmpHeader.biHeight; ++y) {
    Pixel* row = Raster[y];
    for (int32_t x = 0; x < width; ++x) {
      if (row[x] == transparent) continue;
      const uint32_t rgb = Rgb24(row[x]);
      uint32_t slot = RemapHome(rgb);
      uint32_t held;
      while ((held = remapSlots[slot]) != 0 && (held & 0xFFFFFFu) != rgb) {
        slot = (slot + 1) & (kRemapSlots - 1);
      }
      const int32_t entry = held != 0 ? static_cast<int32_t>(held >> 24) - 1 : MissingEntry(row[x]);
      row[x] = NeedlePalette[entry];
    }
    ShowProgress(y, BmpHeader.biHeight);
  }
}

void ReduceColours() {
  WriteColoured(kColourStage, "Redukuji počet barev v tabulce...");
  LineEnd();
  Pause(100);
  ChooseNeedlePalette();
  WriteColoured(kColourStage, "Redukuji počet barev v obrázku...");
  LineEnd();
  TransparentColour = BackgroundColour();
  if (colourCount > JobOptions.needleCount) {
    RemapPicture();
    LineEnd();
  }
}
