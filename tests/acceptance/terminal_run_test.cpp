// The built program on a pseudo-terminal: colours, the banner and window, keys without a
// character, Esc, type-ahead, and the terminal put back at every end, signals included.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <string>

#include "acceptance/child_process.h"
#include "support/bmp_builder.h"

namespace {

const std::string kBanner = "Nitovka (generátor křížkových stehů)";
const std::string kNamePrompt = "> Zadejte jmeno obrazku BMP: ";
const std::string kCellSizeQuestion = "> Zadejte velikost křížku v mm [1-4] (Esc=Konec): ";
const std::string kStitchTypeQuestion =
    "> Typ stehů pro vyšívku? [1=křížky,2=satén,3=mini,4=židle,5=V] (Esc=Konec): ";

// ANSI foreground sequences of the console colours the program uses.
const std::string kYellow = "\x1b[93m";
const std::string kGreen = "\x1b[32m";
const std::string kLightBlue = "\x1b[94m";
const std::string kClearWindow = "\x1b[3;1H\x1b[J";
const std::string kWholeScreen = "\x1b[r";
const std::string kResetColours = "\x1b[0m";

class TerminalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(dir.File("OBR.BMP"), EncodeBmp(TestPicture(4, 4, Rgb(9, 9, 9))));
  }

  std::unique_ptr<ChildProgram> Start() {
    auto child = std::make_unique<ChildProgram>(StartOn(
        ChildProgram::Console::Terminal, NITOVKA_BINARY, dir.path(), {"TERM=xterm", "LC_ALL=C"}));
    EXPECT_TRUE(child->ReadUntil(kNamePrompt)) << child->output();
    return child;
  }

  // Waits until the program has turned on the terminal's line editing for the name.
  static void WaitForLineEditing(ChildProgram& child) {
    for (int i = 0; i < 1000; ++i) {
      if (child.TerminalSettings().c_lflag & ICANON) return;
      child.ReadFor(10);
    }
    ADD_FAILURE() << "line editing never turned on";
  }

  // Types the picture name and waits for the first question.
  void ToFirstQuestion(ChildProgram& child) {
    WaitForLineEditing(child);
    child.Send("obr\r");
    ASSERT_TRUE(child.ReadUntil(kYellow + kCellSizeQuestion)) << child.output();
  }

  // Esc at the question on screen. A key that arrives while the question is still being shown
  // is typed ahead and rightly dropped, so Esc is pressed again until the program ends.
  static int PressEscUntilTheEnd(ChildProgram& child) {
    for (int i = 0; i < 20; ++i) {
      child.Send("\x1b");
      int status = child.Wait(1000);
      if (status != -1) return status;
    }
    return -1;
  }

  static void ExpectSettingsRestored(const ChildProgram& child) {
    struct termios now = child.TerminalSettings();
    const struct termios& before = child.InitialSettings();
    EXPECT_EQ(now.c_lflag, before.c_lflag);
    EXPECT_EQ(now.c_iflag, before.c_iflag);
    EXPECT_EQ(now.c_oflag, before.c_oflag);
    EXPECT_EQ(now.c_cc[VMIN], before.c_cc[VMIN]);
    EXPECT_EQ(now.c_cc[VTIME], before.c_cc[VTIME]);
    EXPECT_NE(now.c_lflag & ICANON, 0u);
    EXPECT_NE(now.c_lflag & ECHO, 0u);
  }

  TempDir dir;
};

TEST_F(TerminalRun, ColoursArrowKeysAndEsc) {
  auto child = Start();
  const std::string& out = child->output();
  // The screen is cleared, the banner stands on row 1 in light blue, the window is rows 3 to
  // the last one, and the name request is yellow.
  size_t clear = out.find("\x1b[2J");
  size_t banner = out.find(kLightBlue + kBanner);
  size_t region = out.find("\x1b[3;25r");
  ASSERT_NE(clear, std::string::npos);
  ASSERT_NE(banner, std::string::npos);
  ASSERT_NE(region, std::string::npos);
  EXPECT_LT(clear, banner);
  EXPECT_LT(banner, region);
  EXPECT_NE(out.find("\x1b[1;1H"), std::string::npos);
  EXPECT_NE(out.find(kYellow + kNamePrompt), std::string::npos);

  ToFirstQuestion(*child);
  // Keys one at a time, no echo, signals on.
  struct termios during = child->TerminalSettings();
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(during.c_lflag & ISIG, 0u);

  // Arrow and function keys are no answer and no Esc.
  size_t afterQuestion = out.size();
  child->Send("\x1b[A");
  child->ReadFor(200);
  child->Send("\x1bOP");
  child->ReadFor(200);
  child->Send("\x1b[1;5D");
  child->ReadFor(200);
  EXPECT_EQ(out.find(kGreen, afterQuestion), std::string::npos) << out.substr(afterQuestion);
  EXPECT_EQ(out.find(kClearWindow, afterQuestion), std::string::npos);
  child->Send("3");
  ASSERT_TRUE(child->ReadUntil(kGreen + "3", 10000, afterQuestion)) << out.substr(afterQuestion);
  ASSERT_TRUE(child->ReadUntil(kYellow + kStitchTypeQuestion, 10000, afterQuestion));

  // Esc alone ends the run: the window is cleared, the whole screen becomes the window again.
  size_t atSecond = out.find(kYellow + kStitchTypeQuestion, afterQuestion);
  EXPECT_EQ(ExitCodeOf(PressEscUntilTheEnd(*child)), 0);
  std::string tail = out.substr(atSecond);
  EXPECT_EQ(tail.find(kGreen), std::string::npos);
  size_t cleared = tail.find(kClearWindow);
  size_t whole = tail.find(kWholeScreen);
  ASSERT_NE(cleared, std::string::npos) << tail;
  ASSERT_NE(whole, std::string::npos) << tail;
  EXPECT_LT(cleared, whole);
  EXPECT_NE(tail.find(kResetColours, whole), std::string::npos);
  EXPECT_EQ(out.find("\x1b[2J", banner), std::string::npos);  // the banner stays
  ExpectSettingsRestored(*child);
}

