// The built program as a child process, the way a user starts it: on pipes or a
// pseudo-terminal, in a chosen working folder, with optional limits.
//
// ChildProgram drives a running program (keys sent, output read as it comes); RunChild is one
// whole run with its input given at the start. Every wait has a deadline, so a program that
// hangs fails the test instead of stopping it; a child still running when its ChildProgram goes
// is killed.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ChildStart {
  // Terminal: keys and output on one pseudo-terminal. TerminalKeys: keys from a
  // pseudo-terminal, output into a pipe (as with `nitovka | tee log`).
  enum class Console { Pipes, Terminal, TerminalKeys };
  Console console = Console::Pipes;
  std::string binary;   // path of the program
  std::string workDir;  // its working folder
  // "NAME=value" entries; the sanitizers' options of this process are passed on as well.
  std::vector<std::string> environment;
  // Pipes only: standard input is a file holding these bytes (the program reads them at its own
  // pace and then sees the end) instead of a pipe fed by Send.
  std::optional<std::string> inputFile;
  long fileSizeLimit = -1;  // RLIMIT_FSIZE in bytes when 0 or more; SIGXFSZ is then ignored
  // When 0 or more and the caller is root, the child runs as this user and group, so that
  // file permissions bind it (root ignores them).
  int dropToId = -1;
  std::vector<std::string> arguments = {};  // after the program's name
};

// `binary` on `console` in `workDir` with `environment`, nothing else set.
inline ChildStart StartOn(ChildStart::Console console, std::string binary, std::string workDir,
                          std::vector<std::string> environment) {
  ChildStart start;
  start.console = console;
  start.binary = std::move(binary);
  start.workDir = std::move(workDir);
  start.environment = std::move(environment);
  return start;
}

class ChildProgram {
 public:
  using Console = ChildStart::Console;

  // Starts the program; returns once it has replaced the forked copy of this process.
  explicit ChildProgram(const ChildStart& start);
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  void Send(const std::string& bytes);
  // Pipes only: no more input (the program sees the end of input).
  void CloseInput();
  // Reads output until it holds `text` after position `from`; false at the deadline or when
  // the output ends first.
  bool ReadUntil(const std::string& text, int timeoutMs = 10000, size_t from = 0);
  // Reads whatever arrives within `ms`.
  void ReadFor(int ms);
  // Reads once from standard output and standard error, waiting at most `ms`.
  void ReadSome(int ms);
  // False once standard output and standard error (a terminal: the terminal) have ended.
  bool OutputOpen() const { return outputOpen_ || errorOpen_; }
  // Waits for the end of the program, reading its output meanwhile; the raw wait status, or
  // -1 at the deadline.
  int Wait(int timeoutMs = 20000);
  void Signal(int signal);

  const std::string& output() const { return output_; }  // a terminal: everything shown
  const std::string& errors() const { return errors_; }  // pipes only
  // The program's peak resident memory so far (VmHWM of its process), or 0 once it has ended.
  long PeakRssKb() const;
  // TerminalKeys only: what the terminal itself has shown so far (its echo), read within `ms`.
  std::string ReadTerminalScreen(int ms);
  // Terminal and TerminalKeys: the settings of the program's terminal as they stand now.
  struct termios TerminalSettings() const;
  // The settings the terminal had before the program started.
  const struct termios& InitialSettings() const { return initialSettings_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;     // pipe to the program's stdin, or the terminal's master side
  int outputFd_ = -1;  // its stdout, or the terminal's master side
  int errorFd_ = -1;   // its stderr (pipes only)
  int slave_ = -1;     // kept open so that the terminal's settings can be read after the end
  bool outputOpen_ = false;
  bool errorOpen_ = false;
  bool ended_ = false;
  int status_ = -1;
  std::string output_;
  std::string errors_;
  struct termios initialSettings_ = {};
};

// The program's exit code from a wait status, or -1 when it did not exit normally.
int ExitCodeOf(int status);

// One whole run on pipes.
struct ChildRun {
  std::string binary;       // path of the program
  std::string workDir;      // its working folder
  std::string input;        // the bytes on its standard input
  long fileSizeLimit = -1;  // as in ChildStart
  int timeoutSeconds = 60;  // killed with SIGKILL after this
  int dropToId = -1;        // as in ChildStart
  // Keeps standard input open after `input` (a pipe), so that the program waits at its next
  // question; `signalAfterMs` then sends `signal` to it.
  bool keepInputOpen = false;
  int signal = 0;
  int signalAfterMs = 0;
  std::vector<std::string> arguments = {};  // after the program's name
};

struct ChildOutcome {
  int exitCode = -1;  // the exit code, or 128 + signal when a signal ended it
  bool signalled = false;
  bool timedOut = false;
  std::string out;  // standard output
  std::string err;  // standard error
  // The program's peak resident memory (read while it runs; the program pauses before it
  // ends, so the last reading covers the whole run).
  long peakRssKb = 0;
};

// The environment is fixed (LC_ALL=C.UTF-8, no TERM) so that the output does not depend on
// the caller's locale or terminal.
ChildOutcome RunChild(const ChildRun& run);

class TempDir;
// Makes the locale cs_CZ.IBM852 in `dir` (for LOCPATH); the reason when it cannot be made, else
// empty.
std::string MakeCp852Locale(const TempDir& dir);
