/*
 * Runs a program as a child process, feeding it input and collecting its output through pipes or a
 * pseudo-terminal. The ChildProgram constructor prepares everything, forks, and returns once the
 * child has replaced itself or ended. ReadSome is the pump that ReadUntil, ReadFor and Wait use to
 * fill output_ and errors_ and to notice when a stream ends. Wait reaps the process and sets
 * ended_, after which the pid is no longer used. RunChild strings these steps together for one
 * whole run with a deadline.
 */
#include "acceptance/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include "support/bmp_builder.h"

namespace {

using Clock = std::chrono::steady_clock;

// A copy of `binary` that any user can run, in a folder any user can enter: the build may lie
// in a folder closed to others (a clone below /root or in a private temporary folder), and a
// child that gives up root must still reach the program it runs. One copy per binary.
std::string ProgramForAnyone(const std::string& binary) {
  static std::map<std::string, std::string> copies;
  // The folders' owners are static because the paths in the map are handed out again on later
  // calls.
  static std::vector<std::unique_ptr<TempDir>> folders;
  const auto found = copies.find(binary);
  if (found != copies.end()) return found->second;
  folders.push_back(std::make_unique<TempDir>());
  const TempDir& dir = *folders.back();
  chmod(dir.path().c_str(), 0755);
  const std::string copy = dir.File(std::filesystem::path(binary).filename().string());
  std::filesystem::copy_file(binary, copy);
  chmod(copy.c_str(), 0755);
  return copies[binary] = copy;
}

// Never negative, because poll takes a negative timeout as "wait for ever". Fractions are dropped:
// 0.9 ms left counts as 0.
int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// A terminal as a login shell leaves it: line editing, echo, signals.
struct termios FreshSettings() {
  struct termios settings = {};
  // ICRNL turns a typed carriage return into a newline; ONLCR makes each newline written come out
  // as "\r\n", which is what the master side reads.
  settings.c_iflag = ICRNL | IXON;
  settings.c_oflag = OPOST | ONLCR;
  settings.c_cflag = CS8 | CREAD | B38400;
  settings.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
  settings.c_cc[VINTR] = 3;
  settings.c_cc[VQUIT] = 28;
  settings.c_cc[VERASE] = 127;
  settings.c_cc[VKILL] = 21;
  settings.c_cc[VEOF] = 4;
  // These two count only once a program turns ICANON off: a read then waits for one byte, with no
  // time limit.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  cfsetispeed(&settings, B38400);
  cfsetospeed(&settings, B38400);
  return settings;
}

// One write may take only part of the bytes, so it goes on from `done` until all are written.
void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("cannot write the child's input");
    done += static_cast<size_t>(n);
  }
}

// Reads what `fd` has within `ms` into `sink`; false at its end (a terminal whose program is
// gone reads EIO).
bool ReadInto(int fd, std::string& sink, int ms) {
  struct pollfd p = {fd, POLLIN, 0};
  // A timeout or a failed poll means "nothing yet", not the end, so the caller keeps the stream
  // open.
  if (poll(&p, 1, ms) <= 0) return true;
  char buffer[4096];
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) return false;
  sink.append(buffer, static_cast<size_t>(n));
  return true;
}

}  // namespace

