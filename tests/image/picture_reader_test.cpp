/*
 * Checks that the picture reader gives the same result as the dialogue's own loading stages and
 * that it refuses the same damaged files. The comparisons load one byte buffer through
 * DialogueLoad and ReaderLoad and compare raster and header for each shrink that leaves at least
 * one pixel. Other tests call LoadPictureBytes directly after ResetPicture, since the result lands
 * in the global Raster and BmpHeader. They cover size limits, recognition of formats by content
 * and a picture wider than the Raster.
 */
#include "image/picture_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "image/raster.h"
#include "support/bmp_builder.h"
#include "support/picture_loads.h"

namespace {

// ---- BMP: the reader leaves what the dialogue's stages leave, on every file they accept ----

struct BmpCase {
  const char* name;
  int width, height;
  BmpOptions options;
  int droppedRows;  // rows missing at the end of the file (cut at a row boundary)
};

class BmpLikeDialogue : public testing::TestWithParam<BmpCase> {};

TEST_P(BmpLikeDialogue, SameRasterAndHeaderForEveryShrink) {
  const BmpCase& c = GetParam();
  std::vector<uint8_t> bmp = EncodeBmp(Noise(c.width, c.height, 7), c.options);
  // Whole rows are removed, so the file ends at a row boundary. At width 19 a row is 57 bytes
  // padded to 60, and five dropped rows take 300 bytes off the end. Both loaders must accept such
  // a file.
  bmp.resize(bmp.size() - static_cast<size_t>(c.droppedRows) * RowLength(c.width));
  for (int32_t f : {1, 2, 4, 8}) {
    // A shrink that leaves no column or no row is skipped, as there would be nothing to compare.
    // For 3 x 2, factors 1 and 2 run, while 3 / 4 is already zero.
    if (c.width / f == 0 || c.height / f == 0) continue;
    SCOPED_TRACE("shrink " + std::to_string(f));
    const Loaded dialogue = DialogueLoad(bmp, f);
    const Loaded reader = ReaderLoad(bmp, f);
    ASSERT_TRUE(dialogue.ok) << dialogue.error;
    ASSERT_TRUE(reader.ok) << reader.error;
    EXPECT_EQ("", FirstDifference(dialogue, reader));
    EXPECT_TRUE(SameHeader(dialogue.header, reader.header));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BmpLikeDialogue,
    testing::Values(BmpCase{"OnePixel", 1, 1, {}, 0}, BmpCase{"ThreeByTwo", 3, 2, {}, 0},
                    BmpCase{"TenByFive", 10, 5, {}, 0}, BmpCase{"Odd", 37, 23, {}, 0},
                    BmpCase{"TopDown", 37, 23, {true, 54, 0}, 0},
                    BmpCase{"RowsAtOffBits", 13, 11, {false, 90, 0}, 0},
                    BmpCase{"PaddingBytesKept", 13, 11, {false, 54, 0xAB}, 0},
                    BmpCase{"CutAtRowBoundary", 19, 17, {}, 5},
                    BmpCase{"TopDownCutAtRowBoundary", 19, 17, {true, 54, 0}, 6},
                    BmpCase{"FullWidth", 2048, 9, {}, 0}, BmpCase{"FullHeight", 3, 2048, {}, 0}),
    [](const testing::TestParamInfo<BmpCase>& param) { return std::string(param.param.name); });

TEST(BmpReader, RefusesWhatTheDialogueRefuses) {
  std::vector<uint8_t> good = EncodeBmp(Noise(5, 4, 3));
  struct Damage {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Damage> cases;
  cases.push_back({"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 40)});
  // Changes one byte in a fresh copy, so the damages do not add up. The offsets follow the BMP
  // header: 14 is the info header's size, 18 the width, 28 the bits per pixel and 30 the
  // compression.
  auto withByte = [&](int offset, uint8_t value) {
    std::vector<uint8_t> bytes = good;
    bytes[offset] = value;
    return bytes;
  };
  cases.push_back({"32 bits", withByte(28, 32)});
  cases.push_back({"compressed", withByte(30, 1)});
  cases.push_back({"info header of 108 bytes", withByte(14, 108)});
  cases.push_back({"width 0", [&] {
                     auto b = withByte(18, 0);
                     b[19] = b[20] = b[21] = 0;
                     return b;
                   }()});
  // Each row of five pixels takes 16 bytes, so the last one keeps 13 of them. This is refused,
  // whereas a file missing whole rows is accepted in the test above.
  cases.push_back({"row cut short", std::vector<uint8_t>(good.begin(), good.end() - 3)});
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    const Loaded dialogue = DialogueLoad(d.bytes, 1);
    const Loaded reader = ReaderLoad(d.bytes, 1);
    EXPECT_FALSE(dialogue.ok);
    EXPECT_FALSE(reader.ok);
    EXPECT_FALSE(reader.error.empty());
    EXPECT_EQ(std::string::npos, reader.error.find('\n'));
  }
}

// ---- Sizes ----

struct SizeCase {
  int width, height, shrink;
  // A size fits when both sides divided by the shrink are at most 2048. 5000 / 2 = 2500 is too
  // much and 5000 / 4 = 1250 fits, so the answer is 4. 16392 / 8 = 2049 still misses by one, so
  // none fits.
  int smallest;           // 0: none fits
  const char* mentioned;  // in the message
};

class SizeRefusal : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeRefusal, GivesTheSizeAndTheShrinkThatFits) {
  const SizeCase& c = GetParam();
  // A BMP header alone is enough: the size is refused before any row is read.
  TestPicture one(1, 1);
  std::vector<uint8_t> bmp = EncodeBmp(one);
  BmpHeaderFields h{};
  // The header is decoded, changed and written back over the same bytes, so the fields other than
  // width and height stay valid and the size is the sole reason for refusal.
  DecodeBmpHeader(bmp.data(), h);
  h.biWidth = c.width;
  h.biHeight = c.height;
  EncodeBmpHeader(h, bmp.data());
  ResetPicture();
  const PictureLoad load = LoadPictureBytes(bmp.data(), bmp.size(), c.shrink);
  EXPECT_FALSE(load.ok);
  EXPECT_EQ(c.smallest, load.smallestShrink);
  EXPECT_NE(std::string::npos,
            load.error.find(std::to_string(c.width) + "x" + std::to_string(c.height)))
      << load.error;
  EXPECT_NE(std::string::npos, load.error.find(c.mentioned)) << load.error;
  // The probe reports the size of a picture that the load refuses, so a caller can learn the
  // dimensions first and then choose a shrink.
  const PictureProbe probe = ProbePicture(bmp.data(), bmp.size());
  EXPECT_TRUE(probe.ok);
  EXPECT_EQ(c.width, probe.width);
  EXPECT_EQ(c.height, probe.height);
}

INSTANTIATE_TEST_SUITE_P(Pictures, SizeRefusal,
                         testing::Values(SizeCase{2049, 10, 1, 2, "zmenšením 2x"},
                                         SizeCase{10, 5000, 2, 4, "zmenšením 4x"},
                                         SizeCase{16000, 16000, 4, 8, "zmenšením 8x"},
                                         SizeCase{16392, 100, 8, 0,
                                                  "nevejde se ani se zmenšením 8x"}));

TEST(PictureReader, RefusesAShrinkLargerThanThePicture) {
  // The width decides here: 3 / 4 leaves no column, although the height 9 / 4 would still leave
  // two rows.
  const std::vector<uint8_t> bmp = EncodeBmp(Noise(3, 9, 1));
  ResetPicture();
  const PictureLoad load = LoadPictureBytes(bmp.data(), bmp.size(), 4);
  EXPECT_FALSE(load.ok);
  EXPECT_NE(std::string::npos, load.error.find("malý")) << load.error;
}

TEST(PictureReader, TellsFormatsByContent) {
  const std::vector<uint8_t> bmp = EncodeBmp(Noise(2, 2, 1));
  EXPECT_EQ(PictureFormat::Bmp, SniffPictureFormat(bmp.data(), bmp.size()));
  const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0};
  EXPECT_EQ(PictureFormat::Png, SniffPictureFormat(png, sizeof png));
  const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0};
  EXPECT_EQ(PictureFormat::Jpeg, SniffPictureFormat(jpeg, sizeof jpeg));
  const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a'};
  EXPECT_EQ(PictureFormat::Unknown, SniffPictureFormat(gif, sizeof gif));
  // Seven bytes are one short of the eight-byte PNG signature, so a matching beginning is not
  // enough. The null pointer with length zero on the next line must be answered without reading
  // anything.
  EXPECT_EQ(PictureFormat::Unknown, SniffPictureFormat(png, 7));
  EXPECT_EQ(PictureFormat::Unknown, SniffPictureFormat(nullptr, 0));
  ResetPicture();
  const PictureLoad load = LoadPictureBytes(gif, sizeof gif, 1);
  EXPECT_FALSE(load.ok);
  EXPECT_NE(std::string::npos, load.error.find("BMP, PNG a JPEG")) << load.error;
}

// A BMP wider than the dialogue takes is shrunk into the Raster: the picture keeps the last
// column of each group in the top row of each group.
TEST(PictureReader, ShrinksAPictureWiderThanTheRaster) {
  // This is the widest picture that shrink 8 can take: 16391 / 8 = 2048, with seven columns
  // dropped, while one more column would give 2049. The height 17 gives two rows, made from old
  // rows 0 and 8.
  const int width = 8 * 2048 + 7, height = 17;
  TestPicture picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.at(x, y) =
          Rgb(static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(y));
  const std::vector<uint8_t> bmp = EncodeBmp(picture);
  ResetPicture();
  const PictureLoad load = LoadPictureBytes(bmp.data(), bmp.size(), 8);
  ASSERT_TRUE(load.ok) << load.error;
  EXPECT_EQ(2048, BmpHeader.biWidth);
  EXPECT_EQ(2, BmpHeader.biHeight);
  EXPECT_EQ(static_cast<uint32_t>(RowLength(2048) * 2), BmpHeader.biSizeImage);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2048; ++x) ASSERT_EQ(picture.at(8 * x + 7, 8 * y), Raster[y][x]);
}

}  // namespace
