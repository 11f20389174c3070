// Threads for a design's needle colours, with the warnings an operator needs before sewing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "design/threads/thread_chart.h"

struct NeedleColour {
  uint8_t r, g, b;
};

// Each needle colour's nearest thread of a chart, as a conversion's colour list and preview ask
// for it colour by colour: found once for each of the first kKnownColours colours (more are
// matched anew) and kept in a fixed store. With snapping a colour shows as its thread's.
class NeedleThreadMatcher {
 public:
  // `chart` must outlive the matcher.
  NeedleThreadMatcher(const ThreadChart& chart, bool snap) : chart_(chart), snap_(snap) {}

  ThreadMatch MatchOf(NeedleColour colour);
  // The colour shown for `colour` with its `match`: the thread's with snapping, else `colour`.
  NeedleColour Shown(NeedleColour colour, const ThreadMatch& match) const;
  const ThreadChart& chart() const { return chart_; }

  static constexpr int kKnownColours = 16;

 private:
  struct Known {
    NeedleColour colour;
    ThreadMatch match;
  };
  const ThreadChart& chart_;
  bool snap_;
  Known known_[kKnownColours];
  int knownCount_ = 0;
};

// A thread further than this (CIEDE2000) from its colour looks different on the fabric.
constexpr double kFarThreadDeltaE = 6.0;

// Each needle colour's nearest thread of `chart`, in the needles' order.
std::vector<ThreadMatch> MatchNeedleThreads(const ThreadChart& chart,
                                            std::span<const NeedleColour> needles);

enum class ThreadWarningKind {
  FarThread,     // the nearest thread is more than kFarThreadDeltaE away
  SharedThread,  // two needles got the same thread
};

struct ThreadWarning {
  ThreadWarningKind kind;
  int needle;            // position in the needles, from 0
  int otherNeedle = -1;  // SharedThread: the earlier needle with the same thread
  int thread = -1;       // position in the chart's threads
  double deltaE = 0;     // FarThread: the distance
};

// The warnings for `needles` and their `matches` (as MatchNeedleThreads gives them), by
// needle: a far thread, and for each needle whose thread an earlier needle of another colour
// has already, one warning naming the first. A colour repeated (a design's blocks may sew one
// colour twice) is warned of once, at its first needle.
std::vector<ThreadWarning> NeedleThreadWarnings(std::span<const NeedleColour> needles,
                                                std::span<const ThreadMatch> matches);

// A thread as the outputs name it: "code name", or whichever of the two it has.
std::string ThreadLabel(const Thread& thread);

// What the needles are called in a warning: the converter's needles, or a design's colour
// blocks.
enum class ThreadWarningSubject { Needle, Colour };

// The warning's Czech text, needles counted from 1:
// "jehla 3: nejbližší nit 5 Red je vzdálená ΔE 7,2, vyšitá barva bude vypadat jinak",
// "jehla 4 dostane stejnou nit jako jehla 2: 5 Red" (with Colour: "barva 4 ... barva 2").
std::string ThreadWarningText(const ThreadChart& chart, const ThreadWarning& warning,
                              ThreadWarningSubject subject = ThreadWarningSubject::Needle);
