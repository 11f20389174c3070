// BMP pictures from bytes in memory (bmp_picture.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/picture_decoders.h"

DecodedSize ProbeBmp(const uint8_t* bytes, size_t size);
DecodedPicture LoadBmp(const uint8_t* bytes, size_t size, int32_t shrink);
// Every row to `rows` at the picture's own size; the Raster is not touched.
DecodedPicture ScanBmp(const uint8_t* bytes, size_t size, PictureRowVisitor& rows);
