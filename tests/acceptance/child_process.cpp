#include "acceptance/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <grp.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("cannot write the child's input");
    done += static_cast<size_t>(n);
  }
}

// VmHWM of a running process in kB, or 0. (The rusage of a child would also count the
// memory of the forked copy of this process before exec.)
long PeakRssKb(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  FILE* status = fopen(path, "r");
  if (!status) return 0;
  char line[256];
  long kb = 0;
  while (fgets(line, sizeof line, status)) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
  }
  fclose(status);
  return kb;
}

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

}  // namespace

ChildOutcome RunChild(const ChildRun& run) {
  // The input is a file, so that the child reads it at its own pace and sees its end; or a
  // pipe that stays open.
  int input = -1, inputWriter = -1;
  if (run.keepInputOpen) {
    int inPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    input = inPipe[0];
    inputWriter = inPipe[1];
    WriteAll(inputWriter, run.input);  // small inputs fit in the pipe
  } else {
    input = memfd_create("nitovka-keys", MFD_CLOEXEC);
    if (input < 0) throw std::runtime_error("memfd_create failed");
    WriteAll(input, run.input);
    lseek(input, 0, SEEK_SET);
  }
  int outPipe[2], errPipe[2], execPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0 || pipe2(execPipe, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");

  // Everything the child needs is made before fork: after it only async-signal-safe calls.
  std::vector<std::string> envStrings = {"LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};
  if (const char* asan = getenv("ASAN_OPTIONS")) envStrings.push_back(std::string("ASAN_OPTIONS=") + asan);
  if (const char* ubsan = getenv("UBSAN_OPTIONS")) envStrings.push_back(std::string("UBSAN_OPTIONS=") + ubsan);
  std::vector<char*> env;
  for (auto& s : envStrings) env.push_back(s.data());
  env.push_back(nullptr);
  std::string binary = run.binary;
  char* argv[] = {binary.data(), nullptr};
  rlimit limit = {static_cast<rlim_t>(run.fileSizeLimit), static_cast<rlim_t>(run.fileSizeLimit)};

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(run.workDir.c_str()) != 0) _exit(126);
    dup2(input, STDIN_FILENO);
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    if (run.dropToId >= 0 && geteuid() == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(run.dropToId) != 0 || setuid(run.dropToId) != 0) _exit(125);
    }
    if (run.fileSizeLimit >= 0) {
      signal(SIGXFSZ, SIG_IGN);  // stays ignored across exec: a write past the limit fails
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execve(argv[0], argv, env.data());
    _exit(127);
  }
  close(input);
  close(outPipe[1]);
  close(errPipe[1]);
  // The exec pipe closes when the program has replaced the forked copy of this process, whose
  // memory must not count as the program's.
  close(execPipe[1]);
  char ignoredByte;
  while (read(execPipe[0], &ignoredByte, 1) < 0 && errno == EINTR) {
  }
  close(execPipe[0]);

  ChildOutcome outcome;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&outcome.out, &outcome.err};
  int open = 2;
  const double deadline = Now() + run.timeoutSeconds;
  const double signalAt = Now() + run.signalAfterMs / 1000.0;
  bool signalSent = run.signal == 0;
  while (open > 0) {
    if (!signalSent && Now() >= signalAt) {
      kill(pid, run.signal);
      signalSent = true;
    }
    int left = static_cast<int>((deadline - Now()) * 1000);
    if (left <= 0) {
      kill(pid, SIGKILL);
      outcome.timedOut = true;
      break;
    }
    if (!signalSent) left = std::min(left, std::max(1, static_cast<int>((signalAt - Now()) * 1000)));
    left = std::min(left, 20);
    outcome.peakRssKb = std::max(outcome.peakRssKb, PeakRssKb(pid));
    if (poll(fds, 2, left) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }
  if (inputWriter >= 0) close(inputWriter);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    outcome.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signalled = true;
    outcome.exitCode = 128 + WTERMSIG(status);
  }
  return outcome;
}
