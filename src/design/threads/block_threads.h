// The thread named for each colour block on the viewer's outputs (the sheet's colour table, the
// player page's legend and read-out): the chart's nearest thread with --threads, else the
// thread the design itself names (a VP3's, a colour list's with threads).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "design/design.h"
#include "design/thread_colours.h"
#include "design/threads/thread_chart.h"

struct BlockThread {
  bool named = false;    // false: nothing to show for this block
  bool matched = false;  // a chart's nearest thread: its own colour and its ΔE are shown
  std::string chart;     // the chart's name, where matched
  std::string code;
  std::string name;
  ThreadColour rgb;  // the thread's own colour (the design's where not matched)
  double deltaE = 0;
};

// The chart's threads and each block's nearest, as the viewer's --threads gives them.
struct ChartMatches {
  const ThreadChart* chart = nullptr;  // nullptr: no --threads
  std::vector<ThreadMatch> matches;    // one for each colour block
};

// The thread of colour block `block`, worked out on demand: a design of millions of blocks
// keeps no list of them.
BlockThread BlockThreadOf(const Design& design, size_t block, const ChartMatches& chart);
// One for each of the design's first `blocks` colour blocks.
std::vector<BlockThread> BlockThreads(const Design& design, size_t blocks,
                                      const ChartMatches& chart);

// True when any block has a thread to show.
bool AnyNamed(const std::vector<BlockThread>& threads);
