/*
 * Judges a decoded BMP header and turns its signed height into a row count.
 */
#include "image/bmp_format.h"

bool IsReadableBmpHeader(const uint8_t bytes[kBmpHeaderBytes], const BmpHeaderFields& header) {
  return header.biBitCount == 24 && bytes[0] == 'B' && bytes[1] == 'M' && header.biSize == 40 &&
         header.biCompression == 0 && header.biWidth > 0 && header.biHeight != 0;
}

uint32_t BmpRowCount(const BmpHeaderFields& header) {
  // Negating after the cast avoids signed overflow: a height of -2147483648 gives 2147483648.
  return header.biHeight < 0 ? 0u - static_cast<uint32_t>(header.biHeight)
                             : static_cast<uint32_t>(header.biHeight);
}
