// nitovka --split through the real binary: a design that fits is written as without it; one
// larger than the hoop becomes numbered parts with one colour list, each part readable, named
// in its header and fitting the hoop; usage errors exit 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "acceptance/cli_folder.h"
#include "design/design.h"
#include "design/formats/design_formats.h"
#include "design/home_files.h"
#include "design/machine_check.h"
#include "support/bmp_builder.h"

namespace fs = std::filesystem;

namespace {

// Two colours in bands on white, 120 x 90 cells: 240 x 180 mm with 2 mm cells.
TestPicture Bands() {
  TestPicture picture(120, 90, Rgb(255, 255, 255));
  for (int y = 2; y < 88; ++y)
    for (int x = 3; x < 117; ++x)
      if ((x / 9 + y / 7) % 3 != 0) picture.at(x, y) = (x / 9) % 2 ? Rgb(200, 0, 0) : Rgb(0, 0, 200);
  return picture;
}

using Folder = CliFolder;

TEST(ConvertSplit, ADesignThatFitsIsWrittenAsWithoutIt) {
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, std::vector<std::string>{"--json"}}) {
    Folder plain, split;
    fs::copy_file(kKvet, plain.File("kvet.bmp"));
    fs::copy_file(kKvet, split.File("kvet.bmp"));
    std::vector<std::string> args = {"--machine", "brother-se600", "--pes", "--exp"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("kvet.bmp");
    const ChildOutcome a = Cli(plain, args);
    args.insert(args.begin(), "--split");
    const ChildOutcome b = Cli(split, args);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(b.out, a.out);
    EXPECT_EQ(b.err, a.err);
    ASSERT_EQ(split.Names(), plain.Names());
    for (const std::string& name : plain.Names()) {
      EXPECT_EQ(split.Text(name), plain.Text(name)) << name;
    }
  }
}

TEST(ConvertSplit, ALargerDesignBecomesPartsWithOneColourList) {
  Folder whole, split;
  WriteFileBytes(whole.File("pasy.bmp"), EncodeBmp(Bands()));
  WriteFileBytes(split.File("pasy.bmp"), EncodeBmp(Bands()));
  // The whole design, refused without --force; with it, the colour list the parts share.
  EXPECT_EQ(Cli(whole, {"--machine", "brother-se600", "pasy.bmp"}).exitCode, 1);
  ASSERT_EQ(Cli(whole, {"--machine", "brother-se600", "--force", "pasy.bmp"}).exitCode, 0);
  const ChildOutcome run = Cli(split, {"--split", "--machine", "brother-se600", "--label",
                                       "PASY", "--pes", "--json", "pasy.bmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // 44 x 43 cells at most a part: 3 x 3 parts.
  std::vector<std::string> expected = {"PASY.TXT", "PASY-parts.pdf", "pasy.bmp"};
  for (int k = 1; k <= 9; ++k) {
    expected.push_back("PASY-" + std::to_string(k) + ".DST");
    expected.push_back("PASY-" + std::to_string(k) + ".PES");
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(split.Names(), expected);
  EXPECT_EQ(split.Text("PASY.TXT"), whole.Text("PASY.TXT"));
  EXPECT_EQ(split.Text("PASY-parts.pdf").substr(0, 5), "%PDF-");
  // The whole design's figures first, as without --split, then its parts.
  const ChildOutcome forced = Cli(whole, {"--machine", "brother-se600", "--force", "--label",
                                          "PASY", "--json", "pasy.bmp"});
  ASSERT_EQ(forced.exitCode, 0);
  const std::string figures = forced.out.substr(0, forced.out.find("\"picture\""));
  EXPECT_EQ(run.out.substr(0, figures.size()), figures);
  EXPECT_NE(run.out.find("\"parts\": [{\"number\": 1, \"x\": 0, \"y\": 0, \"width\": 40, "
                         "\"height\": 30, \"files\": [\"PASY-1.DST\", \"PASY-1.PES\"]"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("{\"number\": 9, \"x\": 80, \"y\": 60, \"width\": 40, \"height\": 30"),
            std::string::npos);
  MachineCheckOptions check;
  check.hoop = HoopSize{100, 100};
  for (int k = 1; k <= 9; ++k) {
    const std::string stem = "PASY-" + std::to_string(k);
    SCOPED_TRACE(stem);
    for (const char* ext : {".DST", ".PES"}) {
      const std::vector<uint8_t> bytes = ReadFileBytes(split.File(stem + ext));
      const DesignRead back = ReadDesign(bytes.data(), bytes.size());
      ASSERT_TRUE(back.ok) << back.error;
      EXPECT_FALSE(Refused(CheckForMachine(back.design, DesignFormat::Pes, check)));
      // The marks' block first, then the colours the part sews.
      EXPECT_GE(BlockCount(back.design), 2u);
    }
    // The part's name in the header: the label and its number.
    const std::string dst = split.Text(stem + ".DST");
    EXPECT_EQ(dst.substr(0, 3 + stem.size()), "LA:" + stem);
  }
}

TEST(ConvertSplit, WithoutMarksAPartHasOnlyItsColoursBlocks) {
  Folder marked, bare;
  WriteFileBytes(marked.File("pasy.bmp"), EncodeBmp(Bands()));
  WriteFileBytes(bare.File("pasy.bmp"), EncodeBmp(Bands()));
  ASSERT_EQ(Cli(marked, {"--split", "--hoop", "100x100", "pasy.bmp"}).exitCode, 0);
  ASSERT_EQ(Cli(bare, {"--split", "--no-marks", "--hoop", "100x100", "pasy.bmp"}).exitCode, 0);
  const std::vector<uint8_t> a = ReadFileBytes(marked.File("PASY-5.DST"));
  const std::vector<uint8_t> b = ReadFileBytes(bare.File("PASY-5.DST"));
  const DesignRead withMarks = ReadDesign(a.data(), a.size());
  const DesignRead without = ReadDesign(b.data(), b.size());
  ASSERT_TRUE(withMarks.ok && without.ok);
  EXPECT_EQ(BlockCount(withMarks.design), BlockCount(without.design) + 1);
  // The same design after the marks: the bare part's records end the marked one's.
  ASSERT_GT(a.size(), b.size());
  EXPECT_TRUE(std::equal(b.begin() + 512, b.end(), a.end() - (b.size() - 512)));
}

TEST(ConvertSplit, AHoopSmallerThanACellWithItsMarginWritesNothing) {
  Folder folder;
  fs::copy_file(kKvet, folder.File("kvet.bmp"));
  const ChildOutcome run = Cli(folder, {"--split", "--hoop", "12x12", "--pes", "kvet.bmp"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("kvet.bmp: rámeček je menší než jedna buňka"), std::string::npos)
      << run.err;
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"kvet.bmp"});
}

TEST(ConvertSplit, UsageErrors) {
  Folder folder;
  fs::copy_file(kKvet, folder.File("kvet.bmp"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--split", "kvet.bmp"},
        std::vector<std::string>{"--no-marks", "--hoop", "100x100", "kvet.bmp"}}) {
    const ChildOutcome run = Cli(folder, args);
    EXPECT_EQ(run.exitCode, 2) << args[0];
    EXPECT_NE(run.err.find("--split"), std::string::npos) << run.err;
  }
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"kvet.bmp"});
}

}  // namespace
