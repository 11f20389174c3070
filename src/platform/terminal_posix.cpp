#include "platform/terminal_posix.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/codepage.h"

namespace {

// What the signal handler needs to put the terminal back; set while a screen is active.
struct termios savedSettings;
volatile sig_atomic_t settingsSaved = 0;
volatile sig_atomic_t screenActive = 0;
// Whether the last character that reached the screen ended a line, so that an end by a signal
// adds a line end only where one is missing.
volatile sig_atomic_t shownLineEnd = 1;

// Scroll region off (keeping the cursor), colours reset.
constexpr char kResetScreen[] =
    "\x1b"
    "7\x1b[r\x1b"
    "8\x1b[0m";

void WriteAll(int fd, const char* bytes, int count) {
  while (count > 0) {
    ssize_t n = ::write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    count -= static_cast<int>(n);
  }
}

// Keys one at a time without echo; ISIG stays, so Ctrl-C still interrupts.
void EnterKeyMode() {
  struct termios keys = savedSettings;
  keys.c_lflag &= ~(ICANON | ECHO);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &keys);
}

void RestoreTerminalSettings() {
  if (settingsSaved) tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
}

extern "C" void OnTerminatingSignal(int signal) {
  // Only async-signal-safe calls here.
  if (screenActive) WriteAll(STDOUT_FILENO, kResetScreen, sizeof kResetScreen - 1);
  if (!shownLineEnd) WriteAll(STDOUT_FILENO, "\n", 1);
  RestoreTerminalSettings();
  _exit(128 + signal);
}

// ANSI foreground codes of the 16 console colours, in console colour order.
constexpr int kAnsiColour[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};

int TerminalRows() {
  struct winsize size;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row >= 3) return size.ws_row;
  return 25;
}

}  // namespace

PosixTerminal::PosixTerminal(bool cp852)
    : cp852_(cp852),
      outputIsTerminal_(isatty(STDOUT_FILENO) == 1),
      inputIsTerminal_(isatty(STDIN_FILENO) == 1) {
  if (inputIsTerminal_ && tcgetattr(STDIN_FILENO, &savedSettings) == 0) {
    settingsSaved = 1;
    EnterKeyMode();
  }
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnTerminatingSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

PosixTerminal::~PosixTerminal() {
  Flush();
  RestoreTerminalSettings();
  settingsSaved = 0;
}

void PosixTerminal::Out(const char* bytes, int count) {
  if (buffered_ + count > static_cast<int>(sizeof buffer_)) Flush();
  if (count > static_cast<int>(sizeof buffer_)) {
    WriteAll(STDOUT_FILENO, bytes, count);
    return;
  }
  std::memcpy(buffer_ + buffered_, bytes, count);
  buffered_ += count;
}

void PosixTerminal::Out(const char* bytes) { Out(bytes, static_cast<int>(std::strlen(bytes))); }

void PosixTerminal::Flush() {
  // While text goes out, a signal may end the run after any part of it.
  if (bufferedText_) shownLineEnd = 0;
  WriteAll(STDOUT_FILENO, buffer_, buffered_);
  buffered_ = 0;
  bufferedText_ = false;
  shownLineEnd = bufferedLineEnd_;
}

void PosixTerminal::StartScreen(const Text& banner, int bannerColour) {
  if (outputIsTerminal_) {
    char sequence[32];
    Out("\x1b[2J\x1b[1;1H");
    SetColour(bannerColour);
    Write(banner);
    snprintf(sequence, sizeof sequence, "\x1b[3;%dr\x1b[3;1H", TerminalRows());
    Out(sequence);
    screenActive = 1;
  } else {
    Write(banner);
    Out("\n\n");
  }
  bufferedLineEnd_ = true;  // the cursor stands at the start of the window
  Flush();
}

void PosixTerminal::RestoreScreen() {
  if (outputIsTerminal_ && screenActive) Out(kResetScreen);
  screenActive = 0;
  Flush();
  RestoreTerminalSettings();
}

void PosixTerminal::ClearWindow() {
  if (outputIsTerminal_) Out("\x1b[3;1H\x1b[J");
}

void PosixTerminal::SetColour(int colour) {
  if (!outputIsTerminal_) return;
  char sequence[16];
  snprintf(sequence, sizeof sequence, "\x1b[%dm", kAnsiColour[colour & 15]);
  Out(sequence);
}

void PosixTerminal::Write(const Text& text) {
  if (cp852_) {
    char converted[sizeof text.bytes];
    Out(converted, Utf8ToCp852(text, converted));
  } else {
    Out(text.bytes, text.size);
  }
  if (text.size > 0) {
    bufferedLineEnd_ = text.bytes[text.size - 1] == '\n';
    bufferedText_ = true;
  }
}

void PosixTerminal::LineEnd() {
  Out("\n");
  bufferedLineEnd_ = true;
  bufferedText_ = true;
}

void PosixTerminal::ColumnOne() {
  Out("\r");
  bufferedLineEnd_ = false;
  bufferedText_ = true;
}

int PosixTerminal::FillPushback(int waitMs) {
  if (pushback_ != -2) return pushback_;
  Flush();
  if (inputIsTerminal_ && waitMs >= 0) {
    struct pollfd input = {STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, waitMs) <= 0) return -1;
  }
  unsigned char byte;
  ssize_t n;
  do {
    n = ::read(STDIN_FILENO, &byte, 1);
  } while (n < 0 && errno == EINTR);
  pushback_ = n == 1 ? byte : -1;
  return pushback_;
}

