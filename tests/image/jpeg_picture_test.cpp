// JPEG through the picture reader, against libjpeg's own plain reading and against the
// dialogue's stages on the same pixels saved as a BMP.
#include <gtest/gtest.h>

#if defined(NITOVKA_HAVE_LIBJPEG)

#include <random>
#include <string>
#include <vector>

#include "image/picture_reader.h"
#include "image/raster.h"
#include "support/picture_files.h"
#include "support/picture_loads.h"

namespace {

// Smooth samples with some noise, so that the compressed values differ from pixel to pixel.
std::vector<uint8_t> Samples(int width, int height, int components, uint32_t seed) {
  // The same seed gives the same samples on each run. The sums wrap at 256 in the cast: x = 29
  // alone adds 261, which is stored as 5, so wide pictures also have sharp edges among the smooth
  // slopes.
  std::mt19937 random(seed);
  std::vector<uint8_t> samples(static_cast<size_t>(width) * height * components);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c)
        samples[(static_cast<size_t>(y) * width + x) * components + c] =
            static_cast<uint8_t>(x * 9 + y * 5 + c * 60 + random() % 16);
  return samples;
}

// The colour a decoded sample set stands for, by the reader's rules: CMYK without colour
// management, inverted when the file has Adobe's marker.
Pixel Expected(const uint8_t* s, int components, bool inverted) {
  if (components == 1) return Rgb(s[0], s[0], s[0]);
  if (components == 3) return Rgb(s[0], s[1], s[2]);
  // Gives the light an ink lets through: an inverted sample is that light already, a plain one is
  // the amount of ink, so 255 of plain ink leaves 0.
  auto light = [&](int i) { return inverted ? s[i] : 255 - s[i]; };
  // Ink and black each dim the light, so their shares multiply. Adding 127 before the division
  // rounds to the nearest value: 200 and 128 give 25727 / 255 = 100, and 255 with 255 stays 255.
  auto mix = [](int a, int b) { return static_cast<uint8_t>((a * b + 127) / 255); };
  return Rgb(mix(light(0), light(3)), mix(light(1), light(3)), mix(light(2), light(3)));
}

struct JpegCase {
  const char* name;
  int components;
  bool adobeMarker;
  bool progressive;
  int width, height;
  bool ycck = false;
};

class JpegPixels : public testing::TestWithParam<JpegCase> {};

// Decodes one file twice, by the plain reading and by the picture reader, and compares the results
// pixel by pixel. Both start from the same lossy bytes, so the match can be exact, with no
// tolerance for the compression.
TEST_P(JpegPixels, AreTheLibrarysPlainReading) {
  const JpegCase& c = GetParam();
  const std::vector<uint8_t> file =
      EncodeJpeg(c.width, c.height, c.components, Samples(c.width, c.height, c.components, 3), 90,
                 c.adobeMarker, c.progressive, c.ycck);
  int width = 0, height = 0, components = 0;
  const std::vector<uint8_t> plain = ReadJpegPlainly(file, width, height, components);
  // The count is the stride into the plain samples below and picks the rule in Expected, so a
  // mismatch has to stop the test here.
  ASSERT_EQ(c.components, components);
  const PictureProbe probe = ProbePicture(file.data(), file.size());
  ASSERT_TRUE(probe.ok) << probe.error;
  EXPECT_EQ(PictureFormat::Jpeg, probe.format);
  EXPECT_EQ(c.width, probe.width);
  EXPECT_EQ(c.height, probe.height);
  // Raster and BmpHeader are shared by all tests, so the picture is reset before each load and the
  // checks don't rest on what an earlier case left.
  ResetPicture();
  const PictureLoad load = LoadPictureBytes(file.data(), file.size(), 1);
  ASSERT_TRUE(load.ok) << load.error;
  EXPECT_FALSE(load.transparent);
  ASSERT_EQ(c.width, BmpHeader.biWidth);
  ASSERT_EQ(c.height, BmpHeader.biHeight);
  // The rows run from the top in both readings. A four-component file counts as inverted if it has
  // the marker or is YCCK; only "CmykPlain" takes the other branch.
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      ASSERT_EQ(Expected(&plain[(static_cast<size_t>(y) * width + x) * components], components,
                         c.components == 4 && (c.adobeMarker || c.ycck)),
                Raster[y][x])
          << x << "," << y;
}

// A size of 21 x 13 is no multiple of the 8 x 8 JPEG block, leaving 5 columns and 5 rows in partly
// filled blocks at the right and bottom edges.
INSTANTIATE_TEST_SUITE_P(ColourSpaces, JpegPixels,
                         testing::Values(JpegCase{"Grey", 1, false, false, 21, 13},
                                         JpegCase{"Rgb", 3, false, false, 21, 13},
                                         JpegCase{"RgbProgressive", 3, false, true, 21, 13},
                                         JpegCase{"CmykAdobeInverted", 4, true, false, 21, 13},
                                         JpegCase{"CmykPlain", 4, false, false, 21, 13},
                                         JpegCase{"CmykAsYcck", 4, true, false, 21, 13, true},
                                         JpegCase{"OnePixel", 3, false, false, 1, 1},
                                         JpegCase{"FullWidth", 3, false, false, 2048, 4}),
                         [](const testing::TestParamInfo<JpegCase>& param) {
                           return std::string(param.param.name);
                         });

