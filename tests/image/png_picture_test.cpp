// PNG through the picture reader, against libpng's own plain reading and against the dialogue's
// stages on the same pixels saved as a BMP.
#include <gtest/gtest.h>

#if defined(NITOVKA_HAVE_LIBPNG)

#include <png.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "colour/census.h"
#include "colour/needle_palette.h"
#include "image/picture_prep.h"
#include "image/picture_reader.h"
#include "image/raster.h"
#include "run/console.h"
#include "stitch/region_tracer.h"
#include "support/picture_files.h"
#include "support/picture_loads.h"
#include "support/scripted_terminal.h"
#include "support/stitch_stage.h"

namespace {

// Chooses the transparency MakePng gives a picture. Colour is honoured for non-palette pictures
// and Palette for palette ones; a mismatched pair passes through without effect and gives a
// picture with no transparency chunk data.
enum class Trns { None, Colour, Palette };

// One generated picture. The name becomes the suffix of a googletest test name, so within a suite
// it must be unique and made of letters, digits or underscores; tests that call MakePng directly
// pass an empty one.
struct PngCase {
  const char* name;
  int colourType;
  int bitDepth;
  bool interlaced;
  Trns trns;
  int width, height;
};

// Samples drawn at random, with runs; the tRNS colour (the first pixel's) recurs often.
PngPicture MakePng(const PngCase& c, uint32_t seed) {
  PngPicture p;
  p.width = c.width;
  p.height = c.height;
  p.colourType = c.colourType;
  p.bitDepth = c.bitDepth;
  p.interlaced = c.interlaced;
  // A fixed seed makes the picture repeatable, so a failure reported at some x,y can be looked up
  // again with the same case.
  std::mt19937 random(seed);
  const int channels = PngChannels(c.colourType);
  // An 8-bit palette gets 32 entries instead of 256, lower depths their full 2, 4 or 16. A
  // non-palette picture has size 0 here and takes its range from the bit depth below.
  const int paletteSize =
      c.colourType == PNG_COLOR_TYPE_PALETTE ? 1 << (c.bitDepth < 8 ? c.bitDepth : 5) : 0;
  // The highest sample value: 31 for an 8-bit palette, so that no index points past the palette,
  // but 255 for 8-bit and 65535 for 16-bit channels.
  const uint32_t top =
      c.colourType == PNG_COLOR_TYPE_PALETTE ? paletteSize - 1 : (1u << c.bitDepth) - 1;
  std::uniform_int_distribution<uint32_t> sample(0, top);
  std::uniform_int_distribution<int> chance(0, 9);
  const size_t count = static_cast<size_t>(c.width) * c.height;
  p.samples.resize(count * channels);
  for (size_t i = 0; i < count; ++i) {
    // Four draws in ten repeat the pixel before. The first pixel has nothing before it, hence the
    // test on i, which also keeps the index below from going negative.
    const bool repeat = i > 0 && chance(random) < 4;
    for (int ch = 0; ch < channels; ++ch) {
      uint16_t v = static_cast<uint16_t>(sample(random));
      // The pixel before is taken in sample order, so at the start of a row it is the last pixel
      // of the row above and runs go on across row ends.
      if (repeat) v = p.samples[(i - 1) * channels + ch];
      // Alpha near the threshold as often as far from it.
      if (channels % 2 == 0 && ch == channels - 1 && chance(random) < 5) {
        // An even channel count means grey with alpha or RGBA, whose last channel is alpha. At 8
        // bits top is 255 and half 128, so the values drawn are 127, 128 and 129; at 16 bits they
        // are 32767 to 32769. This comes after the repeat, so a repeated colour can still have
        // another alpha than its neighbour.
        const uint32_t half = (top + 1) / 2;
        v = static_cast<uint16_t>(half - 1 + chance(random) % 3);
      }
      p.samples[i * channels + ch] = v;
    }
  }
  if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
    for (int i = 0; i < paletteSize; ++i) {
      // The braces fix the order of the three draws from left to right, so the palette does not
      // depend on how a compiler orders function arguments.
      p.palette.push_back(Pixel{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                                static_cast<uint8_t>(random())});
    }
    if (c.trns == Trns::Palette) {
      // Stepping by two gives alpha to half as many entries as the palette has, and PNG takes the
      // entries past the end of the list as opaque. With 16 entries the list is 0, 74, 148, 222,
      // 40, 114, 188, 6, which lies on both sides of 128.
      for (int i = 0; i < paletteSize; i += 2) {
        p.paletteAlpha.push_back(static_cast<uint8_t>(i * 37 % 256));
      }
    }
  } else if (c.trns == Trns::Colour) {
    // Taking the first pixel's samples ensures that at least one pixel matches the transparent
    // colour. A grey picture carries its one value in the red field and leaves the others 0.
    p.transparentColour = true;
    p.transparentRed = p.samples[0];
    p.transparentGreen = channels >= 3 ? p.samples[1] : 0;
    p.transparentBlue = channels >= 3 ? p.samples[2] : 0;
  }
  return p;
}

