/*
 * Tests the steps between loading a picture and counting its colours: shrinking, the header's size
 * fields, shade reduction and the preview file. The stages work on global state such as Raster,
 * BmpHeader and JobOptions, so a direct test fills that state first, calls one stage and then
 * compares the state and the texts caught by a ScriptedTerminal. Previews are compared byte for
 * byte with a file built by hand, and FailingFiles makes chosen file operations fail. The
 * PreviewRun tests drive whole program runs from typed answers and check the transcript and the
 * picture file left on disk.
 */
#include "image/picture_prep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/files_posix.h"
#include "run/console.h"
#include "run/job_options.h"
#include "run/run_files.h"
#include "support/bmp_builder.h"
#include "support/literal_reference.h"
#include "support/prep_fixture.h"
#include "support/run_helper.h"
#include "support/scripted_terminal.h"

namespace {

// Fills every byte of raster rows 0..rows-1 with noise, the bytes beyond the picture included.
void FillRowsWithNoise(int rows, std::mt19937& random) {
  // The distribution is over int because the standard library does not define
  // uniform_int_distribution for byte types, so each draw is narrowed afterwards. Two generators
  // with the same seed fill the rows with the same bytes, which the shrink test relies on.
  std::uniform_int_distribution<int> byte(0, 255);
  for (int y = 0; y < rows; ++y) {
    uint8_t* bytes = &Raster[y][0].blue;
    for (int i = 0; i < kRasterRowBytes; ++i) bytes[i] = static_cast<uint8_t>(byte(random));
  }
}

// Copies the first rows as raw bytes, the columns past the picture included, so that a stage can
// change the Raster while the copy stays. The Raster is read as one run of memory in which row y
// starts at y * kRasterRowBytes.
std::vector<uint8_t> RasterRows(int rows) {
  const uint8_t* bytes = &Raster[0][0].blue;
  return std::vector<uint8_t>(bytes, bytes + static_cast<size_t>(rows) * kRasterRowBytes);
}

// ---- shrinking ----

struct ShrinkCase {
  // f is the shrink factor and crossSize the factor from crosses to millimetres in the message.
  // For 10 x 5 with f 2 and crossSize 3, the new size is 10 / 2 = 5 by 5 / 2 = 2, and the message
  // gives 15x6 mm.
  int32_t width, height, f, crossSize;
  int32_t newWidth, newHeight;
  std::string sizeMessage;
};

class Shrink : public testing::TestWithParam<ShrinkCase> {};

// Runs two shrinks on equal noise, first the reference LiteralShrink and then ShrinkPicture. The
// reference's result has to be copied out before the second round refills the same global Raster.
// The size fields are set again for the second round because a shrink changes them.
TEST_P(Shrink, KeepsTheLastColumnOfEachGroup) {
  const ShrinkCase& c = GetParam();
  std::mt19937 random(c.width * 7 + c.f);
  ResetPicture();
  FillRowsWithNoise(c.height, random);
  BmpHeader.biWidth = c.width;
  BmpHeader.biHeight = c.height;
  LiteralShrink(c.f);
  const std::vector<uint8_t> expected = RasterRows(c.height);

  ResetPicture();
  // The seed is the one used above, for example 10 * 7 + 4 = 74, so the second shrink starts from
  // the same bytes as the first. Another seed would make the comparison of whole rows fail.
  std::mt19937 again(c.width * 7 + c.f);
  FillRowsWithNoise(c.height, again);
  // The shrink works in place, so the old pixels must be saved now for the check of single pixels
  // below.
  const std::vector<uint8_t> before = RasterRows(c.height);
  BmpHeader.biWidth = c.width;
  BmpHeader.biHeight = c.height;
  JobOptions = {};
  JobOptions.crossSize = c.crossSize;
  ScriptedTerminal terminal;
  UseTerminal(&terminal);
  ShrinkPicture(c.f);
  EXPECT_EQ(BmpHeader.biWidth, c.newWidth);
  EXPECT_EQ(BmpHeader.biHeight, c.newHeight);
  // Whole raster rows: the columns past the new width, which the previews carry as padding,
  // and the rows past the new height come out as the column-by-column copy leaves them.
  EXPECT_TRUE(RasterRows(c.height) == expected);
  for (int32_t y = 0; y < c.newHeight; ++y) {
    for (int32_t x = 0; x < c.newWidth; ++x) {
      const Pixel* old = reinterpret_cast<const Pixel*>(before.data() + y * kRasterRowBytes);
      // Only columns are sampled here: new row y is compared with old row y, while new column x
      // comes from the last column of its group. With f 2, new column 4 comes from old column 4 *
      // 2 + 1 = 9.
      ASSERT_EQ(Raster[y][x], old[x * c.f + c.f - 1]) << x << "," << y;
    }
  }
  EXPECT_EQ(terminal.transcript(), "Zmenšuji obrázek...\n" + c.sizeMessage + "\n");
  // This has to be an ASSERT, since the next two lines index the texts and would read past the end
  // if fewer were shown.
  ASSERT_EQ(terminal.shown().size(), 2u);
  EXPECT_EQ(terminal.shown()[0].colour, kColourStage);
  EXPECT_EQ(terminal.shown()[1].colour, kColourResult);
}

// The divisions round down, and several cases sit on that edge. 2047 / 8 gives 255 with seven
// columns left over, 15 / 8 gives 1, and 3 / 2 gives 1 in a picture so small that a single pixel
// remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, Shrink,
    testing::Values(
        // New column 0 is old column 3, new column 1 old column 7; 8 and 9 are dropped.
        ShrinkCase{10, 5, 4, 1, 2, 1, "Rozměry výšivky po zmenšení budou 2x1 mm."},
        ShrinkCase{10, 5, 2, 3, 5, 2, "Rozměry výšivky po zmenšení budou 15x6 mm."},
        ShrinkCase{400, 300, 4, 2, 100, 75, "Rozměry výšivky po zmenšení budou 200x150 mm."},
        ShrinkCase{2048, 2048, 8, 4, 256, 256, "Rozměry výšivky po zmenšení budou 1024x1024 mm."},
        ShrinkCase{2047, 9, 8, 1, 255, 1, "Rozměry výšivky po zmenšení budou 255x1 mm."},
        ShrinkCase{15, 15, 8, 1, 1, 1, "Rozměry výšivky po zmenšení budou 1x1 mm."},
        ShrinkCase{3, 2, 2, 2, 1, 1, "Rozměry výšivky po zmenšení budou 2x2 mm."}));

