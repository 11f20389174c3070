// The real console in plain mode: standard input and output are pipes. Each case runs in a
// child process, so the console's own set-up (signal handlers) stays out of the test process.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/terminal_posix.h"

namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

// Runs `body` in a child whose stdin holds `input` and whose stdout is captured.
std::string PlainOutput(const std::string& input, const std::function<void()>& body) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    body();
    _exit(0);
  }
  close(in[0]);
  close(out[1]);
  if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    ADD_FAILURE() << "input not written";
  }
  close(in[1]);
  std::string output;
  char buffer[4096];
  for (int waited = 0; waited < 200;) {
    struct pollfd p = {out[0], POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) {
      ++waited;
      continue;
    }
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return output;
}

TEST(PlainConsole, WritesTextOnlyInTheChosenCodePage) {
  const struct {
    bool cp852;
    std::string shown;
  } cases[] = {
      {false, "Nitovka (generátor křížkových stehů)\n\nžluť\rkůň\n"},
      {true,
       "Nitovka (gener\xa0tor k\xfd\xa1\xa7kov\xec"
       "ch steh\x85)\n\n\xa7lu\x9c\rk\x85\xe5\n"},
  };
  for (const auto& c : cases) {
    std::string output = PlainOutput("", [&] {
      PosixTerminal terminal(c.cp852);
      terminal.StartScreen("Nitovka (generátor křížkových stehů)", 9);
      terminal.SetColour(14);
      terminal.Write("žluť");
      terminal.ClearWindow();
      terminal.ColumnOne();
      terminal.SetColour(2);
      terminal.Write("kůň");
      terminal.LineEnd();
      terminal.RestoreScreen();
      terminal.Flush();
    });
    EXPECT_EQ(output, c.shown) << c.cp852;
  }
}

TEST(PlainConsole, ReadLineEchoesTheKeptLine) {
  const struct {
    std::string input;
    std::string line;
    int next;  // the byte after the line, -1 for the end of input
  } cases[] = {
      {"obr.bmp\n1", "obr.bmp", '1'},
      {"obr.bmp\r\n1", "obr.bmp", '1'},
      {"a\rb\n", "a\rb", -1},
      {"\n\n", "", '\n'},
      {"", "", -1},
      {std::string(300, 'q') + "\nA", std::string(255, 'q'), 'A'},
      {Repeat("ž", 300) + "\n", Repeat("ž", 255), -1},  // 255 characters, not bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    std::string output = PlainOutput(c.input, [&] {
      PosixTerminal terminal(false);
      Text line;
      terminal.ReadLine(line);
      terminal.Write(std::string(line.bytes, line.size) == c.line ? "=" : "!");
      // A pipe keeps every byte: nothing is discarded before the next key.
      terminal.DiscardPendingKeys();
      terminal.Write(terminal.PeekByte(50) == c.next ? "=" : "!");
      terminal.Write(terminal.ReadByte() == c.next ? "=" : "!");
      terminal.Flush();
    });
    EXPECT_EQ(output, c.line + "\n===");
  }
}

}  // namespace
