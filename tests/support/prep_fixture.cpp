/*
 * Moves test pictures into and out of the global Raster and makes random ones to put there.
 * BmpHeader carries the size between PutPicture and PictureInRaster. The random helpers draw from
 * the caller's generator, so its state determines the result.
 */
#include "support/prep_fixture.h"

#include <set>

void PutPicture(const TestPicture& picture) {
  // Must come first, as it would otherwise wipe the size set next.
  ResetPicture();
  BmpHeader.biWidth = picture.width;
  BmpHeader.biHeight = picture.height;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) Raster[y][x] = picture.at(x, y);
  }
}

TestPicture PictureInRaster() {
  TestPicture picture(BmpHeader.biWidth, BmpHeader.biHeight);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) picture.at(x, y) = Raster[y][x];
  }
  return picture;
}

TestPicture RandomPicture(int width, int height, const std::vector<Pixel>& colours,
                          double runChance, std::mt19937& random) {
  TestPicture picture(width, height);
  // The list must not be empty, since size() - 1 would wrap around.
  std::uniform_int_distribution<size_t> pick(0, colours.size() - 1);
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.at(x, y) =
          x > 0 && chance(random) < runChance ? picture.at(x - 1, y) : colours[pick(random)];
    }
  }
  return picture;
}

std::vector<Pixel> DistinctColours(int count, Pixel avoid, std::mt19937& random) {
  std::set<uint32_t> seen = {static_cast<uint32_t>(avoid.red) << 16 |
                             static_cast<uint32_t>(avoid.green) << 8 | avoid.blue};
  std::vector<Pixel> colours;
  std::uniform_int_distribution<uint32_t> any(0, 0xFFFFFF);
  while (static_cast<int>(colours.size()) < count) {
    uint32_t c = any(random);
    // Starting the set with the avoided colour rejects it just like a repeat. A count above
    // 0xFFFFFF would never finish.
    if (!seen.insert(c).second) continue;
    colours.push_back(
        Rgb(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)));
  }
  return colours;
}
