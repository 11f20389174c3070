/*
 * Pairs needle colours with the nearest threads of a chart and words the warnings that follow from
 * the pairing. A whole list goes through MatchNeedleThreads, whose result keeps the needles'
 * order, as NeedleThreadWarnings expects; a warning then becomes a Czech sentence in
 * ThreadWarningText. NeedleThreadMatcher serves callers that ask for one colour at a time and
 * keeps a small store between calls. A negative thread position means no match throughout.
 */
#include "design/threads/thread_matching.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace {

uint32_t ColourKey(const NeedleColour& c) {
  return static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

}  // namespace

std::vector<ThreadMatch> MatchNeedleThreads(const ThreadChart& chart,
                                            std::span<const NeedleColour> needles) {
  std::vector<ThreadMatch> matches;
  matches.reserve(needles.size());
  // A design may sew one colour in many blocks: each colour is matched once.
  std::unordered_map<uint32_t, ThreadMatch> matched;
  const std::vector<Lab> labs = ThreadLabs(chart);
  for (const NeedleColour& needle : needles) {
    // try_emplace adds a default match only for a colour not met yet, so one lookup both finds a
    // repeat and makes room for a new result.
    const auto [at, added] = matched.try_emplace(ColourKey(needle));
    if (added) at->second = NearestThread(chart, labs, needle.r, needle.g, needle.b);
    matches.push_back(at->second);
  }
  return matches;
}

ThreadMatch NeedleThreadMatcher::MatchOf(NeedleColour colour) {
  // A linear search is enough for at most 16 entries. Once the store is full nothing is replaced,
  // so a 17th colour is matched again at each call. The store changes without a lock, so
  // concurrent calls on one matcher need one around them.
  for (int i = 0; i < knownCount_; ++i) {
    const NeedleColour& known = known_[i].colour;
    if (known.r == colour.r && known.g == colour.g && known.b == colour.b) return known_[i].match;
  }
  const ThreadMatch match = NearestThread(chart_, colour.r, colour.g, colour.b);
  if (knownCount_ < kKnownColours) known_[knownCount_++] = {colour, match};
  return match;
}

NeedleColour NeedleThreadMatcher::Shown(NeedleColour colour, const ThreadMatch& match) const {
  // A colour with no match keeps its own value even with snapping, so the index below is not
  // negative.
  if (!snap_ || match.thread < 0) return colour;
  const Thread& thread = chart_.threads[static_cast<size_t>(match.thread)];
  return NeedleColour{thread.r, thread.g, thread.b};
}

std::vector<ThreadWarning> NeedleThreadWarnings(std::span<const NeedleColour> needles,
                                                std::span<const ThreadMatch> matches) {
  std::vector<ThreadWarning> warnings;
  const size_t count = std::min(needles.size(), matches.size());
  // The colours met so far, and the first needle of each thread: one pass, however many
  // needles.
  std::unordered_set<uint32_t> seen;
  std::unordered_map<int, int> firstOfThread;
  for (size_t i = 0; i < count; ++i) {
    const ThreadMatch& match = matches[i];
    if (match.thread < 0) continue;
    const int needle = static_cast<int>(i);
    // The first needle is recorded before the repeat check, and try_emplace does not overwrite it.
    // Needles red, dark red, red that all match thread 5 give one shared warning, needle 1 naming
    // needle 0; the last red is skipped as already seen.
    const auto [first, newThread] = firstOfThread.try_emplace(match.thread, needle);
    if (!seen.insert(ColourKey(needles[i])).second) continue;
    if (match.deltaE > kFarThreadDeltaE)
      warnings.push_back({ThreadWarningKind::FarThread, needle, -1, match.thread, match.deltaE});
    if (!newThread) {
      warnings.push_back(
          {ThreadWarningKind::SharedThread, needle, first->second, match.thread, match.deltaE});
    }
  }
  return warnings;
}

std::string ThreadLabel(const Thread& thread) {
  if (thread.code.empty()) return thread.name;
  if (thread.name.empty()) return thread.code;
  return thread.code + " " + thread.name;
}

std::string ThreadWarningText(const ThreadChart& chart, const ThreadWarning& warning,
                              ThreadWarningSubject subject) {
  const std::string noun = subject == ThreadWarningSubject::Needle ? "jehla " : "barva ";
  // A position outside the chart, such as the default -1, is shown as "?" instead of being looked
  // up.
  const std::string label = warning.thread >= 0 && warning.thread < int(chart.threads.size())
                                ? ThreadLabel(chart.threads[warning.thread])
                                : std::string("?");
  const std::string needle = noun + std::to_string(warning.needle + 1);
  switch (warning.kind) {
    case ThreadWarningKind::FarThread: {
      char distance[32];
      std::snprintf(distance, sizeof distance, "%.1f", warning.deltaE);
      for (char& c : distance) {
        if (c == '.') c = ',';
      }
      return needle + ": nejbližší nit " + label + " je vzdálená ΔE " + distance +
             ", vyšitá barva bude vypadat jinak";
    }
    case ThreadWarningKind::SharedThread:
      return needle + " dostane stejnou nit jako " + noun +
             std::to_string(warning.otherNeedle + 1) + ": " + label;
  }
  return needle;
}
