#include "design/threads/block_threads.h"

#include <algorithm>

BlockThread BlockThreadOf(const Design& design, size_t block, const ChartMatches& chart) {
  BlockThread t;
  if (chart.chart) {
    if (block >= chart.matches.size() || chart.matches[block].thread < 0) return t;
    const Thread& spool = chart.chart->threads[static_cast<size_t>(chart.matches[block].thread)];
    t.named = t.matched = true;
    t.chart = chart.chart->name;
    t.code = spool.code;
    t.name = spool.name;
    t.rgb = {spool.r, spool.g, spool.b};
    t.deltaE = chart.matches[block].deltaE;
    return t;
  }
  // Blocks past the design's threads take the fixed palette's colours, which name nothing.
  if (block >= design.threads.size()) return t;
  const DesignThread& own = design.threads[block];
  if (!own.known) return t;
  // A name that only repeats the code or the colour (a VP3 of a design without thread names
  // holds the hex) names nothing.
  std::string name = own.name;
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  const std::string hex = HexColour(own.rgb);
  if (name == own.code || lower == hex || lower == hex.substr(1)) name.clear();
  if (own.code.empty() && name.empty()) return t;
  t.named = true;
  t.chart = own.chart;
  t.code = own.code;
  t.name = name;
  t.rgb = own.rgb;
  return t;
}

std::vector<BlockThread> BlockThreads(const Design& design, size_t blocks,
                                      const ChartMatches& chart) {
  std::vector<BlockThread> threads;
  threads.reserve(blocks);
  for (size_t i = 0; i < blocks; ++i) threads.push_back(BlockThreadOf(design, i, chart));
  return threads;
}

bool AnyNamed(const std::vector<BlockThread>& threads) {
  return std::any_of(threads.begin(), threads.end(), [](const BlockThread& t) { return t.named; });
}
