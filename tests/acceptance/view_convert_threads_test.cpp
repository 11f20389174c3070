// The converter's --threads against nitovka-view --threads on the design it wrote: the same
// thread keys in the JSON and the same notes, for a built-in chart and a user's file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/picture_probe.h"

namespace {

// Each line of `text` that holds "poznámka: ", from there on.
std::vector<std::string> Notes(const std::string& text) {
  std::vector<std::string> notes;
  for (size_t at = 0; (at = text.find("poznámka: ", at)) != std::string::npos;) {
    const size_t end = text.find('\n', at);
    notes.push_back(text.substr(at, end - at));
    at = end;
  }
  return notes;
}

TEST(ConverterAndViewer, SameThreadsInTheJsonAndTheNotes) {
  ScratchDir dir;
  WriteText(dir.File("motiv.bmp"), ReadText(std::string(NITOVKA_SOURCE_DIR) +
                                            "/tests/scenarios/isolated-replaced/input/MOTIV.BMP"));
  // A chart on which two of the motif's colours share a thread and one is far from both.
  WriteText(dir.File("dve.gpl"), "GIMP Palette\nName: Dvě\n190 10 10\tRed 1\n20 20 180 Blue 2\n");
  const std::string in = "cd '" + dir.File("") + "' && ";
  // The plain colour list beside the design, as the viewer reads it.
  ASSERT_TRUE(RunCommand(in + "'" + NITOVKA_BINARY + "' -q motiv.bmp").ok);
  for (const std::string chart : {"brother", "husqvarna-shv", "dve.gpl"}) {
    SCOPED_TRACE(chart);
    const CommandOutput converted =
        RunCommand(in + "'" + NITOVKA_BINARY + "' --json --threads " + chart +
                   " --dst t.dst --colours t.txt motiv.bmp 2>notes-c");
    ASSERT_TRUE(converted.ok);
    const CommandOutput viewed = RunCommand(in + "'" + NITOVKA_VIEW_BINARY + "' --json --threads " +
                                            chart + " MOTIV.DST 2>notes-v");
    ASSERT_TRUE(viewed.ok);
    // The viewer's object is the converter's without the converter's own members.
    const size_t own = converted.out.find(", \"picture\": ");
    ASSERT_NE(own, std::string::npos) << converted.out;
    EXPECT_EQ(converted.out.substr(0, own) + "}\n", viewed.out);
    EXPECT_NE(viewed.out.find("\"thread\": {\"chart\": "), std::string::npos) << viewed.out;
    const std::vector<std::string> notes = Notes(ReadText(dir.File("notes-c")));
    EXPECT_EQ(notes, Notes(ReadText(dir.File("notes-v"))));
    EXPECT_FALSE(notes.empty());
  }
}

}  // namespace
