/*
 * Translates between a machine palette's indices and thread colours, in both directions.
 * PaletteThread looks an index up in a built-in chart, and the two PaletteIndices overloads go
 * from colours to indices through IndicesOf, differing only in where the i-th colour comes from.
 * IndicesOf works in block order, because each choice depends on the index given just before it.
 */
#include "design/threads/palette_match.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "design/threads/thread_chart.h"

DesignThread PaletteThread(std::string_view chartName, int index, size_t block) {
  DesignThread t;
  const ThreadChart* chart = BuiltInChart(chartName);
  if (chart != nullptr) {
    for (const Thread& thread : chart->threads) {
      // Rows marked as not matchable are passed over as if absent, so an index naming one gets the
      // fallback colour below.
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

namespace {

// The indices for `count` colours, colour(i) giving the i-th. A colour after the same index
// gets the same index: each pair of colour and index before is looked up once, so that a
// design of millions of blocks costs a table lookup for each.
template <typename ColourOf>
std::vector<int> IndicesOf(std::string_view chartName, size_t count, ColourOf colour,
                           std::span<const int> never) {
  const ThreadChart* chart = BuiltInChart(chartName);
  if (chart == nullptr) return std::vector<int>(count, 1);
  std::vector<int> indices;
  indices.reserve(count);
  std::unordered_map<uint64_t, int> found;
  std::vector<int> excluded(never.begin(), never.end());
  const std::vector<Lab> labs = ThreadLabs(*chart);
  for (size_t i = 0; i < count; ++i) {
    const ThreadColour c = colour(i);
    const int before = indices.empty() ? -1 : indices.back();
    // The colour fills the upper half and the previous index the lower: 0x123456 after index 5
    // gives 0x0012345600000005. The -1 of the first block becomes 0xffffffff, which no chart index
    // up to 65535 can equal.
    const uint64_t key =
        (uint64_t{c.r} << 16 | uint64_t{c.g} << 8 | c.b) << 32 | static_cast<uint32_t>(before);
    const auto [at, added] = found.try_emplace(key, 1);
    if (added) {
      // Cuts the list back to the caller's exclusions, dropping the previous index that an earlier
      // round added at its end.
      excluded.resize(never.size());
      if (before >= 0) excluded.push_back(before);
      const ThreadMatch m = NearestThread(*chart, labs, c.r, c.g, c.b, excluded);
      // The match holds a position in chart->threads, which need not equal the palette index, so
      // the index is read from the thread there.
      if (m.thread >= 0) at->second = chart->threads[static_cast<size_t>(m.thread)].index;
    }
    indices.push_back(at->second);
  }
  return indices;
}

}  // namespace

std::vector<int> PaletteIndices(std::string_view chartName,
                                const std::vector<DesignThread>& threads,
                                std::span<const int> never) {
  return IndicesOf(
      chartName, threads.size(), [&](size_t i) { return threads[i].rgb; }, never);
}

std::vector<int> PaletteIndices(std::string_view chartName, const Design& design,
                                std::span<const int> never) {
  return IndicesOf(
      chartName, BlockCount(design), [&](size_t i) { return ThreadOf(design, i).rgb; }, never);
}
