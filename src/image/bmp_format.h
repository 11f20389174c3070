// The facts of the 24-bit BMP the converter reads: which headers it accepts, where the rows
// start and in which order they come. The dialogue's loader (bmp_loader) and the in-memory
// picture reader (bmp_picture) both decide by these.
#pragma once

#include <cstdint>

#include "image/raster.h"

// The header is an uncompressed 24-bit BMP with a 40-byte info header, "BM" in its first two
// bytes (`bytes` is the header as read), a positive width and a height other than 0.
bool IsReadableBmpHeader(const uint8_t bytes[kBmpHeaderBytes], const BmpHeaderFields& header);

// The number of pixel rows: the height's magnitude, as unsigned, so that the most negative
// height is too large rather than negative.
uint32_t BmpRowCount(const BmpHeaderFields& header);

// A plain 24-bit BMP header of a width x height picture, as a BMP writer writes it.
BmpHeaderFields PlainBmpHeader(int32_t width, int32_t height);

// A negative height means the rows are stored top row first.
inline bool BmpRowsTopDown(const BmpHeaderFields& header) { return header.biHeight < 0; }

// The rows follow a colour table or a gap when bfOffBits says so; otherwise they follow the
// header at once.
inline uint32_t BmpRowsOffset(const BmpHeaderFields& header) {
  return header.bfOffBits > kBmpHeaderBytes ? header.bfOffBits : kBmpHeaderBytes;
}
