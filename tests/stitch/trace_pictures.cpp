/*
 * Builds the pictures the tracer tests run on, either from rows of characters or by drawing random
 * shapes on a background. Both ways take their colours from one formula over letters, so a number
 * and a letter can name the same colour. LoadRows goes on to put the picture into the Raster and
 * choose the trace colour, while generated pictures are returned for the caller to load. All
 * randomness comes from the caller's generator, so the same generator state and arguments give the
 * same picture.
 */
#include "trace_pictures.h"

#include <algorithm>

#include "image/raster.h"
#include "support/stitch_stage.h"

// The fields are blue, green, red: 'b' gives 17, 193, 14. Blue and red wrap past 255 for late
// letters, but 17 is odd, so 'a' to 'z' still get 26 different blues. Green stays between 25 and
// 200, so no letter equals the background.
Pixel TraceTestColour(char c) {
  if (c == '.') return kTraceBackground;
  const int i = c - 'a';
  return Pixel{static_cast<uint8_t>(17 * i), static_cast<uint8_t>(200 - 7 * i),
               static_cast<uint8_t>(3 + 11 * i)};
}

// The width is that of the first row, so there must be at least one row and no row may be shorter
// than the first. Extra characters in a longer row are ignored.
TestPicture RowsPicture(const std::vector<std::string>& rows) {
  TestPicture picture(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) picture.at(x, y) = TraceTestColour(rows[y][x]);
  return picture;
}

void LoadRows(const std::vector<std::string>& rows, char trace) {
  LoadStitchPicture(RowsPicture(rows), kTraceBackground);
  // Set after the load, so the value does not depend on what loading leaves there. The letter need
  // not occur in the picture.
  TraceColour = TraceTestColour(trace);
}

const char* PictureKindName(PictureKind kind) {
  // Without a default label a compiler can warn when a new kind has no name here.
  switch (kind) {
    case PictureKind::Noise: return "noise";
    case PictureKind::SparseNoise: return "sparse noise";
    case PictureKind::Stripes: return "stripes";
    case PictureKind::Checkerboard: return "checkerboard";
    case PictureKind::Islands: return "islands";
    case PictureKind::Concave: return "concave";
    case PictureKind::Rectangles: return "rectangles";
  }
  return "?";
}

