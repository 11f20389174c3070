#include "design/threads/palette_match.h"

#include <algorithm>

#include "design/threads/thread_chart.h"

DesignThread PaletteThread(std::string_view chartName, int index, size_t block) {
  DesignThread t;
  const ThreadChart* chart = BuiltInChart(chartName);
  if (chart != nullptr) {
    for (const Thread& thread : chart->threads) {
      if (thread.index == index && thread.matchable) {
        t.rgb = {thread.r, thread.g, thread.b};
        t.name = thread.name;
        t.code = thread.code;
        t.chart = std::string(chartName);
        t.known = true;
        return t;
      }
    }
  }
  t.rgb = PaletteColour(block);
  return t;
}

std::vector<int> PaletteIndices(std::string_view chartName,
                                const std::vector<DesignThread>& threads,
                                std::span<const int> never) {
  std::vector<int> indices;
  const ThreadChart* chart = BuiltInChart(chartName);
  if (chart == nullptr) return std::vector<int>(threads.size(), 1);
  std::vector<int> excluded(never.begin(), never.end());
  for (const DesignThread& t : threads) {
    excluded.resize(never.size());
    if (!indices.empty()) excluded.push_back(indices.back());
    const ThreadMatch m = NearestThread(*chart, t.rgb.r, t.rgb.g, t.rgb.b, excluded);
    indices.push_back(m.thread >= 0 ? chart->threads[static_cast<size_t>(m.thread)].index : 1);
  }
  return indices;
}
