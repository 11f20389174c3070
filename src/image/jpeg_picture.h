// JPEG pictures from bytes in memory through libjpeg-turbo (jpeg_picture.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/picture_decoders.h"

// False when the program was built without libjpeg.
bool JpegDecoderAvailable();
DecodedSize ProbeJpeg(const uint8_t* bytes, size_t size);
DecodedPicture LoadJpeg(const uint8_t* bytes, size_t size, int32_t shrink);
// Every row to `rows` at the picture's own size; the Raster is not touched.
DecodedPicture ScanJpeg(const uint8_t* bytes, size_t size, PictureRowVisitor& rows);