// ---- header size fields ----

struct SizeCase {
  int32_t width, height;
  uint32_t sizeImage, fileSize;
};

class ImageSize : public testing::TestWithParam<SizeCase> {};

// Rows are padded to a multiple of four bytes and the file adds 54 bytes of header. Width 3 takes
// 9 bytes, padded to 12; two such rows make 24, and the file 24 + 54 = 78.
TEST_P(ImageSize, RowLengthTimesHeightPlusHeader) {
  BmpHeader = {};
  BmpHeader.biWidth = GetParam().width;
  BmpHeader.biHeight = GetParam().height;
  // Both results start with stale values that match no case, so a field that UpdateImageSize
  // failed to set would show.
  BmpHeader.biSizeImage = 12345;
  BmpHeader.bfSize = 999;
  UpdateImageSize();
  EXPECT_EQ(BmpHeader.biSizeImage, GetParam().sizeImage);
  EXPECT_EQ(BmpHeader.bfSize, GetParam().fileSize);
}

// Width 4 needs no padding, as 4 * 3 is already 12, while width 2047 needs three bytes, from 6141
// to 6144. The last case is 2048 rows of 6144 bytes.
INSTANTIATE_TEST_SUITE_P(Cases, ImageSize,
                         testing::Values(SizeCase{3, 2, 24, 78}, SizeCase{1, 1, 4, 58},
                                         SizeCase{4, 3, 36, 90}, SizeCase{2047, 1, 6144, 6198},
                                         SizeCase{2048, 2048, 12582912, 12582966}));

// ---- shade reduction ----

