// Decoded pixels of another decoder (rgba_picture.cpp).
#pragma once

#include <cstdint>

#include "image/picture_decoders.h"

// R G B A, rows top-down: a width x height picture.
DecodedPicture LoadRgba(const uint8_t* rgba, int32_t width, int32_t height, int32_t shrink);
// The same pixels, every row to `rows` at the picture's own size.
DecodedPicture ScanRgba(const uint8_t* rgba, int32_t width, int32_t height,
                        PictureRowVisitor& rows);
