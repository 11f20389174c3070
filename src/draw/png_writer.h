// A PNG encoder tuned for speed: libpng with zlib at level 1 and no row filter, which on
// drawn pictures is both the fastest setting and the smallest file of the fast ones.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A row of `width` pixels in Cairo's layout: 32-bit words 0xAARRGGBB in native byte order,
// colours premultiplied by alpha (alpha ignored when !alpha).
using PngRowSource = std::function<const uint32_t*(int y)>;

// The PNG file of a width x height picture, RGB, or RGBA when `alpha`; rows are asked for in
// order from the top. Empty when libpng fails.
std::string EncodePng(int width, int height, bool alpha, const PngRowSource& row);