TEST(ReduceShades, MasksPicturePixelsOnly) {
  // The noise covers four rows while the picture is 3 x 3, so there is one whole row below it and
  // many bytes to its right that the stage must leave as they are.
  std::mt19937 random(4);
  ResetPicture();
  FillRowsWithNoise(4, random);
  BmpHeader.biWidth = 3;
  BmpHeader.biHeight = 3;
  // These two pixels stand in opposite corners of the picture and hold values at the edges of the
  // steps of 32. Masking with 0xE0 clears the low five bits: 31 becomes 0, 32 stays 32, 223
  // becomes 192 and 255 becomes 224.
  Raster[0][0] = Pixel{31, 32, 255};
  Raster[2][2] = Pixel{224, 0, 223};
  std::vector<uint8_t> before = RasterRows(4);
  ScriptedTerminal terminal;
  UseTerminal(&terminal);
  ReduceShades();
  EXPECT_EQ(Raster[0][0], (Pixel{0, 32, 224}));
  EXPECT_EQ(Raster[2][2], (Pixel{224, 0, 192}));
  std::vector<uint8_t> after = RasterRows(4);
  for (size_t i = 0; i < after.size(); ++i) {
    size_t y = i / kRasterRowBytes, column = i % kRasterRowBytes;
    // Column counts bytes, not pixels, so the picture's three columns are bytes 0 to 8. From byte
    // 9 on, and in row 3, the old value must survive, because the preview writes some of those
    // bytes as row padding.
    uint8_t expected = y < 3 && column < 9 ? static_cast<uint8_t>(before[i] & 0xE0) : before[i];
    ASSERT_EQ(after[i], expected) << "row " << y << " byte " << column;
  }
  EXPECT_EQ(terminal.transcript(), "Snižuji počet odstínů barev...\n");
}

// ---- the preview file ----

