// The simulation picture of a design: every stitch as shaded thread on fabric, as PNG or SVG.
// Each colour block is drawn in its thread's colour, whichever format the design came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/thread_colours.h"

struct DrawOptions {
  double scale = 10;      // px per mm
  double threadMm = 0.4;  // width of a stitch's thread
  bool jumps = false;     // draw jumps as thin dashed lines
  bool transparentFabric = false;
  ThreadColour fabric{0xf3, 0xec, 0xdc};
  double marginMm = 5;  // around the design's box (which holds the origin)
};

// The picture's size in px: round((box width in mm + 2 * margin) * scale), likewise height.
struct PictureSize {
  int width = 0;
  int height = 0;
};
PictureSize PictureSizeOf(const DesignExtents& bounds, const DrawOptions& options);

// The largest PNG drawn, in px each way; for a larger one DesignPng returns no bytes.
constexpr int kMaxPictureSide = 20000;
// The largest --scale (in tenths, from 0.1) whose PNG of a design of these bounds is within
// kMaxPictureSide; 0 when none is.
double LargestScale(const DesignExtents& bounds, const DrawOptions& options);
// The most records drawn into a vector output (SVG, PDF): each stitch is kept there.
constexpr long kMaxVectorRecords = 2000000;

// The PNG file's bytes.
std::string DesignPng(const Design& design, const DrawOptions& options);
// The same drawing as an SVG file's bytes, in mm with a viewBox in 0.1 mm, each colour block's
// stitches in a few paths. Requires: at most kMaxVectorRecords records.
std::string DesignSvg(const Design& design, const DrawOptions& options);

// The thread picture drawn into memory, in horizontal bands of rows on several threads. Each
// band strokes, in stitching order, only what reaches its rows, so the bands together are the
// same picture as one pass over the whole (the tests hold them to that). The PNG is encoded
// from these rows.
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
PictureRaster DrawPictureRaster(const Design& design, const DrawOptions& options, int bandRows,
                                int threads, StitchMethod method = StitchMethod::Sprites);
