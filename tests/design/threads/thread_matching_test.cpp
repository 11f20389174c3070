/*
 * Checks how the colours of needles or design blocks are matched to a chart's threads, and the
 * warnings that follow. MatchNeedleThreads gives one match per needle in the needles' order;
 * NeedleThreadWarnings takes the same needles with those matches, and ThreadWarningText turns each
 * warning into Czech text using the chart. NeedleThreadMatcher does the matching one colour at a
 * time and can also replace a colour with its thread's. Nearly everything runs on one chart of
 * three threads, where the second has no code and the third no name.
 */
#include "design/threads/thread_matching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three threads far apart: a pure red, a green and a blue.
const ThreadChart kChart{
    "test",
    {{230, 20, 30, "Red", "5", 1}, {20, 160, 40, "Green", "", 2}, {30, 40, 200, "", "B7", 3}}};

// Needles and threads run in parallel, one expected position for each needle. Warnings are listed
// in the order they must come.
struct MatchCase {
  const char* label;
  std::vector<NeedleColour> needles;
  std::vector<int> threads;  // expected position of each needle's thread
  std::vector<std::string> warnings;
};

// Needles are counted from 1 in the texts. A shared thread is reported against the first needle
// that got it, so with three needles on B7 both later ones name needle 1. An exact repeat of an
// earlier colour gives no warning at all: the second white is not reported as far again.
const MatchCase kCases[] = {
    {"ExactThreads", {{230, 20, 30}, {30, 40, 200}}, {0, 2}, {}},
    {"TwoNeedlesToOneThread",
     {{230, 20, 30}, {20, 160, 40}, {225, 25, 35}},
     {0, 1, 0},
     {"jehla 3 dostane stejnou nit jako jehla 1: 5 Red"}},
    {"FarColour",  // white is far from all three; the green is the least far
     {{30, 40, 200}, {255, 255, 255}},
     {2, 1},
     {"far 2"}},
    {"ARepeatedColourIsNoSecondNeedle",  // a design's blocks sewing one colour twice
     {{230, 20, 30}, {30, 40, 200}, {230, 20, 30}, {255, 255, 255}, {255, 255, 255}},
     {0, 2, 0, 1, 1},
     {"far 4"}},
    {"ThreeNeedlesOneThread",
     {{30, 40, 200}, {31, 41, 201}, {29, 39, 199}},
     {2, 2, 2},
     {"jehla 2 dostane stejnou nit jako jehla 1: B7",
      "jehla 3 dostane stejnou nit jako jehla 1: B7"}},
};

class NeedleMatching : public testing::TestWithParam<MatchCase> {};

TEST_P(NeedleMatching, GivesThreadsAndWarnings) {
  const MatchCase& c = GetParam();
  const std::vector<ThreadMatch> matches = MatchNeedleThreads(kChart, c.needles);
  // Guards the indexing below, which uses one counter for both lists.
  ASSERT_EQ(matches.size(), c.needles.size());
  for (size_t i = 0; i < matches.size(); ++i) EXPECT_EQ(matches[i].thread, c.threads[i]) << i;
  std::vector<std::string> texts;
  for (const ThreadWarning& w : NeedleThreadWarnings(c.needles, matches)) {
    // A far thread's text holds its distance, checked below.
    texts.push_back(w.kind == ThreadWarningKind::SharedThread
                        ? ThreadWarningText(kChart, w)
                        : "far " + std::to_string(w.needle + 1));
  }
  // Comparing whole lists also catches an unexpected extra warning and a wrong order.
  EXPECT_EQ(texts, c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Table, NeedleMatching, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MatchCase>& testInfo) {
                           return std::string(testInfo.param.label);
                         });

TEST(NeedleThreadWarnings, WarnOfAFarThreadWithItsDistance) {
  const NeedleColour needles[] = {{230, 20, 30}, {255, 255, 255}};
  const std::vector<ThreadMatch> matches = MatchNeedleThreads(kChart, needles);
  EXPECT_EQ(matches[0].deltaE, 0);
  // The rest makes sense only if white really is past the limit, so the test stops here if the
  // chart or the limit changes.
  ASSERT_GT(matches[1].deltaE, kFarThreadDeltaE);
  const std::vector<ThreadWarning> warnings = NeedleThreadWarnings(needles, matches);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].kind, ThreadWarningKind::FarThread);
  // Counted from 0 in the warning but from 1 in the text, where this needle is "jehla 2".
  EXPECT_EQ(warnings[0].needle, 1);
  EXPECT_EQ(warnings[0].deltaE, matches[1].deltaE);
  const std::string text = ThreadWarningText(kChart, warnings[0]);
  EXPECT_TRUE(text.starts_with("jehla 2: nejbližší nit ")) << text;
  EXPECT_NE(text.find("je vzdálená ΔE "), std::string::npos) << text;
  EXPECT_NE(text.find(','), std::string::npos) << text;  // a Czech decimal comma
}

