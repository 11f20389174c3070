// The colour list's lines as the converter writes them, with and without threads, and faults.
#include "design/formats/colour_list_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/design.h"

namespace {

TEST(ColourListReader, ParsesListsAsWritten) {
  struct Case {
    const char* text;
    std::vector<ThreadColour> colours;
  };
  const Case cases[] = {
      {"R=220 G=030 B=040  DC1E28\r\nR=250 G=210 B=000  FAD200\r\n",
       {{220, 30, 40}, {250, 210, 0}}},
      {"R=1 G=2 B=3\nR=255 G=255 B=255  ffffff", {{1, 2, 3}, {255, 255, 255}}},
      {"  R=000 G=000 B=000\t000000  \r\n\r\n\n", {{0, 0, 0}}},
      {"", {}},
      // A byte-order mark before the first line, as Windows Notepad saves UTF-8.
      {"\xEF\xBB\xBFR=220 G=030 B=040  DC1E28\r\nR=1 G=2 B=3\r\n", {{220, 30, 40}, {1, 2, 3}}},
  };
  for (const Case& c : cases) {
    ColourListRead read = ParseColourList(c.text, "K.TXT");
    EXPECT_TRUE(read.ok) << c.text << read.error;
    EXPECT_EQ(read.colours, c.colours) << c.text;
  }
}

// Both forms of the list: without a thread and with one after the hex (code, then name).
TEST(ColourListReader, ReadsTheThreadAfterTheHex) {
  struct Case {
    const char* line;
    ListedThread thread;
  };
  const Case cases[] = {
      {"R=220 G=030 B=040  DC1E28", {"", ""}},
      {"R=220 G=030 B=040  DC1E28  5 Red", {"5", "Red"}},
      {"R=220 G=030 B=040  DC1E28  1747 Very Red  ", {"1747", "Very Red"}},
      {"R=220 G=030 B=040  DC1E28\t\t5\tRed", {"5", "Red"}},
      {"R=220 G=030 B=040  DC1E28  M-1747", {"M-1747", ""}},
      {"R=220 G=030 B=040  DC1E28  Very Red", {"", "Very Red"}},  // no code: no digit
      {"R=220 G=030 B=040  DC1E28  21 Rud\xC3\xA1", {"21", "Rud\xC3\xA1"}},
  };
  for (const Case& c : cases) {
    const std::string text = std::string(c.line) + "\r\nR=001 G=002 B=003  010203\r\n";
    ColourListRead read = ParseColourList(text, "K.TXT");
    ASSERT_TRUE(read.ok) << c.line << read.error;
    EXPECT_EQ(read.colours, (std::vector<ThreadColour>{{220, 30, 40}, {1, 2, 3}})) << c.line;
    ASSERT_EQ(read.threads.size(), 2u);
    EXPECT_EQ(read.threads[0], c.thread) << c.line;
    EXPECT_EQ(read.threads[1], ListedThread{}) << c.line;
  }
  // The threads reach the design's blocks, the palette's past the list's end name none.
  Design d;
  d.records = {{DesignRecordKind::Stitch, 1, 0},
               {DesignRecordKind::ColourChange, 1, 0},
               {DesignRecordKind::Stitch, 2, 0},
               {DesignRecordKind::ColourChange, 2, 0},
               {DesignRecordKind::Stitch, 3, 0}};
  const ColourListRead read =
      ParseColourList("R=220 G=030 B=040  DC1E28  5 Red\nR=001 G=002 B=003  010203\n", "K.TXT");
  SetListedColours(d, read.colours, read.threads);
  EXPECT_EQ(ThreadOf(d, 0).code, "5");
  EXPECT_EQ(ThreadOf(d, 0).name, "Red");
  EXPECT_EQ(ThreadOf(d, 1).code, "");
  EXPECT_FALSE(ThreadOf(d, 2).known);
  EXPECT_EQ(ThreadOf(d, 2).name, "");
}

TEST(ColourListReader, AMalformedLineNamesFileAndLine) {
  const std::string good = "R=220 G=030 B=040  DC1E28\r\n";
  struct Case {
    std::string text;
    const char* error;  // the start of the message
  };
  const Case cases[] = {
      {good + "R=256 G=000 B=000  000000\r\n", "a/K.TXT:2: "},
      {good + good + "G=000 R=000 B=000\r\n", "a/K.TXT:3: "},
      {"R=220 G=030 B=040  DC1E29\r\n", "a/K.TXT:1: šestnáctková"},
      {"R=220 G=030 B=040  DC1E\r\n", "a/K.TXT:1: "},
      {"R=220 G=030 B=040DC1E28\r\n", "a/K.TXT:1: "},
      {"R=220 G=030 B=040  DC1E28 x\r\n", "a/K.TXT:1: "},  // one space is no thread's
      {"R=220 G=030 B=040  5 Red\r\n", "a/K.TXT:1: "},     // a thread without the hex
      {"R=220 G=030 B=040  DC1E29  5 Red\r\n", "a/K.TXT:1: šestnáctková"},
      {"R=2200 G=030 B=040\r\n", "a/K.TXT:1: "},
      {good + "\r\n" + good, "a/K.TXT:2: "},
  };
  for (const Case& c : cases) {
    ColourListRead read = ParseColourList(c.text, "a/K.TXT");
    EXPECT_FALSE(read.ok) << c.text;
    EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << c.text << " gave " << read.error;
    EXPECT_TRUE(read.colours.empty());
  }
}

}  // namespace