class PngPixels : public testing::TestWithParam<PngCase> {};

// Compares two readings of the same bytes, libpng's through ReadPngPlainly and the picture
// reader's at shrink 1. The header probe is checked first, then the pixels one by one, then what
// the load says about the background.
TEST_P(PngPixels, AreTheLibrarysPlainReading) {
  const PngCase& c = GetParam();
  const std::vector<uint8_t> file = EncodePng(MakePng(c, 11));
  const RgbaPicture expected = ReadPngPlainly(file);
  const PictureProbe probe = ProbePicture(file.data(), file.size());
  ASSERT_TRUE(probe.ok) << probe.error;
  EXPECT_EQ(PictureFormat::Png, probe.format);
  EXPECT_EQ(c.width, probe.width);
  EXPECT_EQ(c.height, probe.height);
  // The load leaves its result in globals: Raster, BmpHeader and FixedBackground. They are reset
  // here and have to be checked before another load replaces them.
  ResetPicture();
  const PictureLoad load = LoadPictureBytes(file.data(), file.size(), 1);
  ASSERT_TRUE(load.ok) << load.error;
  ASSERT_EQ(c.width, BmpHeader.biWidth);
  ASSERT_EQ(c.height, BmpHeader.biHeight);
  bool anyTransparent = false;
  // Collects the colours of the opaque pixels while they are compared, so that the background can
  // be looked up among them afterwards.
  std::set<uint32_t> opaque;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const uint8_t* e = expected.at(x, y);
      const Pixel got = Raster[y][x];
      // Alpha 127 and below counts as transparent, 128 and above as opaque. A transparent pixel
      // must hold the background whatever colour the file gives it, and an opaque one must keep
      // its colour with no blending.
      if (e[3] < 128) {
        anyTransparent = true;
        ASSERT_EQ(load.background, got) << x << "," << y;
      } else {
        ASSERT_EQ(Rgb(e[0], e[1], e[2]), got) << x << "," << y;
        opaque.insert(PixelKey(got));
      }
    }
  }
  EXPECT_EQ(anyTransparent, load.transparent);
  EXPECT_EQ(anyTransparent, FixedBackground.fixed);
  if (anyTransparent) {
    // If an opaque pixel shared the background's colour, the two could not be told apart in
    // Raster, which holds no alpha.
    EXPECT_EQ(0u, opaque.count(PixelKey(load.background))) << "the background is an opaque colour";
  } else {
    // With nothing transparent the background is the top-left pixel, and so it is a colour of the
    // picture itself.
    EXPECT_EQ(Raster[0][0], load.background);
  }
}

constexpr int kGrey = PNG_COLOR_TYPE_GRAY, kRgb = PNG_COLOR_TYPE_RGB,
              kPalette = PNG_COLOR_TYPE_PALETTE, kGreyAlpha = PNG_COLOR_TYPE_GRAY_ALPHA,
              kRgba = PNG_COLOR_TYPE_RGB_ALPHA;

