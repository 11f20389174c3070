/*
 * Builds what a printed cross-stitch chart needs from a prepared picture: a key of floss colours
 * with symbols and skein counts, and the division of the grid into overlapping parts.
 * MakeCrossStitchKey counts stitches per needle, matches the needles to floss and estimates skeins
 * through SkeinsNeeded. SplitChart works apart from the key, on sizes alone, and ChartPartName
 * words its parts for the reader.
 */
#include "design/cross_stitch_chart.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "design/threads/thread_matching.h"

namespace {

// Filled shapes first, then open ones, signs, letters and digits. Left out on purpose: shapes
// that are another's rotation (◆ of ■, + of ×, ▼ of ▲, W of M, Z of N, 6 of 9, C of U) and
// those that differ from another by a small mark (⊙ ○, R P, F E, $ S, Q O, ≠ =, X ×, 8 B).
constexpr std::string_view kSymbols[] = {"■", "●", "▲", "×", "□", "○", "△", "★", "♥", "◐", "◧", "☆",
                                         "⊕", "♣", "=", "#", "✓", "∞", "♪", "A", "E", "H", "K", "L",
                                         "N", "P", "S", "T", "U", "Y", "M", "G", "D", "1", "2", "3",
                                         "4", "9", "Ω", "Ψ", "@", "&", "%", "?", "⌂", "♀"};

// Each part after the first adds only perPage less the overlap, and the division rounds up. Were
// the overlap 2, 100 cells at 40 a page would give a step of 38 and 135 / 38 = 3 parts.
int32_t PartsAlong(int32_t cells, int32_t perPage) {
  if (cells <= perPage) return 1;
  const int32_t step = perPage - kChartOverlap;
  return (cells - kChartOverlap + step - 1) / step;
}

// The starts and ends along one side: `parts` parts of one length sharing the overlap.
std::vector<std::pair<int32_t, int32_t>> Spans(int32_t cells, int32_t perPage) {
  // Keeps the step in PartsAlong at least 1, so it never divides by zero.
  perPage = std::max(perPage, kChartOverlap + 1);
  const int32_t parts = PartsAlong(cells, perPage);
  // Shares the cells evenly, rounded up, instead of leaving a short last page. In the same example
  // the length is 106 / 3 = 35, the starts are 0, 33 and 66, and the last end is cut from 101 to
  // 100.
  const int32_t length =
      parts == 1 ? cells : (cells + kChartOverlap * (parts - 1) + parts - 1) / parts;
  std::vector<std::pair<int32_t, int32_t>> spans;
  for (int32_t i = 0; i < parts; ++i) {
    const int32_t start = i * (length - kChartOverlap);
    spans.push_back({start, std::min(cells, start + length)});
  }
  return spans;
}

}  // namespace

std::span<const std::string_view> ChartSymbols() { return kSymbols; }

// Two diagonals and two sides of a cell, the cell being an inch over the count: at 14 it is about
// 1.81 mm, and a cross takes about 8.76 mm.
double CrossThreadMm(int fabricCount) {
  const double cell = 25.4 / fabricCount;
  return (2 * std::sqrt(2.0) + 2) * cell;
}

// Adds a tenth to the thread length and rounds up to whole skeins of 48000 mm of single strand.
// 5000 stitches with 2 strands at count 14 need about 96360 mm, just over two skeins, so 3.
int64_t SkeinsNeeded(int64_t stitches, int fabricCount, int strands) {
  if (stitches <= 0) return 0;
  const double mm = static_cast<double>(stitches) * strands * CrossThreadMm(fabricCount) * 1.1;
  return std::max<int64_t>(1, static_cast<int64_t>(std::ceil(mm / (8000.0 * 6))));
}

// Without a brand the code stands alone, or the name when there is no code; with a brand but no
// code, the brand alone.
std::string FlossLabel(std::string_view brand, const Thread& floss) {
  if (brand.empty()) return floss.code.empty() ? floss.name : floss.code;
  return floss.code.empty() ? std::string(brand) : std::string(brand) + " " + floss.code;
}

