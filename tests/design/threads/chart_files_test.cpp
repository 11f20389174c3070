/*
 * Checks how a thread chart is read from text and how a chart's name is turned into a chart. The
 * parsing tests pass whole file contents as strings and look at either the threads or the start of
 * the error. The loading tests mostly hand LoadThreadChart a small function in place of a file
 * reader; it fills in the bytes and returns true, or fills in a fault and returns false. Built-in
 * names must be answered without calling that function. The last test goes through an in-memory
 * file system instead.
 */
#include "design/threads/chart_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory_files.h"

namespace {

struct ExpectedThread {
  int r, g, b;
  const char* name;
  const char* code;
};

// One palette that must parse, with the chart expected from it. The label becomes part of the
// test's name, so it may hold only letters, digits and underscores, and must differ from the
// others.
struct GoodPalette {
  const char* label;
  const char* text;
  const char* chartName;
  std::vector<ExpectedThread> threads;
};

// The last word of a line is taken as the code only if it has a digit: "Red 5A" splits into "Red"
// and "5A", while "Sky Blue" stays whole with an empty code. Codes are kept as text, so "0003"
// does not lose its zeros.
const GoodPalette kGoodPalettes[] = {
    {"PlainGimp",
     "GIMP Palette\nName: Basics\nColumns: 2\n# A simple example\n  0    0    0  Black\n"
     "255  255  255  White\n",
     "Basics",
     {{0, 0, 0, "Black", ""}, {255, 255, 255, "White", ""}}},
    {"CodeAsLastWordTabs",  // as the embroidery extension writes Madeira's charts
     "GIMP Palette\nName: Madeira Rayon\nColumns: 4\n"
     "# RGB Value\t\t                    Color Name Number\n"
     " 40\t 41\t 42\t                         Black   1000\n"
     "124\t118\t105\t         Medium Green / Yellow   1063\n",
     "Madeira Rayon",
     {{40, 41, 42, "Black", "1000"}, {124, 118, 105, "Medium Green / Yellow", "1063"}}},
    {"CodeInItsOwnColumn",  // as it writes Isacord's: an empty column, the name, the code
     "GIMP Palette\r\nName: Isacord\r\n"
     "233 232 222\t       \t          Ghost White\t  0003\r\n"
     "      0 0 0\t       \t                Black\t  0020\r\n"
     "235 93 112\t       \tStrawberries n' Cream\t  1753\r\n",
     "Isacord",
     {{233, 232, 222, "Ghost White", "0003"},
      {0, 0, 0, "Black", "0020"},
      {235, 93, 112, "Strawberries n' Cream", "1753"}}},
    {"NoNameLineNoNames",  // named after the file; a colour alone; blank lines and comments
     "\xEF\xBB\xBFGIMP Palette\n\n# no name\n10 20 30\n\t40\t50\t60\t\n#end\n",
     "moje",
     {{10, 20, 30, "", ""}, {40, 50, 60, "", ""}}},
    {"WordsWithoutDigitsStayInTheName",
     "GIMP Palette\nName: X\n1 2 3 Sky Blue\n4 5 6 Red 5A\n7 8 9 Blue\tB-2\n",
     "X",
     {{1, 2, 3, "Sky Blue", ""}, {4, 5, 6, "Red", "5A"}, {7, 8, 9, "Blue", "B-2"}}},
};

class GoodPalettes : public testing::TestWithParam<GoodPalette> {};

TEST_P(GoodPalettes, ReadEveryThread) {
  const GoodPalette& palette = GetParam();
  // The path matters for the palette without a Name line: its chart is called "moje", the path
  // without directory and extension.
  const ThreadChartRead read = ParseThreadChartFile(palette.text, "barvy/moje.gpl");
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.chart.name, palette.chartName);
  // The loop below indexes both lists with one counter, so a wrong count has to stop the test
  // here.
  ASSERT_EQ(read.chart.threads.size(), palette.threads.size());
  for (size_t i = 0; i < palette.threads.size(); ++i) {
    const Thread& got = read.chart.threads[i];
    const ExpectedThread& want = palette.threads[i];
    EXPECT_EQ(got.r, want.r) << i;
    EXPECT_EQ(got.g, want.g) << i;
    EXPECT_EQ(got.b, want.b) << i;
    EXPECT_EQ(got.name, want.name) << i;
    EXPECT_EQ(got.code, want.code) << i;
    // A GIMP palette has no index column; a thread's index is its position among the colour lines,
    // from 0, with comments and blank lines not counted.
    EXPECT_EQ(got.index, static_cast<int>(i));
    EXPECT_TRUE(got.matchable);
  }
}

INSTANTIATE_TEST_SUITE_P(Gpl, GoodPalettes, testing::ValuesIn(kGoodPalettes),
                         [](const testing::TestParamInfo<GoodPalette>& testInfo) {
                           return std::string(testInfo.param.label);
                         });

struct BadPalette {
  const char* text;
  const char* error;
};

const BadPalette kBadPalettes[] = {
    {"GIMP palette\n0 0 0 Black\n", "p.gpl:1: první řádek"},
    {"", "p.gpl:1: první řádek"},
    {"GIMP Palette\nName: X\n0 0 Black\n", "p.gpl:3: řádek není ve tvaru"},
    {"GIMP Palette\n0 0 256 Too Blue\n", "p.gpl:2: řádek není ve tvaru"},
    {"GIMP Palette\n0 0 -1 Minus\n", "p.gpl:2: řádek není ve tvaru"},
    {"GIMP Palette\n0 0 0\n12a 0 0 Letter\n", "p.gpl:3: řádek není ve tvaru"},
    {"GIMP Palette\n0,0,0 Commas\n", "p.gpl:2: řádek není ve tvaru"},
    {"GIMP Palette\nColumns: many\n0 0 0 Black\n", "p.gpl:2: Columns:"},
    {"GIMP Palette\nName: Empty\n# nothing\n", "p.gpl: paletka neobsahuje žádnou nit"},
};

