#include "design/threads/block_threads.h"

#include <algorithm>

std::vector<BlockThread> BlockThreads(const Design& design, size_t blocks,
                                      const ChartMatches& chart) {
  std::vector<BlockThread> threads(blocks);
  for (size_t i = 0; i < blocks; ++i) {
    BlockThread& t = threads[i];
    if (chart.chart) {
      if (i >= chart.matches.size() || chart.matches[i].thread < 0) continue;
      const Thread& spool = chart.chart->threads[static_cast<size_t>(chart.matches[i].thread)];
      t.named = t.matched = true;
      t.chart = chart.chart->name;
      t.code = spool.code;
      t.name = spool.name;
      t.rgb = {spool.r, spool.g, spool.b};
      t.deltaE = chart.matches[i].deltaE;
      continue;
    }
    const DesignThread own = ThreadOf(design, i);
    if (!own.known) continue;
    // A name that only repeats the code or the colour (a VP3 of a design without thread names
    // holds the hex) names nothing.
    std::string name = own.name;
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    const std::string hex = HexColour(own.rgb);
    if (name == own.code || lower == hex || lower == hex.substr(1)) name.clear();
    if (own.code.empty() && name.empty()) continue;
    t.named = true;
    t.chart = own.chart;
    t.code = own.code;
    t.name = name;
    t.rgb = own.rgb;
  }
  return threads;
}

bool AnyNamed(const std::vector<BlockThread>& threads) {
  return std::any_of(threads.begin(), threads.end(), [](const BlockThread& t) { return t.named; });
}