CrossStitchKey MakeCrossStitchKey(const PreparedPicture& picture, const ThreadChart& floss,
                                  std::string_view brand, const CrossStitchOptions& options) {
  CrossStitchKey key;
  key.brand = std::string(brand);
  const size_t needles = picture.needles.size();
  std::vector<int64_t> counts(needles, 0);
  for (int8_t cell : picture.cells) {
    // Background and numbers outside the palette are not counted.
    if (cell >= 0 && static_cast<size_t>(cell) < needles) ++counts[static_cast<size_t>(cell)];
  }
  std::vector<NeedleColour> colours;
  for (const ThreadColour& c : picture.needles) colours.push_back({c.r, c.g, c.b});
  const std::vector<ThreadMatch> matches = MatchNeedleThreads(floss, colours);

  // The most stitched first; among equals, the needles' order.
  std::vector<int> order(needles);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return counts[a] > counts[b]; });
  // A needle without stitches gets no entry and keeps -1.
  key.entryOfNeedle.assign(needles, -1);
  const std::span<const std::string_view> symbols = ChartSymbols();
  for (int needle : order) {
    if (counts[needle] == 0) continue;
    ChartColour c;
    c.needle = needle;
    c.needleColour = picture.needles[needle];
    const ThreadMatch& match = matches[needle];
    if (match.thread >= 0) {
      c.floss = floss.threads[static_cast<size_t>(match.thread)];
    } else {
      // A chart without a matchable thread: the needle's own colour, unnamed.
      c.floss = Thread{c.needleColour.r, c.needleColour.g, c.needleColour.b, "", "", 0};
    }
    c.deltaE = match.deltaE;
    const size_t entry = key.colours.size();
    // The remainder keeps the index inside the table; symbols repeat once the entries outnumber
    // them.
    c.symbol = std::string(symbols[entry % symbols.size()]);
    c.stitches = counts[needle];
    c.skeins = SkeinsNeeded(c.stitches, options.fabricCount, options.strands);
    // Points to the first entry with the same thread, not the nearest: if entries 0, 2 and 5 share
    // one, both 2 and 5 name 0. Unmatched colours are never linked.
    for (size_t earlier = 0; earlier < entry && match.thread >= 0; ++earlier) {
      if (matches[key.colours[earlier].needle].thread == match.thread) {
        c.sameFlossAs = static_cast<int>(earlier);
        break;
      }
    }
    key.entryOfNeedle[needle] = static_cast<int>(entry);
    key.stitches += c.stitches;
    key.colours.push_back(std::move(c));
  }
  return key;
}

// Parts run left to right, then down; x1 and y1 are one past the last cell.
std::vector<ChartPart> SplitChart(int32_t width, int32_t height, int32_t columns, int32_t rows) {
  std::vector<ChartPart> parts;
  for (const auto& [y0, y1] : Spans(height, rows)) {
    for (const auto& [x0, x1] : Spans(width, columns)) parts.push_back({x0, x1, y0, y1});
  }
  return parts;
}

// Only the starts gain 1: the ends are exclusive, so they already equal the last cell counted from
// one. Rows 0 to 35 read as 1-35.
std::string ChartPartName(const ChartPart& part) {
  return "řádky " + std::to_string(part.y0 + 1) + "-" + std::to_string(part.y1) + ", sloupce " +
         std::to_string(part.x0 + 1) + "-" + std::to_string(part.x1);
}

// Keeps 35 % of each channel's distance from white: 0 becomes 166, and 255 stays 255.
ThreadColour LightTint(ThreadColour colour) {
  auto tint = [](uint8_t v) { return static_cast<uint8_t>(std::lround(255 - (255 - v) * 0.35)); };
  return {tint(colour.r), tint(colour.g), tint(colour.b)};
}
