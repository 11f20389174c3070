// What each picture decoder hands back (bmp_picture, png_picture, jpeg_picture, rgba_picture):
// each reads its own format from bytes in memory, puts the rows through picture_rows and returns
// these values; picture_reader alone calls them and keeps the run's BmpHeader.
#pragma once

#include <cstdint>
#include <string>

#include "image/raster.h"

// A picture's size from its header; `error` names the fault when the header is unreadable.
struct DecodedSize {
  bool ok;
  int32_t width, height;
  std::string error;
};

// The outcome of a load; on success the Raster holds the rows, `header` the picture's BMP
// header before shrinking (a BMP's own, else a plain 24-bit one) and, for a picture with
// transparent pixels, FixedBackground is set.
struct DecodedPicture {
  bool ok;
  int32_t width, height;  // 0 until the header is read
  std::string error;
  BmpHeaderFields header;
};

// Receives a picture's rows once each, top to bottom, at its own size: for a caller that
// resamples the picture itself (picture_reader.h's ScanPictureBytes).
class PictureRowVisitor {
 public:
  virtual ~PictureRowVisitor() = default;
  // Before the first row: the picture's size.
  virtual void Begin(int32_t width, int32_t height) = 0;
  // Row y: `width` pixels in BMP byte order (blue, green, red), and one flag a pixel (not 0:
  // transparent) or nullptr for a picture without transparency.
  virtual void Row(int32_t y, const uint8_t* bgr, const uint8_t* transparent) = 0;
};
