// A program run once for a benchmark, its output thrown away: how long it took, the most memory
// it held and how it ended.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

struct MeasuredRun {
  bool ran = false;    // the child was started and waited for
  int exitCode = -1;   // 128 + the signal when one ended it
  double seconds = 0;  // wall time
  double peakMb = 0;   // the child's largest resident set
};

// Runs `args` (the program first) with stdout and stderr to /dev/null.
inline MeasuredRun RunMeasured(std::vector<std::string> args) {
  MeasuredRun run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
      _exit(126);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.ran = true;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakMb = usage.ru_maxrss / 1024.0;  // kB on Linux
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}