// A width of 19 makes rows of 1, 2 and 4 bits end inside a byte: 19 bits fill two bytes and three
// bits of a third. The interlaced 19x13 pictures have pixels in each of the seven passes, while
// the interlaced single pixel leaves the passes after the first empty. The 2048 case fills the
// Raster's width.
INSTANTIATE_TEST_SUITE_P(
    EveryColourTypeAndDepth, PngPixels,
    testing::Values(PngCase{"Grey1", kGrey, 1, false, Trns::None, 19, 7},
                    PngCase{"Grey2", kGrey, 2, false, Trns::None, 19, 7},
                    PngCase{"Grey4", kGrey, 4, false, Trns::None, 19, 7},
                    PngCase{"Grey8", kGrey, 8, false, Trns::None, 19, 7},
                    PngCase{"Grey16", kGrey, 16, false, Trns::None, 19, 7},
                    PngCase{"Rgb8", kRgb, 8, false, Trns::None, 19, 7},
                    PngCase{"Rgb16", kRgb, 16, false, Trns::None, 19, 7},
                    PngCase{"Palette1", kPalette, 1, false, Trns::None, 19, 7},
                    PngCase{"Palette2", kPalette, 2, false, Trns::None, 19, 7},
                    PngCase{"Palette4", kPalette, 4, false, Trns::None, 19, 7},
                    PngCase{"Palette8", kPalette, 8, false, Trns::None, 19, 7},
                    PngCase{"GreyAlpha8", kGreyAlpha, 8, false, Trns::None, 19, 7},
                    PngCase{"GreyAlpha16", kGreyAlpha, 16, false, Trns::None, 19, 7},
                    PngCase{"Rgba8", kRgba, 8, false, Trns::None, 19, 7},
                    PngCase{"Rgba16", kRgba, 16, false, Trns::None, 19, 7},
                    PngCase{"Grey8TransparentColour", kGrey, 8, false, Trns::Colour, 19, 7},
                    PngCase{"Grey2TransparentColour", kGrey, 2, false, Trns::Colour, 19, 7},
                    PngCase{"Rgb16TransparentColour", kRgb, 16, false, Trns::Colour, 19, 7},
                    PngCase{"Palette4WithAlpha", kPalette, 4, false, Trns::Palette, 19, 7},
                    PngCase{"InterlacedPalette2", kPalette, 2, true, Trns::None, 19, 13},
                    PngCase{"InterlacedRgb16", kRgb, 16, true, Trns::None, 19, 13},
                    PngCase{"InterlacedRgba8", kRgba, 8, true, Trns::None, 19, 13},
                    PngCase{"InterlacedGrey1TransparentColour", kGrey, 1, true, Trns::Colour, 9,
                            11},
                    PngCase{"OnePixel", kRgb, 8, false, Trns::None, 1, 1},
                    PngCase{"OnePixelInterlaced", kRgba, 16, true, Trns::None, 1, 1},
                    PngCase{"FullWidth", kRgb, 8, false, Trns::None, 2048, 3}),
    [](const testing::TestParamInfo<PngCase>& param) { return std::string(param.param.name); });

// ---- load and shrink equal to the dialogue's on the same pixels as a BMP ----

struct ShrinkCase {
  const char* name;
  // The bit depth is missing because the test sets it to 8 throughout.
  int colourType;
  bool interlaced;
  int width, height;
};

class PngLikeDialogue : public testing::TestWithParam<ShrinkCase> {};

