/*
 * Turns thread tables in TSV form into charts and finds the thread nearest to a colour. The
 * built-in tables are parsed by ParseThreadTsv, the same parser that outside text goes through,
 * when a chart of their group is first asked for, and are kept for the rest of the run. Parsing
 * then marks the rows that are no real thread, and NearestThread passes over those marks. The
 * search compares CIEDE2000 distances in Lab, with the charts' Lab values computed apart so that a
 * caller can reuse them over many searches.
 */
#include "design/threads/thread_chart.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "design/threads/chart_lines.h"
#include "design/threads/ciede2000.h"
#include "design/threads/embedded_anchor_floss.h"
#include "design/threads/embedded_brother_pec.h"
#include "design/threads/embedded_dmc_floss.h"
#include "design/threads/embedded_husqvarna_hus.h"
#include "design/threads/embedded_husqvarna_shv.h"
#include "design/threads/embedded_janome_jef.h"
#include "design/threads/embedded_janome_sew.h"

namespace {

struct BuiltInTable {
  std::string_view name;
  std::string_view title;
  std::string_view file;  // under data/threads, for errors in the table itself
  std::string_view tsv;
  // Rows that hold a place in the palette but are no thread: a machine function or a
  // placeholder; -1 for none. Every other row is a thread, black included.
  int notThreads[2];
};

// The view leaves out the last byte of the array, which sizeof counts. The argument must be a true
// array where sizeof is taken, since a pointer would give the pointer's own size.
constexpr std::string_view Embedded(const char* bytes, size_t size) { return {bytes, size - 1}; }

// Brother's PEC palette counts from 1 (index 0 is absent) and its 64 "Applique" is the
// machine's appliqué stop; the SEW palette's 0 is "Unknown", a placeholder. The JEF palette
// counts from 1, and every row of the HUS and SHV palettes, their 0 "Black" first, is a thread.
constexpr BuiltInTable kBuiltIns[] = {
    {"brother", "Brother (PES, PEC)", "brother-pec.tsv",
     Embedded(kBrotherPecTsv, sizeof kBrotherPecTsv), {0, 64}},
    {"janome", "Janome (JEF)", "janome-jef.tsv", Embedded(kJanomeJefTsv, sizeof kJanomeJefTsv),
     {0, -1}},
    {"janome-sew", "Janome (SEW)", "janome-sew.tsv", Embedded(kJanomeSewTsv, sizeof kJanomeSewTsv),
     {0, -1}},
    {"husqvarna", "Husqvarna Viking (HUS)", "husqvarna-hus.tsv",
     Embedded(kHusqvarnaHusTsv, sizeof kHusqvarnaHusTsv), {-1, -1}},
    {"husqvarna-shv", "Husqvarna Viking (SHV)", "husqvarna-shv.tsv",
     Embedded(kHusqvarnaShvTsv, sizeof kHusqvarnaShvTsv), {-1, -1}},
};
constexpr size_t kBuiltInCount = std::size(kBuiltIns);

// Written out by position, so a table added to kBuiltIns needs its entry here too; without it the
// array's last name would be an empty string.
constexpr std::array<std::string_view, kBuiltInCount> kBuiltInNames = {
    kBuiltIns[0].name, kBuiltIns[1].name, kBuiltIns[2].name, kBuiltIns[3].name, kBuiltIns[4].name};

// The hand-embroidery floss: its `title` is the brand a chart names it by.
constexpr BuiltInTable kFlossTables[] = {
    {"dmc", "DMC", "dmc-floss.tsv", Embedded(kDmcFlossTsv, sizeof kDmcFlossTsv), {-1, -1}},
    {"anchor", "Anchor", "anchor-floss.tsv", Embedded(kAnchorFlossTsv, sizeof kAnchorFlossTsv),
     {-1, -1}},
};
constexpr size_t kFlossCount = std::size(kFlossTables);

template <size_t N>
std::array<ThreadChart, N> ParseBuiltIns(const BuiltInTable (&tables)[N]) {
  std::array<ThreadChart, N> charts;
  for (size_t i = 0; i < N; ++i) {
    const BuiltInTable& table = tables[i];
    ThreadChartRead read = ParseThreadTsv(table.tsv, table.file, table.name);
    if (!read.ok) {
      // The tables are part of the program and checked by its tests.
      std::fprintf(stderr, "built-in thread chart: %s\n", read.error.c_str());
      std::abort();
    }
    for (Thread& thread : read.chart.threads) {
      // Such rows are marked and not removed, so the chart still lists them at their places. The
      // -1 filler matches nothing, because parsed indices start at 0.
      for (int index : table.notThreads) {
        if (thread.index == index) thread.matchable = false;
      }
    }
    charts[i] = std::move(read.chart);
  }
  return charts;
}

// The title of the table `name` among `tables`, or empty.
template <size_t N>
std::string_view TitleIn(const BuiltInTable (&tables)[N], std::string_view name) {
  for (const BuiltInTable& table : tables) {
    if (table.name == name) return table.title;
  }
  return {};
}

// The chart of the table `name` among `tables` (`charts` their charts, in their order), or null.
template <size_t N>
const ThreadChart* ChartIn(const BuiltInTable (&tables)[N],
                           const std::array<ThreadChart, N>& charts, std::string_view name) {
  for (size_t i = 0; i < N; ++i) {
    // Table i and chart i belong together only by position, which ParseBuiltIns keeps by filling
    // charts in table order.
    if (tables[i].name == name) return &charts[i];
  }
  return nullptr;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#rrggbb" in either letter case.
bool ParseHexColour(std::string_view text, uint8_t& r, uint8_t& g, uint8_t& b) {
  if (text.size() != 7 || text[0] != '#') return false;
  uint8_t* channels[3] = {&r, &g, &b};
  for (int i = 0; i < 3; ++i) {
    const int high = HexDigit(text[1 + 2 * i]), low = HexDigit(text[2 + 2 * i]);
    // Channels before the bad digit are already written by now, so r, g and b mean something only
    // when true is returned.
    if (high < 0 || low < 0) return false;
    *channels[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return true;
}

}  // namespace

std::span<const std::string_view> BuiltInChartNames() { return kBuiltInNames; }

std::string_view BuiltInChartTitle(std::string_view name) { return TitleIn(kBuiltIns, name); }

const ThreadChart* BuiltInChart(std::string_view name) {
  // Parsed once, on the first call, and the language makes that safe when several threads call at
  // once. The pointers handed out lead into this array and stay valid until the program ends.
  static const std::array<ThreadChart, kBuiltInCount> charts = ParseBuiltIns(kBuiltIns);
  return ChartIn(kBuiltIns, charts, name);
}

const ThreadChart* BuiltInFloss(std::string_view name) {
  static const std::array<ThreadChart, kFlossCount> charts = ParseBuiltIns(kFlossTables);
  return ChartIn(kFlossTables, charts, name);
}

std::string_view BuiltInFlossBrand(std::string_view name) { return TitleIn(kFlossTables, name); }

ThreadChartRead ParseThreadTsv(std::string_view bytes, std::string_view fileName,
                               std::string_view chartName) {
  ThreadChartRead read;
  read.chart.name = std::string(chartName);
  ChartLines lines(bytes);
  std::string_view line;
  bool headerAllowed = true;
  std::map<int, int> lineOfIndex;
  auto fail = [&](const std::string& what) {
    read.error = std::string(fileName) + ":" + std::to_string(lines.number()) + ": " + what;
    return read;
  };
  while (lines.Next(line)) {
    if (line.starts_with('#') || TrimBlanks(line).empty()) continue;
    // The header is optional and must match exactly. It counts only as the first line that is
    // neither blank nor a comment; later on the same text is parsed as a thread and fails on its
    // index.
    if (headerAllowed && line == "index\trgb\tname\tcode") {
      headerAllowed = false;
      continue;
    }
    headerAllowed = false;
    std::string_view fields[4];
    int count = 0;
    // Counts up to five so that a surplus column is noticed, though only four are stored. A
    // trailing tab after the code makes an empty fifth column and the row is refused, while an
    // empty code is fine as long as its tab is there.
    for (size_t start = 0; count < 5;) {
      const size_t tab = line.find('\t', start);
      if (count < 4) fields[count] = line.substr(start, tab - start);
      ++count;
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (count != 4)
      return fail("řádek nemá čtyři sloupce oddělené tabulátorem (index, rgb, název, kód)");
    int index = -1;
    // The field is not trimmed, so " 5" or "5 " is refused, unlike blanks around the name and the
    // code.
    if (!WholeNumberIn(fields[0], 0, 65535, index)) return fail("index není celé číslo 0 až 65535");
    Thread thread{};
    thread.name = std::string(TrimBlanks(fields[2]));
    thread.code = std::string(TrimBlanks(fields[3]));
    thread.index = index;
    if (!ParseHexColour(fields[1], thread.r, thread.g, thread.b))
      return fail("barva není ve tvaru #rrggbb");
    if (thread.name.empty()) return fail("nit nemá název");
    // On a repeated index emplace leaves the map alone and returns the first entry, so the error
    // can name the line where the index was first used.
    const auto [seen, added] = lineOfIndex.emplace(index, lines.number());
    if (!added)
      return fail("index " + std::to_string(index) + " už je na řádku " +
                  std::to_string(seen->second));
    read.chart.threads.push_back(std::move(thread));
  }
  if (read.chart.threads.empty()) {
    read.error = std::string(fileName) + ": tabulka nití neobsahuje žádnou nit";
    return read;
  }
  read.ok = true;
  return read;
}

std::vector<Lab> ThreadLabs(const ThreadChart& chart) {
  std::vector<Lab> labs;
  labs.reserve(chart.threads.size());
  for (const Thread& thread : chart.threads) labs.push_back(SrgbToLab(thread.r, thread.g, thread.b));
  return labs;
}

ThreadMatch NearestThread(const ThreadChart& chart, uint8_t r, uint8_t g, uint8_t b,
                          std::span<const int> excludedIndices) {
  // Converts the whole chart to Lab on every call; for many colours, compute ThreadLabs once and
  // use the overload below.
  return NearestThread(chart, ThreadLabs(chart), r, g, b, excludedIndices);
}

ThreadMatch NearestThread(const ThreadChart& chart, std::span<const Lab> labs, uint8_t r,
                          uint8_t g, uint8_t b, std::span<const int> excludedIndices) {
  const Lab target = SrgbToLab(r, g, b);
  ThreadMatch best;
  // labs[i] must belong to threads[i] of the same chart. A shorter list ends the search early
  // instead of reading past its end.
  for (size_t i = 0; i < chart.threads.size() && i < labs.size(); ++i) {
    const Thread& thread = chart.threads[i];
    if (!thread.matchable) continue;
    // Exclusions are palette indices, as in thread.index, whereas the match returned holds a
    // position in chart.threads.
    if (std::find(excludedIndices.begin(), excludedIndices.end(), thread.index) !=
        excludedIndices.end()) {
      continue;
    }
    const double deltaE = DeltaE2000(target, labs[i]);
    // The strict comparison lets the earlier thread win a tie. If every thread is unmatchable or
    // excluded, best is returned as it was created.
    if (best.thread < 0 || deltaE < best.deltaE) best = {static_cast<int>(i), deltaE};
  }
  return best;
}
