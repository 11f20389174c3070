// PNG and JPEG files made in memory with libpng and libjpeg, and read back with the libraries'
// own plain reading, for tests and benchmarks of the picture reader. Only built with the
// libraries (NITOVKA_HAVE_LIBPNG, NITOVKA_HAVE_LIBJPEG).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/bmp_builder.h"

// A PNG as stored: `samples` holds each pixel's channels row after row from the top (the
// palette index for a palette picture), at the picture's bit depth.
struct PngPicture {
  int width = 0;
  int height = 0;
  int colourType = 2;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<uint16_t> samples;
  std::vector<Pixel> palette;         // palette pictures
  std::vector<uint8_t> paletteAlpha;  // tRNS of a palette picture, when not empty
  bool transparentColour = false;     // tRNS of a grey or RGB picture
  uint16_t transparentRed = 0, transparentGreen = 0, transparentBlue = 0;  // grey: red
};

// Channels of one pixel of a colour type.
int PngChannels(int colourType);

// The file's bytes.
std::vector<uint8_t> EncodePng(const PngPicture& picture);

// A PNG of width x height made row by row, each row asked of `row` as 8-bit RGB from the top,
// with fast compression: for large pictures that are never held whole.
std::vector<uint8_t> EncodeRgbPngByRows(int width, int height,
                                        const std::function<void(int y, uint8_t* rgb)>& row);

// libpng reading from bytes in memory: `input` for png_set_read_fn with ReadPngMemory.
struct PngMemoryInput {
  const std::vector<uint8_t>* bytes;
  size_t at;
};
struct png_struct_def;
void ReadPngMemory(png_struct_def* png, unsigned char* out, size_t count);

// 8-bit RGBA pixels row after row from the top, as libpng's high-level read gives them with
// expansion, 16-bit scaling and grey to RGB (alpha 255 where the file has none).
struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};
RgbaPicture ReadPngPlainly(const std::vector<uint8_t>& file);

// A JPEG of `components` channels (1 grey, 3 RGB, 4 CMYK) from `samples` row after row; with
// `adobeMarker` a CMYK file carries Adobe's marker (its values then count as inverted), with
// `ycck` CMYK is stored as YCCK (which always carries the marker).
std::vector<uint8_t> EncodeJpeg(int width, int height, int components,
                                const std::vector<uint8_t>& samples, int quality = 90,
                                bool adobeMarker = true, bool progressive = false,
                                bool ycck = false);

// The decoded samples of a JPEG in its own colour space (grey, RGB or CMYK), by libjpeg's
// default reading; `components` gets their number.
std::vector<uint8_t> ReadJpegPlainly(const std::vector<uint8_t>& file, int& width, int& height,
                                     int& components);
