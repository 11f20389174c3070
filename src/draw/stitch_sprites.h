// Stitches composited from cached coverage masks instead of stroked one by one.
//
// A stitch's two strokes depend only on where its ends fall within their pixels and on its
// length and direction; cell stitches repeat a few such shapes thousands of times. Each shape
// is stroked once by Cairo into an A8 mask at the same place within its pixels, and every
// stitch of that shape blends its tone through the mask with the arithmetic Cairo uses to fill
// an opaque stroke. Stroking is exact under whole-pixel moves (Cairo keeps path points in
// fixed point, 1/256 px), so the picture is the same as stroking each stitch; the tests compare
// the two.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class StitchSprites {
 public:
  StitchSprites(double edgeWidth, double middleWidth);

  // Rows [top, top + rows) of a picture `width` px wide held at `band` (row `top` first): the
  // stitch from (x0, y0) to (x1, y1) in picture px, its edge tone, then its middle tone, as
  // Cairo's fill pixels. A shape seen for the first time is left to the caller to stroke (false,
  // nothing drawn): a mask pays only for shapes that come again.
  bool Draw(uint32_t* band, int width, int top, int rows, double x0, double y0, double x1,
            double y1, uint32_t edgePixel, uint32_t middlePixel);

  // Cairo's fill pixel of an opaque colour on a surface of `format`.
  static uint32_t FillPixel(cairo_format_t format, double r, double g, double b);

 private:
  struct Key {
    int32_t fx, fy;  // the start within its pixel, 1/256 px
    int32_t dx, dy;  // the end less the start, 1/256 px
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Sprite {
    int left = 0, top = 0;  // of the mask, from the start's pixel
    int height = 0;
    // Per row: the columns [spanFrom, spanTo) with coverage, theirs from cover[rowAt].
    std::vector<int> spanFrom, spanTo, rowAt;
    std::vector<uint8_t> cover;
  };
  struct Shape {
    Sprite edge, middle;
  };
  Sprite MakeSprite(const Key& key, double lineWidth) const;
  void Blend(const Sprite& s, uint32_t* band, int width, int top, int rows, int64_t px, int64_t py,
             uint32_t pixel);

  double edgeWidth_, middleWidth_;
  std::unordered_map<Key, Shape, KeyHash> cache_;
  std::unordered_set<Key, KeyHash> seen_;  // shapes stroked once, without a mask yet
  size_t cachedBytes_ = 0;
};
