// The picture in memory.
//
// The Raster is one fixed store of 2048 x 2048 pixels, rows of 6144 bytes with no gaps;
// position (x, y) is column x, row y, row 0 the top of the picture. Only the top-left
// biWidth x biHeight corner is the picture. Pixels keep the byte order of a 24-bit BMP.
#pragma once

#include <cstdint>

constexpr int kRasterSize = 2048;
constexpr int kRasterRowBytes = kRasterSize * 3;
constexpr int kBmpHeaderBytes = 54;

struct Pixel {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
};
static_assert(sizeof(Pixel) == 3, "raster rows are 6144 bytes");

inline bool operator==(Pixel a, Pixel b) {
  return a.blue == b.blue && a.green == b.green && a.red == b.red;
}

extern Pixel Raster[kRasterSize][kRasterSize];  // [y][x]

// The 54-byte header of the picture file, decoded. biWidth and biHeight are the current
// picture size: shrinking overwrites them and the previews write the header back.
struct BmpHeaderFields {
  uint16_t bfType;
  uint32_t bfSize;
  uint16_t bfReserved1;
  uint16_t bfReserved2;
  uint32_t bfOffBits;
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};

extern BmpHeaderFields BmpHeader;

// The colour as one number, blue | green << 8 | red << 16, as the bytes lie in the Raster.
inline uint32_t PixelKey(Pixel p) {
  return static_cast<uint32_t>(p.blue) | static_cast<uint32_t>(p.green) << 8 |
         static_cast<uint32_t>(p.red) << 16;
}

// Little-endian, field after field, as the file stores them.
void DecodeBmpHeader(const uint8_t bytes[kBmpHeaderBytes], BmpHeaderFields& header);
void EncodeBmpHeader(const BmpHeaderFields& header, uint8_t bytes[kBmpHeaderBytes]);

// Bytes of one BMP pixel row: 3 x width rounded up to a multiple of 4.
inline int32_t RowLength(int32_t width) { return (width * 3 + 3) / 4 * 4; }

// The background, taken again by each stage that relies on it from BackgroundColour().
extern Pixel TransparentColour;

// A background colour fixed by a picture load that knew which pixels are transparent (a
// picture with an alpha channel or a transparent colour); no opaque pixel has it. The dialogue
// never fixes one, so there the background stays the colour of Raster (0, 0).
struct FixedBackgroundStore {
  bool fixed;
  Pixel colour;
};
extern FixedBackgroundStore FixedBackground;

// The background of the picture in the Raster: the fixed colour when a load set one, else the
// colour of the top-left pixel.
inline Pixel BackgroundColour() {
  return FixedBackground.fixed ? FixedBackground.colour : Raster[0][0];
}
// The colour under test by the cleanup and by stitch generation.
extern Pixel TraceColour;

// The pixel helpers check no bounds: callers keep (x, y) inside the picture.
inline void PaintTransparent(int32_t x, int32_t y) { Raster[y][x] = TransparentColour; }
inline bool PixelIsTraceColour(int32_t x, int32_t y) { return Raster[y][x] == TraceColour; }
inline bool PixelIsTransparent(int32_t x, int32_t y) { return Raster[y][x] == TransparentColour; }

// Zeroes the raster, the header and the fixed background, as at the start of a run.
void ResetPicture();
