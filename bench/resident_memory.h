// The benchmark process's own resident memory, from /proc/self (Linux).
#pragma once

#include <fstream>
#include <string>

// A field of /proc/self/status in kB ("VmHWM": the peak resident memory, "VmRSS"); -1 without it.
inline long StatusKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = field + ":";
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

// How far the peak resident memory grows above what is resident before `work` runs, in kB: the
// peak is started again from there through /proc/self/clear_refs.
template <typename Work>
long PeakGrowthKilobytes(Work&& work) {
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = StatusKilobytes("VmRSS");
  work();
  return StatusKilobytes("VmHWM") - before;
}