// Pure colours in inverted CMYK, as Adobe's programs store them.
TEST(JpegReader, AdobeCmykIsInverted) {
  const int width = 16, height = 16;
  std::vector<uint8_t> samples;
  for (int i = 0; i < width * height; ++i) {
    // The colour changes at column 8, on a block border, so each 8 x 8 block is flat and quality
    // 100 keeps its values nearly exact.
    const bool left = i % width < 8;
    // Left: cyan ink alone; right: no ink at all (white). Inverted: 0 is full ink.
    for (uint8_t v :
         {static_cast<uint8_t>(left ? 0 : 255), uint8_t{255}, uint8_t{255}, uint8_t{255}})
      samples.push_back(v);
  }
  const std::vector<uint8_t> file = EncodeJpeg(width, height, 4, samples, 100, true);
  ResetPicture();
  const PictureLoad load = LoadPictureBytes(file.data(), file.size(), 1);
  ASSERT_TRUE(load.ok) << load.error;
  // Columns 2 and 13 lie well inside the two halves. The limits leave 4 levels for the rounding of
  // the lossy coding.
  const Pixel cyan = Raster[8][2], white = Raster[8][13];
  EXPECT_LE(cyan.red, 4);
  EXPECT_GE(cyan.green, 251);
  EXPECT_GE(cyan.blue, 251);
  EXPECT_GE(white.red, 251);
  EXPECT_GE(white.green, 251);
  EXPECT_GE(white.blue, 251);
}

// The JPEG is decoded plainly and those pixels are saved as a BMP, so both paths start from
// identical colours and any difference comes from loading or shrinking, not from the compression.
TEST(JpegReader, LoadAndShrinkAreTheDialoguesOnTheSamePixels) {
  const int width = 45, height = 27;
  const std::vector<uint8_t> file = EncodeJpeg(width, height, 3, Samples(width, height, 3, 9));
  int w = 0, h = 0, components = 0;
  const std::vector<uint8_t> plain = ReadJpegPlainly(file, w, h, components);
  TestPicture picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* s = &plain[(static_cast<size_t>(y) * width + x) * 3];
      picture.at(x, y) = Rgb(s[0], s[1], s[2]);
    }
  const std::vector<uint8_t> bmp = EncodeBmp(picture);
  // Neither 45 nor 27 divides by 2, 4 or 8, so each real shrink meets a remainder: by 8 they leave
  // 5 columns and 3 rows.
  for (int32_t f : {1, 2, 4, 8}) {
    SCOPED_TRACE("shrink " + std::to_string(f));
    const Loaded reader = ReaderLoad(file, f);
    const Loaded dialogue = DialogueLoad(bmp, f);
    ASSERT_TRUE(reader.ok) << reader.error;
    ASSERT_TRUE(dialogue.ok) << dialogue.error;
    EXPECT_EQ("", FirstDifference(dialogue, reader));
    EXPECT_TRUE(SameHeader(dialogue.header, reader.header));
  }
}

TEST(JpegReader, DamagedAndTruncatedFilesAreRefusedWithOneLine) {
  const std::vector<uint8_t> file = EncodeJpeg(24, 16, 3, Samples(24, 16, 3, 4));
  // Tries each proper prefix, from no bytes at all to the file without its last byte, which cuts
  // the end marker in half.
  for (size_t size = 0; size < file.size(); ++size) {
    ResetPicture();
    const PictureLoad load = LoadPictureBytes(file.data(), size, 1);
    ASSERT_FALSE(load.ok) << size;
    ASSERT_FALSE(load.error.empty()) << size;
    ASSERT_EQ(std::string::npos, load.error.find('\n')) << size;
  }
  ResetPicture();
  const PictureLoad cut = LoadPictureBytes(file.data(), file.size() - 40, 1);
  EXPECT_NE(std::string::npos, cut.error.find("zkrácený")) << cut.error;
  // Told from the structure alone, as a front end with another decoder needs it.
  EXPECT_EQ(cut.error, CutShortFault(file.data(), file.size() - 40));
  // The complete file must give no fault, or the structural check would turn good pictures away.
  EXPECT_EQ("", CutShortFault(file.data(), file.size()));
  // A byte of the entropy-coded data replaced by a marker.
  std::vector<uint8_t> bad = file;
  // The sizes are unsigned, so a file shorter than 30 bytes would make the index below wrap round.
  ASSERT_GT(bad.size(), 100u);
  // In entropy-coded data a literal 0xFF is followed by 0x00; 0xFF 0xD5 is instead the restart
  // marker RST5. The length and the end marker stay as they were, so this is damage inside the
  // data and not a cut.
  bad.at(bad.size() - 30) = 0xFF;
  bad.at(bad.size() - 29) = 0xD0 + 5;
  ResetPicture();
  const PictureLoad damaged = LoadPictureBytes(bad.data(), bad.size(), 1);
  EXPECT_FALSE(damaged.ok);
  EXPECT_NE(std::string::npos, damaged.error.find("JPEG")) << damaged.error;
}

}  // namespace

#endif  // NITOVKA_HAVE_LIBJPEG
