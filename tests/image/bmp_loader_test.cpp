/*
 * Writes BMP bytes to a temporary directory, runs the real header check and pixel loader on them,
 * and compares the global Raster and BmpHeader with the picture that was encoded. Nearly all tests
 * go through Loader, whose constructor does the whole load and turns a RunEnd into an exit code,
 * so the assertions look at what is left in the globals and on the terminal. Since that state is
 * global, a Loader resets the picture first, and the tests keep one Loader alive at a time. The
 * last test drives the whole program with typed input and checks its transcript instead.
 */
#include "image/bmp_loader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "image/raster.h"
#include "platform/files_posix.h"
#include "run/console.h"
#include "run/run_files.h"
#include "support/bmp_builder.h"
#include "support/run_helper.h"
#include "support/scripted_terminal.h"

namespace {

// The BMP Suite sample files in the project's test data.
std::string Sample(const std::string& file) {
  return std::string(NITOVKA_SOURCE_DIR) + "/tests/data/bmpsuite/" + file;
}

// The tail of the message: the tests put "Soubor " and the file's path in front of it. In the case
// tables it doubles as the mark that this has to be done.
const std::string kNotValid = " není platný 24 bitový BMP verze Microsoft!";
// Carries no file name, so it is compared as it stands.
const std::string kTooLarge = "Příliš velké rozměry obrázku (max. 2048x2048)";

// `name` has to be the full path, as Loader::name() gives it, because messages are compared whole.
std::string Damaged(const std::string& name) {
  return "Chyba při čtení z disku. Soubor " + name + " je poškozen?";
}

// Stores the low `size` bytes of `value`, lowest first, which is how BMP keeps its integers:
// PutLe(b, 28, 2, 24 << 8) writes 0x00 and then 0x18. The bytes must already exist, since the
// index is not checked. Negative fields are passed as uint32_t, so -3 becomes FD FF FF FF.
void PutLe(std::vector<uint8_t>& bytes, int offset, int size, uint32_t value) {
  for (int i = 0; i < size; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Loads `bytes` as the picture file through the loader's two operations.
class Loader {
 public:
  // The load happens during construction, so a test can look at the results straight away. The
  // file is written as OBR.BMP but named to the program as "obr", and the failure messages are
  // expected to show the former.
  explicit Loader(const std::vector<uint8_t>& bytes, int32_t reduceFactor = 1,
                  bool headerOnly = false) {
    WriteFileBytes(dir_.File("OBR.BMP"), bytes);
    UseTerminal(&terminal_);
    UseFiles(&files_);
    // Clears what the previous load left behind; the checks that unread rows are black depend on
    // it.
    ResetPicture();
    MakeFileNames(dir_.File("obr").c_str());
    // A file that can't be opened is a broken setup and not a result under test, so it leaves the
    // constructor as an exception and doesn't become an exit code.
    if (!OpenFile(PictureFile, OpenMode::ReadOnly)) throw std::runtime_error("not opened");
    try {
      // The header has to come first, as it fills BmpHeader. With headerOnly the pixels are left
      // alone, which lets a header claim 2048 x 2048 over the few bytes of a 4 x 3 picture;
      // loading those would end as a damaged file.
      ReadBmpHeader();
      if (!headerOnly) LoadPicture(reduceFactor);
    } catch (const RunEnd& end) {
      // A failure reaches the test as this exception. The exit code is kept here and the text is
      // read back from the terminal.
      exitCode_ = end.exitCode;
    }
  }
  // The destructor's body runs before the members are destroyed, so the file is closed while
  // files_ and the temporary directory still exist.
  ~Loader() { CloseFile(PictureFile); }

  int exitCode() const { return exitCode_; }
  // Takes the last text, or "" when there is none, which is what the accepted cases compare with.
  std::string message() const {
    auto texts = terminal_.TextsIn(12);
    return texts.empty() ? "" : texts.back();
  }
  std::string name() const { return dir_.File("OBR.BMP"); }

 private:
  TempDir dir_;
  ScriptedTerminal terminal_;
  PosixFileSystem files_;
  // Stays 0 unless a RunEnd is caught, so 0 means that the load returned normally.
  int exitCode_ = 0;
};

// A picture whose every pixel differs: (x, y) gets red x, green y, blue 77.
TestPicture Numbered(int width, int height) {
  // The casts keep the low 8 bits, so pixels differ within a block of 256 x 256 and the pattern
  // then repeats: in a row of 2048 pixels, column 256 looks like column 0.
  TestPicture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.at(x, y) = Rgb(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 77);
    }
  }
  return picture;
}

const Pixel kBlack = {0, 0, 0};

// The raster row k shows picture row `pictureRow` (or black when -1) over the first `width`
// pixels, and nothing beyond the picture's row length.
void ExpectRasterRow(int k, const TestPicture& picture, int pictureRow, uint8_t padding) {
  for (int x = 0; x < picture.width; ++x) {
    Pixel expected = pictureRow < 0 ? kBlack : picture.at(x, pictureRow);
    // In a helper, ASSERT_EQ leaves just the helper, so the calling test goes on to its next row
    // after a mismatch.
    ASSERT_EQ(Raster[k][x], expected) << "raster row " << k << " column " << x;
  }
  // The rest of the row is compared as bytes because padding is not a whole number of pixels. For
  // a width of 5 the pixels take 15 bytes and the row length is 16: byte 15 must hold the padding
  // value, and from byte 16 on all must be 0.
  const auto* bytes = reinterpret_cast<const uint8_t*>(Raster[k]);
  int rowLength = RowLength(picture.width);
  for (int i = picture.width * 3; i < kRasterRowBytes; ++i) {
    uint8_t expected = (i < rowLength && pictureRow >= 0) ? padding : 0;
    ASSERT_EQ(bytes[i], expected) << "raster row " << k << " byte " << i;
  }
}

// Each case changes a valid 4 x 3 file in its own way. Cases with two faults fix the order of the
// checks: a file that is too short is reported before a wrong signature, and an unsupported format
// or a zero width before a size that is too large.
TEST(BmpHeader, MalformedHeaders) {
  const struct {
    const char* name;
    void (*change)(std::vector<uint8_t>&);
    std::string message;  // after the picture name for the not-valid one; "" accepted
    // Top-down files store a negative height, and an accepted header is expected to give it as
    // positive: -3 in the file reads back as 3.
    int32_t height = 3;   // biHeight after an accepted header
  } cases[] = {
      {"valid", [](std::vector<uint8_t>&) {}, ""},
      {"53 bytes", [](std::vector<uint8_t>& b) { b.resize(53); }, "damaged"},
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, "damaged"},
      {"short and not BM",
       [](std::vector<uint8_t>& b) {
         // Twenty bytes can't hold the 54-byte header, so the wrong letter must not change the
         // message.
         b.resize(20);
         b[0] = 'X';
       },
       "damaged"},
      {"exactly the header", [](std::vector<uint8_t>& b) { b.resize(54); }, ""},
      {"BA", [](std::vector<uint8_t>& b) { b[1] = 'A'; }, kNotValid},
      {"MB",
       [](std::vector<uint8_t>& b) {
         b[0] = 'M';
         b[1] = 'B';
       },
       kNotValid},
      {"bm",
       [](std::vector<uint8_t>& b) {
         b[0] = 'b';
         b[1] = 'm';
       },
       kNotValid},
      {"core header", [](std::vector<uint8_t>& b) { PutLe(b, 14, 4, 12); }, kNotValid},
      {"header 108", [](std::vector<uint8_t>& b) { PutLe(b, 14, 4, 108); }, kNotValid},
      {"header 124", [](std::vector<uint8_t>& b) { PutLe(b, 14, 4, 124); }, kNotValid},
      {"header 41", [](std::vector<uint8_t>& b) { PutLe(b, 14, 4, 41); }, kNotValid},
      {"32 bits", [](std::vector<uint8_t>& b) { PutLe(b, 28, 2, 32); }, kNotValid},
      {"8 bits", [](std::vector<uint8_t>& b) { PutLe(b, 28, 2, 8); }, kNotValid},
      {"0 bits", [](std::vector<uint8_t>& b) { PutLe(b, 28, 2, 0); }, kNotValid},
      {"24 bits in the high byte", [](std::vector<uint8_t>& b) { PutLe(b, 28, 2, 24 << 8); },
       kNotValid},
      {"RLE", [](std::vector<uint8_t>& b) { PutLe(b, 30, 4, 1); }, kNotValid},
      {"bit fields", [](std::vector<uint8_t>& b) { PutLe(b, 30, 4, 3); }, kNotValid},
      {"compression in the high byte", [](std::vector<uint8_t>& b) { PutLe(b, 30, 4, 1u << 24); },
       kNotValid},
      {"width 0", [](std::vector<uint8_t>& b) { PutLe(b, 18, 4, 0); }, kNotValid},
      {"height 0", [](std::vector<uint8_t>& b) { PutLe(b, 22, 4, 0); }, kNotValid},
      {"width -1", [](std::vector<uint8_t>& b) { PutLe(b, 18, 4, static_cast<uint32_t>(-1)); },
       kNotValid},
      {"width -2048",
       [](std::vector<uint8_t>& b) { PutLe(b, 18, 4, static_cast<uint32_t>(-2048)); }, kNotValid},
      {"width INT_MIN", [](std::vector<uint8_t>& b) { PutLe(b, 18, 4, 0x80000000u); }, kNotValid},
      {"width 0, height too large",
       [](std::vector<uint8_t>& b) {
         PutLe(b, 18, 4, 0);
         PutLe(b, 22, 4, 5000);
       },
       kNotValid},
      {"32 bits and too wide",
       [](std::vector<uint8_t>& b) {
         PutLe(b, 28, 2, 32);
         PutLe(b, 18, 4, 5000);
       },
       kNotValid},
      {"width 2049", [](std::vector<uint8_t>& b) { PutLe(b, 18, 4, 2049); }, kTooLarge},
      {"height 2049", [](std::vector<uint8_t>& b) { PutLe(b, 22, 4, 2049); }, kTooLarge},
      {"height -2049",
       [](std::vector<uint8_t>& b) { PutLe(b, 22, 4, static_cast<uint32_t>(-2049)); }, kTooLarge},
      {"height INT_MIN", [](std::vector<uint8_t>& b) { PutLe(b, 22, 4, 0x80000000u); }, kTooLarge},
      {"width INT_MAX", [](std::vector<uint8_t>& b) { PutLe(b, 18, 4, 0x7FFFFFFFu); }, kTooLarge},
      {"2048 x 2048",
       [](std::vector<uint8_t>& b) {
         // The limit itself is still accepted; 2049 in either direction is not.
         PutLe(b, 18, 4, 2048);
         PutLe(b, 22, 4, 2048);
       },
       "", 2048},
      {"top-down 3", [](std::vector<uint8_t>& b) { PutLe(b, 22, 4, static_cast<uint32_t>(-3)); },
       "", 3},
      {"top-down 2048",
       [](std::vector<uint8_t>& b) { PutLe(b, 22, 4, static_cast<uint32_t>(-2048)); }, "", 2048},
      {"fields not tested",
       [](std::vector<uint8_t>& b) {
         // Odd values for the file size, the reserved words, the plane count, the image size and
         // the two colour counts must not lead to a refusal.
         PutLe(b, 2, 4, 1);
         PutLe(b, 6, 4, 0xFFFFFFFFu);
         PutLe(b, 26, 2, 9);
         PutLe(b, 34, 4, 123456);
         PutLe(b, 46, 4, 256);
         PutLe(b, 50, 4, 7);
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = EncodeBmp(TestPicture(4, 3));
    c.change(bytes);
    Loader loaded(bytes, 1, /*headerOnly=*/true);
    if (c.message.empty()) {
      EXPECT_EQ(loaded.exitCode(), 0);
      EXPECT_EQ(loaded.message(), "");
      EXPECT_EQ(BmpHeader.biHeight, c.height);
    } else {
      EXPECT_EQ(loaded.exitCode(), 1);
      // The temporary path isn't known when the table is built, so "damaged" and kNotValid are
      // expanded here with the loader's file name.
      std::string expected = c.message == "damaged"   ? Damaged(loaded.name())
                             : c.message == kNotValid ? "Soubor " + loaded.name() + kNotValid
                                                      : c.message;
      EXPECT_EQ(loaded.message(), expected);
    }
  }
}

// The fields get values that differ from one another, so that two swapped fields would show.
TEST(BmpHeader, KeepsTheFieldsAsRead) {
  std::vector<uint8_t> bytes = EncodeBmp(TestPicture(5, 2));
  PutLe(bytes, 6, 2, 0x1234);
  PutLe(bytes, 8, 2, 0x5678);
  PutLe(bytes, 38, 4, 1111);
  PutLe(bytes, 42, 4, 2222);
  PutLe(bytes, 46, 4, 33);
  PutLe(bytes, 50, 4, 44);
  Loader loaded(bytes, 1, true);
  // The letters "BM" as a little-endian number: 'B' (0x42) is the low byte and 'M' (0x4D) the high
  // one.
  EXPECT_EQ(BmpHeader.bfType, 0x4D42);
  EXPECT_EQ(BmpHeader.bfReserved1, 0x1234);
  EXPECT_EQ(BmpHeader.bfReserved2, 0x5678);
  EXPECT_EQ(BmpHeader.biWidth, 5);
  EXPECT_EQ(BmpHeader.biHeight, 2);
  EXPECT_EQ(BmpHeader.biXPelsPerMeter, 1111);
  EXPECT_EQ(BmpHeader.biYPelsPerMeter, 2222);
  EXPECT_EQ(BmpHeader.biClrUsed, 33u);
  EXPECT_EQ(BmpHeader.biClrImportant, 44u);
  // Encoding the header again and comparing all its bytes also covers the fields that are not
  // named above.
  uint8_t again[kBmpHeaderBytes];
  EncodeBmpHeader(BmpHeader, again);
  EXPECT_EQ(std::vector<uint8_t>(again, again + kBmpHeaderBytes),
            std::vector<uint8_t>(bytes.begin(), bytes.begin() + kBmpHeaderBytes));
}

// One pixel takes 3 bytes, so the row has a single byte of padding. Its value 0xEE must turn up in
// the raster, which shows that file rows are stored whole, padding included.
TEST(BmpLoader, OnePixel) {
  TestPicture picture(1, 1, Rgb(10, 20, 30));
  Loader loaded(EncodeBmp(picture, {false, 54, 0xEE}));
  EXPECT_EQ(loaded.exitCode(), 0);
  EXPECT_EQ(RowLength(1), 4);
  ExpectRasterRow(0, picture, 0, 0xEE);
  ExpectRasterRow(1, picture, -1, 0);
}

// Three bytes per pixel, rounded up to a multiple of 4: width 5 needs 15 and gives 16, width 4
// needs exactly 12, and 2047 needs 6141 and gives 6144, the same as 2048.
TEST(BmpLoader, RowLength) {
  const struct {
    int32_t width, length;
  } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {127, 384}, {2047, 6144}, {2048, 6144}};
  for (const auto& c : cases) EXPECT_EQ(RowLength(c.width), c.length) << c.width;
}

TEST(BmpLoader, BottomUpFileGivesATopDownRaster) {
  // Rows of the file, bottom row first: "b" then "t".
  TestPicture picture = PictureFromRows({"ttt", "bbb"}, {{'t', Rgb(1, 2, 3)}, {'b', Rgb(4, 5, 6)}});
  std::vector<uint8_t> bytes = EncodeBmp(picture);
  ASSERT_EQ(bytes[54], 6);  // blue of the file's first row, the bottom row
  Loader loaded(bytes);
  EXPECT_EQ(loaded.exitCode(), 0);
  EXPECT_EQ(Raster[0][0], Rgb(1, 2, 3));
  EXPECT_EQ(Raster[1][2], Rgb(4, 5, 6));
  // Pixels keep the file's byte order: blue first.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(Raster[0])[0], 3);
}

// The loader against the loop it follows: for every file row from the bottom, read it into
// raster row (picture row) div f; a top-down file gives the same picture.
TEST(BmpLoader, DecimationKeepsTheTopRowOfEveryGroup) {
  for (int32_t f : {1, 2, 4, 8}) {
    for (int height : {1, 2, 3, 5, 7, 8, 9, 16, 17}) {
      for (bool topDown : {false, true}) {
        SCOPED_TRACE("f " + std::to_string(f) + " height " + std::to_string(height) +
                     (topDown ? " top-down" : " bottom-up"));
        TestPicture picture = Numbered(5, height);
        Loader loaded(EncodeBmp(picture, {topDown, 54, 0xAB}), f);
        EXPECT_EQ(loaded.exitCode(), 0);
        EXPECT_EQ(BmpHeader.biHeight, height);  // shrinking sets the new height, not the loader
        // Rounded up, so that a last incomplete group counts: 5 rows with f 2 make (5 + 1) / 2 = 3
        // groups, which keep picture rows 0, 2 and 4.
        int rows = (height + f - 1) / f;
        // Row k * f is the top of its group. In a bottom-up file it comes last of the group, in a
        // top-down file first, so there the later rows of the group must not replace it.
        for (int k = 0; k < rows; ++k) ExpectRasterRow(k, picture, k * f, 0xAB);
        // The two rows after the last group must be untouched, which shows that nothing is written
        // past it.
        for (int k = rows; k < rows + 2; ++k) ExpectRasterRow(k, picture, -1, 0);
      }
    }
  }
}

// Rows 0-1, rows 2-3 and the lone row 4 make three groups, while 5 / 2 gives a height of 2. The
// loader thus fills one raster row more than the halved picture has.
TEST(BmpLoader, FiveRowsHalved) {
  TestPicture picture = Numbered(3, 5);
  Loader loaded(EncodeBmp(picture), 2);
  ExpectRasterRow(0, picture, 0, 0);
  ExpectRasterRow(1, picture, 2, 0);
  ExpectRasterRow(2, picture, 4, 0);  // outside the new height of 2
}

// Both widths have the longest row length the size limit allows; 2047 ends in three bytes of
// padding and 2048 in none.
TEST(BmpLoader, WidestRows) {
  for (int width : {2047, 2048}) {
    SCOPED_TRACE(width);
    TestPicture picture = Numbered(width, 3);
    Loader loaded(EncodeBmp(picture));
    EXPECT_EQ(loaded.exitCode(), 0);
    for (int k = 0; k < 3; ++k) ExpectRasterRow(k, picture, k, 0);
  }
}

TEST(BmpLoader, FileCutAtARowBoundaryLeavesTheMissingRowsBlack) {
  const int width = 3, height = 6;
  TestPicture picture = Numbered(width, height);
  for (bool topDown : {false, true}) {
    for (int rowsInFile : {0, 1, 4, 5}) {
      SCOPED_TRACE(std::to_string(rowsInFile) + (topDown ? " top-down" : " bottom-up"));
      std::vector<uint8_t> bytes = EncodeBmp(picture, {topDown, 54, 0});
      bytes.resize(54 + rowsInFile * RowLength(width));
      Loader loaded(bytes);
      // Ending between two rows is not an error, unlike ending inside one.
      EXPECT_EQ(loaded.exitCode(), 0);
      EXPECT_EQ(loaded.message(), "");
      for (int y = 0; y < height; ++y) {
        // Which rows are present depends on the direction: with 4 of 6 rows in the file, a
        // top-down picture has rows 0 to 3 and a bottom-up one has rows 2 to 5.
        bool read = topDown ? y < rowsInFile : y >= height - rowsInFile;
        ExpectRasterRow(y, picture, read ? y : -1, 0);
      }
    }
  }
}

// A width of 3 gives 9 colour bytes and 3 of padding. Cutting at rowLength - 1 therefore loses one
// byte of padding and no colour, and still counts as damaged.
TEST(BmpLoader, FileCutInsideARowIsDamaged) {
  const int width = 3, height = 6;
  const int rowLength = RowLength(width);
  const struct {
    bool topDown;
    int32_t f;
    int cutAt;  // bytes of pixel data kept
  } cases[] = {
      {false, 1, 1},
      {false, 1, rowLength - 1},
      {false, 1, 5 * rowLength + 11},
      {true, 1, 2 * rowLength + 3},
      {false, 2, 3 * rowLength + 1},
      // The row cut short is one that the decimation drops: still damaged.
      {true, 2, rowLength + 5},
      {true, 4, 3 * rowLength + 1},
      {false, 4, 4 * rowLength + 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cutAt) + (c.topDown ? " top-down" : " bottom-up") + " f " +
                 std::to_string(c.f));
    std::vector<uint8_t> bytes = EncodeBmp(Numbered(width, height), {c.topDown, 54, 0});
    // For cutAt 17, one whole row of 12 bytes stays and 5 bytes of the second.
    bytes.resize(54 + c.cutAt);
    Loader loaded(bytes, c.f);
    EXPECT_EQ(loaded.exitCode(), 1);
    EXPECT_EQ(loaded.message(), Damaged(loaded.name()));
    EXPECT_FALSE(PictureFile.IsOpen());  // closed before the message
  }
}

