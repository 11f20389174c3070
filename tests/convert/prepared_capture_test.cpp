// The prepared picture that a conversion hands out: each cell's needle as stitched.
#include "convert/prepared_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/conversion.h"
#include "convert/fixed_answers.h"
#include "convert/silent_terminal.h"
#include "convert/stores.h"
#include "platform/memory_files.h"
#include "run/run_files.h"
#include "support/bmp_builder.h"

namespace {

// Runs a whole conversion of a BMP held in memory, with scripted answers, and returns what it left
// in `prepared`. The terminal and the files are handed over by address, so each call installs its
// own pair before it resets the stores and makes the file names.
PreparedPicture PreparedOf(const TestPicture& picture, int32_t needles, int32_t reduceFactor) {
  MemoryFileSystem files;
  SilentTerminal quiet;
  UseTerminal(&quiet);
  UseFiles(&files);
  ResetStores();
  MakeFileNames("VZOR");
  const std::vector<uint8_t> bmp = EncodeBmp(picture);
  FixedAnswers answers;
  answers.needleCount = needles;
  answers.reduceFactor = reduceFactor;
  PreparedPicture prepared;
  ColourOutputs outputs;
  outputs.prepared = &prepared;
  PictureBytesSource source(bmp.data(), bmp.size());
  // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this function
  // has to return one.
  EXPECT_EQ(RunUntilEnd([&] { ConvertPicture(answers, source, outputs); }), 0);
  CloseRunFiles();
  return prepared;
}

TEST(PreparedCapture, EachCellHoldsItsNeedleAndTheBackgroundNone) {
  const Pixel w = Rgb(255, 255, 255), r = Rgb(200, 0, 0), b = Rgb(0, 0, 200);
  TestPicture picture(3, 2, w);
  picture.at(1, 0) = r;
  picture.at(2, 1) = b;
  picture.at(0, 1) = r;
  const PreparedPicture prepared = PreparedOf(picture, 16, 1);
  ASSERT_EQ(prepared.width, 3);
  ASSERT_EQ(prepared.height, 2);
  ASSERT_EQ(prepared.needles.size(), 2u);
  const int8_t bg = PreparedPicture::kBackground;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const Pixel p = picture.at(x, y);
      if (p == w) {
        EXPECT_EQ(prepared.At(x, y), bg) << x << "," << y;
      } else {
        // ASSERT ends the test on a background cell, since the value is used as an index into
        // needles next.
        ASSERT_NE(prepared.At(x, y), bg) << x << "," << y;
        const ThreadColour needle = prepared.needles[static_cast<size_t>(prepared.At(x, y))];
        EXPECT_EQ(needle, (ThreadColour{p.red, p.green, p.blue})) << x << "," << y;
      }
    }
  }
}

TEST(PreparedCapture, FewerNeedlesRepaintAndShrinkingHalvesTheGrid) {
  TestPicture picture(8, 4, Rgb(255, 255, 255));
  // Four palette entries take two cells each in row 2; with two needles they must merge, yet none
  // may fall into the background.
  for (int x = 0; x < 8; ++x) picture.at(x, 2) = Palette16(x % 4);
  const PreparedPicture twoNeedles = PreparedOf(picture, 2, 1);
  EXPECT_EQ(twoNeedles.needles.size(), 2u);
  for (int x = 0; x < 8; ++x) EXPECT_NE(twoNeedles.At(x, 2), PreparedPicture::kBackground);
  // Factor 2 turns 8 x 4 into 4 x 2, so 8 cells remain.
  const PreparedPicture halved = PreparedOf(picture, 16, 2);
  EXPECT_EQ(halved.width, 4);
  EXPECT_EQ(halved.height, 2);
  EXPECT_EQ(halved.cells.size(), 8u);
}

}  // namespace
