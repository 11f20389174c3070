// The thread each output names for a colour block: the chart's nearest, else the design's own,
// never a name that only repeats the colour or the code.
#include "design/threads/block_threads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Design OneBlock(const DesignThread& thread) {
  Design d;
  d.records = {{DesignRecordKind::Stitch, 10, 0}, {DesignRecordKind::End, 10, 0}};
  d.threads = {thread};
  return d;
}

TEST(BlockThreads, TheDesignsOwnThreadWhereItNamesOne) {
  struct Case {
    const char* title;
    DesignThread thread;
    bool named;
    const char* code;
    const char* name;
  };
  const ThreadColour red{220, 30, 40};
  const Case cases[] = {
      {"code and name", {red, "Red", "5", "", true}, true, "5", "Red"},
      {"a name alone", {red, "Very Red", "", "", true}, true, "", "Very Red"},
      {"the hex as the name (a VP3 of a list without threads)",
       {red, "#dc1e28", "", "", true},
       false,
       "",
       ""},
      {"the hex in capitals", {red, "DC1E28", "", "", true}, false, "", ""},
      {"the name repeating the code", {red, "1747", "1747", "", true}, true, "1747", ""},
      {"the fixed palette's colour", {red, "Red", "5", "", false}, false, "", ""},
      {"nothing", {red, "", "", "", true}, false, "", ""},
  };
  for (const Case& c : cases) {
    const std::vector<BlockThread> t = BlockThreads(OneBlock(c.thread), 1, {});
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].named, c.named) << c.title;
    EXPECT_FALSE(t[0].matched) << c.title;
    EXPECT_EQ(t[0].code, c.code) << c.title;
    EXPECT_EQ(t[0].name, c.name) << c.title;
  }
}

TEST(BlockThreads, TheChartsNearestWinsOverTheDesigns) {
  const Design d = OneBlock({{220, 30, 40}, "Mine", "9", "", true});
  const ThreadChart chart{"brother", {{237, 23, 31, "Red", "5", 5}}};
  std::vector<BlockThread> t = BlockThreads(d, 2, {&chart, {{0, 4.3}}});
  ASSERT_EQ(t.size(), 2u);
  EXPECT_TRUE(t[0].named && t[0].matched);
  EXPECT_EQ(t[0].chart, "brother");
  EXPECT_EQ(t[0].code, "5");
  EXPECT_EQ(t[0].name, "Red");
  EXPECT_EQ(t[0].rgb, (ThreadColour{237, 23, 31}));
  EXPECT_DOUBLE_EQ(t[0].deltaE, 4.3);
  EXPECT_FALSE(t[1].named);  // no match for the second block
  t = BlockThreads(d, 1, {&chart, {{-1, 0}}});
  EXPECT_FALSE(t[0].named);  // the chart had none to give: not the design's instead
}

}  // namespace
