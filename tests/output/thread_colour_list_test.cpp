/*
 * Checks the thread colour list at two levels: the text of a single line against fixed strings,
 * and whole lists written to a real file and read back. The fixture points the shared terminal,
 * file system and ColourListFile at its own objects before each test and offers a chart of one
 * unmatchable and two matchable threads. Write goes through Create, a WriteLine for each colour
 * and Close, then returns the file's bytes. What the list remembers in lines() and answers from
 * Shown is compared with that output, with snapping off and on.
 */
#include "output/thread_colour_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/colour_list.h"
#include "platform/files_posix.h"
#include "run/console.h"
#include "run/run_files.h"
#include "support/bmp_builder.h"
#include "support/scripted_terminal.h"

namespace {

std::string AsString(const Text& text) { return std::string(text.bytes, text.size); }

// The braces zero whatever fields are not set here. The index is given by hand and in the fixture
// equals the thread's position in the chart.
Thread MakeThread(uint8_t r, uint8_t g, uint8_t b, std::string name, std::string code, int index) {
  Thread t{};
  t.r = r;
  t.g = g;
  t.b = b;
  t.name = std::move(name);
  t.code = std::move(code);
  t.index = index;
  return t;
}

TEST(ThreadColourListLine, CodeAndNameAfterTheHex) {
  struct Case {
    const char* what;
    std::string code;
    std::string name;
    std::string line;
  };
  // Decimal parts are padded to three digits and the hex repeats them: 220, 30, 40 become DC, 1E,
  // 28.
  const std::string plain = "R=220 G=030 B=040  DC1E28";
  // Each control byte turns into its own question mark, so CR LF gives two; bytes of a UTF-8
  // letter must pass untouched. An empty code or name must leave no stray spaces behind.
  const Case cases[] = {
      {"code and name", "5", "Red", plain + "  5 Red"},
      {"name only", "", "Moss Green", plain + "  Moss Green"},
      {"code only", "1747", "", plain + "  1747"},
      {"neither: the plain line", "", "", plain},
      {"controls shown as ?", "1\t2", "Red\r\nBlue\x7f", plain + "  1?2 Red??Blue?"},
      {"UTF-8 kept", "12", "Červená", plain + "  12 Červená"},
  };
  for (const Case& c : cases) {
    // The thread's own colour 1, 2, 3 differs from the one passed first, which shows that the
    // numbers come from the first argument.
    const Text line =
        ThreadColourListLine(Rgb(220, 30, 40), MakeThread(1, 2, 3, c.name, c.code, 1));
    EXPECT_EQ(AsString(line), c.line) << c.what;
  }
}

// A chart's name may be longer than a line holds: the line is cut with room for its CR LF.
TEST(ThreadColourListLine, LongNameLeavesRoomForTheLineEnd) {
  // The name alone is meant to overfill the line. The fixed part with the code and its space takes
  // 29 characters, so the 30th is the first letter of the name.
  const Text line = ThreadColourListLine(
      Rgb(1, 2, 3), MakeThread(1, 2, 3, std::string(400, 'a') + "\x01", "9", 1));
  EXPECT_EQ(line.chars, kTextMaxChars - 2);
  EXPECT_EQ(AsString(line).substr(0, 30), "R=001 G=002 B=003  010203  9 a");
  // Two characters were kept free, so the line end fits exactly; the last three bytes prove that
  // neither CR nor LF was cut off.
  const Text ended = line + "\r\n";
  EXPECT_EQ(AsString(ended).substr(ended.size - 3), "a\r\n");
}

class ThreadColourListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTerminal(&terminal);
    UseFiles(&files);
    // The list takes its target from this shared object, so it must name the test's own directory
    // before Create is called.
    ColourListFile = FileObject{Text(dir.File("OBR.TXT").c_str()), -1};
    chart.name = "test";
    // The placeholder is black and unmatchable; a colour matched to it would show up as a wrong
    // name in the list.
    chart.threads = {MakeThread(0, 0, 0, "placeholder", "", 0),
                     MakeThread(237, 23, 31, "Red", "5", 1), MakeThread(0, 100, 0, "Green", "", 2)};
    chart.threads[0].matchable = false;
  }
  // Runs after a failed ASSERT too, so a list left open does not reach the next test.
  void TearDown() override { CloseFile(ColourListFile); }

  std::string ListText() const {
    std::vector<uint8_t> bytes = ReadFileBytes(dir.File("OBR.TXT"));
    return std::string(bytes.begin(), bytes.end());
  }

  // Writes the lines of `colours` through a list with or without snapping.
  std::string Write(ThreadColourList& list, const std::vector<Pixel>& colours) {
    list.Create();
    for (Pixel p : colours) list.WriteLine(p);
    list.Close();
    return ListText();
  }

  TempDir dir;
  ScriptedTerminal terminal;
  PosixFileSystem files;
  ThreadChart chart;
};

