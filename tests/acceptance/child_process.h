// Runs the built program as a child process, the way a user starts it: keys on standard
// input, plain-mode output captured, in a chosen working folder, with optional limits.
#pragma once

#include <string>

struct ChildRun {
  std::string binary;       // path of the program
  std::string workDir;      // its working folder
  std::string input;        // the bytes on its standard input
  long fileSizeLimit = -1;  // RLIMIT_FSIZE in bytes when 0 or more; SIGXFSZ is then ignored
  int timeoutSeconds = 60;  // killed with SIGKILL after this
  // When 0 or more and the caller is root, the child runs as this user and group, so that
  // file permissions bind it (root ignores them).
  int dropToId = -1;
  // Keeps standard input open after `input` (a pipe), so that the program waits at its next
  // question; `signalAfterMs` then sends `signal` to it.
  bool keepInputOpen = false;
  int signal = 0;
  int signalAfterMs = 0;
};

struct ChildOutcome {
  int exitCode = -1;   // the exit code, or 128 + signal when a signal ended it
  bool signalled = false;
  bool timedOut = false;
  std::string out;     // standard output
  std::string err;     // standard error
  // The program's peak resident memory (VmHWM of its process, read while it runs; the
  // program pauses before it ends, so the last reading covers the whole run).
  long peakRssKb = 0;
};

// The environment is fixed (LC_ALL=C.UTF-8, no TERM) so that the output does not depend on
// the caller's locale or terminal.
ChildOutcome RunChild(const ChildRun& run);
