// nitovka with a picture sized in millimetres and its colours chosen: the written files, the
// usage errors, the advice after a failure and the JSON of a failed picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "acceptance/cli_folder.h"
#include "support/picture_files.h"
#include "support/synthetic_photo.h"

namespace fs = std::filesystem;

namespace {

// Runs the converter as a child process on small pictures and compares exit codes, output streams
// and written files with fixed expectations. Each test builds its own folder, which already holds
// three pictures, adds others if it needs them, and passes bare file names on the command line.
// Outputs are then read back from that folder under the picture's name in capitals, such as
// TWO.TXT for two.png. The parameterised suites share one test body each and take their options
// from a table of cases.
void WritePng(const TempDir& folder, const std::string& name, int w, int h,
              const std::vector<uint8_t>& rgb) {
  PngPicture p;
  p.width = w;
  p.height = h;
  // In PNG, colour type 2 is truecolour without alpha: three samples a pixel, so rgb must hold w *
  // h * 3 values, 576 for a 16 x 12 picture.
  p.colourType = 2;
  p.samples.assign(rgb.begin(), rgb.end());
  WriteFileBytes(folder.File(name), EncodePng(p));
}

// The base is constructed first, so File() already works in this constructor. Tests rely on the
// contents: photo.jpg has too many colours to convert without --quantize, while two.png has
// exactly two.
struct Folder : CliFolder {
  Folder() {
    WriteFileBytes(File("photo.jpg"), EncodeJpeg(320, 240, 3, LandscapeRgb(320, 240), 90));
    WritePng(*this, "logo.png", 200, 200, LogoRgb(200));
    std::vector<uint8_t> two;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) {
        // Columns 0 to 7 take the first colour and 8 to 15 the second, 96 pixels each. PNG is
        // lossless, so these exact values reach the converter.
        const std::vector<uint8_t> rgb =
            x < 8 ? std::vector<uint8_t>{12, 34, 56} : std::vector<uint8_t>{200, 180, 10};
        two.insert(two.end(), rgb.begin(), rgb.end());
      }
    WritePng(*this, "two.png", 16, 12, two);
  }
};

