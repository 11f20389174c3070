// The thread picture drawn into memory, in horizontal bands of rows on several threads. Each
// band strokes, in stitching order, only what reaches its rows, so the bands together are the
// same picture as one pass over the whole (the tests hold them to that).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "draw/thread_drawing.h"

struct PictureRaster {
  PictureSize size;
  bool alpha = false;
  std::unique_ptr<uint32_t[]> pixels;  // rows from the top, Cairo's premultiplied 0xAARRGGBB
  size_t count() const { return static_cast<size_t>(size.width) * size.height; }
};

// How the stitches are drawn: each stroked by Cairo, or blended through cached masks of the
// shapes that repeat (the same picture, faster).
enum class StitchMethod { Stroke, Sprites };

// Requires: the picture's size within kMaxPictureSide. bandRows >= the height: one band.
PictureRaster DrawPictureRaster(const DstDesign& design,
                                const std::vector<ThreadColour>& blockColours,
                                const DrawOptions& options, int bandRows, int threads,
                                StitchMethod method = StitchMethod::Sprites);
