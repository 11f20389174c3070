// nitovka's hand stitcher's files through the real binary: --chart and --oxs beside the picture
// or where given, the DST and colour list unchanged by them, --no-dst, --floss, the notes on a
// shared floss, and usage errors that write nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "acceptance/cli_folder.h"
#include "support/bmp_builder.h"

namespace fs = std::filesystem;

namespace {

// Starts each test with the flower picture under a lower-case name, so that the upper-case KVET.*
// outputs stand apart from the input in Names(). copy_file throws when the picture is missing,
// which fails the test before anything runs.
struct Folder : CliFolder {
  Folder() { fs::copy_file(kKvet, File("kvet.bmp")); }
};

// The (x, y, palindex) of each stitch of an OXS file.
std::vector<std::array<int, 3>> OxsStitches(const std::string& xml) {
  // Matches only this order and spacing of the attributes; an element written otherwise is passed
  // over without an error, so callers also check the number of stitches found.
  static const std::regex kStitch(R"re(<stitch x="(\d+)" y="(\d+)" palindex="(\d+)"/>)re");
  std::vector<std::array<int, 3>> stitches;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), kStitch);
       it != std::sregex_iterator(); ++it)
    stitches.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3])});
  return stitches;
}

TEST(CliChart, BesideThePictureAndTheDstUnchanged) {
#ifndef NITOVKA_HAVE_DRAWING
  GTEST_SKIP() << "built without Cairo: no chart PDF";
#endif
  // The reference: the same picture converted without the extra options, in a folder of its own so
  // that the two runs cannot overwrite each other's files.
  Folder plain;
  ASSERT_EQ(Cli(plain, {"kvet.bmp"}).exitCode, 0);
  Folder folder;
  const ChildOutcome run = Cli(folder, {"--chart", "--oxs", "kvet.bmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The flower's blue is far from every DMC floss, as the key's ΔE says too.
  EXPECT_EQ(run.err,
            "nitovka: kvet.bmp: poznámka: jehla 3: nejbližší nit DMC 797 Royal Blue je vzdálená "
            "ΔE 10,5, vyšitá barva bude vypadat jinak\n");
  // Names() sorts by byte value: '-' comes before '.', and upper case before lower case, hence
  // KVET.TXT before KVET.oxs.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"KVET-chart.pdf", "KVET.DST", "KVET.TXT",
                                                      "KVET.oxs", "kvet.bmp"}));
  EXPECT_EQ(ReadFileBytes(folder.File("KVET.DST")), ReadFileBytes(plain.File("KVET.DST")));
  EXPECT_EQ(folder.Text("KVET.TXT"), plain.Text("KVET.TXT"));
  // With a start position of 0, rfind can match only at the very beginning, so this tests a
  // prefix; 0u is a match and npos is none.
  EXPECT_EQ(folder.Text("KVET-chart.pdf").rfind("%PDF-", 0), 0u);
  const std::string oxs = folder.Text("KVET.oxs");
  // The title keeps the picture's name as typed, while the file names beside it are in upper case.
  EXPECT_NE(oxs.find("charttitle=\"kvet\""), std::string::npos);
  EXPECT_NE(oxs.find("palettecount=\"4\""), std::string::npos);
  EXPECT_NE(oxs.find("number=\"DMC    "), std::string::npos);
}