TEST(CliPhoto, ATwoColourPictureKeepsItsTwoColoursExactly) {
  Folder folder;
  // With --background none neither colour can be dropped as background, so both must appear in the
  // list.
  const ChildOutcome run = Cli(folder, {"--quantize", "--background", "none", "two.png"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(folder.Text("TWO.TXT"),
            "R=012 G=034 B=056  0C2238\r\nR=200 G=180 B=010  C8B40A\r\n");
}

TEST(CliPhoto, ALogosRareStrongColourKeepsItsNeedle) {
  Folder folder;
  const ChildOutcome run =
      Cli(folder, {"--quantize", "--needles", "3", "--width", "80", "logo.png"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string list = folder.Text("LOGO.TXT");
  // The ring's navy exactly; a red near the dot's (220, 20, 30), its soft rim averaged in; white
  // is the background.
  EXPECT_NE(list.find("R=020 G=040 B=110"), std::string::npos) << list;
  bool red = false;
  // In "R=220 G=020 B=030" the red digits start 2 characters after the match and the green ones 8
  // after it. Stepping at forward before the next search keeps find from returning the same match
  // for ever. std::stoi reads base 10, so the padded "020" is 20.
  for (size_t at = 0; (at = list.find("R=", at)) != std::string::npos; ++at) {
    const int r = std::stoi(list.substr(at + 2, 3)), g = std::stoi(list.substr(at + 8, 3));
    // White fails the green limit and navy the red one, so only a strong red sets the flag.
    red = red || (r >= 200 && g <= 90);
  }
  EXPECT_TRUE(red) << list;
}

// A photo converted twice with the same options: the made-in-code landscape with a thread chart,
// and the shipped photographs of tests/data/photos.
struct TwiceCase {
  const char* name;
  const char* picture;  // in the folder, or from tests/data/photos when `shipped`
  bool shipped;
  std::vector<std::string> options;
  int listLines;  // the colour list's lines, or -1 for 1 to 8
};

class CliPhotoTwice : public testing::TestWithParam<TwiceCase> {};

TEST_P(CliPhotoTwice, GivesTheSameBytesTwice) {
  const TwiceCase& c = GetParam();
  Folder folder;
  const std::string picture = c.picture;
  if (c.shipped) {
    WriteFileBytes(folder.File(picture),
                   ReadFileBytes(std::string(NITOVKA_SOURCE_DIR) + "/tests/data/photos/" + picture));
  }
  std::string stem = picture.substr(0, picture.find('.'));
  // Output names are in capitals, which matters on a case-sensitive file system: chelsea.jpg is
  // looked up as CHELSEA.DST. Only ASCII letters are changed, whatever the locale.
  std::transform(stem.begin(), stem.end(), stem.begin(), [](char ch) {
    return static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
  });
  std::vector<std::string> args = c.options;
  args.push_back(picture);
  std::vector<uint8_t> first, firstList;
  // Both runs write the same file names in one folder, so the first results are kept in memory
  // before the second run replaces them.
  for (int run = 0; run < 2; ++run) {
    const ChildOutcome out = Cli(folder, args);
    ASSERT_EQ(out.exitCode, 0) << out.err;
    const std::vector<uint8_t> bytes = ReadFileBytes(folder.File(stem + ".DST"));
    const std::vector<uint8_t> list = ReadFileBytes(folder.File(stem + ".TXT"));
    ASSERT_GT(bytes.size(), 512u);  // more than the header: stitches were written
    if (run == 0) {
      first = bytes;
      firstList = list;
    } else {
      EXPECT_EQ(bytes, first);
      EXPECT_EQ(list, firstList);
    }
  }
  // With a chart the colour list names its threads, each the needle's own colour.
  const std::string list(firstList.begin(), firstList.end());
  // Each list line ends in CR LF, so counting line feeds counts the colours.
  const auto lines = std::count(list.begin(), list.end(), '\n');
  if (c.listLines >= 0) {
    EXPECT_EQ(lines, c.listLines) << list;
  } else {
    EXPECT_GE(lines, 1) << list;
    EXPECT_LE(lines, 8) << list;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Photos, CliPhotoTwice,
    testing::Values(
        TwiceCase{"landscape_with_chart", "photo.jpg", false,
                  {"--quantize", "--needles", "8", "--width", "100", "--threads", "brother"}, 8},
        TwiceCase{"cat", "chelsea.jpg", true, {"--quantize", "--needles", "8", "--width", "120"}, -1},
        TwiceCase{"rocket_full_rectangle", "rocket.jpg", true,
                  {"--quantize", "--needles", "8", "--width", "100", "--background", "none"}, -1}),
    [](const testing::TestParamInfo<TwiceCase>& param) { return std::string(param.param.name); });

TEST(CliPhoto, TheSizeIsGivenInMillimetres) {
  Folder folder;
  const ChildOutcome run =
      Cli(folder, {"--quantize", "--width", "100", "--cell", "2", "photo.jpg"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // rfind with position 0 can match only at the very start, so this is a "starts with" test. At 2
  // mm a cell, 100 mm is 50 cells across.
  EXPECT_EQ(run.out.rfind("Velikost: 100x", 0), 0u) << run.out;
}

TEST(CliPhoto, FitMakesTheLargestDesignThatTheHoopTakes) {
  Folder folder;
  const ChildOutcome run =
      Cli(folder, {"--quantize", "--fit", "--hoop", "100x100", "--json", "photo.jpg"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.find("too_big"), std::string::npos) << run.out;
  // Shows that the checks were really reported; without it, the missing "too_big" above would also
  // pass on output that has no checks at all.
  EXPECT_NE(run.out.find("\"checks\": ["), std::string::npos) << run.out;
}

TEST(CliPhoto, TooManyColoursAdvisesOptionsThatFitAndJsonHasTheFailure) {
  Folder folder;
  // The first picture fails and the second still gets its JSON object; one failure is enough to
  // make the exit code 1.
  const ChildOutcome run = Cli(folder, {"--json", "photo.jpg", "two.png"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("nitovka: photo.jpg: V obrázku je více než 4096 barev!\n"
                         "nitovka: photo.jpg: V obrázku je "),
            std::string::npos)
      << run.err;
  // This text is 38 ASCII characters long, hence the 38 below: the width is whatever stands
  // between it and the end of the line. If the wording changes, that number must change too.
  const size_t advised = run.err.find("vejde se s volbami --quantize --width ");
  ASSERT_NE(advised, std::string::npos) << run.err;
  // The advice converts.
  const std::string width =
      run.err.substr(advised + 38, run.err.find('\n', advised) - advised - 38);
  EXPECT_EQ(Cli(folder, {"--quantize", "--width", width, "photo.jpg"}).exitCode, 0);
  // One object for each picture, the failed one first.
  EXPECT_EQ(run.out.rfind("{\"picture\": {\"file\": \"photo.jpg\"}, \"error\": \"V obrázku je více "
                          "než 4096 barev!\", \"advice\": ",
                          0),
            0u)
      << run.out;
  // The objects follow one another on separate lines and are not wrapped in an array.
  EXPECT_NE(run.out.find("\"exit_status\": 1}\n{"), std::string::npos) << run.out;
}

TEST(CliPhoto, SeveralPicturesSummaryLinesNameTheirPicture) {
  Folder folder;
  const ChildOutcome run = Cli(folder, {"--quantize", "--width", "60", "two.png", "logo.png"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // With several pictures each summary starts with the file name; a single picture's summary
  // starts directly with "Velikost".
  EXPECT_EQ(run.out.rfind("two.png: Velikost: ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("\nlogo.png: Velikost: "), std::string::npos) << run.out;
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

class CliPhotoUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(CliPhotoUsage, IsRefusedWithItsReason) {
  Folder folder;
  std::vector<std::string> args = GetParam().args;
  // The picture itself is valid, so the refusal can come only from the options before it.
  args.push_back("two.png");
  const ChildOutcome run = Cli(folder, args);
  // Exit code 2 marks a usage error, as distinct from 1 for a picture that fails to convert.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(folder.File("TWO.DST")));
}

// The messages are fragments searched for in stderr. The case fit_with_width also gives a hoop, so
// that the missing-hoop error cannot hide the conflict being tested.
INSTANTIATE_TEST_SUITE_P(
    Options, CliPhotoUsage,
    testing::Values(
        UsageCase{"fit_without_hoop", {"--fit"}, "--fit potřebuje --hoop"},
        UsageCase{"fit_with_width", {"--fit", "--hoop", "100x100", "--width", "50"}, "--fit nejde"},
        UsageCase{"width_with_shrink", {"--width", "50", "--shrink", "2"}, "--shrink nejde"},
        UsageCase{"width_zero", {"--width", "0"}, "není rozměr v mm"},
        UsageCase{"background_word", {"--background", "white"}, "není corner, none"},
        UsageCase{"background_short_hex", {"--background", "#fff"}, "není corner, none"}),
    [](const testing::TestParamInfo<UsageCase>& param) { return std::string(param.param.name); });

}  // namespace

namespace {

TEST(CliPhoto, APictureWhollyTakenByItsBackgroundSaysSo) {
  Folder folder;
  // All 72 samples are 90, one uniform grey, so the default background choice leaves nothing to
  // sew.
  WritePng(folder, "one.png", 6, 4, std::vector<uint8_t>(6 * 4 * 3, 90));
  const ChildOutcome run = Cli(folder, {"--quantize", "one.png"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "nitovka: one.png: Celý obrázek je pozadím (šít ho celý: --background none)\n");
  // The option named in the message must make the same picture convert.
  EXPECT_EQ(Cli(folder, {"--quantize", "--background", "none", "one.png"}).exitCode, 0);
}

}  // namespace