TEST_F(ThreadColourListTest, EachLineGetsItsNearestThread) {
  ThreadColourList list(chart, false);
  // Two different reds share one thread and still get a line each: the list follows the colours,
  // not the threads.
  EXPECT_EQ(Write(list, {Rgb(200, 0, 0), Rgb(0, 90, 10), Rgb(250, 20, 30)}),
            "R=200 G=000 B=000  C80000  5 Red\r\n"
            "R=000 G=090 B=010  005A0A  Green\r\n"
            "R=250 G=020 B=030  FA141E  5 Red\r\n");
  ASSERT_EQ(list.lines().size(), 3u);
  EXPECT_EQ(list.lines()[1].needle, Rgb(0, 90, 10));
  EXPECT_EQ(list.lines()[1].shown, Rgb(0, 90, 10));
  EXPECT_EQ(list.lines()[1].match.thread, 2);
  // The match is near but not exact, 0,90,10 against 0,100,0, so some distance must remain.
  EXPECT_GT(list.lines()[1].match.deltaE, 0);
  // Without snapping the preview shows the picture's colours.
  EXPECT_EQ(list.Shown(Rgb(200, 0, 0)), Rgb(200, 0, 0));
}

TEST_F(ThreadColourListTest, SnappingGivesTheThreadsColours) {
  ThreadColourList list(chart, true);
  // Asked before Create: the snapped colour does not depend on an open file.
  EXPECT_EQ(list.Shown(Rgb(200, 0, 0)), Rgb(237, 23, 31));
  EXPECT_EQ(list.Shown(Rgb(200, 0, 0)), Rgb(237, 23, 31));  // asked again: the same
  EXPECT_EQ(list.Shown(Rgb(0, 90, 10)), Rgb(0, 100, 0));
  // The lines come in the order of writing, although Shown was asked for the red first.
  EXPECT_EQ(Write(list, {Rgb(0, 90, 10), Rgb(200, 0, 0)}),
            "R=000 G=100 B=000  006400  Green\r\n"
            "R=237 G=023 B=031  ED171F  5 Red\r\n");
  ASSERT_EQ(list.lines().size(), 2u);
  // The needle keeps the picture's colour even when the line shows the thread's.
  EXPECT_EQ(list.lines()[1].needle, Rgb(200, 0, 0));
  EXPECT_EQ(list.lines()[1].shown, Rgb(237, 23, 31));
}

// A chart with no thread to give keeps the colour and writes the plain line.
TEST_F(ThreadColourListTest, NoMatchableThreadKeepsThePlainLine) {
  // Leaves just the unmatchable placeholder, so the chart is not empty and yet has nothing to
  // give.
  chart.threads.resize(1);
  ThreadColourList list(chart, true);
  EXPECT_EQ(Write(list, {Rgb(200, 0, 0)}), "R=200 G=000 B=000  C80000\r\n");
  EXPECT_EQ(list.lines()[0].match.thread, -1);
  EXPECT_EQ(list.Shown(Rgb(200, 0, 0)), Rgb(200, 0, 0));
}

// More colours than needles are asked for still get their threads, past the store.
TEST_F(ThreadColourListTest, ManyColoursAllMatched) {
  ThreadColourList list(chart, true);
  // Steps through reds that all lie nearest to the red thread. They stay distinct while 150 + i
  // fits in a byte.
  for (int i = 0; i < 3 * kMaxNeedles; ++i) {
    const uint8_t v = static_cast<uint8_t>(150 + i);
    EXPECT_EQ(list.Shown(Rgb(v, 0, 0)), Rgb(237, 23, 31)) << i;
  }
}

}  // namespace
