#include "support/synthetic_photo.h"

#include <cmath>

namespace {

// A hash of the position: noise that is the same on every run.
int Noise(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(seed) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<int>(h & 0xFF) - 128;
}

uint8_t Clamp(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// a over b by the share t of 0 to 256.
int Mix(int a, int b, int t) { return (a * t + b * (256 - t)) / 256; }

}  // namespace

void LandscapeRow(int width, int height, int y, uint8_t* rgb) {
  // Positions scaled to a 4096-wide picture, so that every size shows the same scene.
  const int64_t sy = int64_t{y} * 4096 / height;
  for (int x = 0; x < width; ++x) {
    const int64_t sx = int64_t{x} * 4096 / width;
    // Sky: deep blue at the top to pale at the horizon (y 2300).
    int t = static_cast<int>(sy * 256 / 2300);
    if (t > 256) t = 256;
    int r = Mix(200, 40, t), g = Mix(220, 90, t), b = Mix(235, 190, t);
    // The sun: a disc with a soft rim.
    const int64_t dx = sx - 3100, dy = sy - 700;
    const int64_t d2 = dx * dx + dy * dy;
    if (d2 < 300 * 300) {
      const int edge =
          d2 < 260 * 260 ? 256 : static_cast<int>((300 * 300 - d2) * 256 / (300 * 300 - 260 * 260));
      r = Mix(255, r, edge);
      g = Mix(230, g, edge);
      b = Mix(120, b, edge);
    }
    // Two hills: their crests as integer waves.
    const int64_t crest1 = 2300 - (sx % 2048 < 1024 ? sx % 1024 : 1024 - sx % 1024) / 3;
    const int64_t crest2 =
        2800 - ((sx + 700) % 1500 < 750 ? (sx + 700) % 750 : 750 - (sx + 700) % 750) / 2;
    if (sy > crest1) {
      const int shade = static_cast<int>((sy - crest1) * 60 / 1800);
      r = 70 - shade + Noise(x / 3, y / 3, 1) / 10;
      g = 130 - shade + Noise(x / 3, y / 3, 2) / 8;
      b = 50 - shade / 2;
    }
    if (sy > crest2) {
      const int shade = static_cast<int>((sy - crest2) * 50 / 1300);
      r = 40 - shade / 2 + Noise(x / 2, y / 2, 3) / 12;
      g = 100 - shade + Noise(x / 2, y / 2, 4) / 9;
      b = 35;
    }
    // The house: a cream wall and a red roof, its edge soft over a few pixels.
    if (sx > 1200 && sx < 1800 && sy > 2500 && sy < 3000) {
      r = 235;
      g = 225;
      b = 200;
    }
    // Below the roof's slopes, which meet 300 above the wall at x 1500.
    const int64_t roofDepth = sy - 2200 - (sx < 1500 ? 1500 - sx : sx - 1500) * 3 / 7;
    if (sx > 1150 && sx < 1850 && sy <= 2500 && roofDepth > 0) {
      const int edge = roofDepth > 16 ? 256 : static_cast<int>(roofDepth * 16);
      r = Mix(190, r, edge);
      g = Mix(30, g, edge);
      b = Mix(35, b, edge);
    }
    const int n = Noise(x, y, 7) / 32;  // the sensor's noise, a few levels
    rgb[3 * x] = Clamp(r + n);
    rgb[3 * x + 1] = Clamp(g + n);
    rgb[3 * x + 2] = Clamp(b + n);
  }
}

std::vector<uint8_t> LandscapeRgb(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    LandscapeRow(width, height, y, &rgb[static_cast<size_t>(y) * width * 3]);
  return rgb;
}

std::vector<uint8_t> LogoRgb(int size) {
  std::vector<uint8_t> rgb(static_cast<size_t>(size) * size * 3);
  const double c = size / 2.0, outer = size * 0.42, inner = size * 0.30, dot = size * 0.05;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Coverage of the ring and the dot from the distance to their edges, one pixel soft.
      const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
      double ring = std::fmin(outer - d, d - inner) + 0.5;
      ring = ring < 0 ? 0 : ring > 1 ? 1 : ring;
      const double dd = std::hypot(x + 0.5 - c, y + 0.5 - c);
      double spot = dot - dd + 0.5;
      spot = spot < 0 ? 0 : spot > 1 ? 1 : spot;
      double r = 255, g = 255, b = 255;
      r = r * (1 - ring) + 20 * ring;
      g = g * (1 - ring) + 40 * ring;
      b = b * (1 - ring) + 110 * ring;
      r = r * (1 - spot) + 220 * spot;
      g = g * (1 - spot) + 20 * spot;
      b = b * (1 - spot) + 30 * spot;
      uint8_t* p = &rgb[(static_cast<size_t>(y) * size + x) * 3];
      p[0] = static_cast<uint8_t>(r + 0.5);
      p[1] = static_cast<uint8_t>(g + 0.5);
      p[2] = static_cast<uint8_t>(b + 0.5);
    }
  }
  return rgb;
}