void PutLe(std::vector<uint8_t>& bytes, uint32_t value, int size) {
  // The low byte goes first and only the lowest size bytes are kept, so 0x1234 with size 2 becomes
  // 0x34, 0x12. The shift works on the value, which makes the result independent of the machine's
  // byte order.
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A file system that fails chosen operations of the preview.
class FailingFiles : public PosixFileSystem {
 public:
  // Refuses every open in ReadWrite mode and lets the other modes through, so a picture can still
  // be loaded while its preview cannot be written.
  bool failReopen = false;
  int failWrite = -1;  // the index of the write call that moves one byte less
  bool failCut = false;
  int writes = 0;
  // Counts handles opened and not yet closed through this object. A test that ends with zero here
  // shows that the code closed what it opened, on failure paths too.
  int open = 0;

  // The refusal returns before the real file is touched and before the count goes up. Only an open
  // that gave a valid handle is counted, so each counted open needs one Close to bring the count
  // back to zero.
  int Open(const char* path, OpenMode mode) override {
    if (failReopen && mode == OpenMode::ReadWrite) return -1;
    int handle = PosixFileSystem::Open(path, mode);
    if (handle >= 0) open++;
    return handle;
  }
  int64_t Write(int handle, const void* buffer, int64_t count) override {
    // The call number is compared before it is incremented, so failWrite 0 hits the first write
    // and the default -1 hits none. The chosen call really writes one byte less and returns that
    // result, which makes it a short write that the caller has to notice from the returned length.
    if (writes++ == failWrite) return PosixFileSystem::Write(handle, buffer, count - 1);
    return PosixFileSystem::Write(handle, buffer, count);
  }
  bool Truncate(int handle) override { return !failCut && PosixFileSystem::Truncate(handle); }
  bool Close(int handle) override {
    open--;
    return PosixFileSystem::Close(handle);
  }
};

class Preview : public testing::Test {
 protected:
  // A 3 x 2 picture whose rows hold other bytes after the last pixel, in a file that is longer
  // than the preview and whose header carries a colour table and odd fields.
  void SetUp() override {
    path = dir.File("OBRAZ.BMP");
    // The old file is 300 bytes of one value and the preview is 78 bytes, so an old byte left in
    // the preview's range or a tail that was not cut shows up in the comparison.
    WriteFileBytes(path, std::vector<uint8_t>(300, 0xAB));
    ResetPicture();
    // The fields are chosen to tell apart what the preview carries over and what it replaces. The
    // reserved words and both resolutions must reach the file unchanged, while the data offset 138
    // becomes 54 and the colour counts 21 and 9 become zero.
    BmpHeader.bfType = 0x4D42;
    BmpHeader.bfSize = 300;
    BmpHeader.bfReserved1 = 0x1234;
    BmpHeader.bfReserved2 = 0x5678;
    BmpHeader.bfOffBits = 138;
    BmpHeader.biSize = 40;
    BmpHeader.biWidth = 3;
    BmpHeader.biHeight = 2;
    BmpHeader.biPlanes = 1;
    BmpHeader.biBitCount = 24;
    BmpHeader.biXPelsPerMeter = 2835;
    BmpHeader.biYPelsPerMeter = -7;
    BmpHeader.biClrUsed = 21;
    BmpHeader.biClrImportant = 9;
    // Row 0 gets bytes 1 to 16, row 1 gets 17 to 32 and row 2, which lies below the picture, 33 to
    // 48. Each byte thus tells its place, and a row taken from the wrong position cannot pass for
    // the right one.
    for (int y = 0; y < 3; ++y) {
      uint8_t* bytes = &Raster[y][0].blue;
      for (int i = 0; i < 16; ++i) bytes[i] = static_cast<uint8_t>(16 * y + i + 1);
    }
    // Must follow the width and height, from which it derives the sizes. Here they become 24 and
    // 78, replacing the 300 set above.
    UpdateImageSize();
    pictureName = Text(path.c_str());
    // The name is set first because the file object is built from it. The handle -1, the value
    // Open returns on failure, starts the file as closed, and PreviewFile begins as a copy under
    // the same name.
    PictureFile = FileObject{pictureName, -1};
    PreviewFile = PictureFile;
    UseTerminal(&terminal);
    UseFiles(&files);
  }

  // Spells the file out field by field, with numbers worked out by hand rather than taken from
  // BmpHeader, so a wrong value in the global header cannot slip into the expectation. The header
  // is 14 + 40 = 54 bytes, followed by two rows of 12.
  std::vector<uint8_t> ExpectedFile() const {
    std::vector<uint8_t> bytes = {'B', 'M'};
    PutLe(bytes, 78, 4);
    PutLe(bytes, 0x1234, 2);
    PutLe(bytes, 0x5678, 2);
    PutLe(bytes, 54, 4);
    PutLe(bytes, 40, 4);
    PutLe(bytes, 3, 4);
    PutLe(bytes, 2, 4);
    PutLe(bytes, 1, 2);
    PutLe(bytes, 24, 2);
    PutLe(bytes, 0, 4);
    PutLe(bytes, 24, 4);
    PutLe(bytes, 2835, 4);
    // The conversion wraps modulo 2^32, so -7 is written as F9 FF FF FF, its usual little-endian
    // two's complement form.
    PutLe(bytes, static_cast<uint32_t>(-7), 4);
    PutLe(bytes, 0, 4);
    PutLe(bytes, 0, 4);
    // Bottom row first: raster row 1, then row 0, 12 bytes each with the row's own padding.
    for (int y : {1, 0}) {
      // Nine bytes are pixels and the last three come from the Raster just past the picture. The
      // file therefore ends with 17 to 28 and then 1 to 12, not with zero padding.
      for (int i = 0; i < 12; ++i) bytes.push_back(static_cast<uint8_t>(16 * y + i + 1));
    }
    return bytes;
  }

  TempDir dir;
  std::string path;
  ScriptedTerminal terminal;
  FailingFiles files;
};

TEST_F(Preview, WritesHeaderAndBottomUpRowsAndCutsTheFile) {
  // This handle is opened through the counting file system, so the count is one when the preview
  // starts. Finding zero afterwards shows that WritePreview closed this handle as well as its own.
  ASSERT_TRUE(OpenFile(PictureFile, OpenMode::ReadOnly));  // still open from loading
  EXPECT_TRUE(WritePreview());
  EXPECT_EQ(ReadFileBytes(path), ExpectedFile());
  EXPECT_EQ(terminal.transcript(), "Ukládám náhled obrázku do " + path + "...\n");
  EXPECT_FALSE(PictureFile.IsOpen());
  EXPECT_EQ(files.open, 0);
}

TEST_F(Preview, GrowsAShorterFile) {
  // A 10-byte file is shorter than the header alone, so the writer must extend it to 78 bytes and
  // cannot rely on the old length.
  WriteFileBytes(path, std::vector<uint8_t>(10, 0));
  WritePreview();
  EXPECT_EQ(ReadFileBytes(path), ExpectedFile());
}

TEST_F(Preview, SecondPreviewReplacesTheFirst) {
  WritePreview();
  Raster[0][1] = Pixel{200, 201, 202};
  WritePreview();
  std::vector<uint8_t> expected = ExpectedFile();
  // Raster row 0 is second in the file, so its pixel 1 starts after the header, one 12-byte row
  // and one 3-byte pixel: 54 + 12 + 3 = 69. The bytes follow in blue, green, red order.
  expected[54 + 12 + 3] = 200;
  expected[54 + 12 + 4] = 201;
  expected[54 + 12 + 5] = 202;
  EXPECT_EQ(ReadFileBytes(path), expected);
}

struct FailureCase {
  const char* name;
  bool failReopen;
  int failWrite;
  bool failCut;
};

// Takes SetUp and the members from Preview and adds the parameter through WithParamInterface,
// because Preview itself is a plain fixture without one.
class PreviewFailure : public Preview, public testing::WithParamInterface<FailureCase> {};

TEST_P(PreviewFailure, ReportsInRedAndGoesOn) {
  // SetUp has already installed the files object by pointer, so changing its switches here affects
  // the coming WritePreview.
  files.failReopen = GetParam().failReopen;
  files.failWrite = GetParam().failWrite;
  files.failCut = GetParam().failCut;
  EXPECT_FALSE(WritePreview());
  EXPECT_EQ(terminal.transcript(), "Ukládám náhled obrázku do " + path +
                                       "...\nNáhled se nepodařilo uložit do " + path + "!\n");
  ASSERT_EQ(terminal.shown().size(), 2u);
  EXPECT_EQ(terminal.shown()[1].colour, kColourFailure);
  EXPECT_FALSE(PictureFile.IsOpen());
  EXPECT_EQ(files.open, 0);
}

// The picture has two rows, so a good preview makes three writes: call 0 is the header, call 1
// raster row 1 and call 2 raster row 0. The value -1 in the other cases leaves every write whole.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewFailure,
                         testing::Values(FailureCase{"reopen", true, -1, false},
                                         FailureCase{"header", false, 0, false},
                                         FailureCase{"last_row", false, 2, false},
                                         FailureCase{"cut", false, -1, true}),
                         [](const testing::TestParamInfo<FailureCase>& testInfo) {
                           return std::string(testInfo.param.name);
                         });