// The offset need not be a multiple of 4, as 55 shows; 1078 leaves a gap of 1024 bytes. The filler
// would turn up in the raster if reading began at 54.
TEST(BmpLoader, PixelRowsStartAtTheOffsetAboveTheHeader) {
  TestPicture picture = Numbered(4, 3);
  for (uint32_t offBits : {55u, 58u, 60u, 1078u}) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(std::to_string(offBits) + (topDown ? " top-down" : ""));
      std::vector<uint8_t> bytes = EncodeBmp(picture, {topDown, offBits, 0});
      // A colour table or gap that must not be read as pixels.
      for (uint32_t i = 54; i < offBits; ++i) bytes[i] = 0x5A;
      Loader loaded(bytes);
      EXPECT_EQ(loaded.exitCode(), 0);
      for (int k = 0; k < 3; ++k) ExpectRasterRow(k, picture, k, 0);
    }
  }
}

TEST(BmpLoader, OffsetsAtOrBelowTheHeaderReadFrom54) {
  TestPicture picture = Numbered(4, 3);
  for (uint32_t offBits : {0u, 14u, 53u, 54u}) {
    SCOPED_TRACE(offBits);
    std::vector<uint8_t> bytes = EncodeBmp(picture);
    // Just the field changes while the pixels stay at 54. Taken literally, a smaller offset would
    // load header bytes as pixels.
    PutLe(bytes, 10, 4, offBits);
    Loader loaded(bytes);
    EXPECT_EQ(loaded.exitCode(), 0);
    for (int k = 0; k < 3; ++k) ExpectRasterRow(k, picture, k, 0);
  }
}