ChildProgram::ChildProgram(const ChildStart& start) {
  // A program that ends before it has read all its input must not end the test too.
  signal(SIGPIPE, SIG_IGN);
  int childIn = -1, childOut = -1, childErr = -1;
  if (start.console == Console::Pipes) {
    int out[2], err[2];
    // Close-on-exec keeps the parent's ends out of the program, which would otherwise hold its own
    // input open and never see its end. The copies that dup2 makes on 0, 1 and 2 lose the flag and
    // survive.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    if (start.inputFile) {
      // A file in memory takes input of any usual length before the child exists; a pipe could
      // fill up and block here.
      childIn = memfd_create("nitovka-keys", MFD_CLOEXEC);
      if (childIn < 0) throw std::runtime_error("memfd_create");
      WriteAll(childIn, *start.inputFile);
      // The child shares this file offset: left at the end, its first read would find nothing.
      lseek(childIn, 0, SEEK_SET);
    } else {
      int in[2];
      if (pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
      input_ = in[1];
      childIn = in[0];
    }
    outputFd_ = out[0];
    childOut = out[1];
    errorFd_ = err[0];
    childErr = err[1];
    errorOpen_ = true;
  } else {
    // Here only standard output is a pipe, while input and errors stay on the terminal. In the
    // other terminal mode the master serves as both input_ and outputFd_, which is why closing
    // code compares the two.
    if (start.console == Console::TerminalKeys) {
      int out[2];
      if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
      outputFd_ = out[0];
      childOut = out[1];
    }
    struct termios settings = FreshSettings();
    struct winsize size = {25, 80, 0, 0};
    int master;
    if (openpty(&master, &slave_, nullptr, &settings, &size) != 0)
      throw std::runtime_error("openpty");
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // Read before the fork, so these are the settings before the program can change them.
    tcgetattr(slave_, &initialSettings_);
    input_ = master;
    if (outputFd_ < 0) outputFd_ = master;
  }
  outputOpen_ = true;
  int execPipe[2];
  if (pipe2(execPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");

  // Everything the child needs is made before fork: after it only async-signal-safe calls.
  std::vector<std::string> env = start.environment;
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  // argv and envp point into the strings of args and env, so neither vector may change from here
  // until execve.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // Only root can change to another user; for anyone else dropToId has no effect and the binary
  // runs where it lies.
  const bool dropping = start.dropToId >= 0 && geteuid() == 0;
  std::vector<std::string> args = {dropping ? ProgramForAnyone(start.binary) : start.binary};
  args.insert(args.end(), start.arguments.begin(), start.arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // A negative limit means none: the cast value is then meaningless, and the child does not apply
  // it.
  const rlimit limit = {static_cast<rlim_t>(start.fileSizeLimit),
                        static_cast<rlim_t>(start.fileSizeLimit)};

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    // An ignored signal stays ignored across exec, so the default is restored for the program.
    signal(SIGPIPE, SIG_DFL);
    if (start.console == Console::Pipes) {
      dup2(childIn, STDIN_FILENO);
      dup2(childOut, STDOUT_FILENO);
      dup2(childErr, STDERR_FILENO);
    } else {
      int slave = dup(slave_);  // login_tty closes what it is given; keep the parent's copy
      // Starts a new session with this terminal as its controlling one, so that byte 3 sent to the
      // master arrives as SIGINT. It also puts the terminal on 0, 1 and 2, so the pipe for
      // standard output must follow.
      if (login_tty(slave) != 0) _exit(126);
      if (childOut >= 0) dup2(childOut, STDOUT_FILENO);
    }
    // Done before root is given up, so the folder is entered with the rights this process has.
    if (chdir(start.workDir.c_str()) != 0) _exit(126);
    if (start.dropToId >= 0 && geteuid() == 0) {
      // The user goes last: once setuid has given up root, the other two calls would fail.
      if (setgroups(0, nullptr) != 0 || setgid(start.dropToId) != 0 || setuid(start.dropToId) != 0)
        _exit(125);
    }
    if (start.fileSizeLimit >= 0) {
      signal(SIGXFSZ, SIG_IGN);  // stays ignored across exec: a write past the limit fails
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails. The codes tell the failures apart: 125 for the user change,
    // 126 for the terminal or folder, 127 for the program itself.
    _exit(127);
  }
  // While this process held a write end of the output pipes, reading them would never reach the
  // end.
  for (int fd : {childIn, childOut, childErr}) {
    if (fd >= 0) close(fd);
  }
  // The exec pipe closes when the program has replaced the forked copy of this process, whose
  // memory must not count as the program's.
  close(execPipe[1]);
  char ignoredByte;
  // Nothing is ever written to this pipe: read returns 0 when the last write end closes, by exec
  // or by _exit, and the loop only repeats interrupted calls.
  while (read(execPipe[0], &ignoredByte, 1) < 0 && errno == EINTR) {
  }
  close(execPipe[0]);
}

ChildProgram::~ChildProgram() {
  // A reaped pid may already belong to another process, so only an unreaped child is killed;
  // waitpid then leaves no zombie.
  if (!ended_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (input_ >= 0 && input_ != outputFd_) close(input_);
  if (outputFd_ >= 0) close(outputFd_);
  if (errorFd_ >= 0) close(errorFd_);
  if (slave_ >= 0) close(slave_);
}

// Returns quietly once the program no longer reads. It blocks while the pipe is full and collects
// no output meanwhile, so inputs should be small.
void ChildProgram::Send(const std::string& bytes) {
  size_t done = 0;
  while (input_ >= 0 && done < bytes.size()) {
    ssize_t n = write(input_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void ChildProgram::CloseInput() {
  // A master that also carries the output stays open; there, byte 4 (VEOF) on an empty line
  // signals the end of input.
  if (input_ >= 0 && input_ != outputFd_) {
    close(input_);
    input_ = -1;
  }
}

void ChildProgram::ReadSome(int ms) {
  if (outputOpen_ && errorOpen_) {
    // Both at once, so that a program writing to either is never kept waiting.
    struct pollfd p[2] = {{outputFd_, POLLIN, 0}, {errorFd_, POLLIN, 0}};
    if (poll(p, 2, ms) <= 0) return;
    // The wait is 0 because poll has already reported. A hang-up also sets revents, and the read
    // that follows finds the end.
    if (p[0].revents != 0) outputOpen_ = ReadInto(outputFd_, output_, 0);
    if (p[1].revents != 0) errorOpen_ = ReadInto(errorFd_, errors_, 0);
  } else if (outputOpen_) {
    outputOpen_ = ReadInto(outputFd_, output_, ms);
  } else if (errorOpen_) {
    errorOpen_ = ReadInto(errorFd_, errors_, ms);
  } else if (ms > 0) {
    // With both streams at their end, a short sleep of at most 10 ms keeps the callers' loops from
    // spinning.
    usleep(static_cast<useconds_t>(std::min(ms, 10)) * 1000);
  }
}

bool ChildProgram::ReadUntil(const std::string& text, int timeoutMs, size_t from) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The search covers all output from `from` on in each round, so text split between two reads
    // is found. It comes before the time check, so text already collected counts even with a
    // timeout of 0.
    if (output_.find(text, from) != std::string::npos) return true;
    int left = RemainingMs(deadline);
    if (left == 0 || !outputOpen_) return false;
    ReadSome(left < 100 ? left : 100);
  }
}

void ChildProgram::ReadFor(int ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (RemainingMs(deadline) > 0 && OutputOpen()) ReadSome(RemainingMs(deadline));
}

// Gives the raw waitpid status, which ExitCodeOf decodes, or -1 if the program still runs when
// time is up. Later calls return the stored status.
int ChildProgram::Wait(int timeoutMs) {
  if (ended_) return status_;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      ended_ = true;
      status_ = status;
      // What it wrote last may still be waiting to be read.
      for (;;) {
        const size_t before = output_.size() + errors_.size();
        ReadSome(OutputOpen() ? 50 : 0);
        // A terminal may not report its end while this process holds slave_, so a round that adds
        // nothing also finishes the reading.
        if (!OutputOpen() || output_.size() + errors_.size() == before) break;
      }
      return status_;
    }
    int left = RemainingMs(deadline);
    if (left == 0) return -1;
    // Output is drained during the wait, since a program stuck on a full pipe would never exit.
    ReadSome(OutputOpen() ? std::min(left, 50) : 1);
  }
}

void ChildProgram::Signal(int signal) {
  if (!ended_) kill(pid_, signal);
}

long ChildProgram::PeakRssKb() const {
  // Read from the running process: the rusage of a child would also count the memory of the
  // forked copy of this process before exec.
  if (ended_) return 0;
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid_));
  FILE* status = fopen(path, "r");
  if (!status) return 0;
  char line[256];
  long kb = 0;
  while (fgets(line, sizeof line, status)) {
    // From "VmHWM:   5120 kB", atol skips the blanks and stops at the unit, giving 5120. A process
    // that has ended but is not reaped has no such line, so the result stays 0.
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
  }
  fclose(status);
  return kb;
}

std::string ChildProgram::ReadTerminalScreen(int ms) {
  std::string shown;
  // Reads the master directly, so these bytes do not reach output_. This first read may wait `ms`
  // and the loop as long again.
  ReadInto(input_, shown, ms);
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (RemainingMs(deadline) > 0 && ReadInto(input_, shown, RemainingMs(deadline))) {
  }
  return shown;
}

struct termios ChildProgram::TerminalSettings() const {
  struct termios settings = {};
  tcgetattr(slave_, &settings);
  return settings;
}

int ExitCodeOf(int status) {
  // On Linux exit code 3 is status 768 and gives 3; death by SIGKILL is status 9 and gives -1, as
  // does a timeout from Wait.
  if (status < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

ChildOutcome RunChild(const ChildRun& run) {
  ChildStart start;
  start.binary = run.binary;
  start.arguments = run.arguments;
  start.workDir = run.workDir;
  start.environment = {"LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};
  // With inputFile the program meets the end of input after the last byte; with keepInputOpen it
  // waits for more.
  if (!run.keepInputOpen) start.inputFile = run.input;
  start.fileSizeLimit = run.fileSizeLimit;
  start.dropToId = run.dropToId;
  ChildProgram child(start);
  if (run.keepInputOpen) child.Send(run.input);  // small inputs fit in the pipe

  ChildOutcome outcome;
  const auto deadline = Clock::now() + std::chrono::seconds(run.timeoutSeconds);
  const auto signalAt = Clock::now() + std::chrono::milliseconds(run.signalAfterMs);
  bool signalSent = run.signal == 0;
  while (child.OutputOpen()) {
    if (!signalSent && Clock::now() >= signalAt) {
      child.Signal(run.signal);
      signalSent = true;
    }
    int left = RemainingMs(deadline);
    if (left == 0) {
      child.Signal(SIGKILL);
      outcome.timedOut = true;
      break;
    }
    // Shortens the wait so the signal goes out on time: with 8 ms to go, ReadSome gets 8, not 20.
    // The minimum of 1 avoids a wait of 0 when a fraction is left.
    if (!signalSent) left = std::min(left, std::max(1, RemainingMs(signalAt)));
    // Sampled in each round because the figure can be read only before the process is reaped;
    // growth after the last sample is missed.
    outcome.peakRssKb = std::max(outcome.peakRssKb, child.PeakRssKb());
    child.ReadSome(std::min(left, 20));
  }
  int status = -1;
  while ((status = child.Wait(60000)) < 0) {
  }
  outcome.out = child.output();
  outcome.err = child.errors();
  if (WIFEXITED(status)) {
    outcome.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signalled = true;
    // The shell's convention: SIGKILL, number 9, gives 137.
    outcome.exitCode = 128 + WTERMSIG(status);
  }
  return outcome;
}

// Returns "" on success, otherwise the reason there is no locale.
std::string MakeCp852Locale(const TempDir& dir) {
  if (std::system("command -v localedef >/dev/null 2>&1") != 0) return "localedef is not installed";
  const std::string log = dir.File("localedef.log");
  // The slash in the output path makes localedef write a folder there instead of adding to the
  // system's locales.
  const std::string command =
      "localedef -f IBM852 -i cs_CZ " + dir.File("cs_CZ.IBM852") + " >" + log + " 2>&1";
  if (std::system(command.c_str()) != 0 ||
      !std::filesystem::is_directory(dir.File("cs_CZ.IBM852"))) {
    std::vector<uint8_t> why = FileExists(log) ? ReadFileBytes(log) : std::vector<uint8_t>{};
    return "localedef cannot make cs_CZ.IBM852 (charmap IBM852 or locale cs_CZ missing?): " +
           std::string(why.begin(), why.end());
  }
  return "";
}
