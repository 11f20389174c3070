// The simulation picture of a design: every stitch as shaded thread on fabric, as PNG or SVG.
#pragma once

#include <string>
#include <vector>

#include "design/dst_reader.h"
#include "design/thread_colours.h"

struct DrawOptions {
  double scale = 10;            // px per mm
  double threadMm = 0.4;        // width of a stitch's thread
  bool jumps = false;           // draw jumps as thin dashed lines
  bool transparentFabric = false;
  ThreadColour fabric{0xf3, 0xec, 0xdc};
  double marginMm = 5;          // around the design's box (which holds the origin)
};

// The picture's size in px: round((box width in mm + 2 * margin) * scale), likewise height.
struct PictureSize {
  int width = 0;
  int height = 0;
};
PictureSize PictureSizeOf(const DstBounds& bounds, const DrawOptions& options);

// The largest picture drawn, in px each way; a larger one is drawn at a smaller scale.
constexpr int kMaxPictureSide = 20000;

// The PNG file's bytes. Colour block n takes blockColours[n] (the palette past its end).
std::string DesignPng(const DstDesign& design, const std::vector<ThreadColour>& blockColours,
                      const DrawOptions& options);
// The same drawing as an SVG file's bytes.
std::string DesignSvg(const DstDesign& design, const std::vector<ThreadColour>& blockColours,
                      const DrawOptions& options);
