// PNG pictures from bytes in memory through libpng (png_picture.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/picture_decoders.h"

// False when the program was built without libpng.
bool PngDecoderAvailable();
DecodedSize ProbePng(const uint8_t* bytes, size_t size);
DecodedPicture LoadPng(const uint8_t* bytes, size_t size, int32_t shrink);
// Every row to `rows` at the picture's own size; the Raster is not touched.
DecodedPicture ScanPng(const uint8_t* bytes, size_t size, PictureRowVisitor& rows);