int PosixTerminal::ReadByte() {
  int byte = FillPushback(-1);
  pushback_ = -2;
  return byte;
}

int PosixTerminal::PeekByte(int waitMs) {
  int byte = FillPushback(waitMs);
  // A terminal that sent nothing in time has sent nothing: look again next time.
  if (byte == -1 && inputIsTerminal_) pushback_ = -2;
  return byte;
}

void PosixTerminal::DiscardPendingKeys() {
  if (!inputIsTerminal_) return;
  pushback_ = -2;
  tcflush(STDIN_FILENO, TCIFLUSH);
}

bool PosixTerminal::ReadLine(Text& line) {
  Flush();
  line = Text();
  if (inputIsTerminal_ && settingsSaved) {
    // The terminal's own line editing and echo for the one typed line.
    struct termios lineMode = savedSettings;
    lineMode.c_lflag |= ICANON | ECHO;
    tcsetattr(STDIN_FILENO, TCSANOW, &lineMode);
  }
  char raw[1024];
  int length = 0;
  bool any = false;
  for (;;) {
    int byte = ReadByte();
    if (byte < 0) break;
    any = true;
    if (byte == '\n') break;
    if (length < static_cast<int>(sizeof raw)) raw[length++] = static_cast<char>(byte);
  }
  if (length > 0 && raw[length - 1] == '\r') --length;
  if (cp852_) {
    // Typed in the output's code page: its letters become the program's characters, so that
    // the limit counts characters and the echo and messages show them.
    char decoded[3 * sizeof raw + 1];
    line.Append(decoded, Cp852ToUtf8(raw, length, decoded));
  } else {
    line.Append(raw, length);
  }
  const bool terminalEchoed = inputIsTerminal_ && settingsSaved;
  if (terminalEchoed) EnterKeyMode();
  // The terminal's echo reaches the screen, not the output: an output that is not the screen
  // (a pipe to tee, a file) gets the kept line from the program, as in plain mode.
  if (terminalEchoed && outputIsTerminal_) {
    bufferedLineEnd_ = true;  // the terminal echoed the line end
  } else {
    Write(line);
    LineEnd();
  }
  Flush();
  return any;
}

void PosixTerminal::Sleep(int milliseconds) {
  Flush();
  struct timespec rest = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}
