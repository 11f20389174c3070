/*
 * Writes a stitch straight into a band of 32-bit rows, without a Cairo stroke, when its shape has
 * come up before. Draw reduces the ends to a key and looks it up, MakeSprite builds the two masks
 * if they are due, and Blend lays them on the band. A false return leaves the band untouched, so
 * the caller has to stroke that stitch itself. Draw changes the cache, the seen set and the byte
 * count without a lock, so threads must not share an instance.
 */
#include "draw/stitch_sprites.h"

#include <algorithm>
#include <cmath>

namespace {

// The blend of Cairo's fill of an opaque colour with coverage a (its lerp of two 8-bit
// channels at a time, rounded the same way).
constexpr uint32_t kRedBlue = 0x00ff00ff;

// Multiplies two channels by b/255, each in its own 16-bit lane, rounded to nearest: 255 * 128 +
// 127 = 32767, plus its high byte 127 is 32894, and >> 8 gives 128. A lane peaks at 65406, so
// nothing carries into its neighbour.
uint32_t Mul8x2(uint32_t a, uint8_t b) {
  uint32_t t = (a & kRedBlue) * b + 0x007f007f;
  return ((t + ((t >> 8) & kRedBlue)) >> 8) & kRedBlue;
}
uint32_t Add8x2(uint32_t a, uint32_t b) {
  uint32_t t = a + b;
  // Saturates: a lane that overflowed has bit 8 set, and 0x100 - 1 = 0xff fills it, so 200 + 100
  // gives 255. Otherwise just bit 8 is set, which the mask drops.
  t |= 0x01000100 - ((t >> 8) & kRedBlue);
  return t & kRedBlue;
}
uint32_t Lerp(uint32_t src, uint8_t a, uint32_t dst) {
  const uint8_t na = static_cast<uint8_t>(~a);
  return Add8x2(Mul8x2(src, a), Mul8x2(dst, na)) | Add8x2(Mul8x2(src >> 8, a), Mul8x2(dst >> 8, na))
                                                       << 8;
}

// A path coordinate as Cairo holds it: 24.8 fixed point, rounded to nearest (ties to even).
int64_t Fixed(double v) { return static_cast<int64_t>(std::nearbyint(v * 256)); }

// Floor division by 256 of a fixed-point value: its pixel.
int64_t PixelOf(int64_t fixed) { return fixed >> 8; }

constexpr size_t kCacheBytes = 24u << 20;  // for each drawing thread
constexpr size_t kSeenShapes = 1u << 18;

}  // namespace

StitchSprites::StitchSprites(double edgeWidth, double middleWidth)
    : edgeWidth_(edgeWidth), middleWidth_(middleWidth) {}

size_t StitchSprites::KeyHash::operator()(const Key& k) const {
  // fx and fy lie in 0..255, so they take separate bytes.
  uint64_t h = static_cast<uint32_t>(k.fx) | static_cast<uint64_t>(static_cast<uint32_t>(k.fy))
                                                 << 8;
  h ^= static_cast<uint64_t>(static_cast<uint32_t>(k.dx)) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<uint64_t>(static_cast<uint32_t>(k.dy)) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<size_t>(h ^ (h >> 29));
}

uint32_t StitchSprites::FillPixel(cairo_format_t format, double r, double g, double b) {
  cairo_surface_t* s = cairo_image_surface_create(format, 1, 1);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  uint32_t pixel = *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
  cairo_surface_destroy(s);
  return pixel;
}

