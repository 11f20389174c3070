// Where a decoder puts the rows of a picture: into the Raster, shrunk as the dialogue's load
// and shrink stages would shrink the same pixels read from a 24-bit BMP.
//
// Raster row k holds picture row k·f (the top row of its group of f), loaded whole into the
// row (padding included, the part beyond 2048 pixels dropped); in the rows that the shrink
// keeps (k below height div f) column X then holds picture column X·f + f − 1 (the last
// column for a group cut short at the right end) for the ceil(width / f) targets, while the
// columns from there on keep what the load put there. That is what the in-place shrink leaves,
// the bytes that the previews write as row padding included. The picture may be larger than the
// Raster before shrinking; only what the shrink keeps is stored.
//
// Transparent pixels are recorded as they are placed; FinishTransparency then gives them one
// background colour that no placed opaque pixel has and fixes it as the background.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/raster.h"

// The widest picture any shrink can bring into the Raster: 8 x 2048 + 7 pixels.
constexpr int32_t kMaxPictureSide = 8 * kRasterSize + 7;
// The widest and the highest picture a scan reads (picture_reader.h's ScanPictureBytes).
constexpr int32_t kMaxScanWidth = kMaxPictureSide;

// Rows on their way from a decoder: as the decoder delivers them (up to 4 bytes a pixel), in
// BMP byte order with the row's padding, and the transparency flag of each pixel.
struct RowBuffersStore {
  uint8_t decoded[kMaxPictureSide * 4];
  uint8_t bgr[(kMaxPictureSide * 3 + 3) / 4 * 4];
  uint8_t transparent[kMaxPictureSide];
};
extern RowBuffersStore RowBuffers;

// The smallest shrink (1, 2, 4 or 8) that brings a width x height picture into 2048 x 2048,
// or 0 when none does.
int32_t SmallestFittingShrink(int64_t width, int64_t height);

// Checks that a width x height picture shrunk by `shrink` fits the Raster: the error gives the
// size and the smallest shrink that fits.
bool AcceptPictureSize(int64_t width, int64_t height, int32_t shrink, std::string& error);

// Checks that a picture can be scanned row by row (picture_reader.h's ScanPictureBytes): both
// sides from 1 to kMaxScanWidth.
bool AcceptScanSize(int64_t width, int64_t height, std::string& error);

// "Soubor PNG je zkrácený: data končí po 174 bajtech": `format` ends after `size` bytes.
std::string CutShortText(const char* format, size_t size);

struct RowPlacement {
  int32_t width;        // of the picture, at most kMaxPictureSide
  int32_t height;       // of the picture
  int32_t shrink;       // 1, 2, 4 or 8
  int32_t keptRows;     // raster rows that receive a picture row: ceil(height / f), at most 2048
  int32_t shrunkRows;   // rows the shrink works on: height div f (none when f is 1)
  int32_t targets;      // columns the shrink writes: ceil(width / f), or 0 when f is 1
  int32_t loadedBytes;  // bytes of a loaded row: the BMP row length, at most 6144
  bool transparency;    // the picture can have transparent pixels: they are recorded
  bool anyTransparent;  // a placed pixel was transparent
};

// The placement of a width x height picture shrunk by f (both sides at least f, the shrunk
// picture within the Raster); with `transparency`, the records of transparent pixels are
// cleared.
RowPlacement PlanRows(int32_t width, int32_t height, int32_t shrink, bool transparency);

// The raster row that picture row y fills, or -1 when the shrink drops it.
inline int32_t RasterRowOf(const RowPlacement& plan, int32_t y) {
  if (y % plan.shrink != 0) return -1;
  const int32_t k = y / plan.shrink;
  return k < plan.keptRows ? k : -1;
}

// Puts one picture row into raster row k: `row` holds the width pixels in BMP byte order
// followed by the row's padding, RowLength(width) bytes in all. `transparent`, when not null,
// holds one flag per pixel (not 0: transparent).
void PlaceRow(RowPlacement& plan, int32_t k, const uint8_t* row, const uint8_t* transparent);

// Puts pixel x of the picture row that fills raster row k, for decoders that deliver a row's
// pixels apart (interlaced pictures). The row's padding is zeroed by ZeroPadding.
void PlacePixel(RowPlacement& plan, int32_t k, int32_t x, Pixel pixel, bool transparent);

// The padding bytes of a loaded row of raster row k: zero, as a BMP writer writes them.
void ZeroPadding(const RowPlacement& plan, int32_t k);

// Gives every recorded transparent pixel the background colour and fixes it; nothing when no
// placed pixel was transparent. The colour is white when no opaque pixel is white, else the
// first colour down from white that no opaque pixel has; either way not all of its low five
// bits are zero in every byte, so no shade reduction of an opaque pixel meets it.
void FinishTransparency(const RowPlacement& plan);
