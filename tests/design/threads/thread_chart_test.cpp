/*
 * Checks the built-in thread charts, the search for the nearest thread and the parser of
 * tab-separated charts. The built-in tests look a chart up by name, compare it with a table of
 * expectations and then run its own colours through NearestThread. A match gives the thread's
 * position in the chart's list, with -1 for none, while a thread's index is the number the chart
 * itself assigns; the two often differ. The parser tests need no files, as the text is passed in
 * directly.
 */
#include "design/threads/thread_chart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What one built-in chart must hold. The first index is listed because charts start at either 0 or
// 1, so a position cannot stand in for an index.
struct BuiltIn {
  const char* name;
  size_t threads;
  int firstIndex;
  const char* firstName;
  const char* firstCode;
};

// The tables in data/threads: thread counts and first entries.
const BuiltIn kBuiltIns[] = {
    {"brother", 64, 1, "Prussian Blue", "1"}, {"janome", 78, 1, "Black", "002"},
    {"janome-sew", 79, 0, "Unknown", "0"},    {"husqvarna", 29, 0, "Black", "026"},
    {"husqvarna-shv", 43, 0, "Black", "0"},
};

class BuiltInCharts : public testing::TestWithParam<BuiltIn> {};

TEST_P(BuiltInCharts, HoldTheirTables) {
  const BuiltIn& expected = GetParam();
  const ThreadChart* chart = BuiltInChart(expected.name);
  // Stops here on an unknown name, before the pointer is used.
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->name, expected.name);
  // Must hold before front() is called, which is undefined on an empty list.
  ASSERT_EQ(chart->threads.size(), expected.threads);
  const Thread& first = chart->threads.front();
  EXPECT_EQ(first.index, expected.firstIndex);
  EXPECT_EQ(first.name, expected.firstName);
  EXPECT_EQ(first.code, expected.firstCode);
  EXPECT_FALSE(BuiltInChartTitle(expected.name).empty());
  // The same chart on every call.
  EXPECT_EQ(BuiltInChart(expected.name), chart);
}

