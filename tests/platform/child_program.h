// The built program as a child process, driven through pipes or a pseudo-terminal.
//
// Every wait has a deadline, so a program that hangs fails the test instead of stopping it;
// a child still running when the object goes is killed.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

class ChildProgram {
 public:
  // Terminal: keys and output on one pseudo-terminal. TerminalKeys: keys from a
  // pseudo-terminal, output into a pipe (as with `nitovka | tee log`).
  enum class Console { Pipes, Terminal, TerminalKeys };

  // Starts the program in `directory` with `environment` ("NAME=value" entries).
  ChildProgram(Console console, const std::string& directory,
               const std::vector<std::string>& environment);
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
  // Waits for the end of the program, reading its output meanwhile; the raw wait status, or
  // -1 at the deadline.
  int Wait(int timeoutMs = 20000);
  void Signal(int signal);

  const std::string& output() const { return output_; }
  // TerminalKeys only: what the terminal itself has shown so far (its echo), read within `ms`.
  std::string ReadTerminalScreen(int ms);
  // Terminal and TerminalKeys: the settings of the program's terminal as they stand now.
  struct termios TerminalSettings() const;
  // The settings the terminal had before the program started.
  const struct termios& InitialSettings() const { return initialSettings_; }

 private:
  // Reads once, waiting at most `ms`; false when the output has ended.
  bool ReadSome(int ms);

  pid_t pid_ = -1;
  int input_ = -1;   // pipe to the program's stdin, or the terminal's master side
  int output_fd_ = -1;
  int slave_ = -1;   // kept open so that the terminal's settings can be read after the end
  bool ended_ = false;
  int status_ = -1;
  std::string output_;
  struct termios initialSettings_ = {};
};

// The program's exit code from a wait status, or -1 when it did not exit normally.
int ExitCodeOf(int status);
