/*
 * Holds the one picture the program works on, with its header and background colours, and converts
 * the header between its 54 file bytes and the decoded fields. Both directions use the same fixed
 * offsets and must change together.
 */
#include "image/raster.h"

#include <cstring>

Pixel Raster[kRasterSize][kRasterSize];
BmpHeaderFields BmpHeader;
Pixel TransparentColour;
FixedBackgroundStore FixedBackground;
Pixel TraceColour;

namespace {

// Starts at the highest byte and shifts it up, so the bytes 00 08 give 0x0800, or 2048. A size
// above 4 would lose the upper bytes.
uint32_t Get(const uint8_t* bytes, int offset, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[offset + i];
  return value;
}

void Put(uint8_t* bytes, int offset, int size, uint32_t value) {
  for (int i = 0; i < size; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// Fields are read one by one because the compiler may pad the struct, so it cannot be copied over
// the bytes. No value is checked here; the casts keep the sign, so FF FF FF FF as biHeight becomes
// -1.
void DecodeBmpHeader(const uint8_t bytes[kBmpHeaderBytes], BmpHeaderFields& h) {
  h.bfType = static_cast<uint16_t>(Get(bytes, 0, 2));
  h.bfSize = Get(bytes, 2, 4);
  h.bfReserved1 = static_cast<uint16_t>(Get(bytes, 6, 2));
  h.bfReserved2 = static_cast<uint16_t>(Get(bytes, 8, 2));
  h.bfOffBits = Get(bytes, 10, 4);
  h.biSize = Get(bytes, 14, 4);
  h.biWidth = static_cast<int32_t>(Get(bytes, 18, 4));
  h.biHeight = static_cast<int32_t>(Get(bytes, 22, 4));
  h.biPlanes = static_cast<uint16_t>(Get(bytes, 26, 2));
  h.biBitCount = static_cast<uint16_t>(Get(bytes, 28, 2));
  h.biCompression = Get(bytes, 30, 4);
  h.biSizeImage = Get(bytes, 34, 4);
  h.biXPelsPerMeter = static_cast<int32_t>(Get(bytes, 38, 4));
  h.biYPelsPerMeter = static_cast<int32_t>(Get(bytes, 42, 4));
  h.biClrUsed = Get(bytes, 46, 4);
  h.biClrImportant = Get(bytes, 50, 4);
}

void EncodeBmpHeader(const BmpHeaderFields& h, uint8_t bytes[kBmpHeaderBytes]) {
  Put(bytes, 0, 2, h.bfType);
  Put(bytes, 2, 4, h.bfSize);
  Put(bytes, 6, 2, h.bfReserved1);
  Put(bytes, 8, 2, h.bfReserved2);
  Put(bytes, 10, 4, h.bfOffBits);
  Put(bytes, 14, 4, h.biSize);
  Put(bytes, 18, 4, static_cast<uint32_t>(h.biWidth));
  Put(bytes, 22, 4, static_cast<uint32_t>(h.biHeight));
  Put(bytes, 26, 2, h.biPlanes);
  Put(bytes, 28, 2, h.biBitCount);
  Put(bytes, 30, 4, h.biCompression);
  Put(bytes, 34, 4, h.biSizeImage);
  Put(bytes, 38, 4, static_cast<uint32_t>(h.biXPelsPerMeter));
  Put(bytes, 42, 4, static_cast<uint32_t>(h.biYPelsPerMeter));
  Put(bytes, 46, 4, h.biClrUsed);
  Put(bytes, 50, 4, h.biClrImportant);
}

// Clears the two working colours as well. With the Raster zeroed and no colour fixed,
// BackgroundColour() then returns black.
void ResetPicture() {
  std::memset(Raster, 0, sizeof Raster);
  BmpHeader = {};
  TransparentColour = {};
  FixedBackground = {};
  TraceColour = {};
}