namespace {

// Index 0 is 'a'. Colours are known to differ from each other and from the background for 0 to 25,
// so keep colour counts within 26.
Pixel Colour(int i) { return TraceTestColour(static_cast<char>('a' + i)); }

// Both bounds can be drawn, and low must not exceed high.
int Uniform(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

// Clips to the picture. Shapes start inside it but may run over the right or bottom edge, and the
// spiral relies on this as well.
void Set(TestPicture& p, int x, int y, Pixel c) {
  if (x >= 0 && x < p.width && y >= 0 && y < p.height) p.at(x, y) = c;
}

void Concave(TestPicture& p, int colours, std::mt19937& random) {
  const int shapes = Uniform(random, 1, 5);
  for (int s = 0; s < shapes; ++s) {
    const Pixel c = Colour(Uniform(random, 0, colours - 1));
    const int x0 = Uniform(random, 0, p.width - 1);
    const int y0 = Uniform(random, 0, p.height - 1);
    // The max keeps the range valid in a picture one cell wide; the shape is then cut by Set.
    const int w = Uniform(random, 2, std::max(2, p.width));
    const int h = Uniform(random, 2, std::max(2, p.height));
    // Five equally likely values for four shapes: 0 and 1 both draw a comb, so combs come up twice
    // as often as the others.
    switch (Uniform(random, 0, 4)) {
      case 0:  // comb, teeth up or down
      case 1: {
        const bool up = Uniform(random, 0, 1) == 0;
        const int gap = Uniform(random, 1, 3);
        // The spine lies at the bottom when the teeth point up, otherwise at the top.
        for (int x = 0; x < w; ++x) Set(p, x0 + x, up ? y0 + h - 1 : y0, c);
        // Teeth are one cell wide with gap empty columns between them: gap 2 puts them at offsets
        // 0, 3, 6.
        for (int x = 0; x < w; x += gap + 1)
          for (int y = 0; y < h; ++y) Set(p, x0 + x, y0 + y, c);
        break;
      }
      case 2: {  // U, open up or down
        const bool open = Uniform(random, 0, 1) == 0;
        for (int y = 0; y < h; ++y) {
          Set(p, x0, y0 + y, c);
          Set(p, x0 + w - 1, y0 + y, c);
        }
        for (int x = 0; x < w; ++x) Set(p, x0 + x, open ? y0 + h - 1 : y0, c);
        break;
      }
      case 3: {  // ring
        for (int x = 0; x < w; ++x) {
          Set(p, x0 + x, y0, c);
          Set(p, x0 + x, y0 + h - 1, c);
        }
        for (int y = 0; y < h; ++y) {
          Set(p, x0, y0 + y, c);
          Set(p, x0 + w - 1, y0 + y, c);
        }
        break;
      }
      default: {  // square spiral
        int left = x0, top = y0, right = x0 + w - 1, bottom = y0 + h - 1;
        while (left <= right && top <= bottom) {
          for (int x = left; x <= right; ++x) Set(p, x, top, c);
          for (int y = top; y <= bottom; ++y) Set(p, right, y, c);
          for (int x = right; x >= left; --x) Set(p, x, bottom, c);
          // Stops two rows below the top, leaving an opening in the left side. Closing it would
          // turn the spiral into nested rings.
          for (int y = bottom; y >= top + 2; --y) Set(p, left, y, c);
          left += 2;
          top += 2;
          right -= 2;
          bottom -= 2;
          // Joins this turn to the next. For a 7 by 7 spiral at (0, 0) the left side ends at (0,
          // 2), this sets (1, 2), and the next top row starts at (2, 2).
          Set(p, left - 1, top, c);
        }
        break;
      }
    }
  }
}

}  // namespace

TestPicture GeneratePicture(PictureKind kind, int width, int height, int colours,
                            std::mt19937& random) {
  TestPicture p(width, height, kTraceBackground);
  switch (kind) {
    case PictureKind::Noise:
    case PictureKind::SparseNoise: {
      const int percent =
          kind == PictureKind::Noise ? Uniform(random, 50, 100) : Uniform(random, 3, 20);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          if (Uniform(random, 1, 100) <= percent)
            p.at(x, y) = Colour(Uniform(random, 0, colours - 1));
      break;
    }
    case PictureKind::Stripes: {
      const int mode = Uniform(random, 0, 2);
      const int thick = Uniform(random, 1, 4);
      const int gap = Uniform(random, 0, 3);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          // Horizontal, vertical or diagonal stripes, depending on which coordinate grows across
          // them.
          const int t = mode == 0 ? y : mode == 1 ? x : x + y;
          const int band = t / (thick + gap);
          // With thick 2 and gap 1, t of 0 and 1 are coloured, 2 stays background and the next
          // band starts at 3. Gap 0 makes the stripes touch; thick is at least 1, so the divisor
          // is not 0.
          if (t % (thick + gap) < thick) p.at(x, y) = Colour(band % colours);
        }
      break;
    }
    case PictureKind::Checkerboard: {
      const int size = Uniform(random, 1, 3);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          if ((x / size + y / size) % 2 == 0)
            p.at(x, y) = Colour(((x / size) / 2 + y / size) % colours);
      break;
    }
    case PictureKind::Islands: {
      // At most one island per 12 cells, but at least one in a tiny picture.
      const int count = Uniform(random, 1, std::max(1, width * height / 12));
      for (int i = 0; i < count; ++i) {
        const Pixel c = Colour(Uniform(random, 0, colours - 1));
        const int x0 = Uniform(random, 0, width - 1), y0 = Uniform(random, 0, height - 1);
        const int w = Uniform(random, 1, 3), h = Uniform(random, 1, 3);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) Set(p, x0 + x, y0 + y, c);
      }
      break;
    }
    case PictureKind::Concave: Concave(p, colours, random); break;
    case PictureKind::Rectangles: {
      const int count = Uniform(random, 1, 8);
      for (int i = 0; i < count; ++i) {
        const Pixel c = Colour(Uniform(random, 0, colours - 1));
        const int x0 = Uniform(random, 0, width - 1), y0 = Uniform(random, 0, height - 1);
        const int w = Uniform(random, 1, width), h = Uniform(random, 1, height);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) Set(p, x0 + x, y0 + y, c);
      }
      break;
    }
  }
  return p;
}
