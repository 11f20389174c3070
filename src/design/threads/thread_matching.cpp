#include "design/threads/thread_matching.h"

#include <algorithm>
#include <cstdio>

std::vector<ThreadMatch> MatchNeedleThreads(const ThreadChart& chart,
                                            std::span<const NeedleColour> needles) {
  std::vector<ThreadMatch> matches;
  matches.reserve(needles.size());
  for (const NeedleColour& needle : needles)
    matches.push_back(NearestThread(chart, needle.r, needle.g, needle.b));
  return matches;
}

ThreadMatch NeedleThreadMatcher::MatchOf(NeedleColour colour) {
  for (int i = 0; i < knownCount_; ++i) {
    const NeedleColour& known = known_[i].colour;
    if (known.r == colour.r && known.g == colour.g && known.b == colour.b) return known_[i].match;
  }
  const ThreadMatch match = NearestThread(chart_, colour.r, colour.g, colour.b);
  if (knownCount_ < kKnownColours) known_[knownCount_++] = {colour, match};
  return match;
}

NeedleColour NeedleThreadMatcher::Shown(NeedleColour colour, const ThreadMatch& match) const {
  if (!snap_ || match.thread < 0) return colour;
  const Thread& thread = chart_.threads[static_cast<size_t>(match.thread)];
  return NeedleColour{thread.r, thread.g, thread.b};
}

std::vector<ThreadWarning> NeedleThreadWarnings(std::span<const NeedleColour> needles,
                                                std::span<const ThreadMatch> matches) {
  auto sameColour = [&](size_t i, size_t j) {
    return needles[i].r == needles[j].r && needles[i].g == needles[j].g &&
           needles[i].b == needles[j].b;
  };
  std::vector<ThreadWarning> warnings;
  const size_t count = std::min(needles.size(), matches.size());
  for (size_t i = 0; i < count; ++i) {
    const ThreadMatch& match = matches[i];
    if (match.thread < 0) continue;
    bool repeated = false;
    for (size_t earlier = 0; earlier < i && !repeated; ++earlier) repeated = sameColour(earlier, i);
    if (repeated) continue;
    const int needle = static_cast<int>(i);
    if (match.deltaE > kFarThreadDeltaE)
      warnings.push_back({ThreadWarningKind::FarThread, needle, -1, match.thread, match.deltaE});
    for (size_t earlier = 0; earlier < i; ++earlier) {
      if (matches[earlier].thread == match.thread) {
        warnings.push_back({ThreadWarningKind::SharedThread, needle, static_cast<int>(earlier),
                            match.thread, match.deltaE});
        break;
      }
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