// ---- whole runs ----

std::string Question(const std::string& message, char answer) {
  // Builds the text a question leaves in the transcript together with the key that answered it, so
  // an expected transcript fixes the order of questions and answers as well as their wording.
  return "> " + message + " (Esc=Konec): " + answer + "\n";
}

// Everything between two texts of the transcript, the first included, the second not.
std::string Between(const std::string& transcript, const std::string& from, const std::string& to) {
  size_t start = transcript.find(from);
  if (start == std::string::npos) return "<" + from + " not shown>";
  // The search for the end starts at the found beginning, so an earlier occurrence of the closing
  // text does not matter. When a text is missing, the result names it in angle brackets, and the
  // failed comparison then says what was not shown.
  size_t end = transcript.find(to, start);
  if (end == std::string::npos) return "<" + to + " not shown>";
  return transcript.substr(start, end - start);
}

// Rgb takes red first, whereas Pixel in braces takes blue first. Colours b and c differ by just
// ten in green, yet they stay apart after shade reduction: 200 becomes 192 and 190 becomes 160.
const std::vector<std::pair<char, Pixel>> kRunColours = {{'.', Rgb(255, 255, 255)},
                                                         {'a', Rgb(250, 10, 10)},
                                                         {'b', Rgb(30, 200, 31)},
                                                         {'c', Rgb(30, 190, 31)},
                                                         {'d', Rgb(0, 0, 100)}};

