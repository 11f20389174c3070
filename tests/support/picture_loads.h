// Loads for tests of the picture reader: the dialogue's own stages on a BMP, the reader on any
// picture, and what each left in the Raster and the header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/raster.h"
#include "support/bmp_builder.h"

// The Raster and the header as a load left them.
struct Loaded {
  bool ok = false;
  std::string error;
  std::vector<uint8_t> raster;
  BmpHeaderFields header{};
};

// The dialogue's stages on `bmp` as the picture file: header check, load, shrink when f is
// above 1, size update; from reset stores with every Raster byte 0xEE, so that the bytes a
// load leaves alone compare too.
Loaded DialogueLoad(const std::vector<uint8_t>& bmp, int32_t f);
// LoadPictureBytes on `file` from the same start.
Loaded ReaderLoad(const std::vector<uint8_t>& file, int32_t f);
// LoadPicturePixels on width x height R G B A pixels, from the same start as ReaderLoad.
Loaded PixelsLoad(const std::vector<uint8_t>& rgba, int32_t width, int32_t height, int32_t f);

// The 54 header bytes of both are equal.
bool SameHeader(const BmpHeaderFields& a, const BmpHeaderFields& b);
// The first raster position where the two differ, as text, or "" when none does.
std::string FirstDifference(const Loaded& a, const Loaded& b);

// Random colours; with `levels` below 256 each channel takes that many values.
TestPicture Noise(int width, int height, uint32_t seed, int levels = 256);
