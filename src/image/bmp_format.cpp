/*
 * Checks, builds and measures 24-bit BMP headers from their decoded fields alone, without touching
 * a file or any shared state.
 */
#include "image/bmp_format.h"

bool IsReadableBmpHeader(const uint8_t bytes[kBmpHeaderBytes], const BmpHeaderFields& header) {
  return header.biBitCount == 24 && bytes[0] == 'B' && bytes[1] == 'M' && header.biSize == 40 &&
         header.biCompression == 0 && header.biWidth > 0 && header.biHeight != 0;
}

BmpHeaderFields PlainBmpHeader(int32_t width, int32_t height) {
  BmpHeaderFields header{};
  header.bfType = 0x4D42;  // "BM"
  header.bfOffBits = kBmpHeaderBytes;
  header.biSize = 40;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biXPelsPerMeter = 2835;  // 72 pixels per inch
  header.biYPelsPerMeter = 2835;
  return header;
}

uint32_t BmpRowCount(const BmpHeaderFields& header) {
  // Subtracting as unsigned avoids signed overflow: -5 gives 5, and -2147483648 gives 2147483648,
  // which an int32_t could not hold.
  return header.biHeight < 0 ? 0u - static_cast<uint32_t>(header.biHeight)
                             : static_cast<uint32_t>(header.biHeight);
}