// A 10 x 5 picture shrunk by 4 to 2 x 1 keeps old columns 3 and 7 of the top row; old column
// 9 of that row goes to raster column 2 and its first two bytes pad the 8-byte preview row.
// Shade reduction masks the picture's pixels but not that padding. The background is the
// kept 'a', so one colour is left and one needle is enough.
TEST(PreviewRun, ShrunkReducedPreviewThenColourPreview) {
  TempDir dir;
  TestPicture picture = PictureFromRows(
      {"...a...b.d", "aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd"}, kRunColours);
  std::vector<uint8_t> file = EncodeBmp(picture, BmpOptions{false, 54, 0x77});
  // These 40 bytes belong to no row. The preview of 62 bytes must cut them off together with the
  // old rows.
  file.resize(file.size() + 40, 0x55);  // trailing bytes beyond the rows
  WriteFileBytes(dir.File("OBR.BMP"), file);
  // Name, cell 2 mm, cross, no PROFI, no economical, shrink 4, no full tracing, shades, image
  // preview, it is fine, leave isolated pixels, 1 needle, compensation 0, colour preview.
  RunOutcome run = RunProgram(dir.File("obr.png") + "\n21NN4NAAAN10A30");
  // The typed name was obr.png in lower case, but both the file and the messages use OBR.BMP: the
  // typed extension is dropped and the stem is put in upper case.
  const std::string name = dir.File("OBR.BMP");
  const std::string expected =
      "Nahrávám obrázek z disku...\n"
      "Zmenšuji obrázek...\n"
      "Rozměry výšivky po zmenšení budou 4x2 mm.\n" +
      Question("Snížit 32x počet odstínů? [A/N]", 'A') + "Snižuji počet odstínů barev...\n" +
      Question("Uložit náhled obrázku pro kontrolu? [A/N]", 'A') + "Ukládám náhled obrázku do " +
      name + "...\n" + Question("Je náhled v pořádku? [A/N]", 'A') +
      Question("Operace s osamocenými body: [B=nahradit,O=odstranit,N=nechat]", 'N') +
      "Zjišťuji počet různých barev... (průhledná barva je na pozici 0,0)\n"
      "Třídím tabulku barev...\n"
      "Počet různých odstínů: 1 (1 bodů)\n" +
      Question("Zadejte max. počet jehel [0-9 => 1-10; A-F => 11-16]", '1') +
      Question("Zadejte kompenzaci v 0.1 mm [0-9 => 0-0.9 mm]", '0') +
      "Redukuji počet barev v tabulce...\n"
      "Redukuji počet barev v obrázku...\n" +
      Question("Uložit náhled barev? [A/N]", 'A') + "Ukládám náhled obrázku do " + name + "...\n";
  EXPECT_EQ(Between(run.transcript(), "Nahrávám", "> Zapošívat?"), expected);

  // One colour, two needles: nothing is repainted, so the colour preview repeats the first.
  std::vector<uint8_t> bytes = {'B', 'M'};
  // The size is the 54-byte header and one row. Two pixels take 6 bytes, padded to 8, which gives
  // 62 here and 8 in the image size field below.
  PutLe(bytes, 62, 4);
  PutLe(bytes, 0, 4);
  PutLe(bytes, 54, 4);
  PutLe(bytes, 40, 4);
  PutLe(bytes, 2, 4);
  PutLe(bytes, 1, 4);
  PutLe(bytes, 1, 2);
  PutLe(bytes, 24, 2);
  PutLe(bytes, 0, 4);
  PutLe(bytes, 8, 4);
  PutLe(bytes, 2835, 4);
  PutLe(bytes, 2835, 4);
  PutLe(bytes, 0, 4);
  PutLe(bytes, 0, 4);
  // Old column 3 ('a' 250,10,10) and 7 ('b' 30,200,31) masked, in blue, green, red order;
  // then blue and green of old column 9 ('d' 0,0,100) unmasked.
  for (uint8_t b : {0, 0, 224, 0, 192, 0, 100, 0}) bytes.push_back(b);
  EXPECT_EQ(ReadFileBytes(name), bytes);
}