StitchSprites::Sprite StitchSprites::MakeSprite(const Key& key, double lineWidth) const {
  const int pad = static_cast<int>(std::ceil(lineWidth / 2)) + 2;
  // The ends in fixed point, from the start's pixel corner.
  const int64_t x0 = key.fx, y0 = key.fy, x1 = key.fx + key.dx, y1 = key.fy + key.dy;
  Sprite s;
  s.left = static_cast<int>(PixelOf(std::min(x0, x1))) - pad;
  s.top = static_cast<int>(PixelOf(std::min(y0, y1))) - pad;
  const int width = static_cast<int>(PixelOf(std::max(x0, x1))) + pad + 1 - s.left;
  s.height = static_cast<int>(PixelOf(std::max(y0, y1))) + pad + 1 - s.top;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, s.height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, lineWidth);
  cairo_move_to(cr, x0 / 256.0 - s.left, y0 / 256.0 - s.top);
  cairo_line_to(cr, x1 / 256.0 - s.left, y1 / 256.0 - s.top);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < s.height; ++y) {
    const unsigned char* row = data + static_cast<size_t>(y) * stride;
    // Trims the empty columns at both sides; a blank row ends with from == to and stores no
    // coverage.
    int from = 0, to = width;
    while (from < to && row[from] == 0) ++from;
    while (to > from && row[to - 1] == 0) --to;
    s.spanFrom.push_back(from);
    s.spanTo.push_back(to);
    s.rowAt.push_back(static_cast<int>(s.cover.size()));
    s.cover.insert(s.cover.end(), row + from, row + to);
  }
  cairo_surface_destroy(surface);
  return s;
}

void StitchSprites::Blend(const Sprite& s, uint32_t* band, int width, int top, int rows, int64_t px,
                          int64_t py, uint32_t pixel) {
  const int64_t left = px + s.left;
  const int64_t firstRow = std::max<int64_t>(py + s.top, top);
  const int64_t endRow = std::min<int64_t>(py + s.top + s.height, top + rows);
  for (int64_t y = firstRow; y < endRow; ++y) {
    const int sy = static_cast<int>(y - py - s.top);
    const int64_t from = std::max<int64_t>(left + s.spanFrom[sy], 0);
    const int64_t to = std::min<int64_t>(left + s.spanTo[sy], width);
    // The row's coverage, indexed by the picture's column.
    const uint8_t* cover = s.cover.data() + s.rowAt[sy];
    // Taken before clipping, so a span starting at column -3 is read from its fourth byte at
    // column 0.
    const int64_t coverLeft = left + s.spanFrom[sy];
    uint32_t* row = band + static_cast<size_t>(y - top) * width;
    for (int64_t x = from; x < to; ++x) {
      const uint8_t a = cover[x - coverLeft];
      if (a == 0xff) {
        row[x] = pixel;
      } else if (a != 0) {
        row[x] = Lerp(pixel, a, row[x]);
      }
    }
  }
}

bool StitchSprites::Draw(uint32_t* band, int width, int top, int rows, double x0, double y0,
                         double x1, double y1, uint32_t edgePixel, uint32_t middlePixel) {
  const int64_t fx0 = Fixed(x0), fy0 = Fixed(y0), fx1 = Fixed(x1), fy1 = Fixed(y1);
  // The low 8 bits agree with PixelOf's floor for negatives too: -0.5 is -128, giving pixel -1 and
  // fraction 128.
  const Key key{static_cast<int32_t>(fx0 & 255), static_cast<int32_t>(fy0 & 255),
                static_cast<int32_t>(fx1 - fx0), static_cast<int32_t>(fy1 - fy0)};
  auto found = cache_.find(key);
  if (found == cache_.end()) {
    // New shapes once the cache is full are stroked: keeping the masks made so far beats
    // making them over again.
    if (cachedBytes_ > kCacheBytes) return false;
    // Bounds the set's memory; a forgotten shape has to be met twice again before it gets a mask.
    if (seen_.size() > kSeenShapes) seen_.clear();
    if (seen_.insert(key).second) return false;
    seen_.erase(key);
    Shape shape{MakeSprite(key, edgeWidth_), MakeSprite(key, middleWidth_)};
    for (const Sprite* sprite : {&shape.edge, &shape.middle}) {
      // The 12 bytes are the row's three ints. The limit is tested before a shape is added, so the
      // last one may pass it.
      cachedBytes_ += sprite->cover.size() + sizeof(Sprite) + 12 * sprite->height;
    }
    found = cache_.emplace(key, std::move(shape)).first;
  }
  const int64_t px = PixelOf(fx0), py = PixelOf(fy0);
  // Edge first, so that the middle tone lies on top of it.
  Blend(found->second.edge, band, width, top, rows, px, py, edgePixel);
  Blend(found->second.middle, band, width, top, rows, px, py, middlePixel);
  return true;
}