// The file has 54 + 3 * 12 = 90 bytes, so both offsets lie past its end, and the result is that of
// a file with no rows. Read as a signed number, 0xFFFFFFFF would be -1, which would pass for an
// offset below the header and load the pixels.
TEST(BmpLoader, OffsetBeyondTheEndReadsNothing) {
  TestPicture picture = Numbered(4, 3);
  for (uint32_t offBits : {200u, 0xFFFFFFFFu}) {
    std::vector<uint8_t> bytes = EncodeBmp(picture);
    PutLe(bytes, 10, 4, offBits);
    Loader loaded(bytes);
    EXPECT_EQ(loaded.exitCode(), 0);
    for (int k = 0; k < 3; ++k) ExpectRasterRow(k, picture, -1, 0);
  }
}

// The sample files: the plain file and two with a palette before the pixels hold one picture.
TEST(BmpLoader, SampleFiles) {
  const char* files[] = {"g/rgb24.bmp", "g/rgb24pal.bmp", "q/rgb24largepal.bmp"};
  std::vector<std::vector<Pixel>> pictures;
  for (const char* file : files) {
    SCOPED_TRACE(file);
    std::vector<uint8_t> bytes = ReadFileBytes(Sample(file));
    // A file holding nothing but a header loads as black without an error, so the size is checked
    // before the load.
    ASSERT_GT(bytes.size(), 54u);
    Loader loaded(bytes);
    EXPECT_EQ(loaded.exitCode(), 0);
    EXPECT_EQ(BmpHeader.biWidth, 127);
    EXPECT_EQ(BmpHeader.biHeight, 64);
    std::vector<Pixel> pixels;
    // The next load overwrites Raster, so the pixels are copied out. Stopping at column 127 leaves
    // the padding out of the comparison.
    for (int y = 0; y < 64; ++y) pixels.insert(pixels.end(), Raster[y], Raster[y] + 127);
    pictures.push_back(pixels);
  }
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_TRUE(pictures[0] == pictures[1]);
  EXPECT_TRUE(pictures[0] == pictures[2]);
}

