// Thread charts: the threads a maker sells, each with its colour, name and catalogue code, and
// the nearest thread to a colour by CIEDE2000.
//
// The five machine palettes and two floss tables are built in (their TSV files embedded at
// build time); a user's chart is read with design/threads/chart_files.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "design/threads/ciede2000.h"

struct Thread {
  uint8_t r, g, b;
  std::string name;  // "Red"
  std::string code;  // the catalogue number, "5"; empty when the chart gives none
  int index;         // the palette index a file stores (a user chart: the thread's position)
  // False for entries that hold a place in a built-in palette but are no thread colour
  // (Brother's "Applique" stop, the SEW palette's "Unknown" at 0): never chosen for a colour.
  bool matchable = true;
};

struct ThreadChart {
  std::string name;  // a built-in chart's name for --threads ("brother"), else the file's Name:
  std::vector<Thread> threads;
};

struct ThreadChartRead {
  bool ok = false;
  std::string error;  // "FILE:LINE: what is wrong" (or "FILE: ..." for the whole file)
  ThreadChart chart;
};

// The built-in charts' names, as --threads takes them.
std::span<const std::string_view> BuiltInChartNames();

// A short description of a built-in chart ("Brother (PES, PEC)"); empty for other names.
std::string_view BuiltInChartTitle(std::string_view name);

// "brother", "janome", "janome-sew", "husqvarna", "husqvarna-shv"; nullptr for any other name.
// All five are parsed from the embedded tables on the first call (once, safely from any
// thread) and live to the end of the program.
const ThreadChart* BuiltInChart(std::string_view name);

// The hand-embroidery floss for cross-stitch charts, "dmc" (490 colours) or "anchor" (442),
// parsed on the first call as the machine charts are; nullptr for any other name. They are not
// among BuiltInChartNames.
const ThreadChart* BuiltInFloss(std::string_view name);
// "DMC" or "Anchor" for a built-in floss's name; empty for other names.
std::string_view BuiltInFlossBrand(std::string_view name);

// A chart in the built-in tables' form: "#" comment lines, an optional header line
// "index<TAB>rgb<TAB>name<TAB>code", then one thread a line: decimal index, #rrggbb, name, code,
// separated by tabs; CR LF or LF. Every row is a thread, index 0 too. The chart is
// named `chartName`; `fileName` names the file in errors.
ThreadChartRead ParseThreadTsv(std::string_view bytes, std::string_view fileName,
                               std::string_view chartName);

struct ThreadMatch {
  int thread = -1;  // position in ThreadChart::threads; -1 when no thread could be chosen
  double deltaE = 0;
};

// The matchable thread whose colour is nearest by CIEDE2000, the first in the chart among
// equals, skipping threads whose index is in `excludedIndices`.
ThreadMatch NearestThread(const ThreadChart& chart, uint8_t r, uint8_t g, uint8_t b,
                          std::span<const int> excludedIndices = {});
// The same with the chart's threads in CIELAB worked out once (ThreadLabs), for many colours.
std::vector<Lab> ThreadLabs(const ThreadChart& chart);
ThreadMatch NearestThread(const ThreadChart& chart, std::span<const Lab> labs, uint8_t r,
                          uint8_t g, uint8_t b, std::span<const int> excludedIndices = {});