// Loads one PNG through the reader and the same pixels, saved as a BMP, through the dialogue's
// stages, then compares raster and header at shrinks 1, 2, 4 and 8. The dialogue thus serves as
// the reference for which pixels a shrink keeps.
TEST_P(PngLikeDialogue, SameRasterAndHeaderForEveryShrink) {
  const ShrinkCase& c = GetParam();
  const std::vector<uint8_t> file = EncodePng(
      MakePng(PngCase{c.name, c.colourType, 8, c.interlaced, Trns::None, c.width, c.height}, 5));
  for (int32_t f : {1, 2, 4, 8}) {
    // A shrink that would leave no column or no row is passed over. The 3x2 picture gives 1x1 at
    // shrink 2 and is skipped at 4 and 8, where the division gives 0.
    if (c.width / f == 0 || c.height / f == 0) continue;
    SCOPED_TRACE("shrink " + std::to_string(f));
    const Loaded reader = ReaderLoad(file, f);
    ASSERT_TRUE(reader.ok) << reader.error;
    // The same pixels as the reader found them, opaque or given the background, as a BMP.
    const RgbaPicture plain = ReadPngPlainly(file);
    // Loaded again at the same shrink to learn the background the reader chose, since a BMP has no
    // transparency and needs that colour written into its pixels.
    const PictureLoad load = LoadPictureBytes(file.data(), file.size(), f);
    TestPicture picture(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const uint8_t* e = plain.at(x, y);
        // The same threshold as in the reader's own test: alpha 127 takes the background and 128
        // keeps the file's colour.
        picture.at(x, y) = e[3] < 128 ? load.background : Rgb(e[0], e[1], e[2]);
      }
    const Loaded dialogue = DialogueLoad(EncodeBmp(picture), f);
    ASSERT_TRUE(dialogue.ok) << dialogue.error;
    // An empty text means the two agree; otherwise the comparison prints the difference that was
    // found.
    EXPECT_EQ("", FirstDifference(dialogue, reader));
    EXPECT_TRUE(SameHeader(dialogue.header, reader.header));
  }
}

// Most sizes do not divide evenly, so the rounding of the shrink is tested too: 37x23 becomes
// 18x11, 9x5 and 4x2. The 16x16 picture is the even case, and the two types with alpha bring in
// transparent pixels.
INSTANTIATE_TEST_SUITE_P(Pictures, PngLikeDialogue,
                         testing::Values(ShrinkCase{"Rgb", kRgb, false, 37, 23},
                                         ShrinkCase{"Tiny", kRgb, false, 3, 2},
                                         ShrinkCase{"RgbInterlaced", kRgb, true, 37, 23},
                                         ShrinkCase{"Palette", kPalette, false, 30, 17},
                                         ShrinkCase{"RgbaInterlaced", kRgba, true, 29, 31},
                                         ShrinkCase{"GreyAlpha", kGreyAlpha, false, 16, 16},
                                         ShrinkCase{"FullWidth", kRgb, false, 2048, 9}),
                         [](const testing::TestParamInfo<ShrinkCase>& param) {
                           return std::string(param.param.name);
                         });

// A PNG larger than the Raster, read row by row with only the shrink's pixels kept: the same
// picture as the BMP reader gives for the same pixels.
TEST(PngReader, ShrinksALargePictureAsTheBmpReaderDoes) {
  // The width is one column more than twice 2048, so shrink 2 gives exactly 2048 and leaves a
  // column over, while shrink 1 cannot fit.
  const int width = 4097, height = 2100;
  // A formula instead of random samples lets the PNG be written row by row and the BMP be filled
  // separately with the same colours. The casts wrap modulo 256. Neighbouring columns differ by 7
  // in red and neighbouring rows by 3 in blue, so a pixel taken from the wrong column or row shows
  // up.
  auto colour = [](int x, int y) {
    return Rgb(static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(x >> 4),
               static_cast<uint8_t>(y * 3));
  };
  const std::vector<uint8_t> png = EncodeRgbPngByRows(width, height, [&](int y, uint8_t* rgb) {
    for (int x = 0; x < width; ++x) {
      const Pixel p = colour(x, y);
      rgb[3 * x] = p.red;
      rgb[3 * x + 1] = p.green;
      rgb[3 * x + 2] = p.blue;
    }
  });
  TestPicture picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.at(x, y) = colour(x, y);
  const std::vector<uint8_t> bmp = EncodeBmp(picture);
  for (int32_t f : {2, 4}) {
    SCOPED_TRACE("shrink " + std::to_string(f));
    const Loaded fromPng = ReaderLoad(png, f);
    const Loaded fromBmp = ReaderLoad(bmp, f);
    ASSERT_TRUE(fromPng.ok) << fromPng.error;
    ASSERT_TRUE(fromBmp.ok) << fromBmp.error;
    EXPECT_EQ(width / f, fromPng.header.biWidth);
    EXPECT_EQ(height / f, fromPng.header.biHeight);
    EXPECT_EQ("", FirstDifference(fromBmp, fromPng));
  }
  // At shrink 1 the picture is 4097 wide and must be refused. The message has to give both the
  // real size and 2x, the smallest shrink that fits.
  const Loaded refused = ReaderLoad(png, 1);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(std::string::npos, refused.error.find("4097x2100")) << refused.error;
  EXPECT_NE(std::string::npos, refused.error.find("zmenšením 2x")) << refused.error;
}