// Real files for the kinds of refusal that MalformedHeaders makes by hand.
TEST(BmpLoader, RejectedSampleFiles) {
  const struct {
    const char* file;
    std::string message;
  } cases[] = {
      {"b/reallybig.bmp", kTooLarge},  {"q/rgb24prof.bmp", kNotValid},
      {"q/rgb24lprof.bmp", kNotValid}, {"q/rgb24jpeg.bmp", kNotValid},
      {"q/rgb24png.bmp", kNotValid},   {"q/rgb24rle24.bmp", kNotValid},
      {"g/rgb32.bmp", kNotValid},      {"g/pal8.bmp", kNotValid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<uint8_t> bytes = ReadFileBytes(Sample(c.file));
    ASSERT_GT(bytes.size(), 54u);
    Loader loaded(bytes);
    EXPECT_EQ(loaded.exitCode(), 1);
    EXPECT_EQ(loaded.message(),
              c.message == kNotValid ? "Soubor " + loaded.name() + kNotValid : c.message);
  }
}

// Every sample file ends the run cleanly or loads: nothing crashes or hangs.
TEST(BmpLoader, EverySampleFileEndsCleanly) {
  std::vector<uint8_t> index = ReadFileBytes(Sample("INDEX.tsv"));
  std::string text(index.begin(), index.end());
  // Skips the first line. Without a line end, npos + 1 wraps to 0; the loop then stops before its
  // first file and the count below fails the test.
  size_t start = text.find('\n') + 1;
  int files = 0;
  while (start < text.size()) {
    size_t tab = text.find('\t', start);
    size_t end = text.find('\n', start);
    if (tab == std::string::npos || end == std::string::npos) break;
    std::string file = text.substr(start, tab - start);
    SCOPED_TRACE(file);
    // Each file is loaded once with all its rows and once with the strongest reduction.
    for (int32_t f : {1, 8}) {
      Loader loaded(ReadFileBytes(Sample(file)), f);
      EXPECT_TRUE(loaded.exitCode() == 0 || loaded.exitCode() == 1);
      if (loaded.exitCode() == 0) {
        EXPECT_GE(BmpHeader.biWidth, 1);
        EXPECT_LE(BmpHeader.biWidth, 2048);
        EXPECT_GE(BmpHeader.biHeight, 1);
        EXPECT_LE(BmpHeader.biHeight, 2048);
      }
    }
    ++files;
    start = end + 1;
  }
  // Without this, an empty index would pass with nothing loaded.
  EXPECT_GT(files, 0);
}

// The header and loader ends through a whole run: message, pause, exit code 1.
TEST(BmpLoader, FailuresEndTheRun) {
  TestPicture picture = Numbered(4, 3);
  std::vector<uint8_t> good = EncodeBmp(picture);
  std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 30);
  std::vector<uint8_t> notValid = good;
  PutLe(notValid, 28, 2, 32);
  std::vector<uint8_t> tooLarge = good;
  PutLe(tooLarge, 22, 4, 4096);
  // One whole row of 12 bytes and a single byte of the next.
  std::vector<uint8_t> cutRow(good.begin(), good.begin() + 54 + 13);
  const struct {
    std::vector<uint8_t> bytes;
    // Typed after the file name. Header failures come before the first question and need no keys;
    // the cut row is noticed only when the pixels are read, after five answers.
    std::string keys;
    std::string before;  // transcript between the name and the message
    std::string message;
  } cases[] = {
      {shortHeader, "", "", "damaged"},
      {notValid, "", "", "not valid"},
      {tooLarge, "", "", kTooLarge},
      {cutRow, "22N1N",
       "> Zadejte velikost křížku v mm [1-4] (Esc=Konec): 2\n"
       "> Typ stehů pro vyšívku? [1=křížky,2=satén,3=mini,4=židle,5=V] (Esc=Konec): 2\n"
       "> Použít PROFI režim? [A/N] (Esc=Konec): N\n"
       "> Rozměry výšivky budou 8x6 mm. Zmenšit? [1=NE,2x,4x,8x] (Esc=Konec): 1\n"
       "> Použít plný režim trasování? [A/N] (Esc=Konec): N\n"
       "Nahrávám obrázek z disku...\n",
       "damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir dir;
    WriteFileBytes(dir.File("OBR.BMP"), c.bytes);
    RunOutcome run = RunProgram(dir.File("obr") + "\n" + c.keys);
    std::string name = dir.File("OBR.BMP");
    std::string message = c.message == "damaged"     ? Damaged(name)
                          : c.message == "not valid" ? "Soubor " + name + kNotValid
                                                     : c.message;
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.transcript(),
              "Nitovka (generátor křížkových stehů)\n\n"
              "> Zadejte jmeno obrazku BMP: " +
                  dir.File("obr") + "\n" + c.before + message + "\n");
    EXPECT_EQ(run.terminal.TextsIn(12), std::vector<std::string>{message});
    EXPECT_EQ(run.terminal.pauses(), std::vector<int>{2000});
    EXPECT_EQ(run.terminal.clearedCount(), 0);
    EXPECT_EQ(run.terminal.restoredCount(), 1);
    // A failed run must leave the picture on disk as it was.
    EXPECT_EQ(ReadFileBytes(name), c.bytes);
  }
}

}  // namespace