TEST(PreviewRun, ColourPreviewReplacesTheImagePreview) {
  TempDir dir;
  TestPicture picture = PictureFromRows({"..abc", "abcdd", "ddcba"}, kRunColours);
  WriteFileBytes(dir.File("P.BMP"), EncodeBmp(picture, BmpOptions{false, 54, 0x99}));
  RunOutcome run = RunProgram(dir.File("p") + "\n21NN1NAAAN10A30");
  const std::string name = dir.File("P.BMP");
  // The picture has 15 pixels. The two dots match the top-left pixel and count as background,
  // which leaves 13 points.
  EXPECT_EQ(Between(run.transcript(), "Počet různých", "> Zadejte max."),
            "Počet různých odstínů: 4 (13 bodů)\n");
  // The carriage returns let each percentage overwrite the last on one console line, so the
  // transcript holds them one after another without line breaks.
  EXPECT_EQ(
      Between(run.transcript(), "Redukuji počet barev v obrázku...", "> Uložit náhled barev?"),
      "Redukuji počet barev v obrázku...\n\r0 %\r50 %\r100 %\n");
  // After shade reduction a (224,0,0), b (0,192,0), c (0,160,0) have 3 pixels each and d
  // (0,0,96) 4: census a, b, c, d. Two needles take rows 0 and 2: a and c. b is 32 from c and
  // d 160 from c, both 224 from a: both become c.
  const Pixel background = Rgb(224, 224, 224);
  const Pixel a = Rgb(224, 0, 0);
  const Pixel c = Rgb(0, 160, 0);
  // These are the picture's rows with b and d already replaced by c, top row first. In the last
  // row, ddcba becomes c, c, c, c, a.
  const std::vector<std::vector<Pixel>> rows = {
      {background, background, a, c, c}, {a, c, c, c, c}, {c, c, c, c, a}};
  std::vector<uint8_t> expected = {'B', 'M'};
  // Five pixels take 15 bytes, so each row has one byte of padding and is 16 long. The file is 54
  // + 48 = 102 bytes.
  PutLe(expected, 54 + 3 * 16, 4);
  PutLe(expected, 0, 4);
  PutLe(expected, 54, 4);
  PutLe(expected, 40, 4);
  PutLe(expected, 5, 4);
  PutLe(expected, 3, 4);
  PutLe(expected, 1, 2);
  PutLe(expected, 24, 2);
  PutLe(expected, 0, 4);
  PutLe(expected, 3 * 16, 4);
  PutLe(expected, 2835, 4);
  PutLe(expected, 2835, 4);
  PutLe(expected, 0, 4);
  PutLe(expected, 0, 4);
  // The rows were listed from the top, so they are walked backwards to match a file that stores
  // the bottom row first.
  for (int y = 2; y >= 0; --y) {
    for (Pixel p : rows[y]) {
      expected.push_back(p.blue);
      expected.push_back(p.green);
      expected.push_back(p.red);
    }
    expected.push_back(0x99);  // the file's padding, carried in the Raster
  }
  EXPECT_EQ(ReadFileBytes(name), expected);
}

TEST(PreviewRun, RejectedPreviewEndsTheRunWithThePreviewInTheFile) {
  TempDir dir;
  TestPicture picture = PictureFromRows({".a", "b."}, kRunColours);
  WriteFileBytes(dir.File("R.BMP"), EncodeBmp(picture, BmpOptions{false, 54, 0x11}));
  RunOutcome run = RunProgram(dir.File("r") + "\n21NN1NAAN");
  EXPECT_EQ(run.exitCode, 0);
  // The script ends with the N that rejects the preview. With nothing left unread and an exit code
  // of zero, the run took every answer and ended there in the ordinary way.
  EXPECT_EQ(run.terminal.unread(), "");
  TestPicture reduced = PictureFromRows(
      {".a", "b."}, {{'.', Rgb(224, 224, 224)}, {'a', Rgb(224, 0, 0)}, {'b', Rgb(0, 192, 0)}});
  std::vector<uint8_t> expected = EncodeBmp(reduced, BmpOptions{false, 54, 0x11});
  // The writer's header keeps the loaded resolution fields and sizes.
  EXPECT_EQ(ReadFileBytes(dir.File("R.BMP")), expected);
  // Neither output file may exist, because the run ended before any stitching.
  EXPECT_FALSE(FileExists(dir.File("R.DST")));
  EXPECT_FALSE(FileExists(dir.File("R.TXT")));
}

TEST(PreviewRun, UnwritablePictureIsReportedAndTheQuestionFollows) {
  TempDir dir;
  TestPicture picture = PictureFromRows({".a", "b."}, kRunColours);
  std::vector<uint8_t> original = EncodeBmp(picture);
  WriteFileBytes(dir.File("U.BMP"), original);
  FailingFiles files;
  // Loading does not open the picture in ReadWrite mode and still succeeds. Both previews fail on
  // the same switch, and the run must carry on after each.
  files.failReopen = true;
  RunOutcome run = RunProgram(dir.File("u") + "\n21NN1NAAAN10A30", &files);
  const std::string name = dir.File("U.BMP");
  const std::string failed = "Náhled se nepodařilo uložit do " + name + "!\n";
  EXPECT_EQ(Between(run.transcript(), "Ukládám", "> Operace"),
            "Ukládám náhled obrázku do " + name + "...\n" + failed +
                Question("Je náhled v pořádku? [A/N]", 'A'));
  EXPECT_EQ(Between(run.transcript(), "> Uložit náhled barev?", "> Zapošívat?"),
            Question("Uložit náhled barev? [A/N]", 'A') + "Ukládám náhled obrázku do " + name +
                "...\n" + failed);
  // The open was refused before anything was written, so the file must equal the original to the
  // last byte.
  EXPECT_EQ(ReadFileBytes(name), original);
}