class BadPalettes : public testing::TestWithParam<BadPalette> {};

TEST_P(BadPalettes, NameTheFileAndLine) {
  // The file name for the errors and the fallback chart name are separate arguments here.
  const ThreadChartRead read = ParseGimpPalette(GetParam().text, "p.gpl", "p");
  EXPECT_FALSE(read.ok);
  // Only the start is compared, so the rest of the message can be reworded freely.
  EXPECT_TRUE(read.error.starts_with(GetParam().error)) << read.error;
}

INSTANTIATE_TEST_SUITE_P(Gpl, BadPalettes, testing::ValuesIn(kBadPalettes));

TEST(ParseThreadChartFile, ReadsTheTsvFormToo) {
  // The heading row is no thread, and the table has no field for its own name, so the chart is
  // named "navy" after the file.
  const ThreadChartRead read =
      ParseThreadChartFile("index\trgb\tname\tcode\n1\t#102030\tNavy\tN1\n", "dir/navy.tsv");
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.chart.name, "navy");
  ASSERT_EQ(read.chart.threads.size(), 1u);
  EXPECT_EQ(read.chart.threads[0].code, "N1");
}

TEST(LoadThreadChart, TakesABuiltInNameBeforeAFile) {
  int reads = 0;
  // The reader counts its calls and fails, so a needless read would show twice: in the count and
  // as a failed load.
  const ThreadChartRead read =
      LoadThreadChart("janome", [&](const std::string&, std::string&, std::string&) {
        ++reads;
        return false;
      });
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(read.chart.name, "janome");
  EXPECT_EQ(read.chart.threads.size(), BuiltInChart("janome")->threads.size());
}

TEST(LoadThreadChart, ReadsAFileOfAnyOtherName) {
  std::string asked;
  const ThreadChartRead read = LoadThreadChart(
      "palety/Polyneon.gpl", [&](const std::string& path, std::string& bytes, std::string&) {
        // Keeps the path to show that it reaches the reader unchanged, directory included.
        asked = path;
        bytes = "GIMP Palette\nName: Polyneon\n164 30 53 Very Red 1747\n";
        return true;
      });
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(asked, "palety/Polyneon.gpl");
  // The palette's Name line gives this; the name asked for was the path.
  EXPECT_EQ(read.chart.name, "Polyneon");
  EXPECT_EQ(read.chart.threads.at(0).code, "1747");
}

// The hand floss is built in too, so that colours can be chosen from it: no file is read.
TEST(LoadThreadChart, TakesTheBuiltInFlossByName) {
  for (const char* name : {"dmc", "anchor"}) {
    SCOPED_TRACE(name);
    const ThreadChartRead read =
        LoadThreadChart(name, [](const std::string&, std::string&, std::string& fault) {
          fault = "čteno";
          return false;
        });
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.chart.threads.size(), BuiltInFloss(name)->threads.size());
  }
}

TEST(LoadThreadChart, ReportsAnUnreadableFileWithTheBuiltInNames) {
  // "madeira" is no built-in name, so it is tried as a file. The reader's fault text ends up in
  // the brackets of the error.
  const ThreadChartRead read =
      LoadThreadChart("madeira", [](const std::string&, std::string&, std::string& fault) {
        fault = "soubor neexistuje";
        return false;
      });
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(read.error,
            "madeira: tabulku nití nelze přečíst (soubor neexistuje); vestavěné tabulky jsou "
            "brother, janome, janome-sew, husqvarna, husqvarna-shv");
}

TEST(LoadThreadChart, ReportsABadLineOfAFile) {
  const ThreadChartRead read =
      LoadThreadChart("my.gpl", [](const std::string&, std::string& bytes, std::string&) {
        bytes = "GIMP Palette\n1 2 3 A\nx y z\n";
        return true;
      });
  EXPECT_FALSE(read.ok);
  EXPECT_TRUE(read.error.starts_with("my.gpl:3: ")) << read.error;
}

}  // namespace

namespace {

// Through the program's file system: a chart longer than one read, and a missing file.
TEST(LoadThreadChartFromFiles, ReadsWholeFilesAndNamesMissingOnes) {
  MemoryFileSystem files;
  std::string text = "GIMP Palette\nName: Big\n";
  // The remainder keeps red within 0 to 255. The number at the end of each line becomes its code:
  // the last line is "135 0 0 Thread 4999", so a chart cut short would show in both the count and
  // the last code.
  for (int i = 0; i < 5000; ++i)
    text += std::to_string(i % 256) + " 0 0 Thread " + std::to_string(i) + "\n";
  files.files["big.gpl"] = std::vector<uint8_t>(text.begin(), text.end());
  const ThreadChartRead read = LoadThreadChart("big.gpl", files);
  ASSERT_TRUE(read.ok) << read.error;
  ASSERT_EQ(read.chart.threads.size(), 5000u);
  EXPECT_EQ(read.chart.threads.back().code, "4999");

  const ThreadChartRead missing = LoadThreadChart("none.gpl", files);
  EXPECT_FALSE(missing.ok);
  EXPECT_TRUE(missing.error.starts_with("none.gpl: tabulku nití nelze přečíst (soubor neexistuje)"))
      << missing.error;
}

}  // namespace
