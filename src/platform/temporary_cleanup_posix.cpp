/*
 * Installs one handler for the three ending signals; it walks the tracked temporaries, unlinks
 * them, under code page 852 names if asked, and ends the process.
 */
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

#include "platform/codepage.h"
#include "platform/safe_file.h"
#include "platform/temporary_cleanup.h"

namespace {

// Whether the file system names files in code page 852, for the handler.
volatile sig_atomic_t namesInCp852 = 0;

void RemoveTemporary(const char* path) {
  static char native[PATH_MAX];
  const int size = static_cast<int>(std::strlen(path));
  if (size >= PATH_MAX) return;
  if (namesInCp852) {
    Utf8ToCp852(path, size, native);
    unlink(native);
  } else {
    unlink(path);
  }
}

void RemoveTemporariesAndEnd(int signal) {
  ForEachTemporaryFile(RemoveTemporary);
  // _exit skips exit handlers and static destructors, which must not run inside a signal handler;
  // SIGINT (2) gives 130.
  _exit(128 + signal);
}

}  // namespace

void RemoveTemporariesOnEndingSignals(bool cp852Names) {
  // Set before the handler that reads it is installed.
  namesInCp852 = cp852Names;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = RemoveTemporariesAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}