// The picture found under another case is the file rewritten; messages show the typed stem.
TEST(PreviewRun, RewritesThePictureFoundUnderAnotherCase) {
  TempDir dir;
  TestPicture picture = PictureFromRows({".a", "b."}, kRunColours);
  WriteFileBytes(dir.File("kvet.bmp"), EncodeBmp(picture));
  RunOutcome run = RunProgram(dir.File("kvet") + "\n21NN1NAAN");
  EXPECT_NE(run.transcript().find("Ukládám náhled obrázku do " + dir.File("KVET.BMP") + "...\n"),
            std::string::npos);
  // A second file in upper case would mean that the preview was written under the displayed name.
  // The check needs a file system that tells case apart; elsewhere this name would find kvet.bmp.
  EXPECT_FALSE(FileExists(dir.File("KVET.BMP")));
  TestPicture reduced = PictureFromRows(
      {".a", "b."}, {{'.', Rgb(224, 224, 224)}, {'a', Rgb(224, 0, 0)}, {'b', Rgb(0, 192, 0)}});
  EXPECT_EQ(ReadFileBytes(dir.File("kvet.bmp")), EncodeBmp(reduced));
}

TEST(PreviewRun, DecliningThePreviewLeavesThePictureFile) {
  TempDir dir;
  TestPicture picture = PictureFromRows({".a", "b."}, kRunColours);
  std::vector<uint8_t> original = EncodeBmp(picture);
  WriteFileBytes(dir.File("N.BMP"), original);
  // After the N to the preview, the question whether it is fine is not asked, so the next key, B,
  // already answers the one about isolated pixels. A key too many here would shift all later
  // answers.
  RunOutcome run = RunProgram(dir.File("n") + "\n21NN1NANB10N30");
  EXPECT_EQ(Between(run.transcript(), "> Snížit", "Zjišťuji"),
            Question("Snížit 32x počet odstínů? [A/N]", 'A') + "Snižuji počet odstínů barev...\n" +
                Question("Uložit náhled obrázku pro kontrolu? [A/N]", 'N') +
                Question("Operace s osamocenými body: [B=nahradit,O=odstranit,N=nechat]", 'B') +
                "Odstraňuji/nahrazuji 1 pixelové segmenty...\n");
  // Shade reduction has changed the Raster by now, but with both previews declined none of that
  // may reach the disk.
  EXPECT_EQ(ReadFileBytes(dir.File("N.BMP")), original);
}

}  // namespace

namespace {

// PROFI mode: no shade reduction, no previews, no cleanup; the picture file stays as it was.
TEST(PreviewRun, ProfiModeWritesNoPreview) {
  TempDir dir;
  TestPicture picture = PictureFromRows({".ab", "ba.", "abb"}, kRunColours);
  std::vector<uint8_t> original = EncodeBmp(picture);
  WriteFileBytes(dir.File("PROFI.BMP"), original);
  // PROFI mode asks fewer questions, so the script is shorter: the two sizes, A for the mode, then
  // needles and compensation. The needle key 0 means one needle, as the prompt maps 0-9 to 1-10.
  RunOutcome run = RunProgram(dir.File("profi") + "\n11A00");
  EXPECT_EQ(Between(run.transcript(), "Nahrávám", "> Zadejte max."),
            "Nahrávám obrázek z disku...\n"
            "Zjišťuji počet různých barev... (průhledná barva je na pozici 0,0)\n"
            "Třídím tabulku barev...\n"
            "Počet různých odstínů: 2 (7 bodů)\n");
  EXPECT_NE(run.transcript().find("> Zadejte kompenzaci v 0.1 mm [0-9 => 0-0.9 mm] (Esc=Konec): 0\n"
                                  "Redukuji počet barev v tabulce...\n"
                                  "Redukuji počet barev v obrázku...\n"
                                  "\r0 %\r50 %\r100 %\n"),
            std::string::npos);
  // This wording begins both the image preview question and the colour preview question, so one
  // search rules out both.
  EXPECT_EQ(run.transcript().find("Uložit náhled"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(dir.File("PROFI.BMP")), original);
}

}  // namespace