// The OXS file's stitches are the picture's cells that are not its background.
TEST(CliChart, OxsStitchesAreThePicturesCells) {
  Folder folder;
  // The rows hold 2 + 3 + 3 + 2 = 10 cells that are not white, five of each colour; the count
  // below relies on this.
  const TestPicture picture = PictureFromRows(
      {"....rr", ".rbb..", "bb..r.", "r....b"},
      {{'.', Rgb(255, 255, 255)}, {'r', Rgb(200, 20, 30)}, {'b', Rgb(20, 40, 190)}});
  WriteFileBytes(folder.File("maly.bmp"), EncodeBmp(picture));
  const ChildOutcome run = Cli(folder, {"--oxs=maly.oxs", "--floss", "anchor", "maly.bmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string oxs = folder.Text("maly.oxs");
  EXPECT_NE(oxs.find("number=\"Anchor "), std::string::npos);
  std::set<std::pair<int, int>> stitched;
  std::set<int> indexOf[2];
  for (const auto& [x, y, index] : OxsStitches(oxs)) {
    // insert reports false for a cell that is already in the set, so a stitch written twice fails
    // here although the final count would not show it.
    EXPECT_TRUE(stitched.insert({x, y}).second) << x << ", " << y;
    const Pixel p = picture.at(x, y);
    // Must stop the test: a background pixel is not red either, so the next line would count it as
    // blue.
    ASSERT_FALSE(p == Rgb(255, 255, 255)) << x << ", " << y;
    indexOf[p == Rgb(200, 20, 30) ? 0 : 1].insert(index);
  }
  EXPECT_EQ(stitched.size(), 10u);
  // One index for each colour, and not the same one.
  ASSERT_EQ(indexOf[0].size(), 1u);
  // Both sizes are asserted because begin() of an empty set must not be dereferenced below.
  ASSERT_EQ(indexOf[1].size(), 1u);
  EXPECT_NE(*indexOf[0].begin(), *indexOf[1].begin());
}

TEST(CliChart, NamedFilesAndNoDst) {
#ifndef NITOVKA_HAVE_DRAWING
  GTEST_SKIP() << "built without Cairo: no chart PDF";
#endif
  Folder folder;
  // Here the word after --chart and --oxs is taken as the output's name, whereas the other tests'
  // "--oxs kvet.bmp" leaves the word as the picture.
  const ChildOutcome run =
      Cli(folder, {"--no-dst", "--chart", "plan.pdf", "--oxs", "plan.oxs", "--paper", "letter",
                   "--chart-style", "symbols", "--fabric-count", "18", "--strands", "1", "--json",
                   "kvet.bmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"kvet.bmp", "plan.oxs", "plan.pdf"}));
  // The report lists just the two named files, in the order chart then OXS, with no DST file or
  // colour list.
  EXPECT_NE(run.out.find("\"outputs\": [\"plan.pdf\", \"plan.oxs\"]"), std::string::npos)
      << run.out;
  EXPECT_NE(folder.Text("plan.oxs").find("stitchesperinch=\"18\""), std::string::npos);
  EXPECT_NE(folder.Text("plan.oxs").find("strands=\"1\""), std::string::npos);
}

// Two needles that get one floss: two symbols, and a note like the thread notes.
TEST(CliChart, SharedFlossIsNoted) {
  Folder folder;
  // The two dark colours differ by 3 in each channel: enough to stay two needles, yet both have
  // DMC 310 as their nearest floss.
  const TestPicture picture = PictureFromRows(
      {".ab", "ab."}, {{'.', Rgb(255, 255, 255)}, {'a', Rgb(0, 0, 0)}, {'b', Rgb(3, 3, 3)}});
  WriteFileBytes(folder.File("dva.bmp"), EncodeBmp(picture));
  const ChildOutcome run = Cli(folder, {"--oxs", "dva.bmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("dva.bmp: poznámka: jehla 2 dostane stejnou nit jako jehla 1: DMC 310"),
            std::string::npos)
      << run.err;
  const std::string oxs = folder.Text("DVA.oxs");
  // Sharing a floss does not merge the needles: the palette still has two entries.
  EXPECT_NE(oxs.find("palettecount=\"2\""), std::string::npos);
  // A second run in the same folder, which writes its outputs over the first ones; -q takes the
  // note away.
  EXPECT_EQ(Cli(folder, {"-q", "--oxs", "dva.bmp"}).err, "");
}

TEST(CliChart, UnreadableFlossChartExitsTwo) {
  Folder folder;
  // The picture itself is good, so the exit code 2 comes from the floss file alone, and the folder
  // shows that no output is written before that file has been read.
  const ChildOutcome run = Cli(folder, {"--chart", "--floss", "chybi.gpl", "kvet.bmp"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("chybi.gpl"), std::string::npos);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"kvet.bmp"}));
}

// `name` becomes part of the test's name, so it must be unique in the list and made of letters,
// digits and underscores.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  // The whole error line without its "nitovka: " prefix and newline; it is compared for equality,
  // so extra text on stderr fails the case.
  const char* message;
};
class CliChartUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(CliChartUsage, ExitsWithTwoAndWritesNothing) {
  // The folder holds kvet.bmp, which every case names, so a missing picture cannot be what ends
  // the run.
  Folder folder;
  const ChildOutcome run = Cli(folder, GetParam().args);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, std::string("nitovka: ") + GetParam().message + "\n");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"kvet.bmp"}));
}

INSTANTIATE_TEST_SUITE_P(
    Errors, CliChartUsage,
    testing::Values(
        UsageCase{"no_dst_alone",
                  {"--no-dst", "kvet.bmp"},
                  "volba --no-dst potřebuje jiný výstup (--chart, --oxs nebo vzor pro domácí "
                  "stroj)"},
        UsageCase{"no_dst_with_dst",
                  {"--no-dst", "--chart", "--dst", "a.dst", "kvet.bmp"},
                  "volba --no-dst nejde s --dst ani --colours"},
        UsageCase{"chart_twice",
                  {"--chart", "--chart=b.pdf", "kvet.bmp"},
                  "volba --chart je zadána dvakrát (jeden soubor pro každý výstup)"},
        UsageCase{"one_file_two_pictures",
                  {"--oxs=a.oxs", "kvet.bmp", "kvet.bmp"},
                  "volba --oxs jmenuje jeden soubor, obrázků je 2"},
        UsageCase{"floss_alone",
                  {"--floss", "anchor", "kvet.bmp"},
                  "volba --floss potřebuje --chart nebo --oxs"},
        UsageCase{"strands_alone",
                  {"--strands", "3", "kvet.bmp"},
                  "volba --strands potřebuje --chart nebo --oxs"},
        UsageCase{"paper_with_oxs_only",
                  {"--oxs", "--paper", "letter", "kvet.bmp"},
                  "volba --paper potřebuje --chart"},
        UsageCase{"fabric_count",
                  {"--chart", "--fabric-count", "0", "kvet.bmp"},
                  "volba --fabric-count: \"0\" není počet křížků na palec od 6 do 40"},
        UsageCase{"strands",
                  {"--chart", "--strands", "7", "kvet.bmp"},
                  "volba --strands: \"7\" není počet pramenů od 1 do 6"},
        UsageCase{"paper",
                  {"--chart", "--paper", "a3", "kvet.bmp"},
                  "volba --paper: \"a3\" není jedna z hodnot a4, letter"},
        UsageCase{"style",
                  {"--chart", "--chart-style", "bold", "kvet.bmp"},
                  "volba --chart-style: \"bold\" není jedna z hodnot tinted, symbols, colour"}),
    [](const testing::TestParamInfo<UsageCase>& testInfo) { return testInfo.param.name; });

}  // namespace
