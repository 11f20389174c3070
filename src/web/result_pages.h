// What the page shows of a converted design, made by the viewer's own code: the player page
// and the JSON summary, as nitovka-view writes them for the DST and its colour list; and the
// home machines' files, as the command line writes them. All are made from the design the
// conversion returned.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "design/design.h"

// The conversion's facts that the command line's JSON adds to the design's.
struct ConversionFacts {
  std::string picture;  // the picture's file name
  int32_t width = 0;    // its size in pixels, before shrinking
  int32_t height = 0;
  int32_t needles = 0;     // the needle count of the run
  std::string colourList;  // the colour list's file name (the DST's is the pages' file name)
  std::string preview;     // the colour preview's file name; "" when none was asked for
};

// A home machine's file of the design, named as the command line names it (KVET.PES).
struct HomeDownload {
  std::string name;
  std::vector<uint8_t> bytes;
};

struct ResultPages {
  bool ok = false;         // true once made
  std::string playerPage;  // nitovka-view --html
  std::string json;        // nitovka --json: nitovka-view --json's members and the facts
};

// `fileName`: the DST file's name as the pages show it ("KVET.DST").
ResultPages ResultPagesOf(const Design& design, const std::string& fileName,
                          const ConversionFacts& facts);

// PES, JEF, EXP and VP3, each as nitovka writes it when asked for that format alone (--pes,
// ...), named after the DST's stem: one per format, each checked against its machine on its own,
// so that one format's refusal leaves the others. Made only when asked for: they cost a
// conversion's time again on large designs. `jefDate` as WriteJef takes it.
struct HomeDownloads {
  std::vector<HomeDownload> files;  // in kHomeFormats' order; no bytes where `faults` has one
  std::vector<std::string> faults;  // "" or why that file is not made, as the command line says it
  std::vector<std::string> notes;   // the machine check's findings, as the command line prints them
};
HomeDownloads HomeDownloadsOf(const Design& design, const std::string& fileName,
                              const std::string& pictureName,
                              const std::string& jefDate);