// Just at and just past the limit.
TEST(NeedleThreadWarnings, FarMeansMoreThanSix) {
  const NeedleColour needle[] = {{128, 128, 128}};
  // Matches made by hand, as a thread position and a distance, so the limit is tested exactly
  // without looking for colours that fall on it. The limit itself is not yet far.
  const ThreadMatch near[] = {{0, kFarThreadDeltaE}};
  const ThreadMatch far[] = {{0, kFarThreadDeltaE + 0.01}};
  EXPECT_TRUE(NeedleThreadWarnings(needle, near).empty());
  EXPECT_EQ(NeedleThreadWarnings(needle, far).size(), 1u);
}

// The matcher gives what NearestThread gives, for the colours it keeps and for those past them,
// and shows a colour as its thread's only with snapping.
TEST(NeedleThreadMatcher, MatchesAsTheChartAndSnapsOnlyWhenAsked) {
  NeedleThreadMatcher plain(kChart, false);
  NeedleThreadMatcher snapping(kChart, true);
  // The second round asks for the same colours again, so answers for colours met before are
  // compared as well as first answers.
  for (int round = 0; round < 2; ++round) {
    // Goes four past the number of colours the matcher keeps, so that some have to be matched
    // beyond that limit.
    for (int i = 0; i < NeedleThreadMatcher::kKnownColours + 4; ++i) {
      const NeedleColour colour{static_cast<uint8_t>(12 * i), 40,
                                static_cast<uint8_t>(250 - 9 * i)};
      // The direct search is the reference. Distances are compared exactly, as a kept answer must
      // be no different from a new one.
      const ThreadMatch expected = NearestThread(kChart, colour.r, colour.g, colour.b);
      for (NeedleThreadMatcher* matcher : {&plain, &snapping}) {
        const ThreadMatch match = matcher->MatchOf(colour);
        ASSERT_EQ(match.thread, expected.thread) << i;
        EXPECT_EQ(match.deltaE, expected.deltaE) << i;
      }
      const Thread& thread = kChart.threads[static_cast<size_t>(expected.thread)];
      // Shown takes the match as an argument, so it can be given the reference match here.
      const NeedleColour kept = plain.Shown(colour, expected);
      const NeedleColour snapped = snapping.Shown(colour, expected);
      EXPECT_EQ((std::vector<int>{kept.r, kept.g, kept.b}),
                (std::vector<int>{colour.r, colour.g, colour.b}));
      EXPECT_EQ((std::vector<int>{snapped.r, snapped.g, snapped.b}),
                (std::vector<int>{thread.r, thread.g, thread.b}));
    }
  }
  // No thread chosen: the colour stays, snapping or not.
  const NeedleColour white{255, 255, 255};
  const NeedleColour shown = snapping.Shown(white, ThreadMatch{});
  EXPECT_EQ((std::vector<int>{shown.r, shown.g, shown.b}), (std::vector<int>{255, 255, 255}));
}

// The space appears only when there are both a code and a name to join.
TEST(ThreadLabel, JoinsCodeAndName) {
  EXPECT_EQ(ThreadLabel(kChart.threads[0]), "5 Red");
  EXPECT_EQ(ThreadLabel(kChart.threads[1]), "Green");
  EXPECT_EQ(ThreadLabel(kChart.threads[2]), "B7");
}

}  // namespace

namespace {

TEST(ThreadWarningText, NamesColourBlocksForADesign) {
  // The fields are the kind, the needle, the earlier needle with the same thread, the thread's
  // position and the distance. Needles 3 and 1 become "barva 4" and "barva 2", as the text counts
  // from 1.
  const ThreadWarning shared{ThreadWarningKind::SharedThread, 3, 1, 0, 1.5};
  EXPECT_EQ(ThreadWarningText(kChart, shared, ThreadWarningSubject::Colour),
            "barva 4 dostane stejnou nit jako barva 2: 5 Red");
  // There is no earlier needle for a far thread, hence -1. The distance 12.345 is shown as "12,3",
  // and with no subject given the text speaks of a needle.
  const ThreadWarning far{ThreadWarningKind::FarThread, 0, -1, 1, 12.345};
  EXPECT_EQ(ThreadWarningText(kChart, far),
            "jehla 1: nejbližší nit Green je vzdálená ΔE 12,3, vyšitá barva bude vypadat jinak");
}

}  // namespace