TEST_F(TerminalRun, KeysTypedAheadAreDiscarded) {
  auto child = Start();
  WaitForLineEditing(*child);
  child->Send("obr\r2");  // the "2" is typed before the first question is shown
  ASSERT_TRUE(child->ReadUntil(kYellow + kCellSizeQuestion)) << child->output();
  size_t afterQuestion = child->output().find(kYellow + kCellSizeQuestion);
  child->ReadFor(300);
  EXPECT_EQ(child->output().find(kGreen, afterQuestion), std::string::npos);
  child->Send("4");
  EXPECT_TRUE(child->ReadUntil(kGreen + "4", 10000, afterQuestion));
  ASSERT_TRUE(child->ReadUntil(kYellow + kStitchTypeQuestion, 10000, afterQuestion));
  EXPECT_EQ(ExitCodeOf(PressEscUntilTheEnd(*child)), 0);
  ExpectSettingsRestored(*child);
}

TEST_F(TerminalRun, SignalsRestoreTheTerminal) {
  const struct {
    const char* name;
    bool atName;  // at the name prompt (line editing on) rather than at a question
    bool byKey;   // Ctrl-C typed rather than a signal sent
    int signal;
  } cases[] = {
      {"SIGTERM at a question", false, false, SIGTERM},
      {"Ctrl-C at a question", false, true, SIGINT},
      {"SIGINT at a question", false, false, SIGINT},
      {"Ctrl-C at the name", true, true, SIGINT},
      {"SIGTERM at the name", true, false, SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto child = Start();
    if (c.atName) {
      WaitForLineEditing(*child);
      child->Send("ob");
      ASSERT_TRUE(child->ReadUntil("ob", 10000, child->output().find(kNamePrompt)));
    } else {
      ToFirstQuestion(*child);
    }
    size_t before = child->output().size();
    int status = -1;
    if (c.byKey) {
      // As with Esc: a Ctrl-C that comes while the question is still being shown is dropped
      // with the keys typed ahead, so it is pressed again until the program ends.
      for (int i = 0; i < 20 && status == -1; ++i) {
        child->Send("\x03");
        status = child->Wait(1000);
      }
    } else {
      child->Signal(c.signal);
      status = child->Wait();
    }
    EXPECT_EQ(ExitCodeOf(status), 128 + c.signal)
        << testing::PrintToString(child->output().substr(before > 200 ? before - 200 : 0));
    std::string tail = child->output().substr(before);
    size_t whole = tail.find(kWholeScreen);
    ASSERT_NE(whole, std::string::npos) << tail;
    EXPECT_NE(tail.find(kResetColours, whole), std::string::npos) << tail;
    // The shell prompt starts on a fresh line.
    ASSERT_GE(tail.size(), 2u);
    EXPECT_EQ(tail.substr(tail.size() - 2), "\r\n");
    ExpectSettingsRestored(*child);
  }
}

// Answers the question `prompt` with `key` once it is shown; returns false when no echo came.
bool Answer(ChildProgram& child, const std::string& prompt, char key, size_t& from) {
  if (!child.ReadUntil(kYellow + prompt, 10000, from)) return false;
  from = child.output().find(kYellow + prompt, from);
  // A press that lands while the question is being shown is dropped as typed ahead.
  for (int i = 0; i < 5; ++i) {
    child.Send(std::string(1, key));
    if (child.ReadUntil(kGreen + std::string(1, key), 3000, from)) return true;
  }
  return false;
}

TEST_F(TerminalRun, NormalEndInProfiMode) {
  TestPicture picture =
      PictureFromRows({"WWWW", "WRRW", "WBBW", "WWWW"},
                      {{'W', Rgb(255, 255, 255)}, {'R', Rgb(200, 0, 0)}, {'B', Rgb(0, 0, 200)}});
  WriteFileBytes(dir.File("OBR.BMP"), EncodeBmp(picture));
  auto child = Start();
  ToFirstQuestion(*child);
  size_t from = 0;
  ASSERT_TRUE(Answer(*child, kCellSizeQuestion, '2', from));
  ASSERT_TRUE(Answer(*child, kStitchTypeQuestion, '1', from));
  ASSERT_TRUE(Answer(*child, "> Použít PROFI režim? [A/N] (Esc=Konec): ", 'A', from));
  ASSERT_TRUE(Answer(
      *child, "> Zadejte max. počet jehel [0-9 => 1-10; A-F => 11-16] (Esc=Konec): ", '5', from));
  ASSERT_TRUE(
      Answer(*child, "> Zadejte kompenzaci v 0.1 mm [0-9 => 0-0.9 mm] (Esc=Konec): ", '3', from));
  ASSERT_TRUE(child->ReadUntil(kYellow + "Stiskněte jakoukoliv klávesu ...", 20000, from));
  from = child->output().find(kYellow + "Stiskněte jakoukoliv klávesu ...", from);
  int status = -1;
  for (int i = 0; i < 5 && status == -1; ++i) {
    child->Send("x");
    status = child->Wait(3000);
  }
  EXPECT_EQ(ExitCodeOf(status), 0);
  std::string tail = child->output().substr(from);
  size_t ok = tail.find(kGreen + "OK");
  ASSERT_NE(ok, std::string::npos) << tail;
  size_t cleared = tail.find(kClearWindow, ok);
  ASSERT_NE(cleared, std::string::npos) << tail;
  EXPECT_NE(tail.find(kWholeScreen, cleared), std::string::npos) << tail;
  ExpectSettingsRestored(*child);
}

// Keys from a terminal, output into a pipe (`nitovka | tee log`): the output alone decides
// plain mode, so the pipe gets exactly what the same keys give through pipes, the typed name
// included; the terminal echoes the name while it is typed and shows nothing else.
TEST_F(TerminalRun, OutputIntoAPipeIsThePlainTranscript) {
  TestPicture picture =
      PictureFromRows({"WR", "RW"}, {{'W', Rgb(255, 255, 255)}, {'R', Rgb(200, 0, 0)}});
  WriteFileBytes(dir.File("P.BMP"), EncodeBmp(picture));
  const std::string answers = "11A00";

  std::string plain;
  {
    TempDir pipeDir;
    WriteFileBytes(pipeDir.File("P.BMP"), EncodeBmp(picture));
    ChildProgram child(
        StartOn(ChildProgram::Console::Pipes, NITOVKA_BINARY, pipeDir.path(), {"LC_ALL=C"}));
    child.Send("p\n" + answers + " ");
    child.CloseInput();
    ASSERT_EQ(ExitCodeOf(child.Wait()), 0) << child.output();
    plain = child.output();
  }
  ASSERT_NE(plain.find(kNamePrompt + "p\n" + kCellSizeQuestion), std::string::npos) << plain;

  ChildProgram child(StartOn(ChildProgram::Console::TerminalKeys, NITOVKA_BINARY, dir.path(),
                             {"TERM=xterm", "LC_ALL=C"}));
  ASSERT_TRUE(child.ReadUntil(kNamePrompt)) << child.output();
  WaitForLineEditing(child);
  EXPECT_NE(child.TerminalSettings().c_lflag & ECHO, 0u);  // nobody types blind
  child.Send("p\r");
  // Each key once its question is out: a key that comes while a question is being shown is
  // dropped as typed ahead, and is pressed again.
  const std::string keys = answers + " ";
  size_t from = 0;
  for (char key : keys) {
    const std::string waiting =
        key == ' ' ? "Stiskněte jakoukoliv klávesu ...\n" : " (Esc=Konec): ";
    ASSERT_TRUE(child.ReadUntil(waiting, 10000, from)) << child.output();
    from = child.output().find(waiting, from) + waiting.size();
    if (key == ' ') break;
    bool answered = false;
    for (int i = 0; i < 5 && !answered; ++i) {
      child.Send(std::string(1, key));
      answered = child.ReadUntil(std::string(1, key), 3000, from);
    }
    ASSERT_TRUE(answered) << child.output();
  }
  int status = -1;
  for (int i = 0; i < 5 && status == -1; ++i) {
    child.Send(" ");
    status = child.Wait(3000);
  }
  EXPECT_EQ(ExitCodeOf(status), 0);
  EXPECT_EQ(child.output(), plain);
  EXPECT_EQ(child.ReadTerminalScreen(200), "p\r\n");
  ExpectSettingsRestored(child);
}

TEST_F(TerminalRun, FailureLeavesItsMessage) {
  auto child = Start();
  WaitForLineEditing(*child);
  child->Send("nic\r");
  EXPECT_EQ(ExitCodeOf(child->Wait()), 1);
  const std::string& out = child->output();
  size_t message = out.find("\x1b[91mObrazek NIC.BMP nelze otevřít!");
  ASSERT_NE(message, std::string::npos) << out;
  EXPECT_EQ(out.find(kClearWindow, message), std::string::npos);
  EXPECT_NE(out.find(kWholeScreen, message), std::string::npos);
  ExpectSettingsRestored(*child);
}

}  // namespace