// The CRC of PNG chunks (ISO 3309), bit by bit.
uint32_t ChunkCrc(const uint8_t* bytes, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    // Subtracting the lowest bit from zero gives all ones when the bit is set and zero when it is
    // not, so the polynomial is mixed in for a set bit without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return crc ^ 0xFFFFFFFFu;
}

// A header of any size the format allows is read; the picture is refused with its size.
TEST(PngReader, RefusesAHugePictureByItsHeader) {
  std::vector<uint8_t> png = EncodePng(MakePng(PngCase{"", kRgb, 8, false, Trns::None, 4, 4}, 1));
  // IHDR width 3,000,000 and height 20, with the chunk's CRC made anew.
  const uint8_t size[8] = {0x00, 0x2D, 0xC6, 0xC0, 0, 0, 0, 20};
  // The signature takes bytes 0 to 7, the chunk's length 8 to 11 and its type 12 to 15, so the
  // width starts at 16 and the height at 20.
  std::memcpy(&png[16], size, 8);
  // The CRC covers the type and the 13 data bytes, 17 in all from offset 12, and is stored after
  // them at 29 with the highest byte first. With the old CRC the header would count as damaged and
  // the size check would not be what refuses the picture.
  const uint32_t crc = ChunkCrc(&png[12], 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  const PictureProbe probe = ProbePicture(png.data(), png.size());
  ASSERT_TRUE(probe.ok) << probe.error;
  EXPECT_EQ(3000000, probe.width);
  ResetPicture();
  // Even the largest shrink used here leaves 3000000 / 8 = 375000 columns, far more than 2048. The
  // smallest usable shrink is therefore reported as 0, meaning that none fits.
  const PictureLoad load = LoadPictureBytes(png.data(), png.size(), 8);
  EXPECT_FALSE(load.ok);
  EXPECT_EQ(0, load.smallestShrink);
  EXPECT_NE(std::string::npos, load.error.find("3000000x20")) << load.error;
}

// A transparent picture wider than the Raster: the shrink's columns come from beyond 2048, and
// the result is the BMP reader's on the same pixels with the background put in.
TEST(PngReader, ShrinksAWideTransparentPictureAsTheBmpReaderDoes) {
  const PngCase wide{"", kRgba, 8, false, Trns::None, 4097, 9};
  const std::vector<uint8_t> png = EncodePng(MakePng(wide, 21));
  const RgbaPicture plain = ReadPngPlainly(png);
  for (int32_t f : {2, 4}) {
    SCOPED_TRACE("shrink " + std::to_string(f));
    const Loaded fromPng = ReaderLoad(png, f);
    ASSERT_TRUE(fromPng.ok) << fromPng.error;
    // With this many random alphas around the threshold some pixels are transparent, so the reader
    // must have fixed a background. A fatal check is used because the BMP below is built from that
    // colour.
    ASSERT_TRUE(FixedBackground.fixed);
    // Copied before the BMP is loaded, because FixedBackground is a global that belongs to the
    // latest load.
    const Pixel background = FixedBackground.colour;
    TestPicture picture(wide.width, wide.height);
    for (int y = 0; y < wide.height; ++y)
      for (int x = 0; x < wide.width; ++x) {
        const uint8_t* e = plain.at(x, y);
        picture.at(x, y) = e[3] < 128 ? background : Rgb(e[0], e[1], e[2]);
      }
    const Loaded fromBmp = ReaderLoad(EncodeBmp(picture), f);
    ASSERT_TRUE(fromBmp.ok) << fromBmp.error;
    EXPECT_EQ("", FirstDifference(fromBmp, fromPng));
    // No opaque pixel of the shrunk picture has the background's colour.
    for (int y = 0; y < wide.height / f; ++y)
      for (int x = 0; x < wide.width / f; ++x) {
        // The shrink keeps the last column and the first row of each f by f block: at f = 4,
        // output pixel (1, 1) comes from column 7 of row 4. At f = 2, output column 1024 already
        // comes from source column 2049.
        const uint8_t* e = plain.at(std::min(x * f + f - 1, wide.width - 1), y * f);
        if (e[3] >= 128) {
          ASSERT_NE(background, Rgb(e[0], e[1], e[2]));
        }
      }
  }
}

// ---- damaged files ----

std::vector<uint8_t> SmallPng() {
  // Small on purpose, since the truncation tests load the file once for nearly each of its
  // lengths. The fixed seed keeps the chunk offsets the same from call to call.
  return EncodePng(MakePng(PngCase{"", kRgb, 8, false, Trns::None, 9, 5}, 3));
}

// Offset of the first chunk of `type`.
size_t ChunkAt(const std::vector<uint8_t>& png, const char* type) {
  // The walk starts behind the 8-byte signature. The condition makes sure that a length and a type
  // can still be read at this offset.
  for (size_t at = 8; at + 8 <= png.size();) {
    const uint32_t length =
        static_cast<uint32_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    // The offset returned is that of the length field, so callers find the type 4 bytes further on
    // and the data 8 bytes further on.
    if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
    // Besides its data a chunk has 4 bytes each of length, type and CRC. IHDR at 8 with 13 data
    // bytes thus puts the next chunk at 33.
    at += 12 + length;
  }
  throw std::runtime_error("no such chunk");
}

TEST(PngReader, EveryTruncationIsRefusedWithOneLine) {
  const std::vector<uint8_t> png = SmallPng();
  // Covers the empty input and stops one byte before the whole file, so even a missing last byte
  // must be refused.
  for (size_t size = 0; size < png.size(); ++size) {
    ResetPicture();
    const PictureLoad load = LoadPictureBytes(png.data(), size, 1);
    ASSERT_FALSE(load.ok) << size;
    ASSERT_FALSE(load.error.empty()) << size;
    ASSERT_EQ(std::string::npos, load.error.find('\n')) << size;
  }
  std::vector<uint8_t> cut(png.begin(), png.begin() + png.size() / 2);
  ResetPicture();
  const PictureLoad load = LoadPictureBytes(cut.data(), cut.size(), 1);
  // Half a file must be called cut short ("zkrácený"), and not merely be refused in some other
  // words.
  EXPECT_NE(std::string::npos, load.error.find("zkrácený")) << load.error;
  // A refused load must not leave a fixed background behind for a later stage to pick up.
  EXPECT_FALSE(FixedBackground.fixed);
}

// A front end whose own decoder refused a PNG tells a cut from the structure alone in the
// converter's words: for every prefix that libpng calls cut short, the same text, and none for
// the whole file.
TEST(PngReader, CutShortIsToldWithoutDecoding) {
  const std::vector<uint8_t> png = SmallPng();
  // Starts behind the signature: shorter prefixes cannot yet be recognised as PNG.
  for (size_t size = 8; size < png.size(); ++size) {
    ResetPicture();
    const PictureLoad load = LoadPictureBytes(png.data(), size, 1);
    // Prefixes refused in other words are passed over; the two texts have to agree where the
    // loader itself speaks of a cut.
    if (load.error.find("zkrácený") == std::string::npos) continue;
    ASSERT_EQ(load.error, CutShortFault(png.data(), size)) << size;
  }
  // The byte count in the message is the length of the data at hand, not the length the file
  // should have had.
  EXPECT_EQ("Soubor PNG je zkrácený: data končí po " + std::to_string(png.size() - 1) + " bajtech",
            CutShortFault(png.data(), png.size() - 1));
  EXPECT_EQ("", CutShortFault(png.data(), png.size()));
}

TEST(PngReader, DamagedChunksAreRefused) {
  const std::vector<uint8_t> png = SmallPng();
  struct Damage {
    const char* name;
    size_t offset;
  };
  const size_t idat = ChunkAt(png, "IDAT");
  const size_t ihdr = ChunkAt(png, "IHDR");
  // The offsets build on ChunkAt returning the length field. IHDR data byte 9 is the colour type.
  // The IDAT CRC follows the data, whose length fits in the two low bytes for a 9x5 picture.
  // Changing byte 1 of the IDAT length adds 0x5A0000, so the chunk claims to reach far beyond the
  // file.
  for (const Damage& d : {Damage{"IHDR data", ihdr + 8 + 9}, Damage{"IDAT data", idat + 8 + 3},
                          Damage{"IDAT CRC", idat + 8 + (png[idat + 3] | png[idat + 2] << 8)},
                          Damage{"IDAT length", idat + 1}}) {
    SCOPED_TRACE(d.name);
    std::vector<uint8_t> bad = png;
    // XOR with a nonzero value is certain to change the byte, whatever it held.
    bad[d.offset] ^= 0x5A;
    ResetPicture();
    const PictureLoad load = LoadPictureBytes(bad.data(), bad.size(), 1);
    EXPECT_FALSE(load.ok);
    EXPECT_NE(std::string::npos, load.error.find("PNG")) << load.error;
    EXPECT_EQ(std::string::npos, load.error.find('\n'));
  }
}

// ---- transparency through the stages ----

// An RGBA picture from characters: r red, w white, b blue at alpha 128 (opaque), t red at
// alpha 0 and u white at alpha 127 (both transparent).
std::vector<uint8_t> TransparentPicture(const std::vector<std::string>& rows) {
  PngPicture p;
  // The first row sets the width, so there must be at least one row and the others must be as long
  // as it is.
  p.width = static_cast<int>(rows[0].size());
  p.height = static_cast<int>(rows.size());
  p.colourType = kRgba;
  for (const std::string& row : rows) {
    for (char c : row) {
      std::vector<uint16_t> rgba;
      switch (c) {
        case 'r': rgba = {255, 0, 0, 255}; break;
        case 'w': rgba = {255, 255, 255, 255}; break;
        case 'b': rgba = {0, 0, 255, 128}; break;
        case 't': rgba = {255, 0, 0, 0}; break;
        // Stands for u, but any character not listed above also becomes transparent white.
        default: rgba = {255, 255, 255, 127}; break;
      }
      p.samples.insert(p.samples.end(), rgba.begin(), rgba.end());
    }
  }
  return EncodePng(p);
}

// The top-left pixel is opaque red, the only red one: it is counted and stitched, and the
// transparent pixels (a red one among them) are neither.
TEST(PngTransparency, EveryOpaquePixelIsStitchedTheTopLeftOneIncluded) {
  // Takes one picture through loading, counting, colour reduction and stitching in that order, as
  // the stages hand on their results through globals.
  const std::vector<uint8_t> file = TransparentPicture({
      "rttuuwww",
      "tttuuwww",
      "ttbbbuut",
      "ttbbbuut",
      "uuuuuttt",
  });
  SetStitchOptions(StitchOptions{});
  ResetPicture();
  const PictureLoad load = LoadPictureBytes(file.data(), file.size(), 1);
  ASSERT_TRUE(load.ok) << load.error;
  EXPECT_TRUE(load.transparent);
  EXPECT_EQ(Rgb(255, 0, 0), Raster[0][0]);
  // The transparent pixels carry red and white in the file, and both are also opaque colours here,
  // so neither may serve as background.
  EXPECT_NE(Rgb(255, 255, 255), load.background);
  EXPECT_NE(Rgb(255, 0, 0), load.background);
  ScriptedTerminal terminal;
  UseTerminal(&terminal);
  CountColours();
  EXPECT_NE(std::string::npos, terminal.transcript().find("(průhledné body jsou pozadí)"));
  // One red pixel, three white ones in each of the first two rows and three blue ones in each of
  // the next two: 13 of the 40 pixels are counted.
  EXPECT_EQ(1 + 6 + 6, pointCount);
  ASSERT_EQ(3, colourCount);
  // Ascending by count: red once, then white and blue six times each in order of appearance.
  EXPECT_EQ(255, ColourCensus[0].red);
  EXPECT_EQ(0, ColourCensus[0].green);
  EXPECT_EQ(1, ColourCensus[0].count);
  ReduceColours();
  // The terminal is a local object, so the global pointer to it is taken back before the test
  // ends.
  UseTerminal(nullptr);
  const StageResult stitched = RunStitchStage(GenerateStitches);
  EXPECT_FALSE(stitched.ended);
  EXPECT_TRUE(stitched.rasterClear);
  // One colour-list line per needle colour, red first.
  EXPECT_EQ(3, static_cast<int>(
                   std::count(stitched.colourList.begin(), stitched.colourList.end(), '\n')));
  EXPECT_FALSE(stitched.records.empty());
}

TEST(PngTransparency, NothingOpaqueEndsTheRunWithItsOwnMessage) {
  const std::vector<uint8_t> file = TransparentPicture({"ttu", "utt"});
  ResetPicture();
  const PictureLoad load = LoadPictureBytes(file.data(), file.size(), 1);
  // The load itself succeeds; that nothing can be stitched is found out by the census, which
  // returns its own error.
  ASSERT_TRUE(load.ok) << load.error;
  ScriptedTerminal terminal;
  UseTerminal(&terminal);
  const CensusResult census = CountColours();
  EXPECT_FALSE(census.ok);
  EXPECT_EQ(std::string("V obrázku není žádný neprůhledný bod!"), census.error.c_str());
  UseTerminal(nullptr);
}

// Shade reduction leaves the background alone, and no reduced colour meets it.
TEST(PngTransparency, ShadeReductionKeepsTheBackgroundApart) {
  // Red and blue are the opaque colours here. White appears in transparent pixels only, which
  // leaves it free to be the background.
  const std::vector<uint8_t> file = TransparentPicture({"rtbu", "bbtr"});
  ResetPicture();
  const PictureLoad load = LoadPictureBytes(file.data(), file.size(), 1);
  ASSERT_TRUE(load.ok) << load.error;
  EXPECT_EQ(Rgb(255, 255, 255), load.background);  // no opaque pixel is white
  ScriptedTerminal terminal;
  UseTerminal(&terminal);
  ReduceShades();
  UseTerminal(nullptr);
  // Opaque 255 comes down to 224, while the transparent places checked below still hold the
  // background's white, so the reduction must have passed over them.
  EXPECT_EQ(Rgb(224, 0, 0), Raster[0][0]);
  EXPECT_EQ(load.background, Raster[0][1]);
  EXPECT_EQ(Rgb(0, 0, 224), Raster[0][2]);
  EXPECT_EQ(load.background, Raster[0][3]);
  EXPECT_EQ(load.background, Raster[1][2]);
}

TEST(PngTransparency, AnAlphaChannelWithoutTransparentPixelsKeepsTheTopLeftBackground) {
  // The blue pixels have alpha 128, the lowest opaque value, so the picture has an alpha channel
  // but nothing transparent. The background then stays unfixed and follows the top-left pixel.
  const std::vector<uint8_t> file = TransparentPicture({"wwb", "wrw"});
  ResetPicture();
  const PictureLoad load = LoadPictureBytes(file.data(), file.size(), 1);
  ASSERT_TRUE(load.ok) << load.error;
  EXPECT_FALSE(load.transparent);
  EXPECT_FALSE(FixedBackground.fixed);
  EXPECT_EQ(Rgb(255, 255, 255), load.background);
  EXPECT_EQ(Raster[0][0], BackgroundColour());
}

}  // namespace

#endif  // NITOVKA_HAVE_LIBPNG