// No chart ever gives a row that is no thread (a placeholder, a machine stop) for any colour,
// not even its own; every thread's own colour gets a thread of that colour.
TEST_P(BuiltInCharts, NeverMatchARowThatIsNoThread) {
  const ThreadChart& chart = *BuiltInChart(GetParam().name);
  for (const Thread& thread : chart.threads) {
    const ThreadMatch match = NearestThread(chart, thread.r, thread.g, thread.b);
    ASSERT_GE(match.thread, 0);
    // match.thread is a position, so it can be used on the list directly; thread.index could not,
    // as brother's first row has index 1 at position 0.
    EXPECT_TRUE(chart.threads[match.thread].matchable) << thread.name;
    // Only the distance is checked, not that the same row comes back: two rows may share a colour,
    // and then the first one is given.
    if (thread.matchable) {
      EXPECT_EQ(match.deltaE, 0) << thread.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Data, BuiltInCharts, testing::ValuesIn(kBuiltIns));

// Names must match exactly, capitals included. The five counted here are the machine charts; the
// hand floss is looked up through another function.
TEST(BuiltInChart, KnowsOnlyItsNames) {
  EXPECT_EQ(BuiltInChart("Brother"), nullptr);
  EXPECT_EQ(BuiltInChart(""), nullptr);
  EXPECT_EQ(BuiltInChart("brother-pec"), nullptr);
  EXPECT_EQ(BuiltInChartNames().size(), 5u);
}

// Pure black is a thread of every built-in chart: black gets a black thread at ΔE 0, whatever
// the row it stands on (index 0 of the HUS and SHV palettes); only the rows that are no threads
// are never chosen.
struct ChartRows {
  const char* chart;
  int blackIndex;                // the index black gets
  std::vector<int> notThreads;   // the indices never chosen
};

class BuiltInChartRows : public testing::TestWithParam<ChartRows> {};

TEST_P(BuiltInChartRows, BlackIsAThreadAndOnlyTheNamedRowsAreNot) {
  const ChartRows& c = GetParam();
  const ThreadChart& chart = *BuiltInChart(c.chart);
  const ThreadMatch black = NearestThread(chart, 0, 0, 0);
  ASSERT_GE(black.thread, 0);
  const Thread& got = chart.threads[black.thread];
  EXPECT_EQ(got.index, c.blackIndex);
  EXPECT_EQ(got.name, "Black");
  EXPECT_EQ(black.deltaE, 0);
  // Collected in the chart's order and compared as a whole, so an extra or a missing row fails as
  // well.
  std::vector<int> notThreads;
  for (const Thread& t : chart.threads) {
    if (!t.matchable) notThreads.push_back(t.index);
  }
  EXPECT_EQ(notThreads, c.notThreads);
}

INSTANTIATE_TEST_SUITE_P(Charts, BuiltInChartRows,
                         testing::Values(ChartRows{"brother", 20, {64}},
                                         ChartRows{"janome", 1, {}},
                                         ChartRows{"janome-sew", 1, {0}},
                                         ChartRows{"husqvarna", 0, {}},
                                         ChartRows{"husqvarna-shv", 0, {}}),
                         [](const testing::TestParamInfo<ChartRows>& param) {
                           std::string name = param.param.chart;
                           // Test names may not contain a hyphen, so "janome-sew" becomes
                           // "janome_sew".
                           for (char& ch : name) ch = ch == '-' ? '_' : ch;
                           return name;
                         });

TEST(BuiltInChart, BrotherApplique_IsNeverAThreadColour) {
  const ThreadChart& brother = *BuiltInChart("brother");
  const Thread& applique = brother.threads.back();
  ASSERT_EQ(applique.index, 64);
  ASSERT_EQ(applique.name, "Applique");
  EXPECT_FALSE(applique.matchable);
  // Asks for the row's own colour, the hardest case: if the row were allowed, it would win at
  // distance 0.
  const ThreadMatch match = NearestThread(brother, applique.r, applique.g, applique.b);
  ASSERT_GE(match.thread, 0);
  EXPECT_NE(brother.threads[match.thread].index, 64);
  // Above 0 because no thread that may be chosen has exactly this colour.
  EXPECT_GT(match.deltaE, 0);
}

TEST(NearestThread, FindsTheExactThreadAtDistanceZero) {
  const ThreadChart& brother = *BuiltInChart("brother");
  // The exact colour of Red, index 5; the next test takes that thread away.
  const ThreadMatch match = NearestThread(brother, 0xed, 0x17, 0x1f);
  ASSERT_GE(match.thread, 0);
  EXPECT_EQ(brother.threads[match.thread].index, 5);
  EXPECT_EQ(brother.threads[match.thread].name, "Red");
  EXPECT_EQ(match.deltaE, 0);
}

TEST(NearestThread, SkipsExcludedIndices) {
  const ThreadChart& brother = *BuiltInChart("brother");
  // Exclusion goes by the chart's index, not by the position in the list.
  const int excluded[] = {5};
  const ThreadMatch match = NearestThread(brother, 0xed, 0x17, 0x1f, excluded);
  ASSERT_GE(match.thread, 0);
  EXPECT_NE(brother.threads[match.thread].index, 5);
  EXPECT_GT(match.deltaE, 0);
}

TEST(NearestThread, IsNoneWhenEveryThreadIsExcluded) {
  // B is marked as not matchable by its last field, and A is excluded below by its index 1, so
  // nothing is left to choose. An empty chart gives the same -1.
  ThreadChart chart{"two", {{10, 20, 30, "A", "1", 1}, {40, 50, 60, "B", "2", 2, false}}};
  const int excluded[] = {1};
  EXPECT_EQ(NearestThread(chart, 10, 20, 30, excluded).thread, -1);
  EXPECT_EQ(NearestThread(ThreadChart{}, 10, 20, 30).thread, -1);
}

TEST(NearestThread, TakesTheFirstOfEqualThreads) {
  ThreadChart chart{"twins", {{200, 0, 0, "A", "1", 7}, {200, 0, 0, "B", "2", 8}}};
  // Position 0, although that thread's index is 7. On equal distances the earlier row wins, which
  // keeps the choice repeatable.
  EXPECT_EQ(NearestThread(chart, 190, 0, 0).thread, 0);
}

struct BadTsv {
  const char* text;
  const char* error;
};

const BadTsv kBadTsv[] = {
    {"index\trgb\tname\tcode\n1\t#ff0000\tRed\n", "x.tsv:2: řádek nemá čtyři sloupce"},
    {"1\t#ff0000\tRed\t5\textra\n", "x.tsv:1: řádek nemá čtyři sloupce"},
    {"# c\n1\tff0000\tRed\t5\n", "x.tsv:2: barva není ve tvaru #rrggbb"},
    {"1\t#ff00zz\tRed\t5\n", "x.tsv:1: barva není ve tvaru #rrggbb"},
    {"one\t#ff0000\tRed\t5\n", "x.tsv:1: index není celé číslo"},
    {"-1\t#ff0000\tRed\t5\n", "x.tsv:1: index není celé číslo"},
    {"1\t#ff0000\t\t5\n", "x.tsv:1: nit nemá název"},
    {"1\t#ff0000\tRed\t5\r\n\r\n1\t#00ff00\tGreen\t6\r\n", "x.tsv:3: index 1 už je na řádku 1"},
    {"# only a comment\n", "x.tsv: tabulka nití neobsahuje žádnou nit"},
    {"", "x.tsv: tabulka nití neobsahuje žádnou nit"},
};

class BadTsvLines : public testing::TestWithParam<BadTsv> {};

TEST_P(BadTsvLines, NameTheFileAndLine) {
  const ThreadChartRead read = ParseThreadTsv(GetParam().text, "x.tsv", "x");
  EXPECT_FALSE(read.ok);
  EXPECT_TRUE(read.error.starts_with(GetParam().error)) << read.error;
}

INSTANTIATE_TEST_SUITE_P(Lines, BadTsvLines, testing::ValuesIn(kBadTsv));

TEST(ParseThreadTsv, ReadsCrLfCommentsAndAnEmptyCode) {
  // One text with several things to get past: a byte order mark, a comment, the heading row, CRLF
  // endings and a last line without an ending. Dark Blue ends in a tab, so its fourth column
  // exists but is empty; without that tab the row would be refused.
  const ThreadChartRead read = ParseThreadTsv(
      "\xEF\xBB\xBF# mine\r\nindex\trgb\tname\tcode\r\n0\t#000000\tNone\t0\r\n"
      "3\t#0A0b0C\tDark Blue\t\r\n7\t#ffffff\tWhite\tW1",
      "mine.tsv", "mine");
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.chart.name, "mine");
  ASSERT_EQ(read.chart.threads.size(), 3u);
  // A user's table says nothing of placeholders: its index 0 is a thread like the others.
  EXPECT_TRUE(read.chart.threads[0].matchable);
  const Thread& blue = read.chart.threads[1];
  EXPECT_EQ(blue.index, 3);
  // Hex digits are read in either case: 0A, 0b and 0C give 10, 11 and 12.
  EXPECT_EQ(blue.r, 10);
  EXPECT_EQ(blue.g, 11);
  EXPECT_EQ(blue.b, 12);
  EXPECT_EQ(blue.name, "Dark Blue");
  EXPECT_EQ(blue.code, "");
  EXPECT_TRUE(blue.matchable);
  EXPECT_EQ(read.chart.threads[2].code, "W1");
}

}  // namespace
