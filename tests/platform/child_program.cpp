/*
 * Starts the built program on pipes or a pseudo-terminal, feeds it bytes and gathers its output
 * under deadlines. The constructor makes the descriptors, forks, and leaves the parent with its
 * own ends; Send writes to input_, while ReadUntil, ReadFor and Wait all go through ReadSome,
 * which appends to output_. With both keys and output on the terminal, input_ and output_fd_ are
 * the same descriptor, so closing has to compare them. Once Wait has collected the child, ended_
 * and status_ hold the result and the pid is not used again.
 */
#include "platform/child_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as waiting without limit.
int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

namespace {

// A terminal as a login shell leaves it: line editing, echo, signals.
struct termios FreshSettings() {
  struct termios settings = {};
  settings.c_iflag = ICRNL | IXON;
  settings.c_oflag = OPOST | ONLCR;
  settings.c_cflag = CS8 | CREAD | B38400;
  settings.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
  // With ISIG and ICANON set these bytes act as keys: sending byte 3 raises SIGINT in the program,
  // and byte 4 on an empty line is the end of input.
  settings.c_cc[VINTR] = 3;
  settings.c_cc[VQUIT] = 28;
  settings.c_cc[VERASE] = 127;
  settings.c_cc[VKILL] = 21;
  settings.c_cc[VEOF] = 4;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  cfsetispeed(&settings, B38400);
  cfsetospeed(&settings, B38400);
  return settings;
}

}  // namespace

ChildProgram::ChildProgram(Console console, const std::string& directory,
                           const std::vector<std::string>& environment) {
  // A program that ends before it has read all its input must not end the test too.
  signal(SIGPIPE, SIG_IGN);
  int childIn = -1, childOut = -1;
  if (console == Console::Pipes) {
    int in[2], out[2];
    // Close-on-exec drops the original ends in the child. Otherwise it would hold the write end of
    // its own input and would not see the end when the parent closes it.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    input_ = in[1];
    childIn = in[0];
    output_fd_ = out[0];
    childOut = out[1];
  } else {
    if (console == Console::TerminalKeys) {
      int out[2];
      if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
      output_fd_ = out[0];
      childOut = out[1];
    }
    struct termios settings = FreshSettings();
    struct winsize size = {25, 80, 0, 0};
    int master;
    if (openpty(&master, &slave_, nullptr, &settings, &size) != 0)
      throw std::runtime_error("openpty");
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // Taken before the fork, so it shows the terminal as the program finds it.
    tcgetattr(slave_, &initialSettings_);
    input_ = master;
    if (output_fd_ < 0) output_fd_ = master;
  }
  // The environment is copied because execve wants writable pointers, and built before the fork so
  // that the child need not allocate.
  std::vector<std::string> env = environment;
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string binary = NITOVKA_BINARY;
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    // An ignored signal stays ignored across execve, so the default is restored for the program.
    signal(SIGPIPE, SIG_DFL);
    if (console == Console::Pipes) {
      dup2(childIn, 0);
      dup2(childOut, 1);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
    } else {
      int slave = dup(slave_);  // login_tty closes what it is given; keep the parent's copy
      // Starts a new session with this terminal as the controlling one and puts it on descriptors
      // 0, 1 and 2. The pipe must replace stdout after this call, or it would be overwritten.
      if (login_tty(slave) != 0) _exit(126);
      if (childOut >= 0) dup2(childOut, 1);
    }
    if (chdir(directory.c_str()) != 0) _exit(126);
    char* argv[] = {binary.data(), nullptr};
    execve(binary.c_str(), argv, envp.data());
    // Reached when execve fails. _exit skips the test process's exit handlers and buffered output,
    // which the child has inherited.
    _exit(127);
  }
  // While the parent kept the output's write end open, reading would not come to an end after the
  // program's exit.
  if (childIn >= 0) close(childIn);
  if (childOut >= 0) close(childOut);
}

ChildProgram::~ChildProgram() {
  // A child already collected must not be signalled, since its pid may belong to another process
  // by then. The waitpid after the kill leaves no zombie.
  if (!ended_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (input_ >= 0 && input_ != output_fd_) close(input_);
  if (output_fd_ >= 0) close(output_fd_);
  if (slave_ >= 0) close(slave_);
}

// Goes on after a partial write or an interruption. Any other error, such as EPIPE from a program
// that has ended, drops the rest silently.
void ChildProgram::Send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(input_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void ChildProgram::CloseInput() {
  if (input_ >= 0 && input_ != output_fd_) {
    close(input_);
    input_ = -1;
  }
}

// True means that the output has not ended, not that something was read: a timeout returns true as
// well.
bool ChildProgram::ReadSome(int ms) {
  struct pollfd p = {output_fd_, POLLIN, 0};
  int ready = poll(&p, 1, ms);
  if (ready <= 0) return true;
  char buffer[4096];
  ssize_t n = read(output_fd_, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) return false;  // the end (a terminal whose program is gone reads EIO)
  output_.append(buffer, static_cast<size_t>(n));
  return true;
}

// Searches all the output from `from` each time, so a text split between two reads is found.
bool ChildProgram::ReadUntil(const std::string& text, int timeoutMs, size_t from) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (output_.find(text, from) != std::string::npos) return true;
    int left = RemainingMs(deadline);
    if (left == 0) return false;
    if (!ReadSome(left < 100 ? left : 100)) {
      return output_.find(text, from) != std::string::npos;
    }
  }
}

void ChildProgram::ReadFor(int ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (RemainingMs(deadline) > 0) {
    if (!ReadSome(RemainingMs(deadline))) return;
  }
}

// Alternates a non-blocking waitpid with short reads, because a program facing a full pipe would
// block and not exit. After -1 the child is still running and can be waited for again.
int ChildProgram::Wait(int timeoutMs) {
  if (ended_) return status_;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  bool outputOpen = true;
  for (;;) {
    int status;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      ended_ = true;
      status_ = status;
      // What it wrote last may still be waiting to be read.
      while (ReadSome(50) && output_fd_ >= 0) {
        // ReadSome also returns true when nothing came, so an empty poll is what stops the
        // draining while the output stays open.
        struct pollfd p = {output_fd_, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) break;
      }
      return status_;
    }
    int left = RemainingMs(deadline);
    if (left == 0) return -1;
    if (outputOpen) {
      outputOpen = ReadSome(left < 50 ? left : 50);
    } else {
      usleep(10000);
    }
  }
}

void ChildProgram::Signal(int signal) {
  // After Wait has collected the child its pid may be reused, so the signal is dropped.
  if (!ended_) kill(pid_, signal);
}

// Reads the master side straight into the result. With TerminalKeys output_ gets the pipe instead,
// so the echo stays apart from it.
std::string ChildProgram::ReadTerminalScreen(int ms) {
  std::string shown;
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    struct pollfd p = {input_, POLLIN, 0};
    if (poll(&p, 1, RemainingMs(deadline)) <= 0) return shown;
    char buffer[4096];
    ssize_t n = read(input_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return shown;
    shown.append(buffer, static_cast<size_t>(n));
  }
}

struct termios ChildProgram::TerminalSettings() const {
  struct termios settings = {};
  tcgetattr(slave_, &settings);
  return settings;
}

int ExitCodeOf(int status) {
  // Wait's -1 is no wait status and is sorted out before the macros see it. A program killed by a
  // signal gives -1 too.
  if (status < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
