// Fuzz target: the thread chart readers on arbitrary bytes in memory, the GIMP palette and the
// TSV each on every input and the reader that tells them apart, then matching on a chart read.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "design/threads/chart_files.h"
#include "design/threads/chart_lines.h"
#include "design/threads/thread_chart.h"
#include "design/threads/thread_matching.h"

namespace {

// A refusal is one line naming the file; a chart read has threads.
void Check(const ThreadChartRead& read, std::string_view fileName) {
  if (read.ok) {
    if (read.chart.threads.empty() || !read.error.empty()) __builtin_trap();
    return;
  }
  if (read.error.rfind(fileName, 0) != 0 || read.error.size() <= fileName.size() ||
      read.error[fileName.size()] != ':' || read.error.find('\n') != std::string::npos) {
    __builtin_trap();
  }
}

// Needle colours from the input's first bytes, matched on the chart, with the warnings' texts.
void Match(const ThreadChart& chart, const uint8_t* data, size_t size) {
  std::vector<NeedleColour> needles;
  for (size_t at = 0; at + 3 <= size && needles.size() < 16; at += 3)
    needles.push_back({data[at], data[at + 1], data[at + 2]});
  const std::vector<ThreadMatch> matches = MatchNeedleThreads(chart, needles);
  for (const ThreadMatch& m : matches) {
    if (m.thread >= static_cast<int>(chart.threads.size())) __builtin_trap();
    if (m.thread >= 0 && !chart.threads[m.thread].matchable) __builtin_trap();
    if (m.thread >= 0 && !(m.deltaE >= 0 && m.deltaE < 200)) __builtin_trap();
  }
  for (const ThreadWarning& w : NeedleThreadWarnings(needles, matches))
    if (ThreadWarningText(chart, w).empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // A fallback name no line can hold, to tell it from a palette's Name:.
  const std::string_view fallback = "\n";
  const ThreadChartRead gpl = ParseGimpPalette(bytes, "a.gpl", fallback);
  Check(gpl, "a.gpl");
  const ThreadChartRead tsv = ParseThreadTsv(bytes, "a.tsv", fallback);
  Check(tsv, "a.tsv");
  if (tsv.ok) {
    // The TSV's indices are its own and each one once.
    std::set<int> indices;
    for (const Thread& t : tsv.chart.threads) {
      if (t.index < 0 || t.index > 65535 || !indices.insert(t.index).second) __builtin_trap();
      if (t.name.empty()) __builtin_trap();
    }
  }
  // The file reader takes the palette's form by its first line, else the TSV's, and names the
  // chart after the file where the file does not.
  const ThreadChartRead file = ParseThreadChartFile(bytes, "dir/chart.gpl");
  Check(file, "dir/chart.gpl");
  ChartLines lines(bytes);
  std::string_view first;
  const bool palette = lines.Next(first) && TrimBlanks(first) == "GIMP Palette";
  const ThreadChartRead& form = palette ? gpl : tsv;
  if (file.ok != form.ok || file.chart.threads.size() != form.chart.threads.size())
    __builtin_trap();
  if (file.ok && file.chart.name != (form.chart.name == fallback ? "chart" : form.chart.name))
    __builtin_trap();
  if (file.ok) Match(file.chart, data, size);
  return 0;
}
