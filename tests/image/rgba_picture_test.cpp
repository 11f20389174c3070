// Pixels decoded elsewhere (a browser's R G B A) load exactly as the same pixels in a PNG: the
// same Raster, header and background for every shrink, transparency included.
#include <gtest/gtest.h>

#if defined(NITOVKA_HAVE_LIBPNG)

#include <png.h>

#include <string>
#include <vector>

#include "image/picture_reader.h"
#include "image/raster.h"
#include "support/picture_files.h"
#include "support/picture_loads.h"

namespace {

// Each case is drawn by MakePicture and loaded twice, once as an encoded PNG and once as bare
// pixels.
struct PixelsCase {
  const char* name;
  int width, height;
  bool alpha;        // an alpha channel, some pixels transparent (alpha 0 to 127)
  bool whiteOpaque;  // an opaque white pixel, so the background is not white
};

PngPicture MakePicture(const PixelsCase& c) {
  PngPicture p;
  p.width = c.width;
  p.height = c.height;
  p.colourType = c.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
  const int channels = c.alpha ? 4 : 3;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      // Red reaches at most 240 and green and blue at most 200, so the pattern never gives white
      // by itself. White comes from whiteOpaque alone, in the bottom right pixel.
      const uint16_t r = static_cast<uint16_t>((x * 37 + y * 11) % 5 * 60);
      const uint16_t g = static_cast<uint16_t>((x * 13 + y * 7) % 3 * 100);
      const uint16_t b = static_cast<uint16_t>((x + y) % 2 * 200);
      const bool white = c.whiteOpaque && x == c.width - 1 && y == c.height - 1;
      p.samples.insert(p.samples.end(), {white ? uint16_t{255} : r, white ? uint16_t{255} : g,
                                         white ? uint16_t{255} : b});
      // Transparent, barely transparent, barely opaque and opaque, the top-left one opaque.
      static constexpr uint16_t kAlpha[] = {255, 0, 127, 128, 255, 200};
      // The index moves by 3 along a row and by 1 down a column, so a row alternates between two
      // values: 255 and 128 in row 0, 0 and 255 in row 1, 127 and 200 in row 2. A picture needs
      // three rows to hold all six entries.
      if (channels == 4) p.samples.push_back(white ? 255 : kAlpha[(x * 3 + y) % 6]);
    }
  }
  return p;
}

class PixelsLikePng : public testing::TestWithParam<PixelsCase> {};

TEST_P(PixelsLikePng, SameRasterHeaderAndBackgroundForEveryShrink) {
  const PixelsCase& c = GetParam();
  const std::vector<uint8_t> file = EncodePng(MakePicture(c));
  const RgbaPicture plain = ReadPngPlainly(file);
  for (int32_t f : {1, 2, 4, 8}) {
    // Shrinks that leave no whole pixel, or a picture still too wide, are skipped. 1x1 runs at 1
    // only, 2048x5 stops at 4 because 5 / 8 is 0, and 4100x9 runs at 4 and 8 because 4100 / 2 =
    // 2050 is over 2048.
    if (c.width / f == 0 || c.height / f == 0 || c.width / f > kRasterSize) continue;
    SCOPED_TRACE("shrink " + std::to_string(f));
    const Loaded png = ReaderLoad(file, f);
    // Copied before PixelsLoad, since both loads leave their background in the same global.
    // Without the copy the second result would be compared with itself.
    const FixedBackgroundStore pngBackground = FixedBackground;
    ASSERT_TRUE(png.ok) << png.error;
    const Loaded pixels = PixelsLoad(plain.rgba, c.width, c.height, f);
    ASSERT_TRUE(pixels.ok) << pixels.error;
    EXPECT_EQ("", FirstDifference(png, pixels));
    EXPECT_TRUE(SameHeader(png.header, pixels.header));
    EXPECT_EQ(pngBackground.fixed, FixedBackground.fixed);
    EXPECT_EQ(pngBackground.colour, FixedBackground.colour);
    EXPECT_EQ(c.alpha, FixedBackground.fixed);
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PixelsLikePng,
                         testing::Values(PixelsCase{"Opaque", 37, 23, false, false},
                                         PixelsCase{"Transparent", 37, 23, true, false},
                                         PixelsCase{"TransparentWhiteTaken", 19, 17, true, true},
                                         PixelsCase{"OnePixel", 1, 1, false, false},
                                         PixelsCase{"FullWidth", 2048, 5, true, false},
                                         PixelsCase{"WiderThanTheRaster", 4100, 9, true, false}),
                         [](const testing::TestParamInfo<PixelsCase>& param) {
                           // GoogleTest builds the test name from this, so names must be unique
                           // and free of spaces and punctuation.
                           return std::string(param.param.name);
                         });

// Refusals name the fault as the reader does for a file.
TEST(PixelsReader, RefusesWhatDoesNotFit) {
  // Sized for the largest call, 4100x2 at four bytes a pixel; the calls below with other sizes ask
  // for less.
  const std::vector<uint8_t> rgba(4 * 4100 * 2, 255);
  const PictureLoad large = LoadPicturePixels(rgba.data(), 4100, 2, 1);
  EXPECT_FALSE(large.ok);
  EXPECT_EQ("Příliš velké rozměry obrázku 4100x2 (max. 2048x2048), vejde se se zmenšením 4x",
            large.error);
  EXPECT_EQ(4, large.smallestShrink);
  EXPECT_FALSE(LoadPicturePixels(rgba.data(), 0, 2, 1).ok);
  EXPECT_FALSE(LoadPicturePixels(rgba.data(), 2, -1, 1).ok);
  EXPECT_FALSE(LoadPicturePixels(rgba.data(), 2, 2, 3).ok);
}

}  // namespace

#endif
