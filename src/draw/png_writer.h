// A PNG encoder tuned for speed: the rows unfiltered, gathered whole and compressed in one call
// by libdeflate at level 1, which on drawn pictures is faster than zlib's streaming level 1 at
// about the same size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A row of `width` pixels in Cairo's layout: 32-bit words 0xAARRGGBB in native byte order,
// colours premultiplied by alpha (alpha ignored when !alpha).
using PngRowSource = std::function<const uint32_t*(int y)>;

// The PNG file of a width x height picture, RGB, or RGBA when `alpha`; rows are asked for in
// order from the top, each copied at once. With `pxPerMm` above 0 the file says its resolution
// (a pHYs chunk), so that it prints at its real size. Empty when memory runs out.
std::string EncodePng(int width, int height, bool alpha, const PngRowSource& row,
                      double pxPerMm = 0);
