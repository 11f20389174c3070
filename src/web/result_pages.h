// What the page shows of a converted design, made by the viewer's own code: the player page
// and the JSON summary, as nitovka-view writes them for the DST and its colour list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The conversion's facts that the command line's JSON adds to the design's.
struct ConversionFacts {
  std::string picture;  // the picture's file name
  int32_t width = 0;    // its size in pixels, before shrinking
  int32_t height = 0;
  int32_t needles = 0;     // the needle count of the run
  std::string colourList;  // the colour list's file name (the DST's is the pages' file name)
};

// A home machine's file of the design, named as the command line names it (KVET.PES).
struct HomeDownload {
  std::string name;
  std::vector<uint8_t> bytes;
};

struct ResultPages {
  bool ok = false;         // false when the DST cannot be read
  std::string playerPage;  // nitovka-view --html
  std::string json;        // nitovka --json: nitovka-view --json's members and the facts
  // PES, JEF, EXP and VP3 as nitovka --pes --jef --exp --vp3 writes them; none when a writer
  // refuses the design (`homeFault` says why).
  std::vector<HomeDownload> homeFiles;
  std::string homeFault;
};

// `fileName`: the DST file's name as the pages show it ("KVET.DST"); the home files take its
// stem. `jefDate` as WriteJef takes it.
ResultPages ResultPagesOf(const std::vector<uint8_t>& dst, const std::vector<uint8_t>& colourList,
                          const std::string& fileName, const ConversionFacts& facts,
                          const std::string& jefDate);
